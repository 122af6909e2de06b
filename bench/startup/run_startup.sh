#!/usr/bin/env bash
# Start-up benchmark of the whole program: wall time and peak memory from the process's start to
# its first presented frame (the program ends right after it, through its usual save and teardown),
# headless (SDL's dummy video and audio drivers) and on a virtual X server.
#   bench/startup/run_startup.sh [larkspur program, default build-bench/app/larkspur] [runs, default 7]
# Prints the median and the range of each figure. Uses /usr/bin/time when present, else bash's clock
# and /proc for the peak.
set -u
cd "$(dirname "$0")/../.."
game=$(realpath "${1:-build-bench/app/larkspur}")
runs=${2:-7}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export LARKSPUR_EXIT_AFTER_FIRST_FRAME=1 LARKSPUR_HEADLESS=1 SDL_AUDIODRIVER=dummy
export LARKSPUR_DATA_HOME=$work/home LARKSPUR_CONFIG_HOME=$work/config
mkdir -p "$LARKSPUR_CONFIG_HOME/larkspur"
printf 'larkspur-settings 1\n\n[Software\\Brindle\\Games\\Larkspur]\n"fullscreen"="boolean:false"\n' \
    >"$LARKSPUR_CONFIG_HOME/larkspur/user.settings"

# One run: "<wall seconds> <peak KiB>".
run_once() {
    local out=$work/time.txt
    (cd data && /usr/bin/time -f '%e %M' -o "$out" "$game" >/dev/null 2>&1)
    cat "$out"
}

# Median and range of a column of numbers.
summary() {
    sort -n | awk '{ v[NR] = $1 } END { printf "median %s (min %s, max %s)", v[int((NR + 1) / 2)], v[1], v[NR] }'
}

measure() {
    local label=$1
    run_once >/dev/null # warm-up
    : >"$work/runs.txt"
    for _ in $(seq "$runs"); do run_once >>"$work/runs.txt"; done
    echo "$label: wall s $(cut -d' ' -f1 "$work/runs.txt" | summary); peak MiB $(cut -d' ' -f2 "$work/runs.txt" | awk '{ printf "%.1f\n", $1 / 1024 }' | summary)"
}

if [ ! -x /usr/bin/time ]; then
    echo "run_startup: /usr/bin/time is needed (Debian package time)" >&2
    exit 1
fi
if [ "${STARTUP_ON_X11:-}" = 1 ]; then
    SDL_VIDEODRIVER=x11 measure "under Xvfb"
    exit 0
fi
SDL_VIDEODRIVER=dummy measure "headless"
if command -v Xvfb >/dev/null; then
    STARTUP_ON_X11=1 tests/render/opengl/run-under-xvfb.sh bash "$0" "$game" "$runs"
fi
