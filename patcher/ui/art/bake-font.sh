#!/bin/sh
# Remakes the installer window's font from WenQuanYi Micro Hei (fonts-wqy-microhei) at 13 pixels,
# dark on its own (the window colours each text): ASCII, for the system's reasons in failure
# messages, and the characters of dialog_font.txt. Run from the repository root after a build:
#     sh patcher/ui/art/bake-font.sh [path/to/fontbake]
# Add a new window text's characters to dialog_font.txt and bake again.
set -e
BAKE=${1:-build/tools/fontbake/fontbake}
"$BAKE" --font /usr/share/fonts/truetype/wqy/wqy-microhei.ttc --size 13 --chars ascii \
    --chars-file patcher/ui/art/dialog_font.txt --face-color FFFFFFFF --no-kerning \
    --out patcher/ui/art --name dialog_font
