# The minigames played by the mouse from the game's log, for the whole-program runs (sourced after
# play_ward.sh). Each play_<game> plays the shift until the game opens over the paused ward, plays
# it to its end screen and checks the result and the best level saved in the profile; once the
# games asked for are played, their patients are seen to have paid (see_patients).

# The patients of the games played whose treatment is still to be seen to (see_patients), each as
# "<patient>|<game>|<its count of waiting lines>". The ward is played on meanwhile: the other
# patients' patience runs while one is cured.
to_see=()

# see_patients: once the games named are played, each game's patient paid or waits for its next
# treatment (or left); unless a game not asked for opened after the last one played, which pauses
# the ward again.
see_patients() {
    local entry patient name count last
    last=$(grep -anE "^MiniGame \"[A-Z]+\": (won|lost) " "$log_file" | tail -n 1 | cut -d: -f1)
    for entry in "${to_see[@]}"; do
        IFS='|' read -r patient name count <<<"$entry"
        await "$step_limit" "$patient to pay or wait again after $name" treated_or_paused "$patient" "$count" "${last:-0}"
    done
    to_see=()
}

# treated_or_paused <patient> <its count of waiting lines> <log line number>: it was treated or left,
# or a minigame opened after that line of the log.
treated_or_paused() {
    treated_or_gone "$1" "$2" && return 0
    local first
    first=$(IFS='|'; echo "${game_first_line[*]}")
    tail -n +$(($3 + 1)) "$log_file" 2>/dev/null | grep -aqE "$first"
}

# The longest a minigame may take from its opening to its result (its time limit, the tutorial's
# pages and a slow machine).
game_limit=150

# answer_resident <ID>: clicks each "ok" the game's resident asked for since the last call in this
# run's log (the game logs where it waits); fails when there was none.
declare -A resident_answered=()
answer_resident() {
    local id=$1 lines line
    lines=$(grep -a "^MiniGame \"$id\": the resident's .* waits for \"ok\" at " "$log_file")
    [ -n "$lines" ] || return 1
    local key="$log_file $id"
    local count seen=${resident_answered[$key]:-0}
    count=$(echo "$lines" | wc -l)
    [ "$count" -gt "$seen" ] || return 1
    line=$(echo "$lines" | sed -n "$((seen + 1))p")
    resident_answered[$key]=$((seen + 1))
    # The balloon slides in before its button takes a click.
    sleep 0.5
    local point=${line##* at }
    click_at "${point%,*}" "${point#*,}"
}

# drive_game <ID> <step>: until the game logs its result, the resident's pages are answered as they
# come, and otherwise <step> takes the player's next step (non-zero when it has none to take yet).
drive_game() {
    local id=$1 step_function=$2 deadline=$((SECONDS + game_limit))
    until logged "^MiniGame \"$id\": (won|lost) "; do
        [ $SECONDS -lt $deadline ] || { fail "$step" "the game \"$id\" did not end"; show_log_end; return 1; }
        answer_resident "$id" && continue
        "$step_function" || sleep 0.3
    done
}

# game_result <ID> <game> <patient> <since>: the game was won at level 1, the profile's best level
# saved (a saved file of the player changed since the file <since>), and a look at its end screen
# kept; its patient is seen to later (see_patients).
game_result() {
    local id=$1 name=$2 patient=$3 since=$4 result
    capture "$(window_geometry)" "" "$work/$step-$id-end.png" >/dev/null
    result=$(grep -a "^MiniGame \"$id\": " "$log_file" | grep -aE "(won|lost) at level" | tail -n 1)
    [ "$result" = "MiniGame \"$id\": won at level 1; the profile's best level is 1" ] ||
        fail "$step" "$name ended with \"$result\""
    # The profile is written on the game's saving thread, a moment after the result.
    wait_until 5 saved_since "$since" || fail "$step" "no saved file of the player changed when $name ended"
    to_see+=("$patient|$name|$(count_of "patient $patient waits at")")
}

# open_game <label> <first line> <station> <name>: plays the shift until the game's first line is
# logged; game_patient becomes the patient it treats (the last sent to the station), and a mark
# file's time tells later saves. (Not in a subshell: the shift's play goes on from here.)
game_patient=""
open_game() {
    local label=$1 first=$2 station=$3 name=$4
    play_until=$first play_shift || return 1
    logged "$first" || { fail "$step" "the shift went by without $name"; return 1; }
    touch "$work/$label-before-$station-game"
    game_patient=$(shift_lines "sent to $station$" | tail -n 1 | cut -d' ' -f3)
}

# play_game <label> <ID> <game> <station> <name> <step>: the shift is played until the game opens
# (its first line, game_first_line), <step> plays it to its result (drive_game), and the result is
# checked (game_result).
play_game() {
    local label=$1 id=$2 game=$3 station=$4 name=$5 step_function=$6 patient
    open_game "$label" "${game_first_line[$game]}" "$station" "$name" || return 1
    patient=$game_patient
    drive_game "$id" "$step_function" || return 1
    game_result "$id" "$name" "$patient" "$work/$label-before-$station-game"
}

# play_bandage <label>: the shift is played until the bandage patient sits at the bandage station and
# the game opens over the paused ward; its log says where each piece lies (each pile from its top)
# and the scratch it fits. Each piece is dragged onto its scratch, and each placement waits for the
# game to say it was laid. The first play is the resident's tutorial: its pages go on by themselves
# as the pieces are laid, and its last one asks for an OK. The game is won at level 1; it logs the
# best level the profile keeps once the profile is saved. The end screen goes by itself, and the
# ward goes on: the bandage patient pays (or waits for its next treatment).
bandage_laid=0
play_bandage() {
    bandage_laid=0
    play_game "$1" BANDAID bandage bandage "the bandage game" bandage_step
}

# bandage_step: the next piece dragged onto its scratch, until the game says it was laid.
bandage_step() {
    local number=$((bandage_laid + 1)) line
    line=$(grep -a "^Bandaid: piece $number at " "$log_file" | tail -n 1)
    [ -n "$line" ] || return 1
    drag "$(echo "$line" | cut -d' ' -f5)" "$(echo "$line" | cut -d' ' -f10)"
    wait_until 6 logged "^Bandaid: $number of [0-9]+ pieces laid$" || return 1
    bandage_laid=$number
}

# play_chart <label>: the chart game at the checkup; its log names each bucket's place and how high
# its curve peaks. The buckets are clicked highest peak first (the lower number first on a tie),
# each waiting for the game to say it was picked right.
play_chart() {
    play_game "$1" CHART chart checkup "the chart game" chart_step
}

chart_step() {
    local right line point
    right=$(grep -ac "^Chart: bucket [0-9]* picked, right" "$log_file")
    grep -aq "^Chart: bucket [0-9]* picked, wrong" "$log_file" && { fail "$step" "a chart pick was wrong"; return 1; }
    line=$(grep -a "^Chart: bucket [0-9]* at .* peaks at " "$log_file" |
        awk '{ sub(/,$/, "", $5); print $NF, $3, $5 }' | sort -k1,1nr -k2,2n | sed -n "$((right + 1))p")
    [ -n "$line" ] || return 1
    point=${line##* }
    click_at "${point%,*}" "${point#*,}"
    wait_until 4 logged_more "^Chart: bucket [0-9]* picked, right" "$right"
}

# play_germs <label>: germ match at the medicine cabinet; its log says around which point each bad
# germ drifts. Each is clicked there, waiting for the game to say it was killed.
play_germs() {
    play_game "$1" GERMMATCH germs medicine "germ match" germ_step
}

germ_step() {
    local killed line point index
    killed=$(grep -ac "^GermMatch: bad germ [0-9]* killed" "$log_file")
    for line in $(grep -a "^GermMatch: bad germ [0-9]* drifts around " "$log_file" | awk '{ print $4 "=" $NF }'); do
        index=${line%%=*} point=${line#*=}
        grep -aq "^GermMatch: bad germ $index killed" "$log_file" && continue
        click_at "${point%,*}" "${point#*,}"
        wait_until 4 logged_more "^GermMatch: bad germ [0-9]* killed" "$killed"
        return
    done
    return 1
}

# play_pressure <label>: the blood pressure game at its chair. The pump (where the game logs it) is
# pressed until the valve opens; as the needle sinks, the game logs each twitch's sector and where
# its box is; once the boxes take answers, each twitch's box is checked in turn, waiting for the
# game to say it was right. The pump is not pressed while a twitch waits for its answer.
play_pressure() {
    play_game "$1" BLOODPRESSURE pressure bloodpressure "the blood pressure game" pressure_step
}

pressure_step() {
    local right line point
    grep -aq "^BloodPressure: box of sector [0-9]* checked, wrong" "$log_file" &&
        { fail "$step" "a blood pressure box was wrong"; return 1; }
    right=$(grep -ac "^BloodPressure: box of sector [0-9]* checked, right" "$log_file")
    line=$(grep -a "^BloodPressure: twitch [0-9]* in sector " "$log_file" | awk '!seen[$6]++' | sed -n "$((right + 1))p")
    if [ -n "$line" ]; then
        # A twitch waits for its answer: no pumping now (at rest in the first play's tutorial, a
        # pump would take the player back to its first page).
        logged "^BloodPressure: the boxes take answers" || return 1
        point=${line##* at }
        click_at "${point%,*}" "${point#*,}"
        wait_until 3 logged_more "^BloodPressure: box of sector [0-9]* checked" "$right"
        return
    fi
    line=$(grep -a "^BloodPressure: pump at " "$log_file" | tail -n 1)
    point=${line##* at }
    click_at "${point%,*}" "${point#*,}"
    sleep 0.2
}

# play_laser <label>: the laser game at its station; its log gives, for each stroke in turn, the
# window points along its path. The button is pressed at the first, moved through the rest and let
# go at the last, waiting for the game to say the stroke was done.
play_laser() {
    play_game "$1" LASER laser laser "the laser game" laser_step
}

laser_step() {
    local done_count line
    done_count=$(grep -ac "^Laser: stroke [0-9]* done" "$log_file")
    line=$(grep -a "^Laser: stroke $((done_count + 1)) of [0-9]* follows " "$log_file" | tail -n 1)
    [ -n "$line" ] || return 1
    # shellcheck disable=SC2086
    drag_through ${line#* follows } || return 1
    wait_until 4 logged_more "^Laser: stroke [0-9]* done" "$done_count"
}

# play_hair <label>: hair planting at the laser station; its log names each loose hair of the
# patient's colour and each planting point. Each hair is picked up and planted at the next point,
# waiting for the game to count it.
play_hair() {
    play_game "$1" PLACEHAIR hair laser "hair planting" hair_step
}

hair_step() {
    local planted hair point
    planted=$(grep -ac "^PlaceHair: planted [0-9]* of " "$log_file")
    hair=$(grep -a "^PlaceHair: right hair $((planted + 1)) at " "$log_file" | tail -n 1)
    point=$(grep -a "^PlaceHair: spot [0-9]* point [0-9]* at " "$log_file" | sed -n "$((planted + 1))p")
    [ -n "$hair" ] && [ -n "$point" ] || return 1
    hair=${hair##* at } point=${point##* at }
    click_at "${hair%,*}" "${hair#*,}" || return 1
    sleep 0.3
    click_at "${point%,*}" "${point#*,}" || return 1
    wait_until 4 logged_more "^PlaceHair: planted [0-9]* of " "$planted"
}

# play_removal <label>: the removal maze at the bandage station; its log gives the marble's place
# and a way along the middle of the path to the next gate. The marble is pressed, dragged along the
# way and let go, waiting for the game to say the gate was passed.
play_removal() {
    play_game "$1" REMOVAL removal bandage "the removal maze" removal_step
}

removal_step() {
    local passed line marble
    passed=$(grep -ac "^Removal: gate [0-9]* passed" "$log_file")
    line=$(grep -a "^Removal: marble at .*; the way to gate $((passed + 1)): " "$log_file" | tail -n 1)
    [ -n "$line" ] && [ "${line##*: }" != none ] || return 1
    marble=${line#Removal: marble at } marble=${marble%%;*}
    # The marble takes the press once the pointer is over it.
    point_at "${marble%,*}" "${marble#*,}" || return 1
    sleep 0.2
    # shellcheck disable=SC2086
    drag_through ${line##*: } || return 1
    wait_until 4 logged_more "^Removal: gate [0-9]* passed" "$passed"
}

# play_yoga <label>: yoga at the scales; its log names each limb to put right with its number of
# clicks, and the READY button. Each limb is clicked its number of times, then READY.
yoga_posed=0
play_yoga() {
    yoga_posed=0
    play_game "$1" YOGA yoga weigh "the yoga game" yoga_step
}

yoga_step() {
    local line point clicks
    logged "^Yoga: [0-9]+ of [0-9]+ limbs right" && return 1
    grep -aq "^Yoga: limb [0-9]* wrong" "$log_file" && { fail "$step" "a yoga limb was wrong"; return 1; }
    logged "^Yoga: ready at " || return 1
    [ $yoga_posed -eq 1 ] || while read -r line; do
        point=${line#* at } point=${point%% *}
        clicks=${line##*needs } clicks=${clicks%% *}
        for ((k = 0; k < clicks; ++k)); do
            click_at "${point%,*}" "${point#*,}" || return 1
            sleep 0.4
        done
    done < <(grep -a "^Yoga: limb [0-9]* at .* needs [0-9]* clicks" "$log_file")
    yoga_posed=1
    line=$(grep -a "^Yoga: ready at " "$log_file" | tail -n 1)
    point=${line##* at }
    click_at "${point%,*}" "${point#*,}"
    wait_until 4 logged "^Yoga: [0-9]+ of [0-9]+ limbs right"
}

# play_xray <label>: the X-ray puzzle at the X-ray table; after each piece taken and let go its log
# says which piece to take next, at a point where it shows, and where that point goes (its place,
# or, when every piece that could go in place is covered, beside the one it covers). The piece is
# pressed there, moved past the drag threshold and on to that point and let go, waiting for the
# game to say it was placed or put down.
play_xray() {
    play_game "$1" XRAY xray xray "the X-ray puzzle" xray_step
}

xray_step() {
    local moved line from to away
    moved=$(grep -acE "^XRay: piece [0-9]+ (placed|put down)" "$log_file")
    line=$(grep -aE "^XRay: piece [0-9]+ at [0-9]+,[0-9]+ (belongs at|is in the way)" "$log_file" | sed -n "$((moved + 1))p")
    [ -n "$line" ] || return 1
    from=$(echo "$line" | cut -d' ' -f5) to=${line##* }
    # The first move past the threshold only starts the drag; the piece follows from the next on.
    away=$((${from%,*} + (${to%,*} >= ${from%,*} ? 40 : -40)))
    # The piece takes the press once the pointer is over it.
    point_at "${from%,*}" "${from#*,}" || return 1
    sleep 0.2
    drag_through "$from" "$away,${from#*,}" "$to" || return 1
    wait_until 4 logged_more "^XRay: piece [0-9]+ (placed|put down)" "$moved"
}

# play_ultra <label>: the ultrasound game at its bed; while it is in play its log says, as the baby
# wriggles, where the pointer brings the baby into the round window. The pointer follows the latest
# such point until the game has heard enough heartbeats.
play_ultra() {
    play_game "$1" ULTRASOUND ultra ultrasound "the ultrasound game" ultra_step
}

ultra_step() {
    local line point
    line=$(grep -a "^UltraSound: the baby comes into view with the pointer at " "$log_file" | tail -n 1)
    [ -n "$line" ] || return 1
    point=${line##* at }
    point_at "${point%,*}" "${point#*,}" || return 1
    sleep 0.1
}

# play_sore <label>: the sore spot game at the second checkup; its log says where each hidden spot
# lies. The pointer (and the lens with it) is brought to each spot not found yet and clicks there,
# waiting for the game to say it was found.
play_sore() {
    play_game "$1" SORESPOT sore checkup "the sore spot game" sore_step
}

sore_step() {
    local found line number point
    found=$(grep -ac "^SoreSpot: spot [0-9]* found" "$log_file")
    while read -r line; do
        number=${line#SoreSpot: spot } number=${number%% *}
        grep -aq "^SoreSpot: spot $number found" "$log_file" && continue
        point=${line##* at }
        # The lens follows the pointer there first, as a player searches.
        point_at "${point%,*}" "${point#*,}" || return 1
        sleep 0.2
        click_at "${point%,*}" "${point#*,}" || return 1
        wait_until 4 logged_more "^SoreSpot: spot [0-9]* found" "$found"
        return
    done < <(grep -a "^SoreSpot: spot [0-9]* at " "$log_file")
    return 1
}

# The first line each game logs once it is open, by the name of its play_ function.
declare -A game_first_line=([bandage]="^Bandaid: piece 1 " [chart]="^Chart: [0-9]+ buckets"
                            [germs]="^GermMatch: ready at level" [pressure]="^BloodPressure: pump at "
                            [hair]="^PlaceHair: ready at level" [removal]="^Removal: marble at "
                            [yoga]="^Yoga: ready at " [laser]="^Laser: stroke 1 of [0-9]+ follows "
                            [xray]="^XRay: piece [0-9]+ at "
                            [ultra]="^UltraSound: the baby comes into view with the pointer at "
                            [sore]="^SoreSpot: [0-9]+ spots to find at level ")

# play_games <label> <game...>: the shift is played on, and each game played as it opens, in the
# order the shift brings them, until every game named is played; a name with a leading "?" is a
# game the room may bring first (played if it opens before the others are done).
play_games() {
    local label=$1 remaining next name pattern required
    shift
    remaining=("$@")
    while :; do
        required=0
        for name in "${remaining[@]}"; do [[ $name == \?* ]] || required=1; done
        [ $required -eq 1 ] || { see_patients; return 0; }
        pattern=""
        for name in "${remaining[@]}"; do pattern+="${pattern:+|}${game_first_line[${name#\?}]}"; done
        play_until=$pattern play_shift || return 1
        next=""
        for name in "${remaining[@]}"; do logged "${game_first_line[${name#\?}]}" && next=$name && break; done
        if [ -z "$next" ]; then
            # A machine too slow for the mouse play lets patients' hearts run out: a game whose
            # patient left cannot come. Said, not failed; with every patient seen to it fails.
            if shift_line_count "ran out of hearts" 0; then
                echo "[$step] the shift went by without: ${remaining[*]} ($(count_of "ran out of hearts") patient(s) ran out of hearts on a machine too slow for the mouse play)"
                see_patients
                return 0
            fi
            fail "$step" "the shift went by without: ${remaining[*]}"
            return 1
        fi
        "play_${next#\?}" "$label" || return 1
        local left=()
        for name in "${remaining[@]}"; do [ "$name" = "$next" ] || left+=("$name"); done
        remaining=("${left[@]}")
    done
}

# saved_since <file>: a saved file of the player is newer than the file.
saved_since() { [ -n "$(find "$LARKSPUR_DATA_HOME" -type f -newer "$1")" ]; }

# logged_more <pattern> <count>: the log has more than <count> lines that match.
logged_more() { [ "$(grep -acE "$1" "$log_file")" -gt "$2" ]; }
