#!/usr/bin/env python3
"""Writes the game's sound clips into content/audio/ as 16-bit mono PCM WAV.

Every sound is synthesised here from sine, triangle and square waves and a
seeded noise source, so the output is the same on every run. Change the
script, run `python3 scripts/make_sounds.py`, and commit the script with the
WAV files it wrote.
"""

import math
import struct
import wave
from pathlib import Path

RATE = 22050
OUT = Path(__file__).resolve().parent.parent / "content" / "audio"


def note(name):
    """Frequency of a note such as "A4" or "F#3" (equal temperament, A4 = 440 Hz)."""
    steps = {"C": -9, "C#": -8, "D": -7, "D#": -6, "E": -5, "F": -4, "F#": -3,
             "G": -2, "G#": -1, "A": 0, "A#": 1, "B": 2}
    pitch, octave = name[:-1], int(name[-1])
    return 440.0 * 2 ** ((steps[pitch] + 12 * (octave - 4)) / 12)


def sine(phase):
    return math.sin(2 * math.pi * phase)


def triangle(phase):
    p = phase % 1.0
    return 4 * p - 1 if p < 0.5 else 3 - 4 * p


def square(phase, duty=0.5):
    return 1.0 if phase % 1.0 < duty else -1.0


class Noise:
    """A small linear congruential generator: the same noise on every run."""

    def __init__(self, seed):
        self.state = seed

    def next(self):
        self.state = (self.state * 1103515245 + 12345) & 0x7FFFFFFF
        return self.state / 0x3FFFFFFF - 1.0


def buffer(seconds):
    return [0.0] * int(round(seconds * RATE))


def add_tone(out, start, length, freq, wave_fn, volume, attack=0.005, decay=None,
             glide_to=None):
    """Adds a tone; `decay` is an exponential time constant; every tone fades at its end."""
    first = int(start * RATE)
    count = int(length * RATE)
    phase = 0.0
    for i in range(count):
        t = i / RATE
        f = freq if glide_to is None else freq + (glide_to - freq) * (i / count)
        phase += f / RATE
        env = min(1.0, t / attack) if attack > 0 else 1.0
        if decay is not None:
            env *= math.exp(-t / decay)
        # Every tone fades out at its end, so nothing clicks.
        env *= min(1.0, (length - t) / (0.03 if decay is None else 0.01))
        if 0 <= first + i < len(out):
            out[first + i] += volume * env * wave_fn(phase)


def add_noise(out, start, length, volume, decay, seed, smooth=0.5):
    """Adds decaying noise through a one-pole low pass (higher smooth, duller)."""
    noise = Noise(seed)
    first = int(start * RATE)
    low = 0.0
    for i in range(int(length * RATE)):
        low = smooth * low + (1 - smooth) * noise.next()
        if 0 <= first + i < len(out):
            out[first + i] += volume * math.exp(-(i / RATE) / decay) * low


def write(name, samples, peak=0.7):
    top = max(1e-9, max(abs(s) for s in samples))
    scale = peak / top
    frames = b"".join(struct.pack("<h", int(round(max(-1.0, min(1.0, s * scale)) * 32767)))
                      for s in samples)
    OUT.mkdir(parents=True, exist_ok=True)
    with wave.open(str(OUT / name), "wb") as f:
        f.setnchannels(1)
        f.setsampwidth(2)
        f.setframerate(RATE)
        f.writeframes(frames)
    print(f"{name}: {len(samples) / RATE:.2f} s")


def tap():
    out = buffer(0.06)
    add_tone(out, 0, 0.06, 1400, sine, 1.0, attack=0.001, decay=0.012, glide_to=700)
    add_noise(out, 0, 0.01, 0.3, 0.002, seed=7, smooth=0.2)
    return out


def hit():
    out = buffer(0.16)
    add_noise(out, 0, 0.16, 1.0, 0.035, seed=11, smooth=0.6)
    add_tone(out, 0, 0.16, 140, sine, 0.9, attack=0.001, decay=0.04, glide_to=60)
    return out


def victory():
    out = buffer(1.4)
    steps = ["C5", "E5", "G5", "C6"]
    for i, n in enumerate(steps):
        start = i * 0.14
        length = 0.7 if i == len(steps) - 1 else 0.16
        add_tone(out, start, length + 0.3, note(n), lambda p: square(p, 0.25), 0.35,
                 decay=0.35 if i == len(steps) - 1 else 0.12)
        add_tone(out, start, length + 0.3, note(n) * 2, sine, 0.15, decay=0.2)
    for n in ["C4", "G4", "E5"]:  # the closing chord
        add_tone(out, 0.42, 0.95, note(n), triangle, 0.3, attack=0.02, decay=0.45)
    return out


def defeat():
    out = buffer(1.5)
    for i, n in enumerate(["G4", "F#4", "F4", "E4"]):
        start = i * 0.28
        length = 0.7 if i == 3 else 0.3
        vibrato = lambda p, depth=0.004: triangle(p + depth * math.sin(p * 0.03))
        add_tone(out, start, length, note(n), vibrato, 0.5, attack=0.01,
                 decay=0.5 if i == 3 else None)
        add_tone(out, start, length, note(n) / 2, sine, 0.3, attack=0.01,
                 decay=0.5 if i == 3 else None)
    add_noise(out, 0.84, 0.6, 0.15, 0.2, seed=23, smooth=0.9)
    return out


def music_loop():
    """Two bars at 120 beats a minute (4 s), A minor, F, C, G; ends where it starts."""
    beat = 0.5
    out = buffer(8 * beat)
    chords = [("A2", ["A4", "C5", "E5"]), ("F2", ["F4", "A4", "C5"]),
              ("C3", ["C5", "E5", "G4"]), ("G2", ["G4", "B4", "D5"])]
    for c, (bass, arp) in enumerate(chords):
        bar_start = c * 2 * beat
        for b in range(2):
            add_tone(out, bar_start + b * beat, beat * 0.9, note(bass), triangle, 0.55,
                     attack=0.005, decay=0.25)
        for e in range(4):  # eighth-note arpeggio
            add_tone(out, bar_start + e * beat / 2, beat / 2 * 0.95, note(arp[e % 3]),
                     lambda p: square(p, 0.3), 0.16, attack=0.003, decay=0.09)
    for e in range(16):  # soft hats on the off-beats
        if e % 2:
            add_noise(out, e * beat / 2, 0.05, 0.18, 0.012, seed=100 + e, smooth=0.05)
    return out


def main():
    write("tap.wav", tap())
    write("hit.wav", hit())
    write("victory.wav", victory())
    write("defeat.wav", defeat())
    write("music_loop.wav", music_loop(), peak=0.6)


if __name__ == "__main__":
    main()
