#!/usr/bin/env bash
# Whole-program run of the game on a display (start it under tests/render/opengl/run-under-xvfb.sh):
#   run_game.sh <larkspur> <datapack> <source folder>
# Starts the game on the data folder with its default settings (full screen, which a bare X server
# cannot grant), waits for its window and for the splash to show the game's title card as in the
# reference picture; with no player yet, waits for the splash to ask for a name, types one and
# presses Return, and waits for the first shift to begin; asks the window to close, and checks the
# exit code, the saved settings and the log. Then again with the player saved (the splash goes
# straight to the shift), and from a packed and from a packed, scrambled "data.dat". Every wait is
# on a condition (wait.sh). LARKSPUR_UPDATE_GOLDEN=1 rewrites the reference. Prints SKIP and
# succeeds when there is no display, no xdotool or no ImageMagick.
set -u
game=$(realpath "$1")
datapack=$(realpath "$2")
source=$3
here=$(dirname "$(realpath "${BASH_SOURCE[0]}")")
references=$source/tests/e2e/reference

if [ -z "${DISPLAY:-}" ] || ! command -v xdotool >/dev/null || ! command -v import >/dev/null; then
    echo "SKIP: no display, xdotool or ImageMagick"
    exit 0
fi

. "$here/wait.sh"

work=$(mktemp -d)
game_pid=""
cleanup() {
    [ -n "$game_pid" ] && kill -KILL "$game_pid" 2>/dev/null
    [ -n "${KEEP_E2E:-}" ] || rm -rf "$work"
}
trap cleanup EXIT
export LARKSPUR_DATA_HOME=$work/home LARKSPUR_CONFIG_HOME=$work/config
export SDL_AUDIODRIVER=dummy
# SDL keeps its D-Bus connection until the process ends, and the system libraries' leaks below it
# carry no stack to suppress them by: leaks are the unit tests' business, not this run's.
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0
log_tag="Shell"

# run_once <label> <folder holding "data">: a start with no player yet asks for a name first.
run_once() {
    local label=$1 folder=$2 new_player=yes
    [ -d "$LARKSPUR_DATA_HOME" ] && [ -n "$(find "$LARKSPUR_DATA_HOME" -type f 2>/dev/null)" ] && new_player=no
    step=$label log_file=$work/$label.err log_read=0 previous_window=""
    (cd "$folder" && exec "$game") >"$work/$label.out" 2>"$log_file" &
    game_pid=$!
    if ! await "$start_limit" "the game's window" find_window; then
        kill -KILL $game_pid 2>/dev/null
        wait $game_pid 2>/dev/null
        game_pid=""
        cat "$log_file"
        return
    fi
    # The splash is drawn once the resources are loaded, seconds after the window appears on a busy
    # machine or in a sanitizer build; its title card, the second of the branding, is held long
    # enough to be caught. The first run's picture becomes the reference when LARKSPUR_UPDATE_GOLDEN=1
    # (on a loaded machine, a longer SPLASH_DISPLAY_TIME in data/branding/branding.xml helps take it).
    local reference=$references/splash_title.png
    [ "${LARKSPUR_UPDATE_GOLDEN:-}" = 1 ] && [ "$label" != plain ] && reference=$work/splash_not_kept.png
    step_limit=$start_limit await_picture "$work/$label.png" "" "$reference"
    # The window that shows the scene is the game's size, wherever it was asked to go.
    find_window
    local size
    size=$(xdotool getwindowgeometry "$window" 2>/dev/null | sed -n 's/^ *Geometry: //p')
    [ "$size" = 1024x768 ] || fail "$label" "the window is $size, not 1024x768"
    if [ $new_player = yes ]; then
        # The name dialog takes the keys; Return makes the player.
        expect_log "Shell: the splash asks for a player's name"
        await "$step_limit" "the window to take the focus" timeout 5 xdotool windowfocus --sync "$window"
        xdotool type --delay 60 "Ann"
        xdotool key Return
    fi
    expect_log "Shell: a shift begins"
    # The window's close request: SDL turns the terminate signal into one.
    kill -TERM $game_pid
    await_exit
    [ $exit_status -eq 0 ] || fail "$label" "exit code $exit_status"
    expect_log_end
    if grep -q "Error" "$log_file" "$work/$label.out"; then
        fail "$label" "errors were logged:"
        grep "Error" "$log_file" "$work/$label.out"
    fi
    grep -q "shutdowncorrect" "$LARKSPUR_CONFIG_HOME/larkspur/user.settings" 2>/dev/null ||
        fail "$label" "the settings were not saved"
}

# run_checked <label> <folder>: run_once, and once more when a check of it failed. On a loaded
# machine X has, rarely, reported the game's window at half its size in the screen's middle while
# the game started (every later capture of the step then cut the wrong part); a second start shows
# whether the game or the moment was at fault. The retry is logged.
run_checked() {
    local before=$failures home
    # The second start finds the settings and saves the first one found.
    rm -rf "$work/kept" && mkdir -p "$work/kept"
    for home in "$LARKSPUR_CONFIG_HOME" "$LARKSPUR_DATA_HOME"; do
        [ -d "$home" ] && cp -a "$home" "$work/kept/$(basename "$home")"
    done
    run_once "$@"
    if [ $failures -ne $before ]; then
        echo "retrying [$1] once: its first start failed a check"
        failures=$before
        for home in "$LARKSPUR_CONFIG_HOME" "$LARKSPUR_DATA_HOME"; do
            rm -rf "$home"
            [ -d "$work/kept/$(basename "$home")" ] && cp -a "$work/kept/$(basename "$home")" "$home"
        done
        run_once "$@"
    fi
}

# The first start has the default settings, full screen. A virtual X server has no window manager
# to grant it: the game must fall back to its window, where the picture and the click land.
run_checked fullscreen "$source"
grep -q "Full screen was not granted" "$work/fullscreen.err" ||
    fail fullscreen "the game did not say that it fell back to a window"

# Windowed, as a player who chose it.
rm -rf "$LARKSPUR_CONFIG_HOME" "$LARKSPUR_DATA_HOME"
mkdir -p "$LARKSPUR_CONFIG_HOME/larkspur"
printf 'larkspur-settings 1\n\n[Software\\Brindle\\Games\\Larkspur]\n"fullscreen"="boolean:false"\n' \
    >"$LARKSPUR_CONFIG_HOME/larkspur/user.settings"
run_checked plain "$source"
# The second start reads what the first saved.
run_checked again "$source"

# Packed: the manifest and the scripts, with their folders (read from files, never from the archive),
# stay beside the archive, which holds everything.
for kind in zip encryptfile; do
    folder=$work/$kind
    mkdir -p "$folder/data/properties" "$folder/data/engine" "$folder/data/script"
    cp "$source"/data/engine/*.lua "$folder/data/engine/"
    cp -r "$source"/data/script/. "$folder/data/script/"
    sed "s|<Command name=\"filearchive\"/>|<Command name=\"filearchive\" type=\"$kind\"/>|" \
        "$source/data/properties/application.xml" >"$folder/data/properties/application.xml"
    options=""
    [ $kind = encryptfile ] && options=--scrambled
    "$datapack" $options "$source/data" "$folder/data/data.dat" >/dev/null || fail $kind "datapack failed"
    run_checked $kind "$folder"
done

if [ $failures -ne 0 ]; then
    echo "$failures check(s) failed"
    exit 1
fi
echo "game runs: plain, again, packed and scrambled"
