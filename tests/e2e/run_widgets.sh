#!/usr/bin/env bash
# Whole-program run of the widget demo on a display (start it under tests/render/opengl/run-under-xvfb.sh):
#   run_widgets.sh <larkspur> <source folder>
# On the game's data folder with the demo overlay (tests/e2e/demo), which starts on the title
# scene instead of the game's splash. Opens the demo dialog from the title scene and drives every widget with xdotool the way a player
# would: clicks, a drag off a button, the Return fire key, switches in a radio group, dragging the
# slider and the scroll bar, the mouse wheel, typing Latin and Chinese text, editing with
# Backspace, arrows and Shift, copying and pasting through the real clipboard (checked and seeded
# with xclip), the address button (with a recording stand-in for xdg-open) and closing. After each
# step the dialog is compared with its reference picture, and the regions a step changes are
# compared on their own, so that a wrong status line or value cannot hide in the whole picture.
# The demo logs every status it shows: each step waits for its line, then for the picture that
# shows it (wait.sh); the order of the lines also shows that no step did more than it should.
# LARKSPUR_UPDATE_GOLDEN=1 rewrites the references (the title's is run_game.sh's). Prints SKIP and
# succeeds without a display, xdotool, xclip, ImageMagick or Python.
set -u
# Characters, not bytes, in the typed and logged texts.
export LC_ALL=C.UTF-8
game=$(realpath "$1")
source=$(realpath "$2")
here=$(dirname "$(realpath "${BASH_SOURCE[0]}")")
references=$source/tests/e2e/reference
# The dialog is centred in the 1024 x 768 window; its components sit at fixed places inside it.
dialog_x=212 dialog_y=154
dialog_area=600x460+$dialog_x+$dialog_y

for tool in xdotool xclip import python3; do
    if [ -z "${DISPLAY:-}" ] || ! command -v $tool >/dev/null; then
        echo "SKIP: no display, xdotool, xclip, ImageMagick or Python"
        exit 0
    fi
done

. "$here/wait.sh"

work=$(mktemp -d)
game_pid="" clip_pid=""
cleanup() {
    [ -n "$clip_pid" ] && kill "$clip_pid" 2>/dev/null
    [ -n "$game_pid" ] && kill -KILL "$game_pid" 2>/dev/null
    [ -n "${KEEP_E2E:-}" ] || rm -rf "$work"
}
trap cleanup EXIT
export LARKSPUR_DATA_HOME=$work/home LARKSPUR_CONFIG_HOME=$work/config
export SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0
# Windowed: a virtual X server has no window manager to go full screen.
mkdir -p "$LARKSPUR_CONFIG_HOME/larkspur"
printf 'larkspur-settings 1\n\n[Software\\Brindle\\Games\\Larkspur]\n"fullscreen"="boolean:false"\n' \
    >"$LARKSPUR_CONFIG_HOME/larkspur/user.settings"
# The address button's opener is looked up in PATH: a stand-in records what it was asked to open.
mkdir -p "$work/bin"
printf '#!/bin/sh\nprintf "%%s\\n" "$@" >>"%s"\n' "$work/opened" >"$work/bin/xdg-open"
chmod +x "$work/bin/xdg-open"
log_file=$work/game.err log_tag="Widget demo"

# A step that did not happen ends the run: the steps after it build on it.
give_up() {
    echo "The game's log ends with:"
    tail -n 15 "$log_file"
    exit 1
}

# ---- driving ----

# One xdotool call for each gesture, so that the X server takes its parts in order. (No --sync:
# to a place where the pointer is already, it waits 15 s for a move.)
click() { # x y in the window
    xdotool mousemove --window "$window" "$1" "$2" click 1
}
# drag x0 y0 x1 y1: press, move there in small steps, release.
drag() {
    local steps=8 i moves=()
    for i in $(seq 1 $steps); do
        moves+=(mousemove --window "$window" $(($1 + ($3 - $1) * i / steps)) $(($2 + ($4 - $2) * i / steps)))
    done
    xdotool mousemove --window "$window" "$1" "$2" mousedown 1 "${moves[@]}" mouseup 1
}
point() { # x y in the window
    xdotool mousemove --window "$window" "$1" "$2"
}
# Places in the window (the dialog's origin plus the component's place in it).
at() { echo $((dialog_x + $1)) $((dialog_y + $2)); }

expect_status() { # <status> [pattern of the statuses allowed before it]
    expect_log "Widget demo status: $1" "${2:+^Widget demo status: $2}" || give_up
}
# typed <text> <the field's text then>: types the text; the status of its last character, the
# field's whole text, is due after those of the characters before it.
typed() {
    xdotool type "$1"
    expect_status "Name: $2" "Name: "
}

clipboard() { timeout 5 xclip -o -selection clipboard 2>/dev/null; }
clipboard_holds() { [ "$(clipboard)" = "$1" ]; }
# seed_clipboard <text>: another program owns the clipboard with the text until the next seed,
# and counts in its output the requests it has answered.
seed_clipboard() {
    [ -n "$clip_pid" ] && kill "$clip_pid" 2>/dev/null
    printf '%s' "$1" | xclip -selection clipboard -verbose >"$work/clip.out" 2>&1 &
    clip_pid=$!
    await "$step_limit" "xclip to hold \"$1\"" clipboard_holds "$1" || give_up
}
clipboard_requests() { grep -c 'Waiting for selection request number' "$work/clip.out"; }
clipboard_asked_since() { [ "$(clipboard_requests)" -gt "$1" ]; }

# ---- pictures ----

# shot <name> [region ...]: the dialog, once the step shows, against its reference, then each
# region (WxH+X+Y in the dialog) on its own.
shot() {
    local name=$1
    shift
    await_picture "$work/$name.png" "$dialog_area" "$references/widgets_$name.png" "$@"
}
# The title scene, with the mouse off its button.
title_shot() {
    local reference=$references/title.png
    [ "${LARKSPUR_UPDATE_GOLDEN:-}" = 1 ] && reference=$work/title_not_kept.png
    point 200 200
    await_picture "$work/title.png" "" "$reference"
}
status_line=440x30+20+410
field=268x40+20+312

# ---- the run ----
# Each step waits for the statuses its events log, then for its picture. Whatever a step changes
# ends in a picture that no earlier moment of the step gave (the last status, where the list has
# scrolled to), so the picture that matches was drawn after every event of the step; an event that
# shows nothing (a drag off a button, a click on the checked radio button) comes before one that
# does.

# The demo is no longer the game's start: it runs on the data folder with the demo overlay.
bash "$here/demo/make_demo_data.sh" "$source/data" "$work/demo" || { echo "cannot lay out the demo's data"; exit 1; }
(cd "$work/demo" && PATH=$work/bin:$PATH exec "$game") >"$work/game.out" 2>"$work/game.err" &
game_pid=$!
await "$start_limit" "the game's window" find_window || give_up
# The title scene is drawn once the resources are loaded; the window that shows it is the one.
step=title
step_limit=$start_limit title_shot
await "$step_limit" "the window to take the focus" timeout 5 xdotool windowfocus --sync "$window" || give_up
# Typed characters the keyboard lacks get keys of their own, so that none is lost.
python3 "$here/bind_keys.py" "医生é" || give_up

# The title scene's text button opens the dialog.
step=open
click 512 718
expect_log "Widget demo opened" || give_up
shot open

# A text button; then Return, the plain button's fire key; a press on the plain button dragged off
# and released outside, which must not click (the next status due says so); and a click on it.
step=text_button
click $(at 222 74)
expect_status "Text button clicked"
shot text_button $status_line

step=buttons
xdotool key Return
expect_status "Button clicked 1 time"
drag $(at 84 74) $(at 84 130)
click $(at 84 74)
expect_status "Button clicked 2 times"
point $(at 84 130)
shot buttons $status_line

# The check box off, then the radio group from small to large, large again (the checked radio
# button: nothing changes, nothing logs) and medium.
step=switches
click $(at 36 158)
expect_status "Sound off"
click $(at 220 196)
expect_status "Size: large"
click $(at 220 196)
click $(at 128 196)
expect_status "Size: medium"
shot switches 300x70+20+140 $status_line

# The slider's thumb from 0 to 70; the scroll bar's thumb to the middle, then two wheel notches
# towards the end (each a tenth of the range). Nothing logs the scrolling: the list shows where it
# ends only once both notches have been handled.
step=scrolled
drag $(at 34 262) $(at 188 262)
expect_status "Volume: 70" "Volume: [0-9]+$"
drag $(at 568 88) $(at 568 156)
xdotool click 5 click 5
shot scrolled 340x40+20+240 256x200+320+56 $status_line

# The text field: typing, Backspace, Chinese text, a character its font cannot show (refused, so
# the next status due is the one after it), a selection made with Shift+Left replaced by typing,
# then copy all and check the clipboard.
step=text
click $(at 142 332)
typed "Dr Whoo" "Dr Whoo"
xdotool key BackSpace
expect_status "Name: Dr Who"
typed " 医生é" "Dr Who 医生"
# Each key carries the modifiers held when it was pressed. Two characters back a letter lands
# there, and goes again; then Shift+Left four times, and the first letter typed over the selection
# is a capital.
xdotool key Left Left
typed "x" "Dr Who x医生"
xdotool key BackSpace
expect_status "Name: Dr Who 医生"
xdotool keydown shift key Left Left Left Left k
expect_status "Name: Dr K医生"
xdotool keyup shift
typed "im " "Dr Kim 医生"
xdotool keydown ctrl key a c
wait_until "$step_limit" clipboard_holds "Dr Kim 医生" ||
    fail clipboard "copied \"$(clipboard)\", expected \"Dr Kim 医生\""
xdotool keyup ctrl
# Paste at the end; a paste that would pass the 24 characters is refused whole (the game has asked
# xclip for it, and logs nothing); text from another program pastes.
xdotool key End keydown ctrl key v
expect_status "Name: Dr Kim 医生Dr Kim 医生"
xdotool keyup ctrl
seed_clipboard "0123456789"
asked=$(clipboard_requests)
xdotool keydown ctrl key v
await "$step_limit" "the game to ask xclip for the clipboard" clipboard_asked_since "$asked" || give_up
xdotool keyup ctrl
seed_clipboard "病人"
xdotool keydown ctrl key v
expect_status "Name: Dr Kim 医生Dr Kim 医生病人"
xdotool keyup ctrl
# Within the 24 characters but past the field's edge: refused whole too (the picture below shows
# the text unchanged).
seed_clipboard "病人医生"
asked=$(clipboard_requests)
xdotool keydown ctrl key v
await "$step_limit" "the game to ask xclip for the clipboard" clipboard_asked_since "$asked" || give_up
xdotool keyup ctrl
kill "$clip_pid" 2>/dev/null
clip_pid=""
# A click outside takes the focus, and with it the blinking cursor (which the next picture checks:
# nothing logs the click, and this one may come in a blink).
click $(at 300 300)
shot text $field $status_line

# The address button hands its address to the desktop's opener.
step=address
click $(at 99 118)
expect_status "Opening example.org"
shot address $status_line $field
await "$step_limit" "the opener to be called" test -s "$work/opened"
opened=$(cat "$work/opened" 2>/dev/null)
[ "$opened" = "https://example.org" ] || fail address "the opener was asked for \"$opened\""

# Close leaves the title scene as it was; a second opening starts afresh, and Escape (the close
# button's fire key) closes it.
step=close
click $(at 526 426)
expect_log "Widget demo closed" || give_up
title_shot
step=reopen
click 512 718
expect_log "Widget demo opened" || give_up
shot open
step=escape
xdotool key Escape
expect_log "Widget demo closed" || give_up
title_shot
# The button's fire key twice in quick succession opens one demo (a second "opened" would be left
# over for the end of the log), which one Escape closes.
step=twice
xdotool key w w
expect_log "Widget demo opened" || give_up
shot open
xdotool key Escape
expect_log "Widget demo closed" || give_up
title_shot

step=quit
kill -TERM $game_pid
await_exit
[ $exit_status -eq 0 ] || fail quit "exit code $exit_status"
step=log
expect_log_end
# A script's error is reported on the standard output as its stack traceback.
if grep -q -e "Error" -e "stack traceback" "$work/game.err" "$work/game.out"; then
    fail log "errors were logged or raised:"
    grep -B1 -A3 -e "Error" -e "stack traceback" "$work/game.err" "$work/game.out"
fi

if [ $failures -ne 0 ]; then
    echo "$failures check(s) failed"
    exit 1
fi
echo "widget demo: buttons, switches, slider, scroll panel, text field, clipboard, address, close"
