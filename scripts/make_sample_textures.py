#!/usr/bin/env python3
"""Writes the sample scene's textures (uncompressed 24-bit TGA) into
Sample/PackageSources/data/scenes/: the ground's grass and its large-scale variation, the sky's
clouds and the crates' planks. Value noise from a fixed hash, so every run writes the same bytes."""
import math
import os
import struct
import sys


def hash01(x, y, seed):
    n = (x * 374761393 + y * 668265263 + seed * 2147483647) & 0xFFFFFFFF
    n = ((n ^ (n >> 13)) * 1274126177) & 0xFFFFFFFF
    return ((n ^ (n >> 16)) & 0xFFFF) / 65535.0


def noise(x, y, period, seed):
    """Smooth value noise that tiles every `period` cells."""
    x0, y0 = int(math.floor(x)), int(math.floor(y))
    fx, fy = x - x0, y - y0
    sx, sy = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy)
    def v(i, j):
        return hash01((x0 + i) % period, (y0 + j) % period, seed)
    top = v(0, 0) + (v(1, 0) - v(0, 0)) * sx
    bottom = v(0, 1) + (v(1, 1) - v(0, 1)) * sx
    return top + (bottom - top) * sy


def fractal(u, v, size, octaves, seed):
    total, amplitude, weight = 0.0, 1.0, 0.0
    for o in range(octaves):
        cells = 4 << o
        total += amplitude * noise(u * cells / size, v * cells / size, cells, seed + o)
        weight += amplitude
        amplitude *= 0.5
    return total / weight


def write_tga(path, size, pixel):
    rows = bytearray()
    for y in range(size):  # bottom row first, as TGA stores it
        for x in range(size):
            r, g, b = pixel(x, size - 1 - y)
            rows += bytes((max(0, min(255, int(b))), max(0, min(255, int(g))), max(0, min(255, int(r)))))
    header = struct.pack('<BBBHHBHHHHBB', 0, 0, 2, 0, 0, 0, 0, 0, size, size, 24, 0)
    with open(path, 'wb') as f:
        f.write(header + bytes(rows))


def grass(x, y):
    n = fractal(x, y, 128, 5, 11)
    blade = hash01(x, y, 5)
    return (62 + 40 * n + 14 * blade, 88 + 45 * n + 16 * blade, 42 + 20 * n)


def variation(x, y):
    # Around 128: the detail layer doubles it, so patches lighten and darken the grass.
    n = fractal(x, y, 128, 4, 23)
    dry = max(0.0, fractal(x, y, 128, 3, 41) - 0.55) * 2.2
    return (120 + 40 * n + 60 * dry, 118 + 40 * n + 30 * dry, 112 + 30 * n)


def clouds(x, y):
    n = fractal(x, y, 128, 5, 57)
    c = max(0.0, n - 0.45) / 0.55
    return (255 * c, 255 * c, 255 * c)


def planks(x, y):
    board = (y // 16) % 2
    grain = fractal(x, y * 4 % 64, 64, 3, 71)
    edge = 0.55 if y % 16 in (0, 15) or x in (0, 63) else 1.0
    base = (150, 110, 65) if board else (135, 98, 58)
    return tuple(c * (0.8 + 0.35 * grain) * edge for c in base)


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'Sample', 'PackageSources', 'data', 'scenes')
    os.makedirs(root, exist_ok=True)
    write_tga(os.path.join(root, 'grass.tga'), 128, grass)
    write_tga(os.path.join(root, 'ground_variation.tga'), 128, variation)
    write_tga(os.path.join(root, 'clouds.tga'), 128, clouds)
    write_tga(os.path.join(root, 'crate.tga'), 64, planks)
    return 0


if __name__ == '__main__':
    sys.exit(main())
