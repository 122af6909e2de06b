#!/usr/bin/env bash
# Whole-program sprite benchmark written in the engine's Lua API: the real program on a virtual X
# server, one scene of moving sprites (bench/lua_sprites/Scenes.lua), still, moved by one onTick for
# all and by one onTick a sprite, in alternating runs; the frame rate is not capped.
#   bench/lua_sprites/run_lua_sprites.sh [larkspur program, default build-bench/app/larkspur] [sprites, default 2000] [runs, default 3]
# Prints each run's line ("ms a frame" is the average frame, drawing included) and the medians.
set -u
cd "$(dirname "$0")/../.."
game=$(realpath "${1:-build-bench/app/larkspur}")
sprites=${2:-2000}
runs=${3:-3}
for tool in Xvfb; do
    command -v $tool >/dev/null || { echo "SKIP: no $tool"; exit 0; }
done
work=$(mktemp -d)
display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; wait $xvfb 2>/dev/null; rm -rf "$work"' EXIT
sleep 1

cp -a data "$work/data"
cp bench/lua_sprites/Scenes.lua "$work/data/script/Scenes.lua"
sed -i -e 's|^\( *\)<Command name="cheatmanager"/>|&\n\1<Command name="activatescene" scene="spritebench"/>|' \
    -e 's|max_fps="[0-9]*"|max_fps="100000"|' "$work/data/properties/application.xml"
export DISPLAY=$display SDL_AUDIODRIVER=dummy LARKSPUR_DATA_HOME=$work/home LARKSPUR_CONFIG_HOME=$work/config
mkdir -p "$LARKSPUR_CONFIG_HOME/larkspur"
printf 'larkspur-settings 1\n\n[Software\\Brindle\\Games\\Larkspur]\n"fullscreen"="boolean:false"\n' \
    >"$LARKSPUR_CONFIG_HOME/larkspur/user.settings"

for run in $(seq "$runs"); do
    for mode in none all each; do
        printf 'return { mode = "%s", sprites = %d }\n' "$mode" "$sprites" >"$work/data/script/bench_settings.lua"
        line=$(cd "$work" && timeout 120 "$game" 2>&1 |
               grep "^Lua sprites:")
        echo "${line:-Lua sprites: $mode: no result}"
        echo "$line" | sed -n 's/.*, \([0-9.]*\) ms a frame.*/\1/p' >>"$work/$mode.txt"
    done
done
for mode in none all each; do
    median=$(sort -n "$work/$mode.txt" | awk '{ v[NR] = $1 } END { if (NR) print v[int((NR + 1) / 2)] }')
    echo "median, $mode: ${median:-none} ms a frame for $sprites sprites"
done
