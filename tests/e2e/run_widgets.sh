#!/usr/bin/env bash
# Whole-program run of the widget demo on a display (start it under tests/render/opengl/run-under-xvfb.sh):
#   run_widgets.sh <larkspur> <source folder>
# Opens the demo dialog from the title scene and drives every widget with xdotool the way a player
# would: clicks, a drag off a button, the Return fire key, switches in a radio group, dragging the
# slider and the scroll bar, the mouse wheel, typing Latin and Chinese text, editing with
# Backspace, arrows and Shift, copying and pasting through the real clipboard (checked and seeded
# with xclip), the address button (with a recording stand-in for xdg-open) and closing. After each
# step the dialog is compared with its reference picture, and the regions a step changes are
# compared on their own, so that a wrong status line or value cannot hide in the whole picture.
# LARKSPUR_UPDATE_GOLDEN=1 rewrites the references (the title's is run_game.sh's). Prints SKIP and
# succeeds without a display, xdotool, xclip or ImageMagick.
set -u
# Characters, not bytes, when the script splits the typed text.
export LC_ALL=C.UTF-8
game=$(realpath "$1")
source=$(realpath "$2")
references=$source/tests/e2e/reference
# The share of a picture that may differ (normalised RMSE), for font and filter rounding.
tolerance=0.02
# The dialog is centred in the 1024 x 768 window; its components sit at fixed places inside it.
dialog_x=212 dialog_y=154 dialog_geometry=600x460

if [ -z "${DISPLAY:-}" ] || ! command -v xdotool >/dev/null || ! command -v import >/dev/null ||
    ! command -v xclip >/dev/null; then
    echo "SKIP: no display, xdotool, xclip or ImageMagick"
    exit 0
fi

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

failures=0
fail() {
    echo "FAIL [$1]: $2"
    failures=$((failures + 1))
}

# ---- driving ----

window=""
click() { # x y in the window
    xdotool mousemove --sync --window "$window" "$1" "$2" click 1
    sleep 0.3
}
# drag x0 y0 x1 y1: press, move there in small steps, release.
drag() {
    local steps=8 i
    xdotool mousemove --sync --window "$window" "$1" "$2" mousedown 1
    sleep 0.1
    for i in $(seq 1 $steps); do
        xdotool mousemove --sync --window "$window" $(($1 + ($3 - $1) * i / steps)) $(($2 + ($4 - $2) * i / steps))
        sleep 0.05
    done
    xdotool mouseup 1
    sleep 0.3
}
keys() {
    xdotool key --delay 120 "$@"
    sleep 0.3
}
# with_held <modifier> key...: the modifier held down around the keys. The game asks whether a
# modifier is down when it handles a key, frames after the key arrived; a modifier pressed and
# released with the key in one go may be up by then.
with_held() {
    local modifier=$1 key
    shift
    xdotool keydown "$modifier"
    sleep 0.3
    for key in "$@"; do
        xdotool key "$key"
        sleep 0.3
    done
    xdotool keyup "$modifier"
    sleep 0.3
}
typed() {
    xdotool type --delay 120 "$1"
    sleep 0.3
}
# xdotool maps a spare key to a character that the keyboard lacks only while it types it, and
# characters typed back to back that way get lost: one call per character, with pauses.
typed_one_by_one() {
    local text=$1 i
    for ((i = 0; i < ${#text}; i++)); do
        xdotool type --delay 300 "${text:i:1}"
        sleep 0.8
    done
}
# seed_clipboard text: another program owns the clipboard with that text until the next seed.
seed_clipboard() {
    [ -n "$clip_pid" ] && kill "$clip_pid" 2>/dev/null
    printf '%s' "$1" | xclip -selection clipboard -quiet >/dev/null 2>&1 &
    clip_pid=$!
    sleep 0.3
}

# ---- pictures ----

# The normalised RMSE of two pictures, each cut to the geometry; empty when they cannot be compared.
difference() {
    convert "$1" -crop "$3" +repage "$work/a.png" && convert "$2" -crop "$3" +repage "$work/b.png" &&
        compare -metric RMSE "$work/a.png" "$work/b.png" null: 2>&1 | sed -n 's/.*(\(.*\)).*/\1/p'
}

# shot <name> [region ...]: the dialog (or, for "title", the whole window) against its reference,
# then each region (WxH+X+Y inside the picture) on its own.
shot() {
    local name=$1 X Y WIDTH HEIGHT
    shift
    eval "$(xdotool getwindowgeometry --shell "$window" | grep -E '^(X|Y|WIDTH|HEIGHT)=')"
    local crop="${dialog_geometry}+$((X + dialog_x))+$((Y + dialog_y))" reference=$references/widgets_$name.png
    if [ "$name" = title ]; then
        crop="${WIDTH}x${HEIGHT}+${X}+${Y}"
        reference=$references/title.png
    fi
    # The same picture twice in a row, and not black: the game has drawn what the step changed.
    local tries=0 previous=""
    while [ $tries -lt 40 ]; do
        timeout 20 import -window root -crop "$crop" +repage "$work/$name.png"
        if [ "$(convert "$work/$name.png" -format '%[fx:mean]' info:)" != 0 ]; then
            [ -n "$previous" ] && [ "$(difference "$work/$name.png" "$previous" "${crop%%+*}+0+0")" = 0 ] && break
            cp "$work/$name.png" "$work/previous.png"
            previous=$work/previous.png
        fi
        sleep 0.25
        tries=$((tries + 1))
    done
    if [ "${LARKSPUR_UPDATE_GOLDEN:-}" = 1 ] && [ "$name" != title ]; then
        cp "$work/$name.png" "$reference"
        return
    fi
    local region value bad=""
    for region in "${crop%%+*}+0+0" "$@"; do
        value=$(difference "$work/$name.png" "$reference" "$region")
        if [ -z "$value" ] || awk -v d="$value" -v t=$tolerance 'BEGIN { exit !(d > t) }'; then
            bad="$bad $region (${value:-size})"
        fi
    done
    if [ -n "$bad" ]; then
        fail "$name" "differs from its reference in$bad; kept in ${TMPDIR:-/tmp}/larkspur-widgets-$name.png"
        cp "$work/$name.png" "${TMPDIR:-/tmp}/larkspur-widgets-$name.png"
    fi
}

# ---- the run ----

(cd "$source" && PATH=$work/bin:$PATH exec "$game") >"$work/game.out" 2>"$work/game.err" &
game_pid=$!
tries=0
while [ -z "$window" ] && [ $tries -lt 150 ]; do
    sleep 0.2
    window=$(xdotool search --onlyvisible --name '^Larkspur$' 2>/dev/null | tail -n 1)
    tries=$((tries + 1))
    kill -0 $game_pid 2>/dev/null || break
done
if [ -z "$window" ]; then
    fail start "no window appeared"
    cat "$work/game.err"
    exit 1
fi
sleep 1.5
window=$(xdotool search --onlyvisible --name '^Larkspur$' 2>/dev/null | tail -n 1)
xdotool windowfocus --sync "$window" 2>/dev/null
# The title scene is drawn once the resources are loaded.
shot title

# Places in the window (the dialog's origin plus the component's place in it).
at() { echo $((dialog_x + $1)) $((dialog_y + $2)); }
status_line=440x30+20+410

# The title scene's text button opens the dialog (making it takes a moment in a sanitizer build).
click 512 718
sleep 1.5
shot open

# A text button; then Return, the plain button's fire key; a click on it; and a press on it
# dragged off and released outside, which must not click.
click $(at 222 74)
shot text_button $status_line
keys Return
click $(at 84 74)
drag $(at 84 74) $(at 84 130)
shot buttons $status_line

# The check box off, then the radio group from small to large to medium; clicking the checked
# radio button again changes nothing.
click $(at 36 158)
click $(at 220 196)
click $(at 128 196)
click $(at 128 196)
shot switches 300x70+20+140 $status_line

# The slider's thumb from 0 to 70; the scroll bar's thumb to the middle, then two wheel notches
# towards the end (each a tenth of the range).
drag $(at 34 262) $(at 188 262)
drag $(at 568 88) $(at 568 156)
xdotool click 5
sleep 0.2
xdotool click 5
sleep 0.3
shot scrolled 340x40+20+240 256x200+320+56 $status_line

# The text field: typing, Backspace, Chinese text, a character its font cannot show (refused),
# a selection made with Shift+Left replaced by typing, then copy all and check the clipboard.
click $(at 142 332)
typed "Dr Whoo"
keys BackSpace
typed " "
typed_one_by_one "医生é"
keys Left Left
with_held shift Left Left Left Left
typed "Kim "
with_held ctrl a c
copied=$(timeout 5 xclip -o -selection clipboard 2>/dev/null)
[ "$copied" = "Dr Kim 医生" ] || fail clipboard "copied \"$copied\", expected \"Dr Kim 医生\""
# Paste at the end; a paste that would pass the 24 characters is refused whole; text from another
# program pastes.
keys End
with_held ctrl v
seed_clipboard "0123456789"
with_held ctrl v
seed_clipboard "病人"
with_held ctrl v
kill "$clip_pid" 2>/dev/null
clip_pid=""
# A click outside takes the focus, and with it the blinking cursor.
click $(at 300 300)
shot text 268x40+20+312 $status_line

# The address button hands its address to the desktop's opener.
click $(at 99 118)
shot address $status_line
opened=""
for _ in 1 2 3 4 5 6 7 8 9 10; do
    opened=$(cat "$work/opened" 2>/dev/null)
    [ -n "$opened" ] && break
    sleep 0.2
done
[ "$opened" = "https://example.org" ] || fail address "the opener was asked for \"$opened\""

# Close leaves the title scene as it was; a second opening starts afresh, and Escape (the close
# button's fire key) closes it.
click $(at 526 426)
xdotool mousemove --sync --window "$window" 200 200
sleep 0.3
shot title
click 512 718
sleep 1.5
shot open
keys Escape
xdotool mousemove --sync --window "$window" 200 200
sleep 0.3
shot title

kill -TERM $game_pid
waited=0
while kill -0 $game_pid 2>/dev/null && [ $waited -lt 100 ]; do
    sleep 0.1
    waited=$((waited + 1))
done
kill -0 $game_pid 2>/dev/null && { fail quit "did not quit"; kill -KILL $game_pid; }
wait $game_pid
status=$?
game_pid=""
[ $status -eq 0 ] || fail quit "exit code $status"
if grep -q "Error" "$work/game.err" "$work/game.out"; then
    fail log "errors were logged:"
    grep "Error" "$work/game.err" "$work/game.out"
fi

if [ $failures -ne 0 ]; then
    echo "$failures check(s) failed"
    exit 1
fi
echo "widget demo: buttons, switches, slider, scroll panel, text field, clipboard, address, close"
