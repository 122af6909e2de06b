#!/usr/bin/env bash
# Whole-program run of the minigames on a display (start it under tests/render/opengl/run-under-xvfb.sh):
#   run_minigames.sh <larkspur> <e2e_profile> <source folder>
# For each room that brings minigames, a saved player is made who has passed every shift before the
# room's shift that brings them soonest (e2e_profile); the game starts windowed from the data folder,
# shows the room selection, and the player opens the room (Play), chooses that shift, sees its start
# card (after the resident's welcome in a room's first shift) and plays it by the mouse as the story
# run does (play_ward.sh), up to each minigame, which is played by the mouse from the game's log to
# its end screen (play_minigames.sh): its result and the best level saved are checked, and its
# patient is seen to. The run ends there, mid-shift. LARKSPUR_E2E_ROOMS (some of "2 3 4 5") runs
# only those rooms; KEEP_E2E=1 keeps the run's files. Prints SKIP and succeeds when there is no
# display, no xdotool or no ImageMagick.
set -u
game=$(realpath "$1")
make_profile=$(realpath "$2")
source=$(realpath "$3")
here=$(dirname "$(realpath "${BASH_SOURCE[0]}")")

. "$here/game_run.sh"

# The room details' first shift (the middle of it); each next one is a row further down.
shift_x=412 first_shift_y=240 shift_row=62
# A place of the ward where a click meets no one.
quiet_spot="700 640"
# The start card's ribbon with the shift's number (its reference: start_card_shift<N>.png).
start_card_ribbon="360x50+332+194"
references=$source/tests/e2e/reference

# saved_player <room> <shift>: a player who has passed every shift before the room's shift, with the
# settings of one who chose a window.
saved_player() {
    rm -rf "$LARKSPUR_CONFIG_HOME" "$LARKSPUR_DATA_HOME"
    "$make_profile" "$source/data" Ann "$1" "$2" >"$work/profile-$1.out" 2>&1 ||
        { fail "room $1" "no saved player: $(tail -n 3 "$work/profile-$1.out")"; return 1; }
    windowed_settings
}

# room_run <room> <shift> <play_game...>: the room's shift from the saved player, each minigame named
# played in turn as the shift brings it.
room_run() {
    local room=$1 number=$2 started=$SECONDS
    shift 2
    step="room $room" log_file=$work/room$room.err log_read=0 previous_window=""
    saved_player "$room" "$number" || return
    (cd "$source" && exec "$game") >"$work/room$room.out" 2>"$log_file" &
    game_pid=$!
    if ! await "$start_limit" "the game's window" find_window; then
        kill -KILL $game_pid 2>/dev/null
        wait $game_pid 2>/dev/null
        game_pid=""
        return
    fi
    # The saved player goes on to the room selection once the splash is over (it logs nothing for a
    # player it had already): Play opens the room's details, and the shift is chosen. The
    # shift is clicked only once the details are seen to be open: a click there while the selection
    # still fades in would open the door beneath it, another room's.
    local tries=0
    until logged "^Shell: the details of room $room open"; do
        [ $tries -lt 12 ] || { fail "$step" "the room's details did not open"; show_log_end; return; }
        click_at $play_button
        wait_until 4 logged "^Shell: the details of room $room open"
        tries=$((tries + 1))
    done
    local chosen="^Shell: room $room, shift $number chosen"
    tries=0
    until logged "$chosen"; do
        [ $tries -lt 6 ] || { fail "$step" "the room's shift $number could not be chosen"; show_log_end; return; }
        grep -a "^Shell: room [0-9], shift" "$log_file" | grep -qv "$chosen" && { fail "$step" "another shift was chosen"; show_log_end; return; }
        click_at $shift_x $((first_shift_y + (number - 1) * shift_row))
        wait_until 4 logged "$chosen"
        tries=$((tries + 1))
    done
    await "$start_limit" "the shift to begin" logged "^Shell: a shift begins" || { show_log_end; return; }
    ward_base=0
    begin_shift
    # A room's first shift opens with the resident's welcome: a click anywhere goes to its next
    # balloon, the last one's ends it and the shift's clock starts.
    if [ "$number" = 1 ]; then
        await "$step_limit" "the resident's welcome" logged "^Ward: the story welcome begins" || { show_log_end; return; }
        tries=0
        until logged "^Ward: the story welcome ends"; do
            [ $tries -lt 10 ] || { fail "$step" "the welcome did not end"; show_log_end; return; }
            click_at $quiet_spot
            wait_until 3 logged "^Ward: the story welcome ends"
            tries=$((tries + 1))
        done
    fi
    # Then the start card: its ribbon names the shift (the room's map under it differs from room
    # to room).
    [ "${LARKSPUR_UPDATE_GOLDEN:-}" = 1 ] ||
        await_picture "$work/room$room-start-card.png" "$start_card_ribbon" "$references/start_card_shift$number.png" ||
        return
    local before=$failures
    play_games "room$room" "$@" || [ $failures -gt $before ] || fail "$step" "the room's games were not all played"
    kill -TERM $game_pid
    await_exit
    [ $exit_status -eq 0 ] || fail "$step" "exit code $exit_status"
    # A script's error is reported on the standard output as its stack traceback.
    if grep -q -e "Error" -e "stack traceback" "$log_file" "$work/room$room.out"; then
        fail "$step" "errors were logged or raised:"
        grep -B1 -A3 -e "Error" -e "stack traceback" "$log_file" "$work/room$room.out"
    fi
    echo "[room $room] took $((SECONDS - started)) s"
}

# Each room's shift where every minigame of the room is a patient's first treatment, early on: a
# game that follows another treatment waits in that station's queue, which on a slow machine can
# outlast the patient's patience. The children's ward's first shift brings yoga at its scales and
# the chart and the sore spot game at its first and second checkup; the third room's second the
# X-ray puzzle at its X-ray table, and the bandage game and the removal maze at its first and
# second bandage; the heart centre's second germ match at its medicine cabinet, the ultrasound
# game at its bed and the blood pressure game at its chair; the fifth room's third the laser and
# hair planting at its laser station (its bandage game may come first).
rooms=${LARKSPUR_E2E_ROOMS:-2 3 4 5}
[[ " $rooms " == *" 2 "* ]] && room_run 2 1 chart yoga sore
[[ " $rooms " == *" 3 "* ]] && room_run 3 2 xray bandage removal
[[ " $rooms " == *" 4 "* ]] && room_run 4 2 germs pressure ultra
[[ " $rooms " == *" 5 "* ]] && room_run 5 3 ?bandage laser hair

if [ $failures -ne 0 ]; then
    echo "$failures check(s) failed"
    exit 1
fi
echo "minigame runs: rooms $rooms"
