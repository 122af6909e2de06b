#!/bin/sh
# Remakes the game's fonts from DejaVu (Debian package fonts-dejavu-core) with the font baker
# (tools/fontbake). Run from the repository root after a build:
#     sh data/fonts/bake-fonts.sh [path/to/fontbake]
# body: DejaVu Sans at 16 pixels, one dark face layer that labels may recolour.
# title: DejaVu Sans Bold at 28 pixels, a white face over a 2-pixel dark outline.
# Both carry Latin-1 and the punctuation the game's texts use (dashes, curly quotes, bullet,
# ellipsis, euro, trade mark, guillemets), with the font's kerning pairs.
set -e
BAKE=${1:-build/tools/fontbake/fontbake}
DEJAVU=/usr/share/fonts/truetype/dejavu
CHARS=latin1,U+2013-U+2014,U+2018-U+201A,U+201C-U+201E,U+2022,U+2026,U+2039-U+203A,U+20AC,U+2122

"$BAKE" --font "$DEJAVU/DejaVuSans.ttf" --size 16 --chars "$CHARS" --face-color FF202020 \
    --out data/fonts --name body
"$BAKE" --font "$DEJAVU/DejaVuSans-Bold.ttf" --size 28 --chars "$CHARS" --outline 2 \
    --face-color FFFFFFFF --layer-color FF202040 --out data/fonts --name title
