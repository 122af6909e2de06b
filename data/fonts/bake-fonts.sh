#!/bin/sh
# Remakes the game's fonts from DejaVu (Debian package fonts-dejavu-core) and WenQuanYi Micro Hei
# (fonts-wqy-microhei) with the font baker (tools/fontbake). Run from the repository root after a
# build:
#     sh data/fonts/bake-fonts.sh [path/to/fontbake]
# body: DejaVu Sans at 16 pixels, one dark face layer that labels may recolour.
# title: DejaVu Sans Bold at 28 pixels, a white face over a 2-pixel dark outline.
# Both carry Latin-1 and the punctuation the game's texts use (dashes, curly quotes, bullet,
# ellipsis, euro, trade mark, guillemets), with the font's kerning pairs.
# body_zh: WenQuanYi Micro Hei (fonts-wqy-microhei) at 16 pixels for the Chinese texts, coloured like
# body: ASCII and only the characters of body_zh.txt, since the whole script would never fit a
# texture. Add a Chinese text's characters to body_zh.txt and bake again before the game shows it.
set -e
BAKE=${1:-build/tools/fontbake/fontbake}
DEJAVU=/usr/share/fonts/truetype/dejavu
WQY=/usr/share/fonts/truetype/wqy/wqy-microhei.ttc
CHARS=latin1,U+2013-U+2014,U+2018-U+201A,U+201C-U+201E,U+2022,U+2026,U+2039-U+203A,U+20AC,U+2122

"$BAKE" --font "$DEJAVU/DejaVuSans.ttf" --size 16 --chars "$CHARS" --face-color FF202020 \
    --out data/fonts --name body
"$BAKE" --font "$DEJAVU/DejaVuSans-Bold.ttf" --size 28 --chars "$CHARS" --outline 2 \
    --face-color FFFFFFFF --layer-color FF202040 --out data/fonts --name title
"$BAKE" --font "$WQY" --size 16 --chars ascii --chars-file data/fonts/body_zh.txt \
    --face-color FF202020 --out data/fonts --name body_zh
# title_zh: WenQuanYi Micro Hei at 28 pixels with the title's outline, for the Chinese patch's
# headings and captions (the patch puts it in place of the title font).
"$BAKE" --font "$WQY" --size 28 --chars ascii --chars-file data/fonts/body_zh.txt --outline 2 \
    --face-color FFFFFFFF --layer-color FF202040 --out data/fonts --name title_zh
# minigame_heading and minigame_heading2: the minigames' big title and end words, and the level line
# under them: DejaVu Sans Bold at 48 and 30 pixels, a sunny face over a dark-brown outline. Their
# Chinese forms (the patch puts them in place of these) hold ASCII and the characters of
# heading_zh.txt, the headings' words only: the whole Chinese set would not fit a texture this large.
"$BAKE" --font "$DEJAVU/DejaVuSans-Bold.ttf" --size 48 --chars "$CHARS" --outline 3 \
    --face-color FFFFE27A --layer-color FF4A2F2C --out data/fonts --name minigame_heading
"$BAKE" --font "$DEJAVU/DejaVuSans-Bold.ttf" --size 30 --chars "$CHARS" --outline 2 \
    --face-color FFFFFFFF --layer-color FF4A2F2C --out data/fonts --name minigame_heading2
"$BAKE" --font "$WQY" --size 48 --chars ascii --chars-file data/fonts/heading_zh.txt --outline 3 \
    --face-color FFFFE27A --layer-color FF4A2F2C --out data/fonts --name minigame_heading_zh
"$BAKE" --font "$WQY" --size 30 --chars ascii --chars-file data/fonts/heading_zh.txt --outline 2 \
    --face-color FFFFFFFF --layer-color FF4A2F2C --out data/fonts --name minigame_heading2_zh
