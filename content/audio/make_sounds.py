#!/usr/bin/python3
"""Composes the game's music and sound effects as MIDI and renders them.

Every sound starts as a MIDI file written here with mido (the sources, kept
in content/audio/midi/), is played by FluidSynth through the General MIDI
sound font FluidR3_GM, trimmed and levelled, and encoded to Ogg Vorbis with
oggenc. The composition is seeded, so a run writes the same notes every time.

    content/audio/make_sounds.py          # compose and render all
    content/audio/make_sounds.py --midi   # only write the MIDI sources

Needs python3-mido, fluidsynth, fluid-soundfont-gm and vorbis-tools
(scripts/setup.sh installs them).
"""

import argparse
import array
import random
import subprocess
import sys
import tempfile
import wave
from pathlib import Path

import mido

HERE = Path(__file__).resolve().parent
MIDI = HERE / "midi"
FONT = Path("/usr/share/sounds/sf2/FluidR3_GM.sf2")
RATE = 44100
TPB = 480  # ticks per beat
DRUMS = 9  # General MIDI's percussion channel

# General MIDI programs used below.
NYLON, HARP, PIZZ, STRINGS, SLOW_STRINGS, CHOIR = 24, 46, 45, 48, 49, 52
TRUMPET, TROMBONE, TUBA, BRASS, FRENCH_HORN = 56, 57, 58, 61, 60
FLUTE, OBOE, CLARINET, CELESTA, GLOCK, MUSIC_BOX = 73, 68, 71, 8, 9, 10
VIBES, MARIMBA, TIMPANI, TAIKO, CONTRABASS, FINGER_BASS = 11, 12, 47, 116, 43, 33
CRYSTAL, SWEEP_PAD, REVERSE_CYMBAL, GUNSHOT, WOODBLOCK = 98, 95, 119, 127, 115

# General MIDI percussion keys.
KICK, SNARE, CLAP, LOW_TOM, MID_TOM, HIGH_TOM = 36, 38, 39, 41, 45, 48
CLOSED_HAT, OPEN_HAT, CRASH, RIDE, CHINA, TAMBOURINE = 42, 46, 49, 51, 52, 54
HI_WOOD, LOW_WOOD, CLAVES, TRIANGLE, BASS_DRUM = 76, 77, 75, 81, 35

NAMES = {"C": 0, "C#": 1, "Db": 1, "D": 2, "D#": 3, "Eb": 3, "E": 4, "F": 5, "F#": 6,
         "Gb": 6, "G": 7, "G#": 8, "Ab": 8, "A": 9, "A#": 10, "Bb": 10, "B": 11}


def key(name):
    """MIDI key of a note such as "C4" or "F#3" (C4 = 60)."""
    return 12 * (int(name[-1]) + 1) + NAMES[name[:-1]]


class Song:
    """Notes on channels, in beats, turned into one MIDI file."""

    def __init__(self, bpm):
        self.bpm = bpm
        self.events = []  # (tick, order, channel, message)
        self.programs = {}
        self.length = 0.0

    def channel(self, channel, program, volume=100, pan=64, reverb=40):
        self.programs[channel] = (program, volume, pan, reverb)

    def note(self, channel, at, length, pitch, velocity=90):
        start = round(at * TPB)
        end = max(start + 1, round((at + length) * TPB))
        pitch = key(pitch) if isinstance(pitch, str) else pitch
        self.events.append((start, 1, channel, mido.Message(
            "note_on", channel=channel, note=pitch, velocity=max(1, min(127, velocity)))))
        self.events.append((end, 0, channel, mido.Message(
            "note_off", channel=channel, note=pitch, velocity=0)))
        self.length = max(self.length, at + length)

    def chord(self, channel, at, length, pitches, velocity=80):
        for pitch in pitches:
            self.note(channel, at, length, pitch, velocity)

    def bend(self, channel, at, amount):
        """Pitch bend from -1 to 1 (two semitones at the ends)."""
        self.events.append((round(at * TPB), 1, channel, mido.Message(
            "pitchwheel", channel=channel, pitch=int(max(-1, min(1, amount)) * 8191))))

    def write(self, path, end_beats=None):
        track = mido.MidiTrack()
        track.append(mido.MetaMessage("set_tempo", tempo=mido.bpm2tempo(self.bpm), time=0))
        for channel, (program, volume, pan, reverb) in sorted(self.programs.items()):
            if channel != DRUMS:
                track.append(mido.Message("program_change", channel=channel, program=program))
            track.append(mido.Message("control_change", channel=channel, control=7, value=volume))
            track.append(mido.Message("control_change", channel=channel, control=10, value=pan))
            track.append(mido.Message("control_change", channel=channel, control=91, value=reverb))
        now = 0
        for tick, _, _, message in sorted(self.events, key=lambda e: (e[0], e[1], e[2])):
            track.append(message.copy(time=tick - now))
            now = tick
        end = round((end_beats if end_beats is not None else self.length) * TPB)
        track.append(mido.MetaMessage("end_of_track", time=max(0, end - now)))
        song = mido.MidiFile(ticks_per_beat=TPB)
        song.tracks.append(track)
        path.parent.mkdir(parents=True, exist_ok=True)
        song.save(str(path))

    def seconds(self, beats):
        return beats * 60.0 / self.bpm


# ------------------------------------------------------------------ music

MINOR = [0, 2, 3, 5, 7, 8, 10]
MAJOR = [0, 2, 4, 5, 7, 9, 11]


def scale_keys(root, steps, low, high):
    return [k for k in range(low, high + 1) if (k - root) % 12 in steps]


def melody(rng, chord_tones, scale, bars, beats_per_bar, start, song, channel, velocity,
           motif=None):
    """A phrase that leans on the chord's tones; a motif (rhythm) repeats between bars."""
    rhythms = [[1, 1, 1, 1], [1.5, 0.5, 1, 1], [0.5, 0.5, 1, 2], [2, 1, 1], [1, 0.5, 0.5, 2],
               [0.75, 0.25, 1, 0.5, 0.5, 1]]
    motif = motif or rng.choice(rhythms)
    last = None
    for bar in range(bars):
        tones = chord_tones[bar % len(chord_tones)]
        rhythm = motif if bar % 2 == 0 else rng.choice(rhythms)
        at = start + bar * beats_per_bar
        for i, length in enumerate(rhythm):
            if at >= start + (bar + 1) * beats_per_bar - 1e-6:
                break
            pool = [k for k in scale if (k % 12) in tones] if i == 0 else scale
            if last is None:
                pitch = rng.choice(pool)
            else:
                near = [k for k in pool if abs(k - last) <= 5] or pool
                pitch = rng.choice(near)
            # A rest now and then lets the phrase breathe.
            if i > 0 and rng.random() < 0.12:
                at += length
                continue
            song.note(channel, at, length * 0.9, pitch, velocity + rng.randint(-8, 8))
            last = pitch
            at += length
    return motif


def tones_of(root, quality):
    third = 3 if quality == "m" else 4
    return {root % 12, (root + third) % 12, (root + 7) % 12}


def battle_theme():
    """D minor at 138 beats a minute: strings and brass over drums, 40 bars (about 70 s)."""
    rng = random.Random(32)
    song = Song(138)
    lead, pad, bass, low_brass, timp, pluck = 0, 1, 2, 3, 4, 5
    song.channel(lead, BRASS, 96, 70, 50)
    song.channel(pad, STRINGS, 78, 50, 60)
    song.channel(bass, CONTRABASS, 100, 64, 20)
    song.channel(low_brass, FRENCH_HORN, 80, 40, 50)
    song.channel(timp, TIMPANI, 96, 64, 40)
    song.channel(pluck, PIZZ, 70, 84, 40)
    song.channel(DRUMS, 0, 96, 64, 30)
    # Sections of eight bars: A, B, A', C (a bridge), A''.
    a = [("D", "m"), ("Bb", "M"), ("F", "M"), ("C", "M")]
    b = [("G", "m"), ("D", "m"), ("Bb", "M"), ("A", "M")]
    c = [("Bb", "M"), ("C", "M"), ("A", "m"), ("D", "m")]
    sections = [a, b, a, c, a]
    scale = scale_keys(key("D4"), MINOR, key("A4"), key("F5") + 7)
    bar_beats = 4
    bar = 0
    motif = None
    for number, section in enumerate(sections):
        progression = [(key(root + "3"), q) for root, q in section] * 2
        tones = [tones_of(r, q) for r, q in progression]
        start = bar * bar_beats
        if number != 3:
            motif = melody(rng, tones, scale, 8, bar_beats, start, song, lead, 92,
                           motif if number else None)
        else:
            # The bridge hands the tune to the horns, an octave down.
            melody(rng, tones, [k - 12 for k in scale], 8, bar_beats, start, song, low_brass, 88)
        for i, (root, quality) in enumerate(progression):
            at = (bar + i) * bar_beats
            third = 3 if quality == "m" else 4
            song.chord(pad, at, bar_beats, [root + 12, root + 12 + third, root + 19], 70)
            for beat in range(4):  # driving eighths in the bass
                song.note(bass, at + beat, 0.45, root - 12, 96)
                song.note(bass, at + beat + 0.5, 0.45, root - 12 + (12 if beat % 2 else 0), 80)
            for e in range(8):
                song.note(pluck, at + e * 0.5, 0.3, root + 12 + [0, 7, third, 7][e % 4] + 12, 60)
            if i % 2 == 0:
                song.note(timp, at, 0.9, root - 12 if root - 12 >= 40 else root, 100)
            for beat in range(4):
                song.note(DRUMS, at + beat, 0.2, KICK if beat % 2 == 0 else SNARE,
                          110 if beat % 2 == 0 else 96)
                song.note(DRUMS, at + beat + 0.5, 0.1, CLOSED_HAT, 60)
                song.note(DRUMS, at + beat, 0.1, CLOSED_HAT, 74)
            if i % 8 == 7:  # a fill into the next phrase
                for s, tom in enumerate([HIGH_TOM, HIGH_TOM, MID_TOM, LOW_TOM]):
                    song.note(DRUMS, at + 3 + s * 0.25, 0.2, tom, 100)
            if i == 0:
                song.note(DRUMS, at, 1, CRASH, 100)
        bar += len(progression)
    return song, bar * bar_beats


def menu_theme():
    """F major at 92 beats a minute: guitar, harp and flute, 28 bars (about 73 s)."""
    rng = random.Random(7)
    song = Song(92)
    lead, guitar, harp, bass, pad = 0, 1, 2, 3, 4
    song.channel(lead, FLUTE, 90, 70, 60)
    song.channel(guitar, NYLON, 92, 50, 50)
    song.channel(harp, HARP, 70, 84, 60)
    song.channel(bass, FINGER_BASS, 84, 64, 30)
    song.channel(pad, SLOW_STRINGS, 60, 64, 70)
    song.channel(DRUMS, 0, 60, 64, 40)
    a = [("F", "M"), ("D", "m"), ("Bb", "M"), ("C", "M")]
    b = [("Bb", "M"), ("F", "M"), ("G", "m"), ("C", "M")]
    c = [("D", "m"), ("A", "m"), ("Bb", "M"), ("C", "M")]
    sections = [a, a, b, c, a, b, a]
    scale = scale_keys(key("F4"), MAJOR, key("C5"), key("A5") + 3)
    bar_beats = 4
    bar = 0
    motif = None
    for number, section in enumerate(sections):
        tones = [tones_of(key(r + "3"), q) for r, q in section]
        start = bar * bar_beats
        if number % 3 == 1:
            # Every third phrase the harp carries the tune and the flute rests.
            melody(rng, tones, [k - 12 for k in scale], 4, bar_beats, start, song, harp, 84)
        else:
            motif = melody(rng, tones, scale, 4, bar_beats, start, song, lead, 84, motif)
        for i, (root_name, quality) in enumerate(section):
            root = key(root_name + "3")
            at = (bar + i) * bar_beats
            third = 3 if quality == "m" else 4
            pattern = [root, root + 7, root + 12 + third, root + 12, root + 19, root + 12 + third,
                       root + 7, root + 12]
            for e, pitch in enumerate(pattern):  # a picked guitar
                song.note(guitar, at + e * 0.5, 0.9, pitch, 74 if e % 2 == 0 else 62)
            song.note(bass, at, 1.8, root - 12, 88)
            song.note(bass, at + 2, 1.8, root - 12 + 7, 76)
            song.chord(pad, at, bar_beats, [root + 12, root + 12 + third, root + 19], 50)
            for beat in range(4):
                song.note(DRUMS, at + beat + 0.5, 0.1, TAMBOURINE, 40)
            song.note(DRUMS, at, 0.2, BASS_DRUM, 60)
            song.note(DRUMS, at + 2, 0.2, LOW_WOOD, 50)
        bar += len(section)
    return song, bar * bar_beats


# ------------------------------------------------------------------ effects

def effect(bpm=120):
    return Song(bpm)


def fx_tap():
    s = effect()
    s.channel(DRUMS, 0, 100, 64, 10)
    s.note(DRUMS, 0, 0.1, HI_WOOD, 90)
    return s


def fx_refused():
    s = effect()
    s.channel(0, CLARINET, 110, 64, 10)
    s.note(0, 0, 0.22, "A3", 100)
    s.note(0, 0.28, 0.4, "Eb3", 100)
    return s


def fx_spawn_light():
    s = effect(140)
    s.channel(0, TRUMPET, 110, 64, 30)
    s.channel(DRUMS, 0, 110, 64, 20)
    s.note(0, 0, 0.25, "G4", 100)
    s.note(0, 0.25, 0.5, "C5", 110)
    s.note(DRUMS, 0, 0.2, SNARE, 100)
    return s


def fx_spawn_ranged():
    s = effect(140)
    s.channel(0, PIZZ, 120, 64, 30)
    s.channel(DRUMS, 0, 100, 64, 20)
    for i, n in enumerate(["E5", "G5", "B5"]):
        s.note(0, i * 0.2, 0.3, n, 110)
    s.note(DRUMS, 0, 0.2, CLAVES, 90)
    return s


def fx_spawn_heavy():
    s = effect(120)
    s.channel(0, TUBA, 120, 64, 30)
    s.channel(1, TIMPANI, 120, 64, 30)
    s.note(0, 0, 0.7, "C2", 115)
    s.note(0, 0, 0.7, "G2", 100)
    s.note(1, 0, 0.8, "C2", 120)
    return s


def fx_hit():
    s = effect()
    s.channel(DRUMS, 0, 120, 64, 10)
    s.note(DRUMS, 0, 0.2, LOW_TOM, 120)
    s.note(DRUMS, 0, 0.2, SNARE, 90)
    return s


def fx_shot():
    s = effect()
    s.channel(0, GUNSHOT, 90, 64, 10)
    s.channel(DRUMS, 0, 100, 64, 10)
    s.note(0, 0, 0.2, "C5", 70)
    s.note(DRUMS, 0, 0.1, CLAP, 70)
    return s


def fx_coin():
    s = effect(150)
    s.channel(0, CELESTA, 120, 64, 40)
    s.note(0, 0, 0.2, "B5", 110)
    s.note(0, 0.2, 0.8, "E6", 115)
    return s


def fx_upgrade():
    s = effect(160)
    s.channel(0, VIBES, 120, 64, 50)
    for i, n in enumerate(["C5", "E5", "G5", "C6"]):
        s.note(0, i * 0.25, 0.9 if i == 3 else 0.3, n, 105)
    return s


def fx_unlock():
    s = effect(120)
    s.channel(0, HARP, 120, 64, 60)
    s.channel(1, BRASS, 100, 64, 50)
    for i, n in enumerate(["C4", "E4", "G4", "C5", "E5", "G5", "C6"]):
        s.note(0, i * 0.08, 1.2, n, 100)
    s.chord(1, 0.6, 1.0, ["C4", "E4", "G4", "C5"], 100)
    return s


def fx_booster():
    s = effect(150)
    s.channel(0, BRASS, 120, 64, 40)
    s.channel(DRUMS, 0, 110, 64, 30)
    for i, n in enumerate(["G4", "C5", "E5"]):
        s.note(0, i * 0.2, 0.2, n, 110)
    s.chord(0, 0.6, 1.0, ["G4", "C5", "E5", "G5"], 115)
    s.note(DRUMS, 0.6, 1, CRASH, 100)
    return s


def fx_meteor():
    s = effect(120)
    s.channel(0, REVERSE_CYMBAL, 100, 64, 40)
    s.channel(1, GUNSHOT, 127, 64, 50)
    s.channel(2, TIMPANI, 127, 64, 50)
    s.channel(DRUMS, 0, 127, 64, 50)
    s.note(0, 0, 1.0, "C4", 90)
    s.note(1, 1.0, 1.0, "C2", 127)
    s.note(2, 1.0, 1.5, "D2", 127)
    s.note(DRUMS, 1.0, 1.5, BASS_DRUM, 127)
    s.note(DRUMS, 1.0, 1.5, CRASH, 120)
    s.note(DRUMS, 1.0, 1.5, CHINA, 110)
    return s


def fx_freeze():
    s = effect(140)
    s.channel(0, CELESTA, 110, 64, 90)
    s.channel(1, CRYSTAL, 100, 64, 90)
    for i, n in enumerate(["E7", "B6", "G6", "E6", "B5", "G5", "E5"]):
        s.note(0, i * 0.12, 0.6, n, 100)
    s.chord(1, 0, 2.0, ["E5", "B5", "E6"], 90)
    return s


def fx_boss():
    s = effect(80)
    s.channel(0, TROMBONE, 120, 64, 50)
    s.channel(1, TUBA, 120, 64, 50)
    s.channel(2, TIMPANI, 127, 64, 50)
    s.channel(DRUMS, 0, 120, 64, 50)
    s.chord(0, 0, 1.8, ["D3", "F3", "Ab3"], 120)
    s.note(1, 0, 1.8, "D2", 120)
    for i in range(4):
        s.note(2, i * 0.25, 0.25, "D2", 90 + i * 10)
    s.note(DRUMS, 1.0, 1.2, CHINA, 120)
    s.note(DRUMS, 1.0, 0.5, BASS_DRUM, 127)
    return s


def fx_evolution():
    s = effect(100)
    s.channel(0, CHOIR, 120, 64, 80)
    s.channel(1, STRINGS, 110, 64, 80)
    s.channel(DRUMS, 0, 110, 64, 60)
    s.chord(0, 0, 1.0, ["C4", "G4", "C5"], 90)
    s.chord(0, 1.0, 2.0, ["F4", "A4", "C5", "F5"], 110)
    s.chord(1, 0, 3.0, ["C3", "C4", "E4", "G4"], 100)
    s.note(DRUMS, 1.0, 2, CRASH, 110)
    return s


def fx_chest():
    s = effect(140)
    s.channel(0, MUSIC_BOX, 120, 64, 70)
    s.channel(DRUMS, 0, 110, 64, 40)
    s.note(DRUMS, 0, 0.2, LOW_WOOD, 110)
    s.note(DRUMS, 0.3, 1.2, TRIANGLE, 100)
    for i, n in enumerate(["G5", "C6", "E6", "G6", "C7"]):
        s.note(0, 0.3 + i * 0.12, 0.8, n, 105)
    return s


def fx_victory():
    s = effect(132)
    s.channel(0, TRUMPET, 120, 64, 50)
    s.channel(1, BRASS, 110, 64, 50)
    s.channel(2, TIMPANI, 120, 64, 50)
    s.channel(DRUMS, 0, 110, 64, 50)
    for i, n in enumerate(["C5", "C5", "C5", "G5"]):
        s.note(0, [0, 0.33, 0.66, 1.0][i], 0.3 if i < 3 else 0.9, n, 115)
    s.note(0, 2.0, 2.0, "C6", 120)
    s.chord(1, 2.0, 2.0, ["C4", "E4", "G4", "C5"], 110)
    s.note(2, 2.0, 0.5, "C2", 120)
    s.note(2, 2.5, 1.0, "G2", 110)
    s.note(DRUMS, 2.0, 2, CRASH, 115)
    return s


def fx_defeat():
    s = effect(72)
    s.channel(0, TROMBONE, 120, 64, 60)
    s.channel(1, SLOW_STRINGS, 100, 64, 70)
    for i, n in enumerate(["G3", "F#3", "F3", "E3"]):
        s.note(0, i * 0.6, 1.4 if i == 3 else 0.55, n, 105)
    s.chord(1, 0, 3.2, ["C3", "Eb3", "G3"], 80)
    return s


EFFECTS = {
    "tap": fx_tap, "refused": fx_refused,
    "spawn_light": fx_spawn_light, "spawn_ranged": fx_spawn_ranged, "spawn_heavy": fx_spawn_heavy,
    "hit": fx_hit, "shot": fx_shot, "coin": fx_coin, "upgrade": fx_upgrade, "unlock": fx_unlock,
    "booster": fx_booster, "meteor": fx_meteor, "freeze": fx_freeze, "boss": fx_boss,
    "evolution": fx_evolution, "chest": fx_chest, "victory": fx_victory, "defeat": fx_defeat,
}


# ------------------------------------------------------------------ rendering

def render(mid, wav):
    subprocess.run(["fluidsynth", "-ni", "-q", "-g", "0.6", "-r", str(RATE), "-F", str(wav),
                    str(FONT), str(mid)], check=True, stdout=subprocess.DEVNULL)


def read_wav(path):
    with wave.open(str(path), "rb") as f:
        channels = f.getnchannels()
        samples = array.array("h", f.readframes(f.getnframes()))
    return channels, samples


def write_wav(path, channels, samples):
    with wave.open(str(path), "wb") as f:
        f.setnchannels(channels)
        f.setsampwidth(2)
        f.setframerate(RATE)
        f.writeframes(samples.tobytes())


def level(samples, peak):
    top = max(1, max(abs(s) for s in samples))
    scale = peak * 32767 / top
    return array.array("h", (int(max(-32767, min(32767, s * scale))) for s in samples))


def finish_effect(channels, samples, peak):
    """Drops the silent tail and fades the last 20 ms, so nothing clicks."""
    floor = 60
    end = len(samples)
    while end > 0 and abs(samples[end - 1]) < floor:
        end -= 1
    end = min(len(samples), end + channels * RATE // 100)
    end -= end % channels
    samples = level(samples[:end], peak)
    fade = min(end // channels, RATE // 50)
    for i in range(fade):
        gain = i / fade
        for c in range(channels):
            index = end - (i + 1) * channels + c
            samples[index] = int(samples[index] * gain)
    return samples


def finish_loop(channels, samples, seconds, peak):
    """Exactly the loop's length: cut or padded, so the repeat lands on the beat."""
    frames = round(seconds * RATE)
    samples = samples[:frames * channels]
    samples.extend([0] * (frames * channels - len(samples)))
    return level(samples, peak)


def encode(wav, ogg, mono):
    command = ["oggenc", "-Q", "-q", "3", "--serial", "32", "-o", str(ogg)]
    if mono:
        command.append("--downmix")
    subprocess.run(command + [str(wav)], check=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--midi", action="store_true", help="only write the MIDI sources")
    args = parser.parse_args()

    jobs = []  # (name, song, end beats or None, is music)
    for name, make in EFFECTS.items():
        jobs.append((name, make(), None, False))
    for name, make in (("music_battle", battle_theme), ("music_menu", menu_theme)):
        song, beats = make()
        jobs.append((name, song, beats, True))

    for name, song, beats, _ in jobs:
        # Effects get a second of tail so the sound font's release is heard.
        song.write(MIDI / f"{name}.mid", beats if beats is not None else song.length + 2)
    if args.midi:
        return
    if not FONT.exists():
        sys.exit(f"{FONT} is missing: install fluid-soundfont-gm (scripts/setup.sh)")
    with tempfile.TemporaryDirectory() as work:
        for name, song, beats, music in jobs:
            raw = Path(work) / f"{name}.raw.wav"
            render(MIDI / f"{name}.mid", raw)
            channels, samples = read_wav(raw)
            if music:
                samples = finish_loop(channels, samples, song.seconds(beats), 0.8)
            else:
                samples = finish_effect(channels, samples, 0.9)
            done = Path(work) / f"{name}.wav"
            write_wav(done, channels, samples)
            encode(done, HERE / f"{name}.ogg", mono=not music)
            print(f"{name}.ogg: {len(samples) / channels / RATE:.2f} s")


if __name__ == "__main__":
    main()
