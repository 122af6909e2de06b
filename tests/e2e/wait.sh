# shellcheck shell=bash
# Sourced by the whole-program tests (run_game.sh and run_minigames.sh through game_run.sh,
# run_widgets.sh, run_script_example.sh): failures, and waits on conditions. A step is over when
# something shows that the game has done it: its window is there, its log has the line the step
# writes, its picture has changed and matches the reference; never
# after a fixed pause, which is too short on a busy machine and wasted on an idle one. Every wait
# ends by a time-out that fails the test and says what did not happen; a frame that stalls never
# shows the step, so it fails too.
#
# The test sets: work (a scratch folder), game_pid (the running game, so that waits stop when it
# ends), window (its window), step (the name failures are reported under), log_file and log_tag
# (the game's log and the prefix of the lines the test reads).

failures=0
step=start
fail() { # <label> <message>
    echo "FAIL [$1]: $2"
    failures=$((failures + 1))
}

# The longest a step may take before it counts as not happening, a sanitizer build on a loaded
# machine included; the game's start takes longer. (A run whose every picture differs from its
# reference waits this long for each: the ctest time-outs leave room for that.)
step_limit=30
start_limit=60
# The share of a picture that may differ from its reference (normalised RMSE), for font and
# filter rounding.
tolerance=0.02

# wait_until <seconds> <command...>: succeeds as soon as the command does; fails when the time is
# up or the game has ended.
wait_until() {
    local deadline=$((SECONDS + $1))
    shift
    until "$@"; do
        [ $SECONDS -lt $deadline ] && game_runs || return 1
        sleep 0.1
    done
}

# await <seconds> <what> <command...>: wait_until, failing the step with what did not happen.
await() {
    local seconds=$1 what=$2
    shift 2
    wait_until "$seconds" "$@" && return 0
    if ! game_runs; then
        fail "$step" "the game ended while the test waited for $what"
    else
        fail "$step" "timed out after $seconds s waiting for $what"
    fi
    show_log_end
    return 1
}

# ---- the game's process and window ----

# find_window: sets window to the game's visible window (the newest, should it be made again); the
# title is window_name (a regular expression), the game's by default.
find_window() {
    # The largest of the game's visible windows: while the game starts, X can list a smaller one of
    # the same name beside it for a moment.
    local id best="" best_area=0 WIDTH HEIGHT
    for id in $(xdotool search --onlyvisible --name "${window_name:-^Larkspur\$}" 2>/dev/null); do
        WIDTH=0 HEIGHT=0
        eval "$(xdotool getwindowgeometry --shell "$id" 2>/dev/null | grep -E '^(WIDTH|HEIGHT)=')"
        if [ $((WIDTH * HEIGHT)) -ge "$best_area" ]; then
            best=$id best_area=$((WIDTH * HEIGHT))
        fi
    done
    window=$best
    [ -n "$window" ]
}

ended() { ! kill -0 "$1" 2>/dev/null; }
# game_runs: the game has not ended, or the test is not waiting on a running game.
game_runs() { [ -z "${game_pid:-}" ] || ! ended "$game_pid"; }

# await_exit: waits for the game to end and sets exit_status; kills it when it does not.
await_exit() {
    local pid=$game_pid
    game_pid="" # its end is what the wait is for, not a reason to stop waiting
    await "$step_limit" "the game to quit" ended "$pid" || kill -KILL "$pid" 2>/dev/null
    wait "$pid"
    exit_status=$?
}

# ---- the log ----

log_file="" log_tag="" log_read=0
# log_line <n>: the n-th line of the log that starts with the tag.
log_line() { grep -a "^$log_tag" "$log_file" 2>/dev/null | sed -n "$1p"; }
log_has_unread() { [ -n "$(log_line $((log_read + 1)))" ]; }

# show_log_end: the game's last log lines, which tell where it was when a wait failed.
show_log_end() {
    [ -n "${log_file:-}" ] && [ -f "$log_file" ] || return 0
    echo "  the game's last log lines:"
    tail -n 8 "$log_file" | sed 's/^/  | /'
}

# expect_log <line> [pattern]: waits for the game to log the line next. Lines before it must match
# the extended regular expression (the values a slider passes on its way), if one is given.
expect_log() {
    local expected=$1 passing=${2:-} line
    while await "$step_limit" "the log line \"$expected\"" log_has_unread; do
        log_read=$((log_read + 1))
        line=$(log_line $log_read)
        [ "$line" = "$expected" ] && return 0
        [ -n "$passing" ] && [[ $line =~ $passing ]] && continue
        fail "$step" "the game logged \"$line\" where \"$expected\" was due"
        return 1
    done
    return 1
}

# expect_log_end: nothing more was logged than the test expected.
expect_log_end() {
    log_has_unread || return 0
    fail "$step" "the game logged \"$(log_line $((log_read + 1)))\" and no more was due"
}

# ---- pictures ----

# window_geometry: where the game's window is on the screen (WxH+X+Y).
window_geometry() {
    local X Y WIDTH HEIGHT
    eval "$(xdotool getwindowgeometry --shell "$window" 2>/dev/null | grep -E '^(X|Y|WIDTH|HEIGHT)=')"
    [ -n "${WIDTH:-}" ] && echo "${WIDTH}x${HEIGHT}+${X}+${Y}"
}

# capture <window geometry> <area> <picture>: the window's picture into $work/window.png, and the
# area of it (WxH+X+Y; empty for all of it) into <picture>; prints the area's size. Cut from the
# root window: grabbing the game's window itself can stall without a window manager.
capture() {
    timeout 20 convert x:root -crop "$1" +repage -write "$work/window.png" \
        ${2:+-crop "$2" +repage} -write "$3" -format '%wx%h' info:
}

# start_film <window geometry> <folder>: captures the whole window into numbered pictures in the
# folder (film_pid), one after another as fast as the machine allows, until stop_film; a picture is
# named only once written. A film started again (the window was made again) begins afresh.
film_pid=""
start_film() {
    stop_film "$2"
    mkdir -p "$2"
    (
        n=0
        while game_runs; do
            n=$((n + 1))
            timeout 20 convert x:root -crop "$1" +repage -define png:compression-level=1 "$2/taking.png" &&
                mv "$2/taking.png" "$2/$(printf %06d $n).png"
        done
    ) &
    film_pid=$!
}
stop_film() {
    [ -z "$film_pid" ] || { kill "$film_pid" 2>/dev/null; wait "$film_pid" 2>/dev/null; }
    film_pid=""
    rm -rf "$1"
}

# take_picture <window geometry> <area> <picture> [film]: capture, or with a film the next frame
# of it that differs from the frame taken before (the frame becomes $work/window.png); prints the
# area's size, or fails while the film has no such frame yet.
take_picture() {
    [ -n "${4:-}" ] || { capture "$1" "$2" "$3"; return; }
    local frame
    for frame in "$4"/[0-9]*.png; do
        [ -f "$frame" ] || return 1
        if [ -f "$work/window.png" ] && cmp -s "$frame" "$work/window.png"; then
            rm -f "$frame"
            continue
        fi
        mv "$frame" "$work/window.png"
        convert "$work/window.png" ${2:+-crop "$2" +repage} -write "$3" -format '%wx%h' info:
        return
    done
    return 1
}

# difference <a> <b> [region]: the normalised RMSE of the two pictures, or of the region
# (WxH+X+Y) in both; empty when they cannot be compared.
difference() {
    compare -metric RMSE "$1${3:+[$3]}" "$2${3:+[$3]}" null: 2>&1 | sed -n 's/.*(\(.*\)).*/\1/p'
}

# The last picture await_picture took of the whole window; empty before the first.
previous_window=""

# await_picture <picture> <area> <reference> [region...]: captures the area (WxH+X+Y in the
# window; empty for all of it) into <picture> until it shows the step drawn: it differs from the
# same area of the previous picture (a stalled frame does not), and it matches the reference
# within the tolerance, as a whole and in each region (WxH+X+Y in the area) on its own (a frame
# from the middle of the step does not). When whatever a step changes ends in a picture that no
# earlier moment of the step gave, the frame that matches was drawn after all of its events. On
# time-out the step fails, saying what did not change or by how much the picture differs.
# brief=1: the step rests only a moment (a timed card, the splash's title), shorter than one capture
# and comparison may take on a busy machine: the window is filmed from the start, and every frame
# that differs from the one before it is compared in the order it was taken, so none is missed.
# LARKSPUR_UPDATE_GOLDEN=1: with nothing to match, a picture that changed, is not black and stays
# the same for one more capture becomes the reference; look at every one before committing it.
await_picture() {
    local picture=$1 area=$2 reference=$3
    shift 3
    local before=$work/before.png deadline=$((SECONDS + step_limit))
    local geometry="" size="" shown="" wanted_size message
    wanted_size=$(identify -format '%wx%h' "$reference" 2>/dev/null)
    rm -f "$before" "$picture" "$work/taken.png"
    # A reference is taken once the step has surely shown (settle: its seconds), as the picture
    # alone cannot tell a resting step from the pause before it.
    [ "${LARKSPUR_UPDATE_GOLDEN:-}" = 1 ] && sleep "${settle:-0}"
    [ -z "$previous_window" ] || crop_area "$previous_window" "$area" "$before"
    local film=""
    [ -n "${brief:-}" ] && [ "${LARKSPUR_UPDATE_GOLDEN:-}" != 1 ] && film=$work/film
    while [ $SECONDS -lt $deadline ] && game_runs; do
        # The window keeps its place during a step (it may be made again while the game starts).
        if [ -z "$geometry" ] && find_window && geometry=$(window_geometry); then
            [ -z "$film" ] || start_film "$geometry" "$film"
        fi
        if [ -n "$geometry" ] && size=$(take_picture "$geometry" "$area" "$picture" "$film") &&
            [ -n "$size" ]; then
            if [ "${LARKSPUR_UPDATE_GOLDEN:-}" = 1 ]; then
                takes_reference "$picture" "$before" "$reference" && shown=yes && break
            elif shows_step "$picture" "$size" "$before" "$reference" "$wanted_size" "$@"; then
                shown=yes && break
            fi
            # A window of another size may be one X listed for a moment while the game started:
            # look for the game's window again.
            [ -z "$area" ] && [ -n "$wanted_size" ] && [ "$size" != "$wanted_size" ] && geometry=""
        fi
        sleep 0.1
    done
    [ -z "$film" ] || stop_film "$film"
    cp "$work/window.png" "$work/previous_window.png" 2>/dev/null && previous_window=$work/previous_window.png
    [ -n "$shown" ] && return 0
    local kept
    kept=${TMPDIR:-/tmp}/larkspur-e2e-$(basename "$picture")
    cp "$picture" "$kept" 2>/dev/null
    if ! game_runs; then
        message="the game ended while the test waited for its picture"
    elif [ ! -s "$picture" ]; then
        message="no picture of the window within $step_limit s"
    elif same_picture "$picture" "$before"; then
        message="the picture stayed as the step before left it for $step_limit s (a stalled frame?)"
    else
        message="the picture differs from its reference in"
        message+=$(differing_regions all "$picture" "$size" "$reference" "$wanted_size" "$@")
    fi
    fail "$step" "$message; kept in $kept"
    return 1
}

# shows_step <picture> <its size> <before> <reference> <its size> [region...]: the picture has
# changed since the step before and matches the reference.
shows_step() {
    local picture=$1 size=$2 before=$3
    shift 3
    [ -z "$(differing_regions first "$picture" "$size" "$@")" ] && ! same_picture "$picture" "$before"
}

# takes_reference <picture> <before> <reference>: with nothing to match, a picture that has
# changed, is not black and has stayed (nearly) the same for two seconds becomes the reference (a click
# takes a moment to show, and a card counts up or slides in before it rests).
taken_since=0
takes_reference() {
    same_picture "$1" "$2" && return 1
    [ "$(convert "$1" -format '%[fx:mean]' info:)" != 0 ] || return 1
    # Nearly the same: a button's shine may play on.
    local change
    change=$(difference "$1" "$work/taken.png" 2>/dev/null)
    if [ -f "$work/taken.png" ] && [ -n "$change" ] && awk -v d="$change" 'BEGIN { exit !(d < 0.005) }'; then
        [ $((SECONDS - taken_since)) -ge 2 ] && cp "$1" "$3"
        return
    fi
    cp "$1" "$work/taken.png"
    taken_since=$SECONDS
    return 1
}

# same_picture <a> <b>: both pictures exist and are alike to the pixel.
same_picture() { [ -f "$2" ] && [ "$(difference "$1" "$2")" = 0 ]; }

# crop_area <picture> <area> <result>: the area of the picture; all of it for an empty area.
crop_area() {
    if [ -n "$2" ]; then convert "$1" -crop "$2" +repage "$3"; else cp "$1" "$3"; fi
}

# differing_regions first|all <picture> <its size> <reference> <its size> [region...]: the whole
# picture and the regions that differ from the reference by more than the tolerance, with the
# differences; only the first of them for "first".
differing_regions() {
    local which=$1 picture=$2 size=$3 reference=$4 wanted_size=$5 region value
    shift 5
    if [ "$size" != "$wanted_size" ]; then
        printf ' size (%s, not %s)' "$size" "${wanted_size:-that of a reference that cannot be read}"
        return
    fi
    for region in "$size+0+0" "$@"; do
        value=$(difference "$picture" "$reference" "$region")
        if [ -z "$value" ] || awk -v d="$value" -v t="$tolerance" 'BEGIN { exit !(d > t) }'; then
            printf ' %s (%s)' "$region" "${value:-no comparison}"
            [ "$which" = all ] || return
        fi
    done
}
