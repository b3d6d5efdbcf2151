#!/usr/bin/env python3
"""Writes the Internet pages' small statistics pictures into
Sample/PackageSources/data/GUI/Outgame/Multiplayer/dds/ (uncompressed 32-bit DDS, flat colours
with a dark frame, so a screenshot probe tells each apart):
- rank_icons.dds: the rank icon's four states side by side, 16 x 16 each: reached (green),
  still ahead (grey), reached general's rank (gold), general's rank still ahead (brown);
- rank_current.dds: the current-rank icon's two frames, 20 x 20 each: below the generals (blue),
  from the first general rank on (violet);
- rank_cursor.dds (8 x 28, red) and rank_cursor_extra.dds (12 x 28, magenta): the experience
  cursor and the overflow cursor, taller than the icons so that they show above and below them;
- rank_big_unknown.dds: the placeholder rank picture (64 x 64, a grey question block);
- generalship_gold/silver/bronze/iron.dds: the generalship emblems (32 x 32);
- awards/medal_<name>_small.dds (32 x 32) and awards/medal_<name>_big.dds (64 x 64) for the
  sample awards "red", "blue" and "yellow": what the statistics server's pictures of those
  awards look like once in the picture cache."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_sample_textures import write_dds  # noqa: E402

EDGE = (30, 30, 36, 255)

RANK_STATES = [(40, 200, 60), (128, 128, 128), (230, 190, 40), (120, 80, 30)]
CURRENT_STATES = [(40, 90, 230), (160, 60, 200)]
EMBLEMS = {'gold': (230, 190, 40), 'silver': (200, 200, 210), 'bronze': (190, 110, 50), 'iron': (90, 90, 100)}
AWARDS = {'red': (220, 40, 40), 'blue': (40, 60, 220), 'yellow': (230, 220, 40)}


def strip(frame_width, frame_height, colours):
    def pixel(x, y):
        fx = x % frame_width
        if fx == 0 or y == 0 or fx == frame_width - 1 or y == frame_height - 1:
            return EDGE
        return colours[x // frame_width] + (255,)
    return pixel


def flat(size, rgb):
    return strip(size, size, [rgb])


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'Sample', 'PackageSources', 'data',
                        'GUI', 'Outgame', 'Multiplayer', 'dds')
    os.makedirs(os.path.join(root, 'awards'), exist_ok=True)
    write_dds(os.path.join(root, 'rank_icons.dds'), 64, 16, strip(16, 16, RANK_STATES))
    write_dds(os.path.join(root, 'rank_current.dds'), 40, 20, strip(20, 20, CURRENT_STATES))
    write_dds(os.path.join(root, 'rank_cursor.dds'), 8, 28, lambda x, y: (230, 30, 30, 255))
    write_dds(os.path.join(root, 'rank_cursor_extra.dds'), 12, 28, lambda x, y: (230, 30, 230, 255))
    write_dds(os.path.join(root, 'rank_big_unknown.dds'), 64, 64, flat(64, (100, 100, 110)))
    for name, rgb in EMBLEMS.items():
        write_dds(os.path.join(root, 'generalship_%s.dds' % name), 32, 32, flat(32, rgb))
    for name, rgb in AWARDS.items():
        write_dds(os.path.join(root, 'awards', 'medal_%s_small.dds' % name), 32, 32, flat(32, rgb))
        write_dds(os.path.join(root, 'awards', 'medal_%s_big.dds' % name), 64, 64, flat(64, rgb))


if __name__ == '__main__':
    main()
