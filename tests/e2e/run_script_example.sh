#!/usr/bin/env bash
# The scripting guide's first script on the real program:
#   run_script_example.sh <larkspur> <source folder>
# Takes the guide's commands and script from docs/scripting.md (the fenced blocks after the lines
# "<!-- example: commands -->" and "<!-- example: <file> -->"), runs the commands in a scratch folder
# holding a copy of data/, writes the script, and starts the program in the new folder with SDL's
# dummy video and sound drivers. It waits for the line the script logs once its sprite has crossed
# the screen, asks the program to close and checks that it ended cleanly with no Lua error.
set -u
game=$(realpath "$1")
source=$(realpath "$2")
guide=$source/docs/scripting.md
here=$(dirname "$(realpath "${BASH_SOURCE[0]}")")
. "$here/wait.sh"

work=$(mktemp -d)
game_pid=""
cleanup() {
    [ -n "$game_pid" ] && kill -KILL "$game_pid" 2>/dev/null
    [ -n "${KEEP_E2E:-}" ] || rm -rf "$work"
}
trap cleanup EXIT

# block <label>: the fenced block that follows the line "<!-- example: <label> -->".
block() {
    awk -v mark="<!-- example: $1 -->" '
        $0 == mark { armed = 1; next }
        armed && /^```/ { if (inside) exit; inside = 1; next }
        inside { print }' "$guide"
}

give_up() {
    echo "FAIL: $*"
    echo "--- log (standard error)"; cat "$work/run.err" 2>/dev/null
    echo "--- standard output"; cat "$work/run.out" 2>/dev/null
    exit 1
}

commands=$(block commands)
[ -n "$commands" ] || give_up "the guide has no example commands"
cp -r "$source/data" "$work/data"
(cd "$work" && set -e && eval "$commands") || give_up "the guide's commands failed"
files=$(sed -n 's/^<!-- example: \(.*\/.*\) -->$/\1/p' "$guide")
[ -n "$files" ] || give_up "the guide has no example script"
for file in $files; do
    block "$file" >"$work/$file" || give_up "cannot write $file"
done
# The example's game folder, the first folder of its script's path, holds its "data".
first=$(echo "$files" | head -n 1)
folder=$work/${first%%/*}
[ -f "$folder/data/properties/application.xml" ] || give_up "no data folder with a manifest in $folder"

export LARKSPUR_DATA_HOME=$work/home LARKSPUR_CONFIG_HOME=$work/config LARKSPUR_HEADLESS=1
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
# SDL keeps its D-Bus connection until the process ends: leaks are the unit tests' business.
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0
(cd "$folder" && exec "$game") >"$work/run.out" 2>"$work/run.err" &
game_pid=$!

logged() { grep -q "Hello: the ball went round" "$work/run.err"; }
wait_until $((start_limit + step_limit)) logged || give_up "the script never logged that the ball went round"
kill -TERM "$game_pid"
wait "$game_pid"
status=$?
game_pid=""
[ $status -eq 0 ] || give_up "exit status $status"
if grep -q "stack traceback" "$work/run.out"; then
    give_up "a Lua error was reported"
fi
grep -q "Error" "$work/run.err" && give_up "errors were logged"
echo "the guide's example ran: the sprite crossed the screen"
