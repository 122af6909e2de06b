#!/usr/bin/env bash
# A script that never returns, and one that hoards memory without end, in the real program:
#   run_script_limits.sh <larkspur> <source folder>
# Each run starts the program on a copy of data/ whose splash scene's "onTick" does the fault, with
# SDL's dummy video and sound drivers. The program must write the fault's one report naming the
# script and its line, keep answering (a close asked for ends it cleanly), and save its settings as
# a clean run does. A last run's fault is a call no stop reaches: the program ends with one line.
set -u
game=$(realpath "$1")
source=$(realpath "$2")
here=$(dirname "$(realpath "${BASH_SOURCE[0]}")")
. "$here/wait.sh"

work=$(mktemp -d)
game_pid=""
cleanup() {
    [ -n "$game_pid" ] && kill -KILL "$game_pid" 2>/dev/null
    [ -n "${KEEP_E2E:-}" ] || rm -rf "$work"
}
trap cleanup EXIT

give_up() {
    echo "FAIL [$run]: $*"
    echo "--- log (standard error)"; tail -n 40 "$work/$run.err" 2>/dev/null
    echo "--- standard output"; tail -n 40 "$work/$run.out" 2>/dev/null
    exit 1
}

export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy LARKSPUR_HEADLESS=1
# SDL keeps its D-Bus connection until the process ends: leaks are the unit tests' business.
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0

# limits_run <name> <settings line or ""> <Lua for the splash scene's onTick body> <the report's text>
limits_run() {
    run=$1
    local setting=$2 body=$3 report=$4
    export LARKSPUR_DATA_HOME=$work/$run/home LARKSPUR_CONFIG_HOME=$work/$run/config
    mkdir -p "$LARKSPUR_CONFIG_HOME/larkspur"
    cp -r "$source/data" "$work/$run/data"
    printf 'larkspur-settings 1\n\n[Software\\Brindle\\Games\\Larkspur]\n"fullscreen"="boolean:false"\n%s' \
        "$setting" >"$LARKSPUR_CONFIG_HOME/larkspur/user.settings"
    local scenes=$work/$run/data/script/shell/scenes.lua
    printf '\nscenes.splash.onTick = function(self, ms)\n    self:tick(ms)\n    %s -- the fault\nend\n' \
        "$body" >>"$scenes"
    local line
    line=$(grep -n -- '-- the fault$' "$scenes" | cut -d: -f1)

    (cd "$work/$run/data" && exec "$game") >"$work/$run.out" 2>"$work/$run.err" &
    game_pid=$!
    reported() { grep -q -- "$report" "$work/$run.out" "$work/$run.err"; }
    wait_until $((start_limit + step_limit)) reported || give_up "no report \"$report\""
    # Frames still go on after it: the program answers a close at once.
    sleep 1
    kill -TERM "$game_pid"
    local status=0
    local tenths=0
    while kill -0 "$game_pid" 2>/dev/null; do
        [ $tenths -lt $((step_limit * 10)) ] || give_up "the program does not answer a close"
        tenths=$((tenths + 1))
        sleep 0.1
    done
    wait "$game_pid" || status=$?
    game_pid=""
    [ "$status" -eq 0 ] || give_up "exit status $status"
    local reports
    # A script's error is written with its traceback to the standard output; later calls of a
    # stopped function are reported apart, as not called again.
    reports=$(cat "$work/$run.out" "$work/$run.err" | grep -- "script/shell/scenes.lua:$line: $report" |
        grep -vc "not called again")
    [ "$reports" -eq 1 ] || give_up "$reports reports naming script/shell/scenes.lua:$line, not one"
    grep -q '"shutdowncorrect"="boolean:true"' "$LARKSPUR_CONFIG_HOME/larkspur/user.settings" ||
        give_up "the settings were not saved as after a clean run"
    echo "$run: one report naming script/shell/scenes.lua:$line, the program went on and ended cleanly"
}

limits_run endless "" "while true do end" \
    "this call into the scripts ran longer than its budget of 2000 ms and was stopped"
limits_run hoard '"scriptmemorycapmb"="number:48"' \
    "hoard = hoard or {} for i = 1, 20000 do hoard[#hoard + 1] = { i } end" \
    "not enough memory: the scripts' memory is past its cap of 48 MB"

# ending_run <name> <Lua for the splash scene's onTick body>
# The last resort: a call no stop reaches (here a native call that waits, which no budget of
# processor time sees: loading a script from a named pipe of the data folder that nothing writes
# to) ends the program after fifteen budgets (7.5 s at a budget of 500 ms) with exit status 3 and
# one line naming the script line it is at; the saved files stay as they were.
ending_run() {
    run=$1
    local body=$2
    export LARKSPUR_DATA_HOME=$work/$run/home LARKSPUR_CONFIG_HOME=$work/$run/config
    mkdir -p "$LARKSPUR_CONFIG_HOME/larkspur" "$LARKSPUR_DATA_HOME"
    cp -r "$source/data" "$work/$run/data"
    mkfifo "$work/$run/data/script/waiting.fifo"
    printf 'larkspur-settings 1\n\n[Software\\Brindle\\Games\\Larkspur]\n"fullscreen"="boolean:false"\n%s' \
        '"scriptcallbudgetms"="number:500"' >"$LARKSPUR_CONFIG_HOME/larkspur/user.settings"
    local scenes=$work/$run/data/script/shell/scenes.lua
    # The fault comes once the splash has run a while, as a player's game would meet it.
    printf '\nlocal splashFrames = 0\nscenes.splash.onTick = function(self, ms)\n    self:tick(ms)\n    splashFrames = splashFrames + 1\n    if splashFrames == 30 then %s end -- the fault\nend\n' \
        "$body" >>"$scenes"
    local line
    line=$(grep -n -- '-- the fault$' "$scenes" | cut -d: -f1)
    (cd "$work/$run/data" && exec "$game") >"$work/$run.out" 2>"$work/$run.err" &
    game_pid=$!
    local status=0
    local tenths=0
    while kill -0 "$game_pid" 2>/dev/null; do
        [ $tenths -lt $(((start_limit + step_limit) * 10)) ] || give_up "the program did not end"
        tenths=$((tenths + 1))
        sleep 0.1
    done
    wait "$game_pid" || status=$?
    game_pid=""
    [ "$status" -eq 3 ] || give_up "exit status $status, not 3"
    local report="script/shell/scenes.lua:$line: this call into the scripts has run [0-9]* ms, far past its budget of 500 ms, and no stop took effect; the program ends"
    local reports
    reports=$(cat "$work/$run.out" "$work/$run.err" | grep -c -- "$report")
    [ "$reports" -eq 1 ] || give_up "$reports lines \"$report\", not one"
    # Saved files are written whole beside their place and renamed into it: the settings are as the
    # test wrote them (or as the game saved them whole), and nothing is left half written.
    grep -q '"fullscreen"="boolean:false"' "$LARKSPUR_CONFIG_HOME/larkspur/user.settings" ||
        give_up "the settings were lost"
    ! find "$work/$run/home" "$work/$run/config" -name '*.tmp' | grep -q . || give_up "a file left half written"
    echo "$run: the program ended with status 3 and one line naming script/shell/scenes.lua:$line; saved files whole"
}

ending_run waiting 'loadfile("script/waiting.fifo")'
