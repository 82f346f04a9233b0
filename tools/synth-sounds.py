#!/usr/bin/env python3
"""Synthesises the game's sounds as mono 16-bit 22050 Hz WAV files into Resources/Audio/.

This script is the source of those sounds; the WAV files are its output. It is deterministic
(fixed seeds, nothing read from the clock or the machine), so a second run produces the same
bytes, and it only rewrites files whose bytes would change, so build steps stay up to date.

    python3 tools/synth-sounds.py              # writes into <repo>/Resources/Audio
    python3 tools/synth-sounds.py --out DIR    # writes elsewhere
    python3 tools/synth-sounds.py --check      # exit status 1 if any file is missing or stale

Standard library only.
"""
import argparse
import functools
import io
import math
import os
import random
import struct
import sys
import wave

RATE = 22050
TAU = 2.0 * math.pi


# ----------------------------------------------------------------------------- building blocks

def midi(note):
    """Frequency of a MIDI note number (69 = A4 = 440 Hz)."""
    return 440.0 * 2.0 ** ((note - 69) / 12.0)


def frames(seconds):
    return int(round(seconds * RATE))


class Track:
    """A mono buffer that voices are added into. A looping track wraps what spills past its
    end back to its start, so release tails cross the loop point and the loop is seamless."""

    def __init__(self, seconds, loop=False):
        self.samples = [0.0] * frames(seconds)
        self.loop = loop

    def add(self, start, voice, gain=1.0):
        n = len(self.samples)
        i = frames(start)
        for value in voice:
            if i >= n:
                if not self.loop:
                    break
                i -= n
            self.samples[i] += value * gain
            i += 1

    def normalised(self, peak):
        top = max(abs(v) for v in self.samples) or 1.0
        out = [v * peak / top for v in self.samples]
        if not self.loop:
            # Filter tails may not have reached zero; 10 ms of fade keeps the end click-free.
            fade = min(frames(0.01), len(out))
            for k in range(fade):
                out[len(out) - 1 - k] *= k / fade
        return out


def envelope(t, duration, attack, release, decay=None):
    """Attack ramp, optional exponential decay (time constant), release ramp at the end."""
    if t < attack:
        level = t / attack
    else:
        level = math.exp(-(t - attack) / decay) if decay else 1.0
    tail = duration - t
    if tail < release:
        level *= max(tail, 0.0) / release
    return level


def one_pole(samples, cutoff):
    """First-order low-pass: the gentle filter that takes the fizz off noise and saw tones."""
    k = 1.0 - math.exp(-TAU * cutoff / RATE)
    out, y = [], 0.0
    for x in samples:
        y += k * (x - y)
        out.append(y)
    return out


def noise(seconds, seed):
    rng = random.Random(seed)
    return [rng.uniform(-1.0, 1.0) for _ in range(frames(seconds))]


# ----------------------------------------------------------------------------- instruments

@functools.lru_cache(maxsize=None)  # pure: repeated notes are rendered once
def pluck(freq, duration, decay=0.35, brightness=0.5):
    """Soft plucked string: a few harmonics, the upper ones dying faster."""
    out = []
    for i in range(frames(duration)):
        t = i / RATE
        env = envelope(t, duration, 0.004, 0.03, decay)
        v = math.sin(TAU * freq * t)
        v += brightness * 0.5 * math.sin(TAU * 2 * freq * t) * math.exp(-t / (decay * 0.5))
        v += brightness * 0.25 * math.sin(TAU * 3 * freq * t) * math.exp(-t / (decay * 0.3))
        out.append(env * v)
    return tuple(out)


@functools.lru_cache(maxsize=None)
def pad(freq, duration, attack=0.6, release=0.8):
    """Slow warm pad: two slightly detuned sines and a quiet octave."""
    out = []
    for i in range(frames(duration + release)):
        t = i / RATE
        if t < attack:
            env = t / attack
        elif t < duration:
            env = 1.0
        else:
            env = max(0.0, 1.0 - (t - duration) / release)
        v = math.sin(TAU * freq * t) + 0.6 * math.sin(TAU * freq * 1.004 * t + 1.0)
        v += 0.15 * math.sin(TAU * freq * 2.0 * t)
        out.append(env * v * 0.5)
    return tuple(out)


@functools.lru_cache(maxsize=None)
def bass(freq, duration, decay=0.25):
    out = []
    for i in range(frames(duration)):
        t = i / RATE
        env = envelope(t, duration, 0.006, 0.04, decay)
        out.append(env * (math.sin(TAU * freq * t) + 0.25 * math.sin(TAU * 2 * freq * t)))
    return tuple(out)


@functools.lru_cache(maxsize=None)
def bell(freq, duration, index=2.5):
    """FM bell: an inharmonic modulator whose depth fades, so the strike is bright, the ring pure."""
    out = []
    for i in range(frames(duration)):
        t = i / RATE
        env = envelope(t, duration, 0.002, 0.05, duration * 0.35)
        depth = index * math.exp(-t / 0.25)
        out.append(env * math.sin(TAU * freq * t + depth * math.sin(TAU * freq * 1.4 * t)))
    return tuple(out)


def brass(freq, duration, harmonics=6):
    """Band-limited saw with a short swell: fanfare voice."""
    out = []
    for i in range(frames(duration)):
        t = i / RATE
        env = envelope(t, duration, 0.025, 0.08, None)
        v = sum(math.sin(TAU * freq * h * t) / h for h in range(1, harmonics + 1))
        out.append(env * v * 0.6)
    return one_pole(out, 3000)


def sweep(start_freq, end_freq, duration, shape="sine", harmonics=1, vibrato=0.0):
    """A tone gliding exponentially from one pitch to another."""
    out, phase = [], 0.0
    for i in range(frames(duration)):
        t = i / RATE
        f = start_freq * (end_freq / start_freq) ** (t / duration)
        f *= 1.0 + vibrato * math.sin(TAU * 6.0 * t)
        phase += TAU * f / RATE
        if shape == "saw":
            v = sum(math.sin(phase * h) / h for h in range(1, harmonics + 1))
        elif shape == "triangle":
            v = sum((-1) ** k * math.sin(phase * (2 * k + 1)) / (2 * k + 1) ** 2 for k in range(3))
        else:
            v = math.sin(phase)
        out.append(v)
    return out


def shaped(voice, attack, decay, release=0.02):
    duration = len(voice) / RATE
    return [v * envelope(i / RATE, duration, attack, release, decay) for i, v in enumerate(voice)]


@functools.lru_cache(maxsize=None)
def kick(duration=0.3):
    return tuple(shaped(sweep(120.0, 45.0, duration), 0.002, 0.09))


@functools.lru_cache(maxsize=None)
def hat(seed, duration=0.05):
    raw = noise(duration, seed)
    high = [raw[i] - raw[i - 1] if i else 0.0 for i in range(len(raw))]  # crude high-pass
    return tuple(shaped(high, 0.001, 0.012))


# ----------------------------------------------------------------------------- music

def chord_tones(root, minor):
    return [root, root + (3 if minor else 4), root + 7]


def menu_music():
    """Calm, mysterious A-minor loop: pad chords, eighth-note arpeggio, half-note bass."""
    bpm, bars = 80, 4
    beat = 60.0 / bpm
    track = Track(bars * 4 * beat, loop=True)
    progression = [(57, True), (53, False), (48, False), (55, False)]  # Am F C G
    pattern = [0, 1, 2, 3, 2, 1, 2, 1]  # indexes into the chord's tones, spread over octaves
    for bar, (root, minor) in enumerate(progression):
        start = bar * 4 * beat
        tones = chord_tones(root, minor)
        for note in tones:
            track.add(start, pad(midi(note), 4 * beat - 0.2), 0.10)
        arp = tones + [tones[0] + 12]
        for step, index in enumerate(pattern):
            note = arp[index] + 12
            track.add(start + step * beat / 2, pluck(midi(note), beat * 1.5, decay=0.4), 0.14)
        for half in range(2):
            track.add(start + half * 2 * beat, bass(midi(root - 12), 2 * beat, 0.6), 0.20)
    return track.normalised(0.45)


def gameplay_music():
    """Tense D-minor loop: pulsing bass, sixteenth arpeggio, soft kick and hats."""
    bpm, bars = 96, 4
    beat = 60.0 / bpm
    track = Track(bars * 4 * beat, loop=True)
    progression = [(50, "m"), (46, "M"), (43, "m"), (45, "M")]  # Dm Bb Gm A
    pattern = [0, 2, 1, 2, 3, 2, 1, 2, 0, 2, 1, 3, 2, 1, 2, 1]
    seed = 7
    for bar, (root, quality) in enumerate(progression):
        start = bar * 4 * beat
        tones = chord_tones(root, quality == "m")
        for note in tones:
            track.add(start, pad(midi(note + 12), 4 * beat - 0.3, attack=0.9, release=0.6), 0.05)
        arp = [t + 12 for t in tones] + [tones[0] + 24]
        for step in range(16):
            note = arp[pattern[step] % len(arp)]
            accent = 1.0 if step % 4 == 0 else 0.7
            track.add(start + step * beat / 4, pluck(midi(note), beat * 0.9, decay=0.18, brightness=0.8), 0.10 * accent)
        for eighth in range(8):
            track.add(start + eighth * beat / 2, bass(midi(root - 12), beat / 2, 0.12), 0.22)
        for b in range(4):
            if b % 2 == 0:
                track.add(start + b * beat, kick(), 0.35)
            track.add(start + b * beat + beat / 2, hat(seed), 0.06)
            seed += 1
    return track.normalised(0.45)


def splash_jingle():
    track = Track(2.4)
    for i, note in enumerate([72, 76, 79, 84]):  # C5 E5 G5 C6
        track.add(i * 0.12, bell(midi(note), 1.2), 0.30)
    for note in [72, 76, 79, 84]:
        track.add(0.55, bell(midi(note), 1.8, index=1.5), 0.22)
    track.add(0.55, pad(midi(48), 1.2, attack=0.05, release=0.6), 0.25)
    return track.normalised(0.6)


def level_complete():
    track = Track(2.6)
    for i, note in enumerate([67, 72, 76, 79]):  # G4 C5 E5 G5
        track.add(i * 0.11, brass(midi(note), 0.16), 0.30)
    for note in [72, 76, 79, 84]:
        track.add(0.48, brass(midi(note), 1.6), 0.22)
    track.add(0.48, pad(midi(48), 1.4, attack=0.05, release=0.7), 0.25)
    for i, note in enumerate([88, 91, 96]):
        track.add(0.6 + i * 0.09, bell(midi(note), 0.9), 0.08)
    return track.normalised(0.6)


def level_failed():
    track = Track(2.4)
    for i, note in enumerate([67, 66, 65]):  # G4 F#4 F4, sinking
        voice = shaped(sweep(midi(note), midi(note) * 0.985, 0.38, "triangle"), 0.02, 0.5, 0.05)
        track.add(i * 0.36, voice, 0.35)
    last = shaped(sweep(midi(64), midi(60), 1.3, "triangle", vibrato=0.012), 0.03, 0.7, 0.2)
    track.add(1.08, one_pole(last, 1800), 0.40)
    track.add(1.08, pad(midi(40), 0.9, attack=0.05, release=0.5), 0.15)
    return track.normalised(0.55)


# ----------------------------------------------------------------------------- effects

def button_click():
    track = Track(0.06)
    track.add(0.0, shaped(sweep(1800.0, 1500.0, 0.05), 0.0005, 0.008), 0.8)
    track.add(0.0, shaped(noise(0.006, 11), 0.0002, 0.0015), 0.3)
    return track.normalised(0.5)


def countdown_beep():
    track = Track(0.22)
    tone = [math.sin(TAU * 880.0 * i / RATE) + 0.2 * math.sin(TAU * 1760.0 * i / RATE) for i in range(frames(0.2))]
    track.add(0.0, [v * envelope(i / RATE, 0.2, 0.003, 0.04) for i, v in enumerate(tone)])
    return track.normalised(0.5)


def purchase():
    track = Track(0.8)
    for start, note, length in [(0.0, 83, 0.09), (0.08, 88, 0.65)]:  # B5 then E6: a coin
        square = [sum(math.sin(TAU * midi(note) * h * i / RATE) / h for h in (1, 3, 5)) for i in range(frames(length))]
        track.add(start, shaped(square, 0.002, 0.18 if length > 0.1 else None, 0.03), 0.35)
    track.add(0.1, bell(midi(100), 0.5, index=1.0), 0.08)
    return track.normalised(0.55)


def footstep(seed, cutoff, thump):
    duration = 0.16
    track = Track(duration)
    grit = shaped(one_pole(noise(duration, seed), cutoff), 0.002, 0.035)
    track.add(0.0, grit, 1.0)
    track.add(0.0, shaped(sweep(thump, thump * 0.7, duration), 0.002, 0.04), 0.6)
    return track.normalised(0.5)


def jump():
    track = Track(0.32)
    track.add(0.0, shaped(sweep(180.0, 420.0, 0.28, "triangle"), 0.01, 0.12, 0.04), 0.7)
    track.add(0.0, shaped(one_pole(noise(0.25, 21), 1500), 0.02, 0.08), 0.4)
    return track.normalised(0.5)


def land():
    track = Track(0.26)
    track.add(0.0, shaped(sweep(110.0, 45.0, 0.24), 0.002, 0.08), 1.0)
    track.add(0.0, shaped(one_pole(noise(0.12, 31), 600), 0.001, 0.03), 0.8)
    return track.normalised(0.6)


def hit():
    track = Track(0.36)
    track.add(0.0, shaped(one_pole(noise(0.2, 41), 2500), 0.001, 0.05), 0.9)
    body = shaped(sweep(160.0, 70.0, 0.34), 0.002, 0.11)
    track.add(0.0, [math.tanh(2.5 * v) for v in body], 0.7)
    return track.normalised(0.6)


def guard_death():
    track = Track(1.5)
    groan = shaped(sweep(190.0, 70.0, 1.05, "saw", harmonics=8, vibrato=0.03), 0.03, 0.5, 0.15)
    track.add(0.0, one_pole(groan, 1400), 0.6)
    track.add(1.0, shaped(sweep(95.0, 40.0, 0.45), 0.002, 0.1), 0.9)
    track.add(1.0, shaped(one_pole(noise(0.2, 51), 500), 0.001, 0.05), 0.7)
    return track.normalised(0.6)


# ----------------------------------------------------------------------------- output

SOUNDS = {
    "SplashJingle": splash_jingle,
    "MenuMusic": menu_music,
    "GameplayMusic": gameplay_music,
    "LevelComplete": level_complete,
    "LevelFailed": level_failed,
    "ButtonClick": button_click,
    "CountdownBeep": countdown_beep,
    "Purchase": purchase,
    "Footstep1": lambda: footstep(101, 900.0, 85.0),
    "Footstep2": lambda: footstep(102, 1100.0, 95.0),
    "Footstep3": lambda: footstep(103, 1300.0, 78.0),
    "Footstep4": lambda: footstep(104, 1000.0, 105.0),
    "Jump": jump,
    "Land": land,
    "Hit": hit,
    "GuardDeath": guard_death,
}


def wav_bytes(samples):
    pcm = struct.pack("<%dh" % len(samples), *(max(-32767, min(32767, int(round(v * 32767.0)))) for v in samples))
    buffer = io.BytesIO()
    with wave.open(buffer, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(pcm)
    return buffer.getvalue()


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description="Synthesise the game's sounds as WAV files.")
    parser.add_argument("--out", default=os.path.join(here, "..", "Resources", "Audio"), help="output folder")
    parser.add_argument("--check", action="store_true", help="only report missing or stale files")
    args = parser.parse_args()

    os.makedirs(args.out, exist_ok=True)
    stale, total = [], 0
    for name, make in SOUNDS.items():
        data = wav_bytes(make())
        total += len(data)
        path = os.path.join(args.out, name + ".wav")
        try:
            with open(path, "rb") as f:
                current = f.read()
        except OSError:
            current = None
        if current == data:
            continue
        stale.append(name)
        if not args.check:
            # Written beside and renamed over, so an interrupted run never leaves a torn file.
            with open(path + ".tmp", "wb") as f:
                f.write(data)
            os.replace(path + ".tmp", path)
    if args.check:
        if stale:
            print("stale or missing: " + ", ".join(stale), file=sys.stderr)
            return 1
        return 0
    print("%d sounds, %d KB, %d rewritten" % (len(SOUNDS), total // 1024, len(stale)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
