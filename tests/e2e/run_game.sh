#!/usr/bin/env bash
# Whole-program run of the game on a display (start it under tests/render/opengl/run-under-xvfb.sh):
#   run_game.sh <larkspur> <datapack> <source folder>
# Starts the game with its default settings (full screen, which a bare X server cannot grant),
# waits for its window and for the splash to show the game's title card as in the reference
# picture; with no player yet, the splash asks for a name, the test types one and presses Return,
# and the first shift begins; the window is asked to close, and the exit code, the saved settings
# and the log are checked. Windowed, from the data folder and from a packed, scrambled "data.dat",
# a new player then plays the story by the mouse: the start card shows the room's map, then the
# ward's log says where each waiting patient
# and each station is; the test clicks the patient and then the station of its treatment, shift 1
# to its end; then the results card, the notice of what the next shift brings and the room's shop,
# where the plant is bought (its bubble; then, the pointer resting on the sofa, a move to the plant
# and a click in one frame, which open the plant's purchase card; Buy, the 15 points it cost in the
# shop's log, the plant in the room); then shift 2 is played up to its third patient, whose treatment
# is the bandage game: it opens over the paused ward, its log says where each piece lies and the
# scratch it fits, and each piece is dragged onto its scratch (the resident's tutorial goes with the
# first play, and its last balloon's OK is clicked); the game is won, logs the best level saved in
# the profile (a saved file of the player changed), its end screen goes, and the patient pays. The
# story ends there, mid-shift. A restart then shows the saved progress:
# the room selection, the room's details (one shift passed) and its shop (the plant bought and the
# points left). The packed, scrambled "data.dat" starts from the profile that story saved and shows
# the same progress; a packed, plain "data.dat" goes as far as the first shift of a new player.
# Every wait is on a condition (wait.sh).
# LARKSPUR_UPDATE_GOLDEN=1 rewrites the references; LARKSPUR_E2E_MODES (some of "fullscreen
# plain zip encryptfile") runs only those starts; KEEP_E2E=1 keeps the run's files. Prints SKIP
# and succeeds when there is no display, no xdotool or no ImageMagick.
set -u
game=$(realpath "$1")
datapack=$(realpath "$2")
source=$3
here=$(dirname "$(realpath "${BASH_SOURCE[0]}")")
references=$source/tests/e2e/reference

. "$here/game_run.sh"
# The start whose story saved the profile that the later starts show.
story_label=""

# ---- the story after a shift: cards, shop, the next shift ----

# Where the results card's Next, the unlock notice's OK, the shop's Done and the room details' Shop
# are (the middle of each; the room selection's Play is in game_run.sh).
next_button="642 606"
unlock_ok_button="512 530"
shop_done_button="899 723"
details_shop_button="388 570"
# The shop's plant (its spot in the room, which the shop shows as the ward does), the purchase
# card's Buy, and a place of the room where the pointer previews nothing.
plant_spot="430 250"
sofa_spot="890 470"
buy_button="406 507"
pointer_rest="700 640"
# The parts of the pictures that show the same in every run (the hearts a patient pays, and so the
# tallies and the points, follow how quickly the test and the machine answer): the results card's
# verdict and buttons, shown once the tally is over; the unlock notice's text and button (above
# them a star spins); the shop's Done (behind it the cover moves) and its points; the room
# details' shifts, open or not (their stars, beside them, tell an expert's score).
results_end="480x105+272+535"
unlock_text="500x180+262+385"
shop_done="220x60+789+703"
shop_points="250x56+384+705"
details_shifts="320x330+272+216"
# The start card's map, inside its frame.
start_card_map="340x220+342+278"
# The plant's bubble beside it, below the shop's heading (its price and texts); the purchase card;
# the plant once bought (its stage's picture, no bubble).
plant_hover="258x80+484+96"
buy_card="520x340+252+214"
plant_area="100x100+380+215"
# The room selection below its greeting.
selection_rooms="1024x636+0+132"

# next_shift <label> <shift>: Done in the shop leads to the next shift, whose start card shows the
# room's map before the first patient (the click on Done leaves it open), and whose ward says where
# its stations are.
next_shift() {
    ward_base=$(grep -ac "^Ward: " "$log_file")
    begin_shift
    click_at $shop_done_button
    [ "${LARKSPUR_UPDATE_GOLDEN:-}" = 1 ] ||
        brief=1 await_picture "$work/$1-start-card$2.png" "$start_card_map" "$references/start_card_map.png" || return 1
    await "$step_limit" "shift $2 to begin (its stations)" shift_line_count "station bandage" 0 || return 1
    while log_has_unread && [ "$(log_line $((log_read + 1)))" = "Shell: a shift begins" ]; do
        log_read=$((log_read + 1))
    done
}

# quick_click_plant: the pointer rests on the sofa until the shop says so; then a move to the
# plant and a click in one go, as a quick player makes them, so that the move and the click reach
# the game in one frame (the click's log line says the last frame still had the sofa under the
# pointer). The purchase card opens for the plant under the click, not for the sofa the shop
# hovered a frame before.
quick_click_plant() {
    local X Y line
    point_at $sofa_spot
    await "$step_limit" "the shop to see the pointer on the sofa" \
        grep -aq '^Shop: the pointer is over "waiting_sofa"$' "$log_file" || return
    eval "$(xdotool getwindowgeometry --shell "$window" 2>/dev/null | grep -E '^(X|Y)=')"
    set -- $plant_spot
    xdotool mousemove $((X + $1)) $((Y + $2)) click 1
    await "$step_limit" "the shop to log the click" grep -aq "^Shop: a click opens" "$log_file" || return
    line=$(grep -a "^Shop: a click opens" "$log_file" | tail -n 1)
    [[ $line == *'(the last frame'"'"'s pointer was over "waiting_sofa")' ]] ||
        { fail "$step" "the move and the click reached the game in different frames: \"$line\""; return 1; }
    [[ $line == 'Shop: a click opens the purchase card of "plant" '* ]] ||
        { fail "$step" "the click on the plant opened another item: \"$line\""; return 1; }
}

# buy_plant <label>: in the shop after the first shift, the plant (its first stage costs what a
# first shift passed always pays) is pointed at once the shop's curtain has slid off (its bubble
# shows), its purchase card opened and Buy clicked; the shop's log says the points went down by
# the price, and the plant stands in the room.
buy_plant() {
    local label=$1 spent
    point_at $plant_spot
    settle=3 await_picture "$work/$label-hover.png" "$plant_hover" "$references/shop_plant_hover.png" || return
    quick_click_plant || return
    settle=3 await_picture "$work/$label-buy.png" "$buy_card" "$references/shop_buy_card.png" || return
    click_at $buy_button
    await "$step_limit" "the shop to log the purchase" grep -aq "^Shop: .* spent" "$log_file" || return
    spent=$(grep -a "^Shop: .* spent" "$log_file" | tail -n 1)
    [[ $spent =~ ^"Shop: 15 points spent, "[0-9]+" left"$ ]] ||
        { fail "$step" "the plant's purchase logged \"$spent\", not 15 points spent"; return 1; }
    # Off the room's furniture, so that no bubble covers the plant.
    point_at $pointer_rest
    settle=5 await_picture "$work/$label-bought.png" "$plant_area" "$references/shop_plant_bought.png"
}

# play_story <label>: a new player's first shift played to its end by the mouse, with the results
# card, the notice of what the next shift brings and the shop, where the plant is bought (buy_plant);
# then the second shift begins and is played up to its bandage game, which is played to its end
# (play_bandage). One shift played whole covers the ward's play; the later starts begin from the
# profile it saved, with the second shift not passed.
play_story() {
    local label=$1
    ward_base=0
    begin_shift
    play_shift || return
    step_limit=$patient_limit settle=20 await_picture "$work/$label-results1.png" "$results_end" \
        "$references/results_end.png"
    click_at $next_button
    settle=5 await_picture "$work/$label-unlock1.png" "$unlock_text" "$references/unlock_counter.png"
    click_at $unlock_ok_button
    settle=5 await_picture "$work/$label-shop1.png" "$shop_done" "$references/shop_done.png"
    buy_plant "$label" || return
    # The points the shift earned less the plant's price, which the restart must show again.
    crop_area "$work/window.png" "$shop_points" "$work/$label-points.png"
    next_shift "$label" 2 || return
    play_bandage "$label" && see_patients
}


# ---- one start of the game ----

# run_once <label> <folder holding "data"> <what>: starts the game, waits for the splash. "first":
# a new player is named and the first shift begins. "story": the same, and the player plays on
# into the second shift (play_story). "again": the player's saved progress leads the second start
# to the room selection. Then the window is closed and the exit, the log and the settings checked.
run_once() {
    local label=$1 folder=$2 what=$3
    step=$label log_file=$work/$label.err log_read=0 previous_window=""
    (cd "$folder" && exec "$game") >"$work/$label.out" 2>"$log_file" &
    game_pid=$!
    if ! await "$start_limit" "the game's window" find_window; then
        kill -KILL $game_pid 2>/dev/null
        wait $game_pid 2>/dev/null
        game_pid=""
        return
    fi
    # The splash is drawn once the resources are loaded, seconds after the window appears on a busy
    # machine or in a sanitizer build; its title card, the second of the branding, rests two
    # seconds, so the window is filmed (brief). With LARKSPUR_UPDATE_GOLDEN=1 the first run's
    # picture becomes the reference if there is none (on a loaded machine, a longer
    # SPLASH_DISPLAY_TIME in data/branding/branding.xml helps take it; look at it: the branding's
    # first card is no title).
    local reference=$references/splash_title.png
    [ "${LARKSPUR_UPDATE_GOLDEN:-}" = 1 ] && [ -f "$reference" ] && reference=$work/splash_not_kept.png
    step_limit=$start_limit brief=1 await_picture "$work/$label.png" "" "$reference"
    # The window that shows the scene is the game's size, wherever it was asked to go.
    find_window
    local size
    size=$(xdotool getwindowgeometry "$window" 2>/dev/null | sed -n 's/^ *Geometry: //p')
    [ "$size" = 1024x768 ] || fail "$label" "the window is $size, not 1024x768"
    if [ "$what" = again ]; then
        # The player's progress was saved: the second start leads on to the room selection, which
        # greets the player by name (and logs no shift).
        settle=8 await_picture "$work/$label-selection.png" "$selection_rooms" "$references/room_selection.png"
        check_progress "$label"
    else
        # The name dialog takes the keys; Return makes the player.
        expect_log "Shell: the splash asks for a player's name"
        await "$step_limit" "the window to take the focus" timeout 5 xdotool windowfocus --sync "$window"
        xdotool type --delay 60 "Ann"
        xdotool key Return
        expect_log "Shell: a shift begins"
        if [ "$what" = story ]; then
            # Before the first patient the start card shows, the first room's map at rest for a
            # second and a half (so the window is filmed): less than the two seconds a reference
            # needs to be taken, so a new one is cut from a capture of the window while the card
            # rests.
            [ "${LARKSPUR_UPDATE_GOLDEN:-}" = 1 ] ||
                brief=1 await_picture "$work/$label-start-card.png" "$start_card_map" "$references/start_card_map.png"
            play_story "$label"
        fi
    fi
    # The window's close request: SDL turns the terminate signal into one.
    kill -TERM $game_pid
    await_exit
    [ $exit_status -eq 0 ] || fail "$label" "exit code $exit_status"
    expect_log_end
    # A script's error is reported on the standard output as its stack traceback.
    if grep -q -e "Error" -e "stack traceback" "$log_file" "$work/$label.out"; then
        fail "$label" "errors were logged or raised:"
        grep -B1 -A3 -e "Error" -e "stack traceback" "$log_file" "$work/$label.out"
    fi
    grep -q "shutdowncorrect" "$LARKSPUR_CONFIG_HOME/larkspur/user.settings" 2>/dev/null ||
        fail "$label" "the settings were not saved"
}

# check_progress <label>: what the story saved shows after the restart (the profile is scrambled,
# so the game shows it): the room's details have the first shift passed and the second open, and
# its shop has the plant bought and the points left. The shop's picture tells that it opened,
# not the shell's log on the way there.
check_progress() {
    local label=$1
    click_at $play_button
    settle=4 await_picture "$work/$label-details.png" "$details_shifts" "$references/room_details.png" || return
    click_at $details_shop_button
    point_at $pointer_rest
    settle=5 await_picture "$work/$label-plant.png" "$plant_area" "$references/shop_plant_bought.png" || return
    # The same picture shows the points: those the story left.
    shows_area "$work/$label-points.png" "$shop_points" "$work/$story_label-points.png" ||
        fail "$label" "the shop's points differ from those the story left (kept in $work)"
    log_read=$(grep -ac "^$log_tag" "$log_file")
}

# shows_area <picture> <area> <reference>: the area of the window's last picture, cut into
# <picture>, matches the reference.
shows_area() {
    crop_area "$work/window.png" "$2" "$1"
    [ -z "$(differing_regions all "$1" "$(identify -format '%wx%h' "$1")" "$3" \
        "$(identify -format '%wx%h' "$3" 2>/dev/null)")" ]
}

# run_checked <label> <folder> <what>: run_once, and once more when a check of it failed. On a
# loaded machine X has, rarely, reported the game's window at half its size in the screen's middle
# while the game started (every later capture of the step then cut the wrong part); a second start
# shows whether the game or the moment was at fault. The retry is logged.
run_checked() {
    local before=$failures home started=$SECONDS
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
    echo "[$1] took $((SECONDS - started)) s"
}

# The story runs from the data folder; the packed, scrambled archive starts from the profile it
# saved (or plays the story itself when the data folder's run is not asked for); the other starts
# go as far as the first shift.
modes=${LARKSPUR_E2E_MODES:-fullscreen plain zip encryptfile}

# The first start has the default settings, full screen. A virtual X server has no window manager
# to grant it: the game must fall back to its window, where the picture and the click land.
if [[ " $modes " == *" fullscreen "* ]]; then
    run_checked fullscreen "$source" first
    grep -q "Full screen was not granted" "$work/fullscreen.err" ||
        fail fullscreen "the game did not say that it fell back to a window"
fi

# windowed_player: no player yet, the settings of one who chose a window.
windowed_player() {
    rm -rf "$LARKSPUR_DATA_HOME"
    windowed_settings
}

if [[ " $modes " == *" plain "* ]]; then
    windowed_player
    run_checked plain "$source" story
    story_label=plain
    # The second start reads what the first saved.
    run_checked plain-again "$source" again
    # The profile the story saved, for the packed archive's start.
    rm -rf "$work/story-home" && mkdir -p "$work/story-home"
    cp -a "$LARKSPUR_CONFIG_HOME" "$LARKSPUR_DATA_HOME" "$work/story-home/"
fi

# Packed: the manifest and the scripts, with their folders (read from files, never from the archive),
# stay beside the archive, which holds everything.
for kind in zip encryptfile; do
    [[ " $modes " == *" $kind "* ]] || continue
    folder=$work/$kind
    mkdir -p "$folder/data/properties" "$folder/data/engine" "$folder/data/script"
    cp "$source"/data/engine/*.lua "$folder/data/engine/"
    cp -r "$source"/data/script/. "$folder/data/script/"
    sed "s|<Command name=\"filearchive\"/>|<Command name=\"filearchive\" type=\"$kind\"/>|" \
        "$source/data/properties/application.xml" >"$folder/data/properties/application.xml"
    options=""
    [ $kind = encryptfile ] && options=--scrambled
    "$datapack" $options "$source/data" "$folder/data/data.dat" >/dev/null || fail $kind "datapack failed"
    windowed_player
    if [ $kind = zip ]; then
        run_checked $kind "$folder" first
    elif [ -d "$work/story-home" ]; then
        rm -rf "$LARKSPUR_CONFIG_HOME" "$LARKSPUR_DATA_HOME"
        cp -a "$work/story-home/$(basename "$LARKSPUR_CONFIG_HOME")" "$LARKSPUR_CONFIG_HOME"
        cp -a "$work/story-home/$(basename "$LARKSPUR_DATA_HOME")" "$LARKSPUR_DATA_HOME"
        run_checked $kind-again "$folder" again
    else
        run_checked $kind "$folder" story
        story_label=$kind
        run_checked $kind-again "$folder" again
    fi
done

if [ $failures -ne 0 ]; then
    echo "$failures check(s) failed"
    exit 1
fi
echo "game runs: $modes"
