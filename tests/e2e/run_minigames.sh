#!/usr/bin/env bash
# Whole-program run of the minigames on a display (start it under tests/render/opengl/run-under-xvfb.sh):
#   run_minigames.sh <larkspur> <e2e_profile> <source folder>
# For each room that brings minigames, a saved player is made who has passed every shift before the
# room (e2e_profile); the game starts windowed from the data folder, shows the room selection, and
# the player opens the room (Play), chooses its first shift, sees its start card after the resident's
# welcome and plays it by the mouse as the story run does (play_ward.sh), up to each minigame, which
# is played by the mouse from the game's log to its end screen (play_minigames.sh): its result and
# the best level saved are checked, and its patient is seen to. The run ends there, mid-shift. LARKSPUR_E2E_ROOMS (some of "2 3 4 5") runs only
# those rooms; KEEP_E2E=1 keeps the run's files. Prints SKIP and succeeds when there is no display,
# no xdotool or no ImageMagick.
set -u
game=$(realpath "$1")
make_profile=$(realpath "$2")
source=$(realpath "$3")
here=$(dirname "$(realpath "${BASH_SOURCE[0]}")")

. "$here/game_run.sh"

# The room details' first shift (the middle of it).
first_shift_button="412 240"
# A place of the ward where a click meets no one.
quiet_spot="700 640"
# The start card's ribbon with the shift's number, and its reference.
start_card_ribbon="360x50+332+194"
references=$source/tests/e2e/reference

# saved_player <room>: a player who has passed every shift before the room, with the settings of one
# who chose a window.
saved_player() {
    rm -rf "$LARKSPUR_CONFIG_HOME" "$LARKSPUR_DATA_HOME"
    "$make_profile" "$source/data" Ann "$1" >"$work/profile-$1.out" 2>&1 ||
        { fail "room $1" "no saved player: $(tail -n 3 "$work/profile-$1.out")"; return 1; }
    windowed_settings
}

# room_run <room> <play_game...>: the room's first shift from the saved player, each minigame named
# played in turn as the shift brings it.
room_run() {
    local room=$1 started=$SECONDS
    shift
    step="room $room" log_file=$work/room$room.err log_read=0 previous_window=""
    saved_player "$room" || return
    (cd "$source" && exec "$game") >"$work/room$room.out" 2>"$log_file" &
    game_pid=$!
    if ! await "$start_limit" "the game's window" find_window; then
        kill -KILL $game_pid 2>/dev/null
        wait $game_pid 2>/dev/null
        game_pid=""
        return
    fi
    # The saved player goes on to the room selection once the splash is over (it logs nothing for a
    # player it had already): Play opens the room's details, and the first shift is chosen. The
    # shift is clicked only once the details are seen to be open: a click there while the selection
    # still fades in would open the door beneath it, another room's.
    local tries=0
    until logged "^Shell: the details of room $room open"; do
        [ $tries -lt 12 ] || { fail "$step" "the room's details did not open"; show_log_end; return; }
        click_at $play_button
        wait_until 4 logged "^Shell: the details of room $room open"
        tries=$((tries + 1))
    done
    tries=0
    until logged "^Shell: room $room, shift 1 chosen"; do
        [ $tries -lt 6 ] || { fail "$step" "the room's first shift could not be chosen"; show_log_end; return; }
        grep -a "^Shell: room [0-9], shift" "$log_file" | grep -qv "^Shell: room $room, shift 1 chosen" && { fail "$step" "another room's shift was chosen"; show_log_end; return; }
        click_at $first_shift_button
        wait_until 4 logged "^Shell: room $room, shift 1 chosen"
        tries=$((tries + 1))
    done
    await "$start_limit" "the shift to begin" logged "^Shell: a shift begins" || { show_log_end; return; }
    ward_base=0
    begin_shift
    # A room's first shift opens with the resident's welcome: a click anywhere goes to its next
    # balloon, the last one's ends it and the shift's clock starts.
    await "$step_limit" "the resident's welcome" logged "^Ward: the story welcome begins" || { show_log_end; return; }
    tries=0
    until logged "^Ward: the story welcome ends"; do
        [ $tries -lt 10 ] || { fail "$step" "the welcome did not end"; show_log_end; return; }
        click_at $quiet_spot
        wait_until 3 logged "^Ward: the story welcome ends"
        tries=$((tries + 1))
    done
    # Then the start card: its ribbon names the first shift (the room's map under it differs from
    # room to room).
    [ "${LARKSPUR_UPDATE_GOLDEN:-}" = 1 ] ||
        await_picture "$work/room$room-start-card.png" "$start_card_ribbon" "$references/start_card_shift1.png" ||
        return
    local before=$failures
    play_games "room$room" "$@" || [ $failures -gt $before ] || fail "$step" "the room's games were not all played"
    kill -TERM $game_pid
    await_exit
    [ $exit_status -eq 0 ] || fail "$step" "exit code $exit_status"
    if grep -q "Error" "$log_file" "$work/room$room.out"; then
        fail "$step" "errors were logged:"
        grep "Error" "$log_file" "$work/room$room.out"
    fi
    echo "[room $room] took $((SECONDS - started)) s"
}

# The children's ward brings the chart at its first checkup, yoga at its scales and the sore spot
# game at its second checkup; the third room the X-ray puzzle at its X-ray table and the removal
# maze at its second bandage; the heart centre germ match at its medicine cabinet, the blood
# pressure game at its chair and the ultrasound game at its bed; the fifth room the laser and hair
# planting at its laser station (its bandage game may come first).
rooms=${LARKSPUR_E2E_ROOMS:-2 3 4 5}
[[ " $rooms " == *" 2 "* ]] && room_run 2 chart yoga sore
[[ " $rooms " == *" 3 "* ]] && room_run 3 xray bandage removal
[[ " $rooms " == *" 4 "* ]] && room_run 4 germs pressure ultra
[[ " $rooms " == *" 5 "* ]] && room_run 5 ?bandage laser hair

if [ $failures -ne 0 ]; then
    echo "$failures check(s) failed"
    exit 1
fi
echo "minigame runs: rooms $rooms"
