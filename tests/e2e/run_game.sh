#!/usr/bin/env bash
# Whole-program run of the game on a display (start it under tests/render/opengl/run-under-xvfb.sh):
#   run_game.sh <larkspur> <datapack> <source folder>
# Starts the game on the data folder, waits for its window, compares a screenshot with the
# reference, clicks, asks the window to close, and checks the exit code, the saved settings and the
# log; then the same from a packed and from a packed, scrambled "data.dat". LARKSPUR_UPDATE_GOLDEN=1
# rewrites the reference. Prints SKIP and succeeds when there is no display or no xdotool.
set -u
game=$(realpath "$1")
datapack=$(realpath "$2")
source=$3
reference=$source/tests/e2e/reference/title.png
# The share of the picture that may differ (normalised RMSE), for font and filter rounding.
tolerance=0.02

if [ -z "${DISPLAY:-}" ] || ! command -v xdotool >/dev/null || ! command -v import >/dev/null; then
    echo "SKIP: no display, xdotool or ImageMagick"
    exit 0
fi

work=$(mktemp -d)
trap '[ -n "${KEEP_E2E:-}" ] || rm -rf "$work"' EXIT
export LARKSPUR_DATA_HOME=$work/home LARKSPUR_CONFIG_HOME=$work/config
export SDL_AUDIODRIVER=dummy
# SDL keeps its D-Bus connection until the process ends, and the system libraries' leaks below it
# carry no stack to suppress them by: leaks are the unit tests' business, not this run's.
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0
failures=0
# Windowed, as a player who chose it: a virtual X server has no window manager to go full screen.
mkdir -p "$LARKSPUR_CONFIG_HOME/larkspur"
printf 'larkspur-settings 1\n\n[Software\\Brindle\\Games\\Larkspur]\n"fullscreen"="boolean:false"\n' \
    >"$LARKSPUR_CONFIG_HOME/larkspur/user.settings"

fail() {
    echo "FAIL [$1]: $2"
    failures=$((failures + 1))
}

# run_once <label> <folder holding "data"> [screenshot]
run_once() {
    local label=$1 folder=$2 shot=${3:-}
    (cd "$folder" && exec "$game") >"$work/$label.out" 2>"$work/$label.err" &
    local pid=$! window="" tries=0
    while [ -z "$window" ] && [ $tries -lt 150 ]; do
        sleep 0.2
        window=$(xdotool search --onlyvisible --name '^Larkspur$' 2>/dev/null | tail -n 1)
        tries=$((tries + 1))
        kill -0 $pid 2>/dev/null || break
    done
    if [ -z "$window" ]; then
        fail "$label" "no window appeared"
        kill -KILL $pid 2>/dev/null
        wait $pid 2>/dev/null
        cat "$work/$label.err"
        return
    fi
    # The first scene is pending until the frame after start-up, and the window may be made again
    # for full screen: give it a few frames and look for it again.
    sleep 1.5
    window=$(xdotool search --onlyvisible --name '^Larkspur$' 2>/dev/null | tail -n 1)
    # The resources are loaded once the window is there: wait for the first picture (a busy machine
    # and a sanitizer build take seconds).
    local waited_for_picture=0 X Y WIDTH HEIGHT
    eval "$(xdotool getwindowgeometry --shell "$window" | grep -E '^(X|Y|WIDTH|HEIGHT)=')"
    while [ $waited_for_picture -lt 60 ] &&
        [ "$(timeout 20 import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage png:- |
            convert - -format '%[fx:mean]' info:)" = 0 ]; do
        sleep 0.5
        waited_for_picture=$((waited_for_picture + 1))
    done
    if [ -n "$shot" ]; then
        # The root window, cut to the game window (grabbing the window itself can stall without a
        # window manager).
        eval "$(xdotool getwindowgeometry --shell "$window" | grep -E '^(X|Y|WIDTH|HEIGHT)=')"
        timeout 20 import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$work/$label.png"
        if [ "${LARKSPUR_UPDATE_GOLDEN:-}" = 1 ]; then
            cp "$work/$label.png" "$reference"
        else
            local difference
            difference=$(compare -metric RMSE "$work/$label.png" "$reference" null: 2>&1 | sed -n 's/.*(\(.*\)).*/\1/p')
            if [ -z "$difference" ] || awk -v d="$difference" -v t=$tolerance 'BEGIN { exit !(d > t) }'; then
                fail "$label" "screenshot differs from the reference (${difference:-size}); kept in $work/$label.png"
                cp "$work/$label.png" "${TMPDIR:-/tmp}/larkspur-e2e-$label.png"
            fi
        fi
    fi
    xdotool mousemove --window "$window" 200 200 click 1
    sleep 0.3
    # The window's close request: SDL turns the terminate signal into one.
    kill -TERM $pid
    local status=0 waited=0
    while kill -0 $pid 2>/dev/null && [ $waited -lt 100 ]; do
        sleep 0.1
        waited=$((waited + 1))
    done
    kill -0 $pid 2>/dev/null && { fail "$label" "did not quit"; kill -KILL $pid; }
    wait $pid
    status=$?
    [ $status -eq 0 ] || fail "$label" "exit code $status"
    if grep -q "Error" "$work/$label.err" "$work/$label.out"; then
        fail "$label" "errors were logged:"
        grep "Error" "$work/$label.err" "$work/$label.out"
    fi
    grep -q "shutdowncorrect" "$LARKSPUR_CONFIG_HOME/larkspur/user.settings" 2>/dev/null ||
        fail "$label" "the settings were not saved"
}

run_once plain "$source" shot
# The second start reads what the first saved.
run_once again "$source"

# Packed: the manifest and the scripts (read from files, never from the archive) stay beside the
# archive, which holds everything.
for kind in zip encryptfile; do
    folder=$work/$kind
    mkdir -p "$folder/data/properties" "$folder/data/engine" "$folder/data/script"
    cp "$source"/data/engine/*.lua "$folder/data/engine/"
    cp "$source"/data/script/*.lua "$folder/data/script/"
    sed "s|<Command name=\"filearchive\"/>|<Command name=\"filearchive\" type=\"$kind\"/>|" \
        "$source/data/properties/application.xml" >"$folder/data/properties/application.xml"
    options=""
    [ $kind = encryptfile ] && options=--scrambled
    "$datapack" $options "$source/data" "$folder/data/data.dat" >/dev/null || fail $kind "datapack failed"
    run_once $kind "$folder" shot
done

if [ $failures -ne 0 ]; then
    echo "$failures check(s) failed"
    exit 1
fi
echo "game runs: plain, again, packed and scrambled"
