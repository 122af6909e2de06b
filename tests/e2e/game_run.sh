# shellcheck shell=bash
# The start both whole-program runs of the game share (sourced by run_game.sh and run_minigames.sh,
# with $here set to this folder): SKIP without a display, xdotool or ImageMagick; the waits and the
# ward's and minigames' mouse play; a scratch folder (KEEP_E2E=1 keeps it) holding the saved data and
# settings; the game killed at exit if it still runs.
if [ -z "${DISPLAY:-}" ] || ! command -v xdotool >/dev/null || ! command -v import >/dev/null; then
    echo "SKIP: no display, xdotool or ImageMagick"
    exit 0
fi

. "$here/wait.sh"
. "$here/play_ward.sh"
. "$here/play_minigames.sh"

work=$(mktemp -d)
[ -z "${KEEP_E2E:-}" ] || echo "the run's files stay in $work"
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

# The room selection's Play: it opens the details of the room the player works in.
play_button="512 712"

# windowed_settings: the settings of a player who chose a window (a bare X server grants no full
# screen), in place of any there were.
windowed_settings() {
    rm -rf "$LARKSPUR_CONFIG_HOME"
    mkdir -p "$LARKSPUR_CONFIG_HOME/larkspur"
    printf 'larkspur-settings 1\n\n[Software\\Brindle\\Games\\Larkspur]\n"fullscreen"="boolean:false"\n' \
        >"$LARKSPUR_CONFIG_HOME/larkspur/user.settings"
}
