#!/usr/bin/env bash
# The engine's demo as a data folder of its own: make_demo_data.sh <data folder> <new folder>
# copies the game's data folder to <new folder>/data and lays the demo overlay over it: a
# script/Scenes.lua that loads only the demo's scenes, and a manifest whose "activatescene"
# command (after the cheat manager's) shows the title scene. The game finds no splash there and starts on the title, whose button opens the widget demo.
set -eu
here=$(dirname "$(realpath "${BASH_SOURCE[0]}")")
source_data=$1
target=$2/data
mkdir -p "$2"
rm -rf "$target"
cp -a "$source_data" "$target"
cp "$here/Scenes.lua" "$target/script/Scenes.lua"
sed -i 's|^\( *\)<Command name="cheatmanager"/>|&\n\1<Command name="activatescene" scene="title"/>|' \
    "$target/properties/application.xml"
grep -q '<Command name="activatescene" scene="title"/>' "$target/properties/application.xml"
