#!/usr/bin/env python3
"""Writes the sample's short sounds (mono 16-bit WAV, 22050 Hz) into
Sample/PackageSources/data/sound/: a rifle shot, a gun shot, an explosion, an engine loop, wind,
an interface click, the soldiers' shouts of the battle chatter (a calm and an alarmed one per
side, voices of two pitches) and the companies' answers to orders (a calm and a stressed one); with --music FILE also the few seconds of music (a WAV) that were encoded
once into data/sound/music.ogg (oggenc -q 2). Noise from a fixed generator, so every run writes
the same bytes."""
import math
import os
import struct
import sys

RATE = 22050


class Noise:
    """A fixed linear congruential generator: the same noise on every run."""

    def __init__(self, seed):
        self.state = seed

    def next(self):
        self.state = (self.state * 1103515245 + 12345) & 0x7FFFFFFF
        return self.state / 0x3FFFFFFF - 1.0


def write_wav(path, samples):
    data = b''.join(struct.pack('<h', max(-32767, min(32767, int(s * 32767)))) for s in samples)
    header = struct.pack('<4sI4s4sIHHIIHH4sI', b'RIFF', 36 + len(data), b'WAVE', b'fmt ', 16, 1, 1, RATE,
                         RATE * 2, 2, 16, b'data', len(data))
    with open(path, 'wb') as f:
        f.write(header + data)


def lowpass(samples, amount):
    out, y = [], 0.0
    for s in samples:
        y += amount * (s - y)
        out.append(y)
    return out


def burst(seconds, decay, seed, smooth, gain):
    noise = Noise(seed)
    raw = [noise.next() * math.exp(-i / (RATE * decay)) for i in range(int(RATE * seconds))]
    return [s * gain for s in lowpass(raw, smooth)]


def engine(seconds):
    # Whole cycles of the firing rate, so that the loop joins without a click.
    cycles = int(seconds * 30)
    n = int(RATE * cycles / 30)
    noise = Noise(7)
    out = []
    for i in range(n):
        t = i / RATE
        base = 0.35 * math.sin(2 * math.pi * 30 * t) + 0.2 * math.sin(2 * math.pi * 60 * t)
        out.append(base * (0.8 + 0.2 * math.sin(2 * math.pi * 4 * t)) + 0.05 * noise.next())
    return out


def wind(seconds):
    noise = Noise(11)
    raw = [noise.next() for _ in range(int(RATE * seconds))]
    smooth = lowpass(lowpass(raw, 0.02), 0.05)
    n = len(smooth)
    # Swells twice over the loop; the ends fade into each other.
    return [3.0 * s * (0.6 + 0.4 * math.sin(2 * math.pi * 2 * i / n)) for i, s in enumerate(smooth)]


def click():
    n = int(RATE * 0.03)
    return [0.6 * math.sin(2 * math.pi * 2000 * i / RATE) * math.exp(-i / (RATE * 0.004)) for i in range(n)]


def page_change():
    # The front pages' change: a soft falling glide of 0.35 s under the page-change video, long
    # beside the 30 ms click, so that a capture tells the two apart.
    n = int(RATE * 0.35)
    out = []
    phase = 0.0
    for i in range(n):
        t = i / n
        phase += 2 * math.pi * (900.0 - 500.0 * t) / RATE
        out.append(0.4 * math.sin(math.pi * t) * math.sin(phase))
    return out


def chat_tone(start, end, seconds):
    # The chat panels' notes: a short glide, rising when a line leaves and falling when one
    # arrives, so that a capture tells them apart from each other and from the click.
    n = int(RATE * seconds)
    out = []
    phase = 0.0
    for i in range(n):
        t = i / n
        phase += 2 * math.pi * (start + (end - start) * t) / RATE
        out.append(0.4 * math.sin(math.pi * t) * math.sin(phase))
    return out


def shout(f0, syllables, seconds, formants):
    # A voice: harmonics of a wavering pitch, shaped by two formants, in syllables that rise and
    # fall; silent at both ends.
    n = int(RATE * seconds)
    out = []
    phase = 0.0
    harmonics = range(1, int(3000 / f0) + 1)
    weights = [sum(1.0 / (1.0 + ((k * f0 - f) / 150.0) ** 2) for f in formants) / k ** 0.5 for k in harmonics]
    for i in range(n):
        t = i / RATE
        pitch = f0 * (1.0 + 0.04 * math.sin(2 * math.pi * 5 * t) + 0.1 * (1.0 - t / seconds))
        phase += 2 * math.pi * pitch / RATE
        syllable = math.sin(math.pi * ((t * syllables / seconds) % 1.0)) ** 2
        value = sum(w * math.sin(k * phase) for k, w in zip(harmonics, weights))
        out.append(0.25 * syllable * value)
    peak = max(abs(v) for v in out)
    return [0.8 * v / peak for v in out]


def music(seconds):
    # A slow march of four chords, each note with its first overtones.
    chords = [(196.0, 246.9, 293.7), (174.6, 220.0, 261.6), (164.8, 207.7, 246.9), (196.0, 246.9, 293.7)]
    n = int(RATE * seconds)
    per = n // len(chords)
    out = []
    for i in range(n):
        chord = chords[min(i // per, len(chords) - 1)]
        t = i / RATE
        local = (i % per) / per
        envelope = min(1.0, local * 20) * (1.0 - 0.5 * local)
        value = sum(math.sin(2 * math.pi * f * t) + 0.3 * math.sin(4 * math.pi * f * t) for f in chord)
        out.append(0.18 * envelope * value)
    return out


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'Sample', 'PackageSources', 'data', 'sound')
    os.makedirs(root, exist_ok=True)
    write_wav(os.path.join(root, 'rifle_shot.wav'), burst(0.25, 0.03, 1, 0.5, 0.9))
    write_wav(os.path.join(root, 'gun_shot.wav'), burst(0.6, 0.08, 2, 0.2, 1.2))
    write_wav(os.path.join(root, 'explosion.wav'), burst(1.2, 0.25, 3, 0.06, 2.0))
    write_wav(os.path.join(root, 'engine_loop.wav'), engine(1.0))
    write_wav(os.path.join(root, 'wind.wav'), wind(2.0))
    write_wav(os.path.join(root, 'click.wav'), click())
    write_wav(os.path.join(root, 'page_change.wav'), page_change())
    write_wav(os.path.join(root, 'chat_send.wav'), chat_tone(700.0, 1100.0, 0.12))
    write_wav(os.path.join(root, 'chat_incoming.wav'), chat_tone(1200.0, 800.0, 0.18))
    write_wav(os.path.join(root, 'shout_allies_calm.wav'), shout(115.0, 2, 0.6, (700.0, 1200.0)))
    write_wav(os.path.join(root, 'shout_allies_alarm.wav'), shout(160.0, 3, 0.7, (800.0, 1300.0)))
    write_wav(os.path.join(root, 'shout_axis_calm.wav'), shout(130.0, 2, 0.6, (500.0, 1000.0)))
    write_wav(os.path.join(root, 'shout_axis_alarm.wav'), shout(180.0, 3, 0.7, (600.0, 1100.0)))
    write_wav(os.path.join(root, 'order_calm.wav'), shout(140.0, 1, 0.4, (650.0, 1150.0)))
    write_wav(os.path.join(root, 'order_stress.wav'), shout(190.0, 2, 0.45, (750.0, 1250.0)))
    if len(sys.argv) == 3 and sys.argv[1] == '--music':
        write_wav(sys.argv[2], music(6.0))
    elif len(sys.argv) != 1:
        sys.exit('usage: make_sample_sounds.py [--music FILE.wav]')


if __name__ == '__main__':
    main()
