#!/usr/bin/env python3
"""Writes the leaderboard page's rank number picture
Sample/PackageSources/data/GUI/Outgame/Multiplayer/dds/rank_numbers.dds (uncompressed 32-bit DDS):
one 28 x 28 cell per rank index 0-23 side by side, the upper row for ordinary ranks, the lower
row for general ranks. Each cell has a dark frame, a flat fill of its own (ordinary ranks red
with green rising by 8 per index, general ranks blue with green rising the same way, so that a
screenshot probe tells the cells apart) and the rank's number (index + 1) in light pixel digits
in its lower half; the upper half inside the frame is the fill alone."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_sample_textures import write_dds  # noqa: E402

CELL = 28
CELLS = 24
EDGE = (30, 30, 36, 255)
INK = (245, 245, 235, 255)

# 3 x 5 digits, one text row per pixel row.
DIGITS = {
    '0': ['111', '101', '101', '101', '111'], '1': ['010', '110', '010', '010', '111'],
    '2': ['111', '001', '111', '100', '111'], '3': ['111', '001', '011', '001', '111'],
    '4': ['101', '101', '111', '001', '001'], '5': ['111', '100', '111', '001', '111'],
    '6': ['111', '100', '111', '101', '111'], '7': ['111', '001', '010', '010', '010'],
    '8': ['111', '101', '111', '101', '111'], '9': ['111', '101', '111', '001', '111'],
}
SCALE = 2
DIGIT_TOP = 14  # the digits' top row inside a cell (10 pixels high)


def fill(index, general):
    return (40, 40 + 8 * index, 200) if general else (200, 40 + 8 * index, 40)


def inked(text, x, y):
    """Whether (x, y) of a cell falls on the number's pixels, centred across the cell."""
    width = len(text) * 4 * SCALE - SCALE
    left = (CELL - width) // 2
    dx, dy = x - left, y - DIGIT_TOP
    if dx < 0 or dy < 0 or dx >= width or dy >= 5 * SCALE:
        return False
    digit, column = divmod(dx // SCALE, 4)
    return column < 3 and DIGITS[text[digit]][dy // SCALE][column] == '1'


def pixel(x, y):
    index, cx = divmod(x, CELL)
    general, cy = divmod(y, CELL)
    if cx == 0 or cy == 0 or cx == CELL - 1 or cy == CELL - 1:
        return EDGE
    if inked(str(index + 1), cx, cy):
        return INK
    return fill(index, general == 1) + (255,)


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'Sample', 'PackageSources', 'data',
                        'GUI', 'Outgame', 'Multiplayer', 'dds')
    write_dds(os.path.join(root, 'rank_numbers.dds'), CELL * CELLS, CELL * 2, pixel)


if __name__ == '__main__':
    main()
