#!/usr/bin/env bash
# Whole-program run of Escape in full screen and in a window (start it under
# tests/render/opengl/run-under-xvfb.sh):
#   run_escape.sh <larkspur> <e2e_profile> <source folder>
# A window manager (openbox) runs on the display, so that the game's full screen is granted. In
# full screen the first Escape gives the window back and nothing else: the screen shown stays as it
# was, and the next Escape steps back from it, as it does in a window. Played by the mouse and the
# keys as a player does, one row a screen:
#   - the room details (a saved player at the room selection): the first Escape gives the window
#     back with the details still open, the second closes them;
#   - the first player's name (no player yet, no cancel): Escape gives the window back and the name
#     is still typed into the dialog, whose Return starts the first shift;
#   - the pause menu in a window: Escape opens it, Escape resumes;
#   - the pause menu in full screen (the settings' full-screen switch, from the menu): the first
#     Escape gives the window back with the menu still open, the second resumes;
#   - the shift at play in full screen (Resume clicked in full screen): the first Escape gives the
#     window back and opens no menu, the second opens it.
# What a screen shows is told by the pictures of its place, taken in a window: the same place with
# the screen known to be open (or shut) is the reference, taken in the same run. Prints SKIP and
# succeeds without a display, xdotool, ImageMagick, xprop or openbox.
set -u
game=$(realpath "$1")
profile=$(realpath "$2")
source=$(realpath "$3")
here=$(dirname "$(realpath "${BASH_SOURCE[0]}")")

for tool in xdotool import xprop openbox; do
    if [ -z "${DISPLAY:-}" ] || ! command -v $tool >/dev/null; then
        echo "SKIP: no display, xdotool, ImageMagick, xprop or openbox"
        exit 0
    fi
done

. "$here/wait.sh"

work=$(mktemp -d)
game_pid="" wm_pid=""
cleanup() {
    [ -n "$game_pid" ] && kill -KILL "$game_pid" 2>/dev/null
    [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null
    [ -n "${KEEP_E2E:-}" ] || rm -rf "$work"
}
trap cleanup EXIT
[ -z "${KEEP_E2E:-}" ] || echo "the run's files stay in $work"
export LARKSPUR_DATA_HOME=$work/home LARKSPUR_CONFIG_HOME=$work/config
export SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0
log_tag="Shell"

# The window manager, once it has named its check window on the root window.
openbox --sm-disable >"$work/openbox.log" 2>&1 &
wm_pid=$!
wm_runs() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; }
step=openbox
await "$step_limit" "the window manager" wm_runs || exit 1

# ---- places in the game's view (1024 x 768) ----

play_button="512 712"
# The room details' shifts; the pause menu's panel, its Resume and Settings; the settings' full
# screen switch and OK.
details_area="320x330+272+216"
menu_area="380x470+322+149"
resume_button="512 246"
settings_button="512 432"
fullscreen_switch="288 352"
settings_ok="512 557"

# ---- driving ----

# The window's place on the screen, WxH+X+Y: of its own area, without the frame the window manager
# draws around it (xdotool's geometry is the frame's place).
client_geometry() {
    xwininfo -id "$window" 2>/dev/null | awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
        /^ *Width:/ { w = $NF } /^ *Height:/ { h = $NF } END { if (w) printf "%dx%d+%d+%d\n", w, h, x, y }'
}
window_size() { client_geometry | sed 's/+.*//'; }
# in_full_screen / in_a_window: the game's (newest) window covers the screen, or is the game's size.
in_full_screen() { find_window && [ "$(window_size)" = 1280x1024 ]; }
in_a_window() { find_window && [ "$(window_size)" = 1024x768 ]; }

# click_view <x> <y>: a left click at the point of the game's view, wherever the window shows it (in
# full screen the view is scaled to the screen's height and centred).
click_view() {
    local X Y WIDTH HEIGHT px py
    IFS='x+' read -r WIDTH HEIGHT X Y < <(client_geometry)
    read -r px py < <(awk -v x="$1" -v y="$2" -v w="$WIDTH" -v h="$HEIGHT" 'BEGIN {
        s = w / 1024 < h / 768 ? w / 1024 : h / 768
        printf "%d %d\n", (w - 1024 * s) / 2 + x * s, (h - 768 * s) / 2 + y * s }')
    xdotool mousemove --sync $((X + px - 1)) $((Y + py)) mousemove_relative --sync 1 0 click 1
}

# press <key>: the key pressed and let go in the game's window, which has the focus.
press() {
    timeout 5 xdotool windowfocus --sync "$window" 2>/dev/null
    xdotool key "$1"
}

# picture_of <area> <picture>: the area of the game's view (in a window) once it has rested a
# moment: two captures a second apart that match, or the last of some seconds' captures where the
# ward plays on behind.
picture_of() {
    local geometry X Y deadline=$((SECONDS + 6))
    find_window && geometry=$(client_geometry) || return 1
    # The pointer rests in a corner, so that no button under it lights up.
    IFS='x+' read -r _ _ X Y <<<"$geometry"
    xdotool mousemove $((X + 4)) $((Y + 4))
    capture "$geometry" "$1" "$2.a" >/dev/null
    while [ $SECONDS -lt $deadline ]; do
        sleep 1
        capture "$geometry" "$1" "$2" >/dev/null
        [ "$(difference "$2" "$2.a")" = 0 ] && return 0
        mv "$2" "$2.a"
    done
    mv "$2.a" "$2"
}

# alike <a> <b>: the pictures match within the tolerance.
alike() {
    local d
    d=$(difference "$1" "$2")
    [ -n "$d" ] && awk -v d="$d" -v t="$tolerance" 'BEGIN { exit !(d <= t) }'
}

# expect_picture <picture> <reference> same|other <what>: the place shows the screen as the
# reference does, or not.
expect_picture() {
    if [ "$3" = same ] && ! alike "$1" "$2"; then
        fail "$step" "$4: the picture differs from $(basename "$2") (kept in $work)"
    elif [ "$3" = other ] && alike "$1" "$2"; then
        fail "$step" "$4: the picture is still $(basename "$2") (kept in $work)"
    fi
}

# start_game <label> <full screen: true|false>: the game started with those settings, its window
# found and its log read from the start.
start_game() {
    step=$1 log_file=$work/$1.err log_read=0
    mkdir -p "$LARKSPUR_CONFIG_HOME/larkspur"
    printf 'larkspur-settings 1\n\n[Software\\Brindle\\Games\\Larkspur]\n"fullscreen"="boolean:%s"\n' "$2" \
        >"$LARKSPUR_CONFIG_HOME/larkspur/user.settings"
    (cd "$source" && exec "$game") >"$work/$1.out" 2>"$log_file" &
    game_pid=$!
    await "$start_limit" "the game's window" find_window
}

# stop_game: the window's close request (SDL turns the terminate signal into one) ends the game.
stop_game() {
    kill -TERM "$game_pid"
    await_exit
    [ "$exit_status" -eq 0 ] || fail "$step" "exit code $exit_status"
    if grep -q -e "Error" -e "stack traceback" "$log_file" "$work/$step.out"; then
        fail "$step" "errors were logged or raised:"
        grep -B1 -A3 -e "Error" -e "stack traceback" "$log_file" "$work/$step.out"
    fi
}

# ---- the room details ----

"$profile" "$source/data" Kim 1 3 >/dev/null 2>&1 || { echo "FAIL: e2e_profile did not make the player"; exit 1; }
start_game details true
await "$start_limit" "the game in full screen" in_full_screen
# Play, once the room selection shows it, opens the details of the player's room.
opens_details() {
    click_view $play_button
    sleep 1
    grep -aq "^Shell: the details of room 1 open" "$log_file"
}
await "$start_limit" "the room selection's Play" opens_details
log_read=$(grep -ac "^$log_tag" "$log_file")
sleep 1
press Escape
await "$step_limit" "the window given back" in_a_window
picture_of "$details_area" "$work/details-after-first.png"
press Escape
picture_of "$details_area" "$work/details-after-second.png"
# The same place with the details known to be open, in the window.
click_view $play_button
expect_log "Shell: the details of room 1 open"
picture_of "$details_area" "$work/details-open.png"
expect_picture "$work/details-after-first.png" "$work/details-open.png" same \
    "the first Escape in full screen left the room details"
expect_picture "$work/details-after-second.png" "$work/details-open.png" other \
    "the second Escape did not close the room details"
# In a window, Escape closes them at once.
press Escape
picture_of "$details_area" "$work/details-window.png"
expect_picture "$work/details-window.png" "$work/details-after-second.png" same \
    "Escape in a window did not close the room details"
stop_game

# ---- the first player's name, the pause menu and the shift at play ----

rm -rf "$LARKSPUR_DATA_HOME"
start_game shift true
await "$start_limit" "the game in full screen" in_full_screen
step_limit=$start_limit expect_log "Shell: the splash asks for a player's name"
sleep 1
press Escape
await "$step_limit" "the window given back" in_a_window
# The dialog is still there, its field still taking the name.
timeout 5 xdotool windowfocus --sync "$window"
xdotool type --delay 60 "Ann"
xdotool key Return
expect_log "Shell: a shift begins"
sleep 3

# In a window: Escape opens the menu, Escape resumes.
press Escape
picture_of "$menu_area" "$work/menu-open.png"
press Escape
picture_of "$menu_area" "$work/menu-resumed.png"
expect_picture "$work/menu-resumed.png" "$work/menu-open.png" other "Escape on the menu did not resume"

# In full screen, from the menu's settings: the first Escape gives the window back, the menu still
# open; the second resumes.
press Escape
picture_of "$menu_area" "$work/menu-again.png"
expect_picture "$work/menu-again.png" "$work/menu-open.png" same "Escape at play did not open the menu"
click_view $settings_button
sleep 1
click_view $fullscreen_switch
click_view $settings_ok
await "$step_limit" "the settings' full screen" in_full_screen
sleep 1
press Escape
await "$step_limit" "the window given back" in_a_window
picture_of "$menu_area" "$work/menu-full-first.png"
expect_picture "$work/menu-full-first.png" "$work/menu-open.png" same \
    "the first Escape in full screen left the menu"
press Escape
picture_of "$menu_area" "$work/menu-full-second.png"
expect_picture "$work/menu-full-second.png" "$work/menu-open.png" other \
    "the second Escape in full screen did not resume"

# The shift at play in full screen: Resume clicked there; the first Escape opens no menu.
press Escape
click_view $settings_button
sleep 1
click_view $fullscreen_switch
click_view $settings_ok
await "$step_limit" "the settings' full screen" in_full_screen
sleep 1
click_view $resume_button
sleep 1
press Escape
await "$step_limit" "the window given back" in_a_window
picture_of "$menu_area" "$work/play-full-first.png"
expect_picture "$work/play-full-first.png" "$work/menu-open.png" other \
    "the first Escape in full screen at play opened the menu"
press Escape
picture_of "$menu_area" "$work/play-full-second.png"
expect_picture "$work/play-full-second.png" "$work/menu-open.png" same \
    "the second Escape at play did not open the menu"
stop_game

if [ $failures -ne 0 ]; then
    echo "$failures check(s) failed"
    exit 1
fi
echo "Escape stepped back on every screen, in full screen and in a window"
