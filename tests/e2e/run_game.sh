#!/usr/bin/env bash
# Whole-program run of the game on a display (start it under tests/render/opengl/run-under-xvfb.sh):
#   run_game.sh <larkspur> <datapack> <source folder>
# Starts the game on the data folder with its default settings (full screen, which a bare X server
# cannot grant), waits for its window and for the splash to show the game's title card as in the
# reference picture; with no player yet, waits for the splash to ask for a name, types one and
# presses Return, and waits for the first shift to begin; asks the window to close, and checks the
# exit code, the saved settings and the log. Then, windowed, a new player plays the first shift to
# its end by the mouse: the ward's log says where each waiting patient and each station is, the
# test clicks the patient and then the station of its treatment and waits for it to pay; the
# results card tallies, Continue leads to the next shift. A second start then finds the player's
# progress and shows the room selection. The same from a packed and from a packed, scrambled
# "data.dat". Every wait is on a condition (wait.sh). LARKSPUR_UPDATE_GOLDEN=1 rewrites the
# references. Prints SKIP and succeeds when there is no display, no xdotool or no ImageMagick.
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

# ---- playing a shift by the mouse ----

# The shift's clock runs for its arrivals and closing time (a minute and a half for the first
# shift), and a sanitizer build on a busy machine runs slower than the clock: the longest wait for
# a patient to come or to be seen to.
patient_limit=120

# ward_lines <pattern>: the log's lines of the ward that match the extended regular expression.
ward_lines() { grep -a "^Ward: " "$log_file" 2>/dev/null | grep -E "$1"; }
ward_line_count() { [ "$(ward_lines "$1" | wc -l)" -gt "$2" ]; }

# click_at <x> <y>: a left click at the point of the game's window.
click_at() {
    local X Y
    eval "$(xdotool getwindowgeometry --shell "$window" 2>/dev/null | grep -E '^(X|Y)=')"
    xdotool mousemove --sync $((X + $1)) $((Y + $2)) click 1
}

# play_shift: every patient that waits is picked and sent to the station its treatment names,
# one at a time, until the clock runs out.
play_shift() {
    local events="waits at|time is up" seen=0 line patient point treatment station
    local -A stations=()
    await "$step_limit" "the ward to say where its stations are" ward_line_count "station " 0 || return 1
    while read -r _ _ station _ point; do
        stations[$station]=$point
    done < <(ward_lines "station ")
    while await "$patient_limit" "a patient to wait or the shift to end" ward_line_count "$events" $seen; do
        seen=$((seen + 1))
        line=$(ward_lines "$events" | sed -n "${seen}p")
        [[ $line =~ "time is up" ]] && return 0
        patient=$(echo "$line" | cut -d' ' -f3)
        # It may have moved up the line since: its last place counts.
        line=$(ward_lines "patient $patient waits at" | tail -n 1)
        point=$(echo "$line" | cut -d' ' -f6) treatment=$(echo "$line" | cut -d' ' -f8)
        grep -aq "^Ward: patient $patient pays" "$log_file" && continue
        [ -n "${stations[$treatment]:-}" ] || { fail "$step" "no station for $treatment"; return 1; }
        click_at "${point%,*}" "${point#*,}"
        await "$step_limit" "$patient to be picked" grep -aq "^Ward: patient $patient picked" "$log_file" ||
            return 1
        point=${stations[$treatment]}
        click_at "${point%,*}" "${point#*,}"
        await "$step_limit" "$patient to be sent to $treatment" \
            grep -aq "^Ward: patient $patient sent to $treatment" "$log_file" || return 1
        await "$patient_limit" "$patient to pay" grep -aq "^Ward: patient $patient pays" "$log_file" || return 1
    done
    return 1
}

# Where the results card's Continue, the unlock notice's OK and the shop's Done are (the middle of each button).
continue_button="642 606"
unlock_ok_button="512 530"
shop_done_button="899 723"

# card_at_rest: the window's picture has not changed for two seconds (only while references are
# made: a reference taken between two lines of the tally would miss the rest).
card_at_rest() {
    local since=$SECONDS
    capture "$(window_geometry)" "" "$work/rest.png" >/dev/null || return 1
    while [ $((SECONDS - since)) -lt 2 ]; do
        sleep 0.2
        capture "$(window_geometry)" "" "$work/rest_now.png" >/dev/null || return 1
        same_picture "$work/rest_now.png" "$work/rest.png" || return 1
    done
}

# play_to_results <label>: the first shift played, its results card tallied and continued.
play_to_results() {
    local label=$1
    play_shift || return
    grep -q "patients treated" "$log_file" && ! grep -q "up, 0 of" "$log_file" ||
        fail "$label" "no patient was treated"
    # The tally counts up line by line: the reference is the card at rest.
    [ "${LARKSPUR_UPDATE_GOLDEN:-}" = 1 ] && await "$patient_limit" "the results card to rest" card_at_rest
    step_limit=$patient_limit await_picture "$work/$label-results.png" "" "$references/shift_results.png"
    click_at $continue_button
}

# run_once <label> <folder holding "data"> [play]: a start with no player yet asks for a name
# first; with "play" the first shift is played to its end.
run_once() {
    local label=$1 folder=$2 play=${3:-} new_player=yes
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
    if [ $new_player = no ] && [ -n "$play" ]; then
        # The player's progress was saved: the second start leads on to the room selection, which
        # greets the player by name (and logs no shift).
        await_picture "$work/$label-selection.png" "" "$references/room_selection.png"
    else
        expect_log "Shell: a shift begins"
    fi
    if [ $new_player = yes ] && [ -n "$play" ]; then
        play_to_results "$label"
        # The next shift brings something new: its notice comes first, then the room's shop, then
        # the ward is built anew.
        await_picture "$work/$label-unlock.png" "" "$references/unlock_notice.png"
        click_at $unlock_ok_button
        # The shop's backdrop moves: its bar of buttons and points is what must be there.
        await_picture "$work/$label-shop.png" "1024x70+0+698" "$references/room_shop.png"
        click_at $shop_done_button
        await "$step_limit" "the next shift to begin" ward_line_count "station bandage" 1
        while log_has_unread && [ "$(log_line $((log_read + 1)))" = "Shell: a shift begins" ]; do
            log_read=$((log_read + 1))
        done
    fi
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
run_checked plain "$source" play
# The second start reads what the first saved.
run_checked again "$source" play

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
    # A new player again, who plays the shift from the archive.
    rm -rf "$LARKSPUR_DATA_HOME"
    run_checked $kind "$folder" play
    run_checked $kind-again "$folder" play
done

if [ $failures -ne 0 ]; then
    echo "$failures check(s) failed"
    exit 1
fi
echo "game runs: plain, again, packed and scrambled"
