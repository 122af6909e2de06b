# The ward of a shift played by the mouse, and the minigame's mouse moves, for the whole-program
# runs (sourced after wait.sh, with $log_file, $window, $step and $step_limit set by the caller).

# The shift's clock runs for its arrivals and closing time (a minute and a half for the first
# shifts), and a sanitizer build on a busy machine runs slower than the clock: the longest wait for
# a patient to come or to be seen to.
patient_limit=120

# The ward's log lines of the shift being played: those after the first ward_base lines.
ward_base=0
# shift_lines <pattern>: this shift's lines of the ward that match the extended regular expression.
shift_lines() { grep -a "^Ward: " "$log_file" 2>/dev/null | tail -n +$((ward_base + 1)) | grep -E "$1"; }
shift_line_count() { [ "$(shift_lines "$1" | wc -l)" -gt "$2" ]; }
count_of() { shift_lines "$1" | wc -l; }

# point_at <x> <y>: the pointer to the point of the game's window. The last pixel is a move of the
# pointer device: the game reads where the pointer is from SDL, which asks X again only after the
# device moved (a warp alone leaves it where the last click was).
point_at() {
    local X Y
    [[ "$1" =~ ^-?[0-9]+$ && "$2" =~ ^-?[0-9]+$ ]] || { fail "$step" "no point to click: \"$1\" \"$2\""; return 1; }
    eval "$(xdotool getwindowgeometry --shell "$window" 2>/dev/null | grep -E '^(X|Y)=')"
    xdotool mousemove --sync $((X + $1 - 1)) $((Y + $2)) mousemove_relative --sync 1 0
}

# click_at <x> <y>: a left click at the point of the game's window.
click_at() {
    point_at "$@" || return 1
    xdotool click 1
}

# play_until: play_shift stops as soon as the game logs a line that matches this extended regular
# expression (a minigame opening over the paused ward); empty: the shift is played to its end.
play_until=""
stopped() { [ -n "$play_until" ] && grep -aqE "$play_until" "$log_file"; }
# or_stopped <command...>: play_shift is to stop, or the command succeeds.
or_stopped() { stopped || "$@"; }

# pick <patient>: clicks the patient where it waits last until the ward says it is picked (it may
# be moving up the line as the click comes): on its balloon, and every other try on its body below
# (a balloon may hang over a plant that takes the click first).
pick() {
    local patient=$1 picked point tries=0
    picked=$(count_of "patient $1 picked$")
    while [ $tries -lt 5 ]; do
        point=$(shift_lines "patient $patient waits at" | tail -n 1 | cut -d' ' -f6)
        if [ $((tries % 2)) -eq 0 ]; then
            click_at "${point%,*}" "${point#*,}"
        else
            click_at "${point%,*}" "$((${point#*,} + 80))"
        fi
        wait_until 6 or_stopped picked_or_gone "$patient" "$picked" && return 0
        tries=$((tries + 1))
    done
    fail "$step" "$patient was not picked at $point"
    show_log_end
    return 1
}

# gone <patient>: its hearts ran out while it waited, and it left.
gone() { shift_line_count "patient $1 ran out of hearts" 0; }
# picked_or_gone <patient> <its count of picked lines before>: it was picked, or will never be.
picked_or_gone() { shift_line_count "patient $1 picked$" "$2" || gone "$1"; }

# close_tips: each tip balloon that opened over the ward (it pauses the ward) is closed by its OK
# (clicked again while the balloon, still fading in, lets it pass); the count starts again with
# each run's log.
tips_closed=0 tips_log=""
tip_lines() { grep -a "^Hint: [0-9]* $1" "$log_file" 2>/dev/null; }
tips_closing() { [ "$(tip_lines closes | wc -l)" -ge "$tips_closed" ]; }
close_tips() {
    local line point tries
    [ "$tips_log" = "$log_file" ] || tips_closed=0 tips_log=$log_file
    while [ "$(tip_lines opens | wc -l)" -gt "$tips_closed" ]; do
        tips_closed=$((tips_closed + 1))
        line=$(tip_lines opens | sed -n "${tips_closed}p")
        point=${line##* }
        tries=0
        until tips_closing; do
            [ $tries -lt 5 ] || { fail "$step" "the tip \"$line\" did not close"; return 1; }
            click_at "${point%,*}" "${point#*,}"
            wait_until 3 tips_closing
            tries=$((tries + 1))
        done
    done
}
# after_tips <command...>: the tips closed, then the command.
after_tips() {
    close_tips
    "$@"
}

# begin_shift: the next play_shift starts on a new shift, whose ward says where its stations are
# (after the first ward_base lines of the log).
shift_seen=0 held=""
declare -A stations=() serving=() waits_then=() served_ahead=()
begin_shift() {
    shift_seen=0 stations=() serving=() waits_then=() served_ahead=() held="" to_see=()
}

# The ward's lines play_shift acts on.
ward_events="waits at|time is up"

# play_shift: every patient that waits is picked and sent to the station of its next treatment, in
# the order they came, as a player would: the next one as soon as its station is free, while the
# nurse still works; while its station is busy, a later patient whose station is free goes first.
# A patient with another treatment to come waits again. Once the clock has run out the patients
# still inside are seen to; the shift is over when every patient due has paid, or play_until says
# to stop. A later call goes on where the last one stopped (a patient it was sending when it
# stopped is sent again, unless it got there: one it had picked is still picked, held, and the
# station's click alone sends it, as a second click on it would put it down).
play_shift() {
    local station point status
    if [ ${#stations[@]} -eq 0 ]; then
        await "$step_limit" "the ward to say where its stations are" shift_line_count "station " 0 || return 1
        while read -r _ _ station _ point; do
            stations[$station]=$point
        done < <(shift_lines "station ")
    fi
    while await "$patient_limit" "a patient to wait, or every patient due to have paid" \
        or_stopped after_tips shift_goes_on "$ward_events" $shift_seen; do
        stopped && return 0
        shift_line_count "$ward_events" $shift_seen || return 0
        shift_seen=$((shift_seen + 1))
        [ -n "${served_ahead[$shift_seen]:-}" ] && continue
        serve $shift_seen ahead
        status=$?
        if [ $status -eq 3 ]; then
            serve_later
            status=$?
            # None whose station is free: this one's station is waited for.
            [ $status -eq 3 ] && { serve $shift_seen now; status=$?; }
        fi
        case $status in
            1) return 1 ;;
            2) shift_seen=$((shift_seen - 1)) && return 0 ;;
            # A later patient went first: this one's station is looked at again.
            4) shift_seen=$((shift_seen - 1)) ;;
        esac
    done
    return 1
}

# serve_later: the first patient of a later line whose station is free is served (serve). Returns
# 4 once one was sent, 3 when none could be, and serve's 1 or 2.
serve_later() {
    local later status
    for ((later = shift_seen + 1; ; ++later)); do
        shift_line_count "$ward_events" $((later - 1)) || return 3
        [ -n "${served_ahead[$later]:-}" ] && continue
        serve $later ahead
        status=$?
        case $status in
            0) served_ahead[$later]=1 && return 4 ;;
            5) served_ahead[$later]=1 ;;
            1 | 2) return $status ;;
        esac
    done
}

# serve <n> now|ahead: the patient of the ward's n-th waiting line of the shift is picked and sent
# to the station of its treatment, once the patient there before it was treated (ahead: not waited
# for). Returns 0 once it was sent; 5 when there is nothing to do (it moved up the line since, was
# seen to, or left); 3 when its station is busy (ahead); 2 when a minigame opened first, and its
# line is to be read again; 1 on failure.
serve() {
    local line patient treatment point waited sent busy picked
    line=$(shift_lines "$ward_events" | sed -n "$1p")
    [[ $line =~ "time is up" ]] && return 5
    patient=$(echo "$line" | cut -d' ' -f3) treatment=$(echo "$line" | cut -d' ' -f8)
    # It moved up the line since, or was seen to: its later line counts.
    waited=$(count_of "patient $patient waits at")
    [ "$(shift_lines "$ward_events" | head -n "$1" | grep -c "patient $patient waits at")" -lt "$waited" ] &&
        return 5
    shift_line_count "patient $patient pays " 0 && return 5
    # A patient who left is no more to be seen to (the shift is checked by what it was for).
    gone "$patient" && return 5
    # Sent after each wait: nothing to do.
    [ "$(count_of "patient $patient sent to ")" -ge "$waited" ] && return 5
    [ -n "${stations[$treatment]:-}" ] || { fail "$step" "no station for $treatment"; return 1; }
    # A station takes one patient at a time.
    busy=${serving[$treatment]:-}
    if [ -n "$busy" ] && ! treated_or_gone "$busy" "${waits_then[$busy]}"; then
        [ "$2" = ahead ] && return 3
        await "$patient_limit" "$busy to be treated at $treatment, or to leave" \
            or_stopped treated_or_gone "$busy" "${waits_then[$busy]}" || return 1
        stopped && return 2
    fi
    sent=$(count_of "patient $patient sent to $treatment$")
    point=${stations[$treatment]}
    if [ "$held" = "$patient" ]; then
        click_at "${point%,*}" "${point#*,}"
        wait_until 3 or_stopped shift_line_count "patient $patient sent to $treatment$" "$sent"
        stopped_unsent "$patient" "$treatment" "$sent" && return 2
    fi
    if ! shift_line_count "patient $patient sent to $treatment$" "$sent"; then
        held=""
        picked=$(count_of "patient $patient picked$")
        pick "$patient" || return 1
        if stopped; then
            shift_line_count "patient $patient picked$" "$picked" && held=$patient
            return 2
        fi
        gone "$patient" && { echo "[$step] $patient ran out of hearts before it was picked"; return 5; }
        held=$patient
        click_at "${point%,*}" "${point#*,}"
        await "$step_limit" "$patient to be sent to $treatment" \
            or_stopped shift_line_count "patient $patient sent to $treatment$" "$sent" || return 1
        stopped_unsent "$patient" "$treatment" "$sent" && return 2
    fi
    held=""
    serving[$treatment]=$patient waits_then[$patient]=$waited
}

# stopped_unsent <patient> <treatment> <its count of sent lines before>: it was not sent, as a
# minigame opened and took the station's click.
stopped_unsent() { ! shift_line_count "patient $1 sent to $2$" "$3" && stopped; }

# shift_goes_on <events> <seen>: a line of the events is new, or every patient due has paid or left.
shift_goes_on() {
    shift_line_count "$1" "$2" && return 0
    local due
    due=$(shift_lines "patients are due" | tail -n 1 | cut -d' ' -f2)
    # Each patient who came is counted once: it paid, ran out of hearts, or found the line full.
    [ -n "$due" ] && [ "$(shift_lines "patient .* (pays |ran out of hearts|finds the waiting line full)" |
        cut -d' ' -f3 | sort -u | wc -l)" -ge "$due" ]
}

# treated <patient> <its count of waiting lines>: it paid or waits for its next treatment.
treated() { shift_line_count "patient $1 pays " 0 || shift_line_count "patient $1 waits at" "$2"; }
# treated_or_gone <patient> <its count of waiting lines>: it was treated, or its hearts ran out (also
# while it waited at a station for the nurse) and it left.
treated_or_gone() { treated "$@" || gone "$1"; }

# drag <from x,y> <to x,y>: the left button pressed at one point of the window and let go at the other.
drag() {
    point_at "${1%,*}" "${1#*,}"
    xdotool mousedown 1
    point_at "${2%,*}" "${2#*,}"
    xdotool mouseup 1
}

# drag_through <x,y>...: the left button pressed at the first point of the window, moved through the
# others in turn, and let go at the last.
drag_through() {
    local point
    point_at "${1%,*}" "${1#*,}" || return 1
    xdotool mousedown 1
    shift
    for point in "$@"; do
        point_at "${point%,*}" "${point#*,}" || { xdotool mouseup 1; return 1; }
    done
    xdotool mouseup 1
}

# logged <extended regular expression>: the game's log has a line that matches.
logged() { grep -aqE "$1" "$log_file"; }

