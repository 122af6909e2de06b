#!/usr/bin/python3
"""The game's sound effects and music, synthesised with sox from sine, pluck and noise shapes.

Writes data/sounds/sfx/*.ogg, data/sounds/music/*.ogg and the resource file
data/properties/sections_sounds.xml. Remake everything with:

    python3 tools/sound/make_sounds.py

(run from the top of the source tree; needs sox with Ogg Vorbis, see scripts/setup). The output is
the same on every run for the same sox.
"""
import os
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
DATA = os.path.join(ROOT, "data")
SFX_FOLDER = "sounds/sfx"
MUSIC_FOLDER = "sounds/music"
RATE = 22050
MUSIC_RATE = 32000
SFX_QUALITY = "2"
MUSIC_QUALITY = "1"

NOTES = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}


def freq(note):
    """Hertz of a note such as "C5", "F#4" or "Bb3"."""
    name, rest = note[0], note[1:]
    step = NOTES[name]
    if rest.startswith("#"):
        step, rest = step + 1, rest[1:]
    elif rest.startswith("b"):
        step, rest = step - 1, rest[1:]
    octave = int(rest)
    return 440.0 * 2 ** ((step + 12 * (octave - 4)) / 12.0)


class Sox:
    """Temporary sound pieces, each a wav file made by one sox call."""

    def __init__(self, folder, rate):
        self.folder = folder
        self.rate = rate
        self.count = 0

    def _name(self):
        self.count += 1
        return os.path.join(self.folder, "p%05d.wav" % self.count)

    def run(self, *args):
        subprocess.run(["sox", "-R", "-V1"] + [str(a) for a in args], check=True)

    def tone(self, note, seconds, shape="sine", volume=0.5, attack=0.005, release=None, effects=()):
        """One note (a name or Hertz) with a short attack and a fade to its end."""
        out = self._name()
        hz = freq(note) if isinstance(note, str) else note
        release = seconds * 0.8 if release is None else release
        self.run("-n", "-r", self.rate, "-c", 1, "-b", 16, out, "synth", "%.4f" % seconds, shape, "%.3f" % hz,
                 "vol", volume, "fade", "q", attack, "%.4f" % seconds, "%.4f" % release, *effects)
        return out

    def sweep(self, start, end, seconds, shape="sine", volume=0.5, effects=()):
        """A glide from one pitch to another."""
        out = self._name()
        self.run("-n", "-r", self.rate, "-c", 1, "-b", 16, out, "synth", "%.4f" % seconds, shape,
                 "%.2f-%.2f" % (start, end), "vol", volume, "fade", "q", 0.005, "%.4f" % seconds,
                 "%.4f" % (seconds * 0.6), *effects)
        return out

    def noise(self, seconds, low, high, volume=0.4, color="pinknoise", release=None, effects=()):
        """A band of noise: brushes, steps, whooshes."""
        out = self._name()
        release = seconds * 0.9 if release is None else release
        self.run("-n", "-r", self.rate, "-c", 1, "-b", 16, out, "synth", "%.4f" % seconds, color,
                 "sinc", "%d-%d" % (low, high), "vol", volume, "fade", "q", 0.003, "%.4f" % seconds,
                 "%.4f" % release, *effects)
        return out

    def silence(self, seconds):
        out = self._name()
        self.run("-n", "-r", self.rate, "-c", 1, "-b", 16, out, "trim", 0, "%.4f" % seconds)
        return out

    def chain(self, pieces):
        """The pieces one after another."""
        if len(pieces) == 1:
            return pieces[0]
        out = self._name()
        self.run(*pieces, out)
        return out

    def mix(self, pieces):
        """The pieces together, from the same start, kept at their volumes."""
        if len(pieces) == 1:
            return pieces[0]
        out = self._name()
        self.run("-m", *[x for p in pieces for x in ("-v", 1, p)], out)
        return out

    def notes(self, spec, beat, shape="pluck", volume=0.45, release_ratio=0.9):
        """A melody written as "C5:1 E5:0.5 -:0.5 ...", lengths in beats; "-" rests."""
        pieces = []
        for item in spec.split():
            name, length = item.split(":")
            seconds = float(length) * beat
            if name == "-":
                pieces.append(self.silence(seconds))
            else:
                pieces.append(self.tone(name, seconds, shape, volume, release=seconds * release_ratio))
        return self.chain(pieces)

    def chord(self, names, seconds, shape="sine", volume=0.18, effects=()):
        return self.mix([self.tone(n, seconds, shape, volume, attack=0.02, release=seconds * 0.5,
                                   effects=effects) for n in names])

    def encode(self, piece, path, quality, channels=1, effects=()):
        os.makedirs(os.path.dirname(path), exist_ok=True)
        self.run(piece, "-C", quality, "-c", channels, path, *effects)


# Every effect: its id, its section and how it is made (a function of the Sox helper).
def arpeggio(names, step=0.07, shape="pluck", volume=0.5):
    return lambda s: s.chain([s.tone(n, step, shape, volume) for n in names[:-1]] +
                             [s.tone(names[-1], step * 3, shape, volume)])


def blip(note, seconds=0.05, shape="sine", volume=0.45):
    return lambda s: s.tone(note, seconds, shape, volume, attack=0.002)


def chime(notes, seconds=0.5, volume=0.3):
    return lambda s: s.mix([s.tone(n, seconds, "sine", volume, release=seconds * 0.95) for n in notes])


def steps(low, high, gap, count=4, volume=0.9):
    """A loop of footsteps: soft thumps of filtered noise with gaps."""
    def make(s):
        pieces = []
        for i in range(count):
            pieces.append(s.noise(0.06, low, high, volume * (1.0 if i % 2 == 0 else 0.8), release=0.05))
            pieces.append(s.silence(gap))
        return s.chain(pieces)
    return make


def hum(notes, seconds, volume=0.15):
    """A gentle two-voice hum for a treatment."""
    return lambda s: s.mix([s.tone(n, seconds, "sine", volume, attack=0.03, release=seconds * 0.4,
                                   effects=("tremolo", 6, 30)) for n in notes])


def voice(start, end, seconds=0.22, volume=0.35):
    """A friendly cartoon "hm?" or "ah!": a glide in a triangle voice."""
    return lambda s: s.sweep(freq(start), freq(end), seconds, "triangle", volume, effects=("tremolo", 18, 20))


def ambience(seed_notes, seconds=8.0):
    """A quiet ward murmur: low pink noise under two far-off soft tones."""
    def make(s):
        bed = s.noise(seconds, 150, 900, 0.3, release=0.3, effects=("tremolo", 0.25, 40))
        far = s.chain([s.silence(seconds * 0.3), s.tone(seed_notes[0], 0.6, "sine", 0.12),
                       s.silence(seconds * 0.2), s.tone(seed_notes[1], 0.8, "sine", 0.1),
                       s.silence(seconds * 0.5 - 1.4)])
        return s.mix([bed, far])
    return make


def dispatch(notes):
    """The ward's call tone: a soft three-note chime, then a muffled word-like murmur."""
    def make(s):
        ding = s.chain([s.tone(n, 0.28, "sine", 0.3, release=0.27) for n in notes])
        murmur = s.chain([s.sweep(freq(a), freq(b), d, "triangle", 0.12, effects=("lowpass", 900))
                          for a, b, d in (("A3", "C4", 0.18), ("C4", "G3", 0.22), ("F3", "A3", 0.2))])
        return s.chain([ding, s.silence(0.15), murmur])
    return make


TREATMENT_HUMS = {
    "BANDAGE": lambda s: s.chain([s.noise(0.18, 2000, 6000, 0.25), s.silence(0.08), s.noise(0.18, 2000, 6000, 0.25)]),
    "MEDICINE": lambda s: s.chain([s.tone("E6", 0.06, "sine", 0.35), s.noise(0.12, 3000, 8000, 0.15),
                                   s.tone("B6", 0.12, "sine", 0.3)]),
    "CHECKUP": lambda s: s.chain([s.tone(70, 0.12, "sine", 0.6), s.silence(0.1), s.tone(70, 0.12, "sine", 0.5)]),
    "WEIGH": lambda s: s.chain([s.tone("C5", 0.08, "pluck", 0.4), s.tone("G5", 0.2, "pluck", 0.4)]),
    "XRAY": hum(["A3", "E4"], 0.9),
    "PLASTER": lambda s: s.chain([s.noise(0.25, 300, 1500, 0.3), s.noise(0.25, 300, 1500, 0.25)]),
    "BLOODPRESSURE": lambda s: s.chain([s.noise(0.1, 200, 800, 0.4), s.silence(0.08),
                                        s.noise(0.1, 200, 800, 0.4), s.silence(0.08),
                                        s.sweep(1200, 300, 0.4, "sine", 0.08, effects=("lowpass", 2000))]),
    "ULTRASOUND": hum(["G4", "D5"], 0.8, 0.12),
    "LASER": lambda s: s.sweep(1800, 2400, 0.5, "sine", 0.2, effects=("tremolo", 30, 50)),
}

EFFECTS = [
    # Shift flow.
    ("SND_SHIFT_START", "sound", arpeggio(["C5", "E5", "G5", "C6"], 0.09)),
    ("SND_SHIFT_END", "sound", arpeggio(["G5", "E5", "C5"], 0.1)),
    ("SND_SHIFT_END_V", "sound", lambda s: s.chain([arpeggio(["C5", "E5", "G5"], 0.08)(s),
                                                    chime(["C5", "E5", "G5", "C6"], 0.9)(s)])),
    ("SND_SHIFT_END_X", "sound", lambda s: s.chain([s.tone("E4", 0.2, "triangle", 0.35),
                                                    s.tone("C4", 0.45, "triangle", 0.3)])),
    ("SND_END_POINTS", "sound", blip("A6", 0.035, "sine", 0.3)),
    ("SND_CHECKPOINT", "sound", chime(["E6", "B6"], 0.35)),
    # Clicks and picks.
    ("SND_CLICK_OBJECT", "sound", blip("G5", 0.05, "pluck", 0.5)),
    ("SND_CLICK_WRONG_OBJECT", "sound", lambda s: s.chain([s.tone("D4", 0.07, "square", 0.15),
                                                          s.tone("C4", 0.12, "square", 0.15)])),
    ("SND_HIGHLIGHT", "sound", blip("C6", 0.08, "sine", 0.25)),
    ("SND_HAND_PRESENT", "sound", arpeggio(["G5", "D6"], 0.06)),
    # Hearts, cash, cure.
    ("SND_GAIN_1HEART", "sound", arpeggio(["E6", "A6"], 0.05, "sine", 0.35)),
    ("SND_GOLDEN_HEART", "sound", lambda s: s.chain([arpeggio(["A5", "C#6", "E6"], 0.05, "sine", 0.35)(s),
                                                    chime(["A6", "E7"], 0.5, 0.2)(s)])),
    ("SND_LOSE_HEART", "sound", lambda s: s.sweep(freq("A4"), freq("E4"), 0.3, "triangle", 0.3)),
    ("SND_CASH", "sound", lambda s: s.chain([s.noise(0.05, 3000, 9000, 0.3), chime(["B6", "E7"], 0.4, 0.25)(s)])),
    ("SND_CURE", "sound", arpeggio(["C5", "G5", "C6", "E6"], 0.06, "sine", 0.35)),
    # Patients.
    ("SND_NEW_PATIENT", "sound", chime(["G5", "C6"], 0.45)),
    ("SND_TREATMENT_BALLOON", "sound", lambda s: s.sweep(400, 900, 0.12, "sine", 0.3)),
    ("SND_BABY_CRY1", "sound", voice("A5", "E5", 0.5, 0.25)),
    ("SND_BABY_CRY2", "sound", voice("B5", "F#5", 0.45, 0.25)),
    ("SND_SEL_ADULT1", "sound", voice("C4", "E4")),
    ("SND_SEL_ADULT2", "sound", voice("E4", "C4")),
    ("SND_SEL_CHILD1", "sound", voice("C5", "G5")),
    ("SND_SEL_CHILD2", "sound", voice("G5", "D5")),
    ("SND_HAPPY1", "sound", voice("E4", "A4", 0.25)),
    ("SND_HAPPY2", "sound", voice("G4", "C5", 0.25)),
    ("SND_HAPPY3", "sound", voice("C5", "E5", 0.2)),
    ("SND_WALK_SLIPPERS", "sound", steps(300, 2500, 0.22)),
    ("SND_WALK_SHOES", "sound", steps(150, 1200, 0.2)),
    # The ward around.
    ("SND_DISPATCH1", "sound", dispatch(["C5", "E5", "G5"])),
    ("SND_DISPATCH2", "sound", dispatch(["G5", "E5", "C5"])),
    ("SND_DISPATCH3", "sound", dispatch(["E5", "G5", "C6"])),
    ("SND_HOSPITAL_LOOP1", "sound", ambience(["C5", "G4"])),
    ("SND_HOSPITAL_LOOP2", "sound", ambience(["E5", "A4"])),
    ("SND_HOSPITAL_LOOP3", "sound", ambience(["D5", "F4"])),
    # Shell: hints, shop, unlocks, trophies.
    ("SND_HINT_POP", "sound", lambda s: s.sweep(500, 1300, 0.09, "sine", 0.35)),
    ("SND_UPGRADE_BOUGHT", "sound", lambda s: s.chain([s.noise(0.04, 3000, 9000, 0.25),
                                                      arpeggio(["E5", "G#5", "B5", "E6"], 0.06)(s)])),
    ("SND_UNLOCK", "sound", lambda s: s.chain([arpeggio(["D5", "F#5", "A5"], 0.07)(s),
                                              chime(["D6", "A6"], 0.6, 0.2)(s)])),
    ("SND_TROPHY", "sound", lambda s: s.chain([arpeggio(["C5", "E5", "G5", "C6", "E6"], 0.07)(s),
                                              chime(["C6", "G6", "C7"], 1.0, 0.18)(s)])),
    # Minigames.
    ("SND_MINIGAME_START", "sound", arpeggio(["G4", "C5", "E5"], 0.07)),
    ("SND_MINIGAME_CORRECT", "sound", blip("E6", 0.09, "pluck", 0.45)),
    ("SND_MINIGAME_INCORRECT", "sound", lambda s: s.tone("A3", 0.18, "square", 0.12)),
    ("SND_MINIGAME_SUCCESSFUL", "sound", arpeggio(["C5", "E5", "G5", "C6"], 0.08, "sine", 0.35)),
    ("SND_MINIGAME_UNSUCCESSFUL", "sound", lambda s: s.chain([s.tone("G4", 0.18, "triangle", 0.3),
                                                             s.tone("D4", 0.35, "triangle", 0.28)])),
    ("SND_LASER_LOOP", "sound", lambda s: s.tone(1500, 1.0, "sine", 0.15, attack=0.01, release=0.01,
                                                 effects=("tremolo", 25, 60))),
    ("SND_FETUS_HEARTBEAT", "sound", lambda s: s.chain([s.tone(60, 0.1, "sine", 0.7, release=0.08),
                                                       s.silence(0.12), s.tone(55, 0.12, "sine", 0.6,
                                                                                release=0.1),
                                                       s.silence(0.46)])),
    ("SND_NEEDLE_TWITCH", "sound", blip("B6", 0.03, "square", 0.1)),
    ("SND_PICK_UP_BANDAID", "sound", lambda s: s.noise(0.08, 2500, 7000, 0.3)),
    ("SND_PLACE_BANDAID", "sound", lambda s: s.chain([s.noise(0.05, 800, 3000, 0.3), blip("E5", 0.05)(s)])),
    ("SND_PICK_UP_BONE", "sound", blip("C4", 0.07, "pluck", 0.5)),
    ("SND_PLACE_BONE", "sound", lambda s: s.chain([s.noise(0.04, 200, 1200, 0.4), blip("G3", 0.08, "pluck", 0.5)(s)])),
    ("SND_PRESSURE_RELEASE", "sound", lambda s: s.noise(0.5, 1500, 6000, 0.2, color="whitenoise")),
    ("SND_PUMP_PRESSED", "sound", lambda s: s.noise(0.12, 200, 900, 0.45)),
    ("SND_SIDE_TOUCHED", "sound", blip("F4", 0.06, "triangle", 0.35)),
    ("SND_YOGA_POSITION", "sound", chime(["F5", "C6"], 0.4)),
    # The dialogs and widgets of the shell (section "default").
    ("SOUND_DIALOG_SHOW", "default", lambda s: s.sweep(350, 700, 0.12, "sine", 0.25)),
    ("SOUND_DIALOG_HIDE", "default", lambda s: s.sweep(700, 350, 0.12, "sine", 0.2)),
    ("SOUND_TICK", "default", blip("D6", 0.025, "sine", 0.3)),
] + [("SOUND_SLIDER_%d" % level, "default", blip(note, 0.06, "pluck", 0.4))
     for level, note in enumerate(["C5", "D5", "E5", "G5", "A5"], start=1)] + [
    ("SND_WORK_%s" % name, "sound", make) for name, make in TREATMENT_HUMS.items()]


def music_loop(s, bars, chords, melody_spec, bass_spec, beat, bright=True):
    """A loop of whole bars: a plucked melody over a soft pad and a round bass, with a light brush
    on the off-beats. Everything ends inside its bar, so the loop joins without a seam."""
    bar = 4 * beat
    pad = s.chain([s.chord(chords[i % len(chords)], bar, volume=0.07) for i in range(bars)])
    melody = s.notes(melody_spec, beat, "pluck", 0.32 if bright else 0.26)
    bass = s.notes(bass_spec, beat, "sine", 0.32, release_ratio=0.7)
    brush = s.chain([p for _ in range(bars * 4)
                     for p in (s.silence(beat / 2), s.noise(beat / 2, 4000, 9000, 0.05, release=beat / 3))])
    return s.mix([pad, melody, bass, brush])


def menu_music(s):
    beat = 0.5  # 120 beats a minute; 12 bars = 24 s
    chords = [["C4", "E4", "G4"], ["A3", "C4", "E4"], ["F3", "A3", "C4"], ["G3", "B3", "D4"]]
    melody = ("E5:1 G5:0.5 E5:0.5 C5:1 D5:1  E5:1 C5:1 A4:2  F5:1 E5:0.5 D5:0.5 C5:1 A4:1  B4:1 D5:1 G5:2 "
              "E5:0.5 F5:0.5 G5:1 C6:1 G5:1  A5:1 G5:0.5 E5:0.5 C5:2  A4:1 C5:1 F5:1 E5:1  D5:1 B4:1 G4:2 "
              "C5:0.5 E5:0.5 G5:0.5 E5:0.5 C5:1 G4:1  A4:0.5 C5:0.5 E5:1 A5:2  F5:1 D5:1 C5:1 A4:1  "
              "G4:1 B4:1 D5:1 -:1")
    bass = " ".join("%s:1 %s:1 %s:1 %s:1" % (r, f, r, f)
                    for r, f in [("C3", "G2"), ("A2", "E2"), ("F2", "C3"), ("G2", "D3")] * 3)
    return music_loop(s, 12, chords, melody, bass, beat)


def ward_music(s):
    beat = 0.46  # about 130 beats a minute; 14 bars = 25.8 s
    chords = [["F3", "A3", "C4"], ["D3", "F3", "A3"], ["Bb2", "D3", "F3"], ["C3", "E3", "G3"]]
    motif = ["A4:0.5 C5:0.5 F5:1 C5:0.5 A4:0.5 C5:1", "D5:0.5 F5:0.5 A5:1 F5:0.5 D5:0.5 F5:1",
             "Bb4:0.5 D5:0.5 F5:0.5 D5:0.5 Bb4:1 -:1", "C5:0.5 E5:0.5 G5:1 E5:1 C5:1"]
    answer = ["F5:1 E5:0.5 F5:0.5 A5:1 -:1", "F5:0.5 E5:0.5 D5:1 A4:1 -:1",
              "D5:1 C5:0.5 D5:0.5 F5:1 D5:1", "E5:1 G5:1 C5:1 -:1"]
    bars = motif + answer + motif + ["F5:1 A5:1 C6:1 A5:1", "G5:1 E5:1 C5:1 -:1"]
    bass = " ".join("%s:0.5 %s:0.5 %s:0.5 %s:0.5 %s:0.5 %s:0.5 %s:0.5 %s:0.5" % ((r, r, f, r) * 2)
                    for r, f in ([("F2", "C3"), ("D2", "A2"), ("Bb1", "F2"), ("C2", "G2")] * 4)[:14])
    return music_loop(s, 14, chords, " ".join(bars), bass, beat, bright=False)


MUSIC = [
    ("MUSIC_MENU", "menu", menu_music),
    ("MUSIC_GAME", "ward", ward_music),
]


def sections_xml():
    lines = ['<?xml version="1.0" encoding="utf-8" ?>',
             "<!-- Resource sections of the game's sounds and music, made by tools/sound/make_sounds.py:",
             '     effects by id in "sound" (and the shell\'s dialog and widget sounds in "default"), music',
             '     tracks in "music", which the level looks up as MUSIC_ followed by its music name. -->',
             "<root>", '  <Vector id="Sections">']
    for section in ("sound", "default"):
        lines.append('    <Section name="%s">' % section)
        for sound_id, where, _ in EFFECTS:
            if where == section:
                lines.append('      <Sound id="%s" file="%s/%s.ogg"/>' % (sound_id, SFX_FOLDER, sound_id.lower()))
        lines.append("    </Section>")
    lines.append('    <Section name="music">')
    for music_id, file_name, _ in MUSIC:
        lines.append('      <Stream id="%s" file="%s/%s.ogg"/>' % (music_id, MUSIC_FOLDER, file_name))
    lines += ["    </Section>", "  </Vector>", "</root>", ""]
    return "\n".join(lines)


# Every effect is brought to one loudness; the loops that play under the game stay quieter.
EFFECT_PEAK_DB = -4
QUIET_PEAK_DB = {"SND_HOSPITAL_LOOP1": -14, "SND_HOSPITAL_LOOP2": -14, "SND_HOSPITAL_LOOP3": -14,
                 "SND_WALK_SLIPPERS": -10, "SND_WALK_SHOES": -10, "SND_LASER_LOOP": -10,
                 "SND_END_POINTS": -8, "SOUND_TICK": -8, "SND_NEEDLE_TWITCH": -8}


def main():
    if not shutil.which("sox"):
        sys.exit("make_sounds: sox is missing (scripts/setup installs it)")
    for folder in (SFX_FOLDER, MUSIC_FOLDER):
        path = os.path.join(DATA, folder)
        shutil.rmtree(path, ignore_errors=True)
        os.makedirs(path)
    with tempfile.TemporaryDirectory() as work:
        s = Sox(work, RATE)
        for sound_id, _, make in EFFECTS:
            peak = QUIET_PEAK_DB.get(sound_id, EFFECT_PEAK_DB)
            s.encode(make(s), os.path.join(DATA, SFX_FOLDER, sound_id.lower() + ".ogg"), SFX_QUALITY,
                     effects=("gain", "-n", peak))
        m = Sox(work, MUSIC_RATE)
        for _, file_name, make in MUSIC:
            m.encode(make(m), os.path.join(DATA, MUSIC_FOLDER, file_name + ".ogg"), MUSIC_QUALITY, channels=2,
                     effects=("norm", -3))
    with open(os.path.join(DATA, "properties", "sections_sounds.xml"), "w", encoding="utf-8") as out:
        out.write(sections_xml())


if __name__ == "__main__":
    main()
