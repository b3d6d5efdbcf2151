#!/usr/bin/env python3
"""Writes the sample's particle effects into Sample/PackageSources/data/SpecialEffects/effects/ (or
the folder given as the first argument) as the particle system's binary records: an effect record
(kind 1003: a 132-byte effect block, then its emitters) or a level-of-detail record (kind 1004: the
name, then its effects by distance band). Each emitter record is its 1,028-byte block and eight
timelines (size, five more float lines, colour, shader parameter). Plain Python with fixed numbers
only, so every run writes the same bytes (a test compares a fresh run with the committed files).

The effect descriptions in data/SpecialEffects/descriptions name these files. An effect that hangs
on a node of a unit (muzzle flash, engine smoke, tracer) must be a level-of-detail record: only
those start on a node; the ones played at a place may be either."""
import os
import struct
import sys

EFFECTS = 'data/SpecialEffects/effects'

TIMELINE_MARKER = 0x50505050
EMITTER_KIND, EFFECT_KIND, LOD_KIND = 1001, 1003, 1004
EMITTER_BLOCK, EFFECT_BLOCK, NAME_SIZE = 1028, 132, 64

# Emitter flags: the size and the colour follow their timelines.
SIZE_TIMELINE, COLOUR_TIMELINE = 0x400, 0x800
BATCHED_PARTICLE = 1
# The sample's particle sprite (a soft round puff) and the batched particles' shader, by their package paths.
TEXTURE = 'data/SpecialEffects/textures/puff.dds'
SHADER = 'data/shaders/particles/ps_batch.fx'


class Block:
    """A fixed-size little-endian record block written field by field at its offsets."""

    def __init__(self, size):
        self.bytes = bytearray(size)

    def i32(self, offset, value):
        struct.pack_into('<i', self.bytes, offset, value)

    def i16(self, offset, value):
        struct.pack_into('<h', self.bytes, offset, value)

    def f32(self, offset, *values):
        for i, value in enumerate(values):
            struct.pack_into('<f', self.bytes, offset + 4 * i, value)

    def text(self, offset, value):
        data = value.encode('ascii')
        assert len(data) < 64, value
        self.bytes[offset:offset + len(data)] = data


def timeline(keys, floats):
    """A timeline: count, marker, the key times, then the values (one or four floats a key)."""
    out = struct.pack('<II', len(keys), TIMELINE_MARKER)
    out += b''.join(struct.pack('<f', t) for t, _ in keys)
    for _, value in keys:
        values = value if floats == 4 else (value,)
        assert len(values) == floats
        out += struct.pack('<%df' % floats, *values)
    return out


def emitter(name, lifetime, rate, particle_lifetime, size, speed, sizes=(), colours=(), gravity=-0.05,
            shape_size=(0.5, 0.2, 0.5), rotation_speed=(0.5, 1.5), spread=0.2):
    """A batched-particle emitter; sizes and colours are (time, value) keys of their timelines."""
    b = Block(EMITTER_BLOCK)
    b.i32(0, EMITTER_KIND)
    b.i16(4, 4)
    b.i32(8, (SIZE_TIMELINE if sizes else 0) | (COLOUR_TIMELINE if colours else 0))
    b.i32(12, -1)  # shader id, given when the file loads
    b.text(16, name)
    b.i32(80, 1000)
    b.i16(84, 2)
    b.f32(88, lifetime, lifetime)
    b.f32(116, rate)
    b.i32(120, 1)  # shape: a box
    b.f32(124, *shape_size)
    b.f32(136, 0.0, 6.28)  # start rotation
    b.f32(144, *rotation_speed)
    b.f32(152, 0.01, 1.0)  # axis speed
    b.f32(160, 1.0)  # shader parameter
    b.i32(176, -1)  # no model
    b.i32(228, 999)
    b.i16(232, 2)
    b.i32(236, 1000)
    b.i16(240, 2)
    b.f32(244, *particle_lifetime)
    b.i32(272, BATCHED_PARTICLE)
    b.text(276, TEXTURE)
    b.text(340, SHADER)
    b.f32(404, *size)
    b.f32(412, *speed)
    b.f32(420, 0.0, 0.0, 1.0, 1.0)  # texture rectangle
    b.i32(436, -1)
    b.f32(440, gravity)
    b.i32(448, 1)  # animation columns
    b.i32(452, 1)  # animation rows
    b.f32(456, 4.0)  # animation rate
    b.f32(500, spread)
    b.i32(796, 1005)
    b.f32(816, 3.14, 3.14, 3.14)
    lines = [timeline(sizes, 1)] + [timeline((), 1)] * 5 + [timeline(colours, 4), timeline((), 1)]
    body = bytes(b.bytes) + b''.join(lines)
    return struct.pack('<iii', EMITTER_KIND, 12 + len(body), EMITTER_BLOCK) + body


def effect(name, emitters, near=0.0, far=300.0):
    b = Block(EFFECT_BLOCK)
    b.i32(0, EFFECT_KIND)
    b.i32(4, 2)
    b.text(12, name)
    b.f32(76, near, far)
    body = bytes(b.bytes) + b''.join(emitters)
    return struct.pack('<iiiii', EFFECT_KIND, 20 + len(body), 2, len(emitters), EFFECT_BLOCK) + body


def lod(name, effects):
    label = bytearray(NAME_SIZE)
    label[:len(name)] = name.encode('ascii')
    body = bytes(label) + b''.join(effects)
    return struct.pack('<iiii', LOD_KIND, 16 + len(body), 1, len(effects)) + body


def grey(level, alpha):
    return (level, level, level, alpha)


# ---- The effects ---------------------------------------------------------------------------------

def small_smoke():
    return effect('small smoke', [
        emitter('smoke puff', 2.0, 20.0, (1.0, 1.5), (0.3, 0.6), (0.5, 1.0),
                sizes=[(0.0, 0.5), (1.0, 2.0)], colours=[(0.0, grey(0.6, 0.8)), (1.0, grey(0.3, 0.0))]),
        emitter('sparks', 0.5, 40.0, (0.3, 0.5), (0.05, 0.1), (3.0, 5.0)),
    ])


def lod_smoke():
    far_smoke = effect('far smoke', [emitter('far puff', 2.0, 5.0, (1.5, 2.0), (1.0, 2.0), (0.5, 1.0))],
                       near=300.0, far=8000.0)
    return lod('lod smoke', [small_smoke(), far_smoke])


def muzzle_flash():
    """A gun's shot: a short bright burst at the muzzle, gone in a tenth of a second."""
    flash = emitter('flash', 0.1, 200.0, (0.06, 0.1), (0.3, 0.6), (1.0, 2.0), gravity=0.0,
                    shape_size=(0.05, 0.05, 0.05), sizes=[(0.0, 1.0), (1.0, 0.4)],
                    colours=[(0.0, (1.0, 0.9, 0.5, 1.0)), (1.0, (1.0, 0.5, 0.1, 0.0))])
    return lod('muzzle flash', [effect('muzzle flash', [flash])])


def explosion_big():
    """A shell's impact: a fireball, earth thrown up and falling back, and a cloud of smoke."""
    fire = emitter('fireball', 0.2, 150.0, (0.3, 0.5), (1.0, 2.0), (2.0, 4.0), gravity=0.0,
                   shape_size=(1.0, 0.5, 1.0), sizes=[(0.0, 1.0), (1.0, 2.5)],
                   colours=[(0.0, (1.0, 0.8, 0.3, 1.0)), (1.0, (0.6, 0.2, 0.05, 0.0))])
    earth = emitter('earth', 0.2, 120.0, (0.8, 1.2), (0.2, 0.5), (6.0, 10.0), gravity=1.0, spread=0.5,
                    colours=[(0.0, (0.35, 0.28, 0.2, 1.0)), (1.0, (0.35, 0.28, 0.2, 0.8))])
    smoke = emitter('smoke', 1.0, 30.0, (2.0, 3.0), (1.5, 3.0), (0.5, 1.5), shape_size=(1.5, 0.5, 1.5),
                    sizes=[(0.0, 1.0), (1.0, 3.0)], colours=[(0.0, grey(0.25, 0.9)), (1.0, grey(0.5, 0.0))])
    return lod('explosion big', [effect('explosion big', [fire, earth, smoke])])


def engine_smoke():
    """A vehicle's exhaust: thin grey smoke rising from the exhaust node."""
    puff = emitter('exhaust', 2.0, 12.0, (1.0, 1.5), (0.15, 0.3), (0.3, 0.6), shape_size=(0.1, 0.1, 0.1),
                   sizes=[(0.0, 0.5), (1.0, 1.5)], colours=[(0.0, grey(0.3, 0.6)), (1.0, grey(0.5, 0.0))])
    return lod('engine smoke', [effect('engine smoke', [puff])])


def tracer():
    """A shot's tracer: a glowing streak behind the flying shell."""
    streak = emitter('streak', 3.0, 80.0, (0.1, 0.15), (0.1, 0.15), (0.0, 0.1), gravity=0.0,
                     shape_size=(0.02, 0.02, 0.02), spread=0.0,
                     colours=[(0.0, (1.0, 0.85, 0.4, 1.0)), (1.0, (1.0, 0.4, 0.1, 0.0))])
    return lod('tracer', [effect('tracer', [streak])])


def splash():
    """A hit in water: a column of spray that falls back."""
    spray = emitter('spray', 0.2, 150.0, (0.8, 1.2), (0.3, 0.6), (5.0, 8.0), gravity=1.0, spread=0.3,
                    sizes=[(0.0, 0.6), (1.0, 1.5)],
                    colours=[(0.0, (0.85, 0.9, 1.0, 0.9)), (1.0, (0.7, 0.8, 0.9, 0.0))])
    return lod('splash', [effect('splash', [spray])])


def dust_puff():
    """A bullet in the ground or a wheel on a dry road: a small brown puff."""
    dust = emitter('dust', 0.15, 60.0, (0.6, 1.0), (0.2, 0.4), (0.5, 1.5), gravity=0.1,
                   shape_size=(0.2, 0.1, 0.2), sizes=[(0.0, 0.5), (1.0, 1.5)],
                   colours=[(0.0, (0.55, 0.47, 0.35, 0.7)), (1.0, (0.6, 0.52, 0.4, 0.0))])
    return lod('dust puff', [effect('dust puff', [dust])])


FILES = {
    'small_smoke.bin': small_smoke,
    'lod_smoke.bin': lod_smoke,
    'muzzle_flash.bin': muzzle_flash,
    'explosion_big.bin': explosion_big,
    'engine_smoke.bin': engine_smoke,
    'tracer.bin': tracer,
    'splash.bin': splash,
    'dust_puff.bin': dust_puff,
}


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    folder = argv[1] if len(argv) > 1 else os.path.join(here, '..', 'Sample', 'PackageSources', EFFECTS)
    os.makedirs(folder, exist_ok=True)
    for name, make in FILES.items():
        with open(os.path.join(folder, name), 'wb') as out:
            out.write(make())
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
