#!/usr/bin/env bash
# Whole-program run of the patch installer's window on a display (start it under
# tests/render/opengl/run-under-xvfb.sh):
#   run_patcher.sh <larkpatch> <larkspur> <source folder>
# On a copy of the game's data folder, driven with xdotool the way a player would: started outside
# a game folder it says so and ends; in the copy, Install shows the full bar and the success box,
# whose second button hands the makers' page to the desktop's opener (a recording stand-in); the
# game (with the demo overlay, tests/e2e/demo) then shows its title in Chinese; started again the first button reads Uninstall, a second
# copy brings the first to the front and ends, and Uninstall gives back the original files byte for
# byte with no file left over; Exit leaves without opening anything. Each window is compared with
# its reference picture (wait.sh); LARKSPUR_UPDATE_GOLDEN=1 rewrites the references. Prints SKIP
# and succeeds without a display, xdotool or ImageMagick.
set -u
export LC_ALL=C.UTF-8
patcher=$(realpath "$1")
game=$(realpath "$2")
source=$(realpath "$3")
here=$(dirname "$(realpath "${BASH_SOURCE[0]}")")
references=$source/tests/e2e/reference

for tool in xdotool import; do
    if ! command -v $tool >/dev/null; then
        echo "SKIP: no $tool (xdotool, ImageMagick)"
        exit 0
    fi
done
if [ -z "${DISPLAY:-}" ]; then
    echo "SKIP: no display (DISPLAY is not set: no X server could be started)"
    exit 0
fi
if ! xdotool getmouselocation >/dev/null 2>&1; then
    echo "SKIP: the display $DISPLAY does not answer"
    exit 0
fi

. "$here/wait.sh"

work=$(mktemp -d)
game_pid="" second_pid="" game_server=""
cleanup() {
    [ -n "$game_server" ] && kill "$game_server" 2>/dev/null
    [ -n "$second_pid" ] && kill -KILL "$second_pid" 2>/dev/null
    [ -n "$game_pid" ] && kill -KILL "$game_pid" 2>/dev/null
    [ -n "${KEEP_E2E:-}" ] || rm -rf "$work"
}
trap cleanup EXIT
export LARKSPUR_DATA_HOME=$work/home LARKSPUR_CONFIG_HOME=$work/config
export SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0
# The page is handed to the opener found in PATH: a stand-in records what it was asked to open.
mkdir -p "$work/bin"
printf '#!/bin/sh\nprintf "%%s\\n" "$@" >>"%s"\n' "$work/opened" >"$work/bin/xdg-open"
chmod +x "$work/bin/xdg-open"
# The game folder is a copy of the data folder; the game runs from the folder that holds it.
mkdir -p "$work/game" "$work/empty"
cp -a "$source/data" "$work/game/data"
folder=$work/game/data

give_up() {
    echo "The installer's log ends with:"
    tail -n 15 "$log_file"
    exit 1
}

# The installer's window: its title, and the places of its buttons and of its message box's
# buttons (the box is laid out the same for the same texts).
window_name='^larkpatch$'
install_button="223 348"
exit_button="308 348"
success_ok="212 240"
success_visit="292 240"
error_ok="292 222"

# start_patcher <label> <folder>: the installer in the folder, its window found.
start_patcher() {
    step=$1 log_file=$work/$1.err log_tag="larkpatch:" log_read=0 previous_window=""
    if ! xdotool getmouselocation >/dev/null 2>&1; then
        fail "$step" "the display $DISPLAY no longer answers"
        exit 1
    fi
    (cd "$2" && PATH=$work/bin:$PATH exec "$patcher") >"$work/$1.out" 2>"$log_file" &
    game_pid=$!
    await "$start_limit" "the installer's window" find_window || give_up
}
click() { # x y in the window
    xdotool mousemove --window "$window" "$1" "$2" click 1
}
# shot <name>: the whole window, once it shows the step, against its reference.
shot() {
    await_picture "$work/$1.png" "" "$references/patcher_$1.png"
}
# ends_with <status>: the installer ends by itself with the exit status.
ends_with() {
    await_exit
    [ "$exit_status" -eq "$1" ] || fail "$step" "exit status $exit_status, not $1"
}

# ---- outside a game folder ----
start_patcher outside "$work/empty"
expect_log "larkpatch: ready to install" || give_up
shot ready
click $install_button
expect_log "larkpatch: message: 错误: 请将本程序放到游戏主目录下运行!" || give_up
shot outside
click $error_ok
ends_with 1

# ---- install ----
start_patcher install "$folder"
expect_log "larkpatch: ready to install" || give_up
shot ready
click $install_button
expect_log "larkpatch: install succeeded" || give_up
expect_log "larkpatch: message: 云雀汉化: larkpatch安装成功!" || give_up
# The full bar under the success box: the progress reached its end.
shot installed
click $success_visit
expect_log "larkpatch: opening https://larkspur.example.org/patch" || give_up
ends_with 1
await "$step_limit" "the opener to be called" test -s "$work/opened"
[ "$(cat "$work/opened" 2>/dev/null)" = "https://larkspur.example.org/patch" ] ||
    fail install "the opener was asked for \"$(cat "$work/opened" 2>/dev/null)\""
[ -f "$folder/Apps/za2zo/1" ] || fail install "no marker after the install"

# ---- the game in Chinese ----
step=chinese log_file=$work/game.err log_tag="Widget demo" log_read=0 previous_window=""
mkdir -p "$LARKSPUR_CONFIG_HOME/larkspur"
printf 'larkspur-settings 1\n\n[Software\\Brindle\\Games\\Larkspur]\n"fullscreen"="boolean:false"\n' \
    >"$LARKSPUR_CONFIG_HOME/larkspur/user.settings"
window_name='^Larkspur$'
# The patched data with the demo overlay, so that the title shows its Chinese caption; the patched
# folder itself stays as the install left it, for the uninstall's comparison.
bash "$here/demo/make_demo_data.sh" "$folder" "$work/demo_zh" || give_up
# The game draws through OpenGL on an X server of its own: whatever its GL client does to a server
# (on a loaded machine one was seen gone after the game), the installer's display stays as it was.
installer_display=$DISPLAY
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$work/game_display" 2>"$work/game_xvfb.log" &
game_server=$!
await "$start_limit" "an X server for the game" grep -q '^[0-9][0-9]*$' "$work/game_display" || give_up
export DISPLAY=:$(head -n 1 "$work/game_display")
(cd "$work/demo_zh" && exec "$game") >"$work/game.out" 2>"$log_file" &
game_pid=$!
await "$start_limit" "the game's window" find_window || give_up
xdotool mousemove --window "$window" 200 200
step_limit=$start_limit await_picture "$work/title_zh.png" "" "$references/title_zh.png"
kill -TERM "$game_pid"
await_exit
[ "$exit_status" -eq 0 ] || fail chinese "the game's exit status $exit_status"
kill "$game_server" 2>/dev/null
wait "$game_server" 2>/dev/null
game_server=""
export DISPLAY=$installer_display
window_name='^larkpatch$'

# ---- a second copy, then uninstall ----
start_patcher uninstall "$folder"
expect_log "larkpatch: ready to uninstall" || give_up
shot uninstall
(cd "$folder" && exec "$patcher") >"$work/second.out" 2>"$work/second.err" &
second_pid=$!
expect_log "larkpatch: another copy asked for this window; it comes to the front" || give_up
wait "$second_pid"
second_status=$?
second_pid=""
[ "$second_status" -eq 0 ] || fail second "the second copy ended with $second_status"
grep -q "another copy is running" "$work/second.err" || fail second "the second copy did not say why it ended"
click $install_button
expect_log "larkpatch: uninstall succeeded" || give_up
expect_log "larkpatch: message: 云雀汉化: larkpatch卸载成功!" || give_up
shot uninstalled
click $success_ok
ends_with 1
if ! diff -r "$source/data" "$folder" >"$work/diff.txt" 2>&1; then
    fail uninstall "the game folder differs from the original:"
    head -n 20 "$work/diff.txt"
fi

# ---- leaving ----
rm -f "$work/opened"
start_patcher leave "$folder"
expect_log "larkpatch: ready to install" || give_up
shot ready
click $exit_button
ends_with 2
[ ! -e "$work/opened" ] || fail leave "leaving opened \"$(cat "$work/opened")\""
if grep -q "Error" "$work"/*.err; then
    fail log "errors were logged:"
    grep "Error" "$work"/*.err
fi

if [ $failures -ne 0 ]; then
    echo "$failures check(s) failed"
    exit 1
fi
echo "patcher: outside a game folder, install, the game in Chinese, a second copy, uninstall, leave"
