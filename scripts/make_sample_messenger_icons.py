#!/usr/bin/env python3
"""Writes the messenger's pictures into Sample/PackageSources/data/GUI/Outgame/Multiplayer/dds/Messenger/:
"player_icon.dds", the friends list's status icon (28 x 14, uncompressed 32-bit DDS): two 14 x 14
frames side by side, a friend online (a green disc with a light rim) on the left and offline (a
grey disc) on the right, on clear ground; the rows cut them with "src-rect:0|0|14|14" and
"src-rect:14|0|28|14". Every run writes the same bytes."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_sample_textures import write_dds  # noqa: E402

FRAME = 14
ONLINE = ((60, 200, 70), (170, 240, 170))
OFFLINE = ((110, 110, 110), (170, 170, 170))


def status_icon(x, y):
    fill, rim = ONLINE if x < FRAME else OFFLINE
    cx = cy = (FRAME - 1) / 2.0
    d2 = (x % FRAME - cx) ** 2 + (y - cy) ** 2
    if d2 > 6.0 ** 2:
        return (0, 0, 0, 0)
    return (rim if d2 > 4.8 ** 2 else fill) + (255,)


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'Sample', 'PackageSources', 'data', 'GUI',
                        'Outgame', 'Multiplayer', 'dds', 'Messenger')
    os.makedirs(root, exist_ok=True)
    write_dds(os.path.join(root, 'player_icon.dds'), 2 * FRAME, FRAME, status_icon)
    return 0


if __name__ == '__main__':
    sys.exit(main())
