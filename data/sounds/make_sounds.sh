#!/bin/sh
# Remakes the game's sounds from nothing but sox's synthesiser. Run from this folder: sh make_sounds.sh
set -e
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A short click: a 2 kHz blip with a fast decay, 40 ms.
sox -n -r 22050 -b 16 -c 1 click.wav synth 0.04 sine 2000 fade q 0.002 0.04 0.035 vol 0.6

# A jingle: C5, E5, G5 and a longer C6, plucked (0.9 s).
for note in C5:0.15 E5:0.15 G5:0.15 C6:0.45; do
    sox -n -r 44100 -c 1 "$work/j-${note%%:*}.wav" synth "${note#*:}" pluck "${note%%:*}" vol 0.7
done
sox "$work/j-C5.wav" "$work/j-E5.wav" "$work/j-G5.wav" "$work/j-C6.wav" -C 2 jingle.ogg fade q 0 0.9 0.3

# A music loop of four bars (4 s): a soft pad moving C - Am - F - G, with a gentle tremolo.
bar=0
for chord in "C4 E4 G4" "A3 C4 E4" "F3 A3 C4" "G3 B3 D4"; do
    set -- $chord
    sox -n -r 44100 -c 2 "$work/m-$bar.wav" synth 1 sine "$1" sine "$2" sine "$3" tremolo 4 40 vol 0.3 fade q 0.02 1 0.02
    bar=$((bar + 1))
done
sox "$work/m-0.wav" "$work/m-1.wav" "$work/m-2.wav" "$work/m-3.wav" -C 0 music_loop.ogg
