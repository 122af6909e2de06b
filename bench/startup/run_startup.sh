#!/usr/bin/env bash
# Start-up benchmark of the whole program: the time from the process's start to its first
# presented frame, the wall time of the whole run (the program ends right after that frame,
# through its usual save and teardown, which closing the sound device makes wait for its buffers to
# drain) and the peak memory, on three paths:
#   headless     SDL's dummy video and audio drivers, windowed
#   windowed     a virtual X server of 1280x1024 without a window manager, "fullscreen" off
#   full screen  a virtual X server of 1024x768 without a window manager, "fullscreen" on: the
#                game's window does not fit, so it asks for full screen, which a bare server
#                cannot grant, and falls back to its window
#   bench/startup/run_startup.sh [larkspur program, default build-bench/app/larkspur] [runs, default 7]
# The two X paths run alternately, so a load that comes and goes on the machine weighs on both
# alike. Prints the median and the range of each figure.
set -u
cd "$(dirname "$0")/../.."
game=$(realpath "${1:-build-bench/app/larkspur}")
runs=${2:-7}
work=$(mktemp -d)
servers=()
cleanup() {
    local server
    for server in "${servers[@]}"; do
        kill "$server" 2>/dev/null
        wait "$server" 2>/dev/null
    done
    rm -rf "$work"
}
trap cleanup EXIT
export LARKSPUR_EXIT_AFTER_FIRST_FRAME=1 LARKSPUR_HEADLESS=1 SDL_AUDIODRIVER=dummy
export LARKSPUR_DATA_HOME=$work/home

# settings_folder <label> <true|false>: a settings folder whose "fullscreen" is the value given.
settings_folder() {
    local folder=$work/config-$1
    mkdir -p "$folder/larkspur"
    printf 'larkspur-settings 1\n\n[Software\\Brindle\\Games\\Larkspur]\n"fullscreen"="boolean:%s"\n' "$2" \
        >"$folder/larkspur/user.settings"
    echo "$folder"
}

# run_once <label> <video driver> <display> <settings folder>: appends "<first frame s> <wall s>
# <peak KiB>" to the label's list.
run_once() {
    local label=$1 driver=$2 display=$3 config=$4 start end frame
    start=$EPOCHREALTIME
    (cd data && DISPLAY=$display SDL_VIDEODRIVER=$driver LARKSPUR_CONFIG_HOME=$config \
        /usr/bin/time -f '%M' -o "$work/peak.txt" "$game" >"$work/out.txt" 2>/dev/null)
    end=$EPOCHREALTIME
    frame=$(sed -n 's/^first frame at //p' "$work/out.txt")
    awk -v a="$start" -v f="${frame:-0}" -v b="$end" -v m="$(cat "$work/peak.txt")" \
        'BEGIN { printf "%.3f %.3f %s\n", (f > 0 ? f - a : -1), b - a, m }' >>"$work/$label.txt"
}

# Median and range of a column of numbers.
summary() {
    sort -n | awk '{ v[NR] = $1 } END { printf "median %s (min %s, max %s)", v[int((NR + 1) / 2)], v[1], v[NR] }'
}

# report <list> <label>
report() {
    local list=$work/$1.txt
    echo "$2:"
    echo "  first frame s $(cut -d' ' -f1 "$list" | summary)"
    echo "  whole run s   $(cut -d' ' -f2 "$list" | summary)"
    echo "  peak MiB      $(cut -d' ' -f3 "$list" | awk '{ printf "%.1f\n", $1 / 1024 }' | summary)"
}

# start_server <screen>: a virtual X server of its own on a free display; sets display to
# ":<number>", empty when none started.
start_server() {
    local file=$work/display-$1 tries=0
    Xvfb -displayfd 3 -screen 0 "$1" -nolisten tcp 3>"$file" >/dev/null 2>"$work/xvfb-$1.log" &
    servers+=($!)
    while [ "$tries" -lt 100 ] && ! grep -q '^[0-9][0-9]*$' "$file" 2>/dev/null; do
        sleep 0.1
        tries=$((tries + 1))
    done
    display=""
    grep -q '^[0-9][0-9]*$' "$file" 2>/dev/null && display=":$(head -n 1 "$file")"
}

if [ ! -x /usr/bin/time ]; then
    echo "run_startup: /usr/bin/time is needed (Debian package time)" >&2
    exit 1
fi
windowed=$(settings_folder windowed false)
fullscreen=$(settings_folder fullscreen true)

run_once warm-up dummy "" "$windowed"
for _ in $(seq "$runs"); do run_once headless dummy "" "$windowed"; done
report headless headless

if ! command -v Xvfb >/dev/null; then
    echo "no Xvfb: the X paths are not measured"
    exit 0
fi
start_server 1280x1024x24
wide=$display
start_server 1024x768x24
exact=$display
if [ -z "$wide" ] || [ -z "$exact" ]; then
    echo "run_startup: no virtual X server" >&2
    exit 1
fi
run_once warm-up x11 "$wide" "$windowed"
run_once warm-up x11 "$exact" "$fullscreen"
for _ in $(seq "$runs"); do
    run_once windowed x11 "$wide" "$windowed"
    run_once fullscreen x11 "$exact" "$fullscreen"
done
report windowed "windowed under Xvfb 1280x1024"
report fullscreen "full screen under Xvfb 1024x768"
