#!/usr/bin/env python3
"""Writes the sample scene's textures into Sample/PackageSources/data/scenes/: the ground's grass
and its large-scale variation, the roads' sand and the crates' planks (uncompressed 32-bit DDS without alpha), the sky's clouds
as a cube map (uncompressed 32-bit DDS, six faces, the clouds' density in every channel); and the
overlays' textures (uncompressed 32-bit DDS, white with
the shape in the alpha, so that the overlay's colour shows as it is) into
Sample/PackageSources/data/GUI/game/3D/: the selection ring's band, the fire range's dashed
edge, the control point's ring, the playable zone's border band and the formation preview's
footprint. Also the interface skin's images into Sample/PackageSources/data/GUI/common/ (appearance.lua
names them): strips of equal frames, each a face with a frame, so the nine-piece borders of the
skin's sprite strings keep the frame unscaled. And the cursor pictures (arrow, busy and the order tools') into
Sample/PackageSources/data/GUI/cursors/, and the end-of-mission briefing's pictures (flat colours
per side) into Sample/PackageSources/data/GUI/game/EndGame/. And the field's height map
(data/scenes/sample_field.hmap: two 16-bit sizes, then the heights as 32-bit floats, row by row),
level at 0 as the battle's map is, which the engine's ground picks and traces need. Value noise
from a fixed hash, so every run writes the same bytes."""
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


def halved(level, width, height):
    """The next mip level of `level` (rows of (r, g, b, a) floats): each texel the mean of the 2 x 2
    texels above it, in floating point as the engine's own mip generation does it."""
    w, h = max(width // 2, 1), max(height // 2, 1)
    out = []
    for y in range(h):
        row = []
        for x in range(w):
            texels = [level[py][px] for py in (2 * y, 2 * y + 1) for px in (2 * x, 2 * x + 1)
                      if px < width and py < height]
            row.append(tuple(sum(t[c] for t in texels) / len(texels) for c in range(4)))
        out.append(row)
    return out, w, h


def dds_bytes(width, height, pixel, faces=None, opaque=False, mips=False):
    """An uncompressed A8R8G8B8 DDS: `pixel(x, y)` gives (r, g, b, a) of a 2D texture, or, with
    `faces`, `pixel(face, x, y)` gives each of the six faces of a cube map (one level). `opaque`
    writes X8R8G8B8 instead (the alpha bytes 255, no alpha channel); `mips` the whole mip chain
    down to 1 x 1, which a back end that takes a file's levels as they are then samples from."""
    def byte(c):
        return max(0, min(255, int(c)))
    top = [[tuple(byte(c) for c in (pixel(x, y) if not faces else pixel(0, x, y))) for x in range(width)]
           for y in range(height)] if mips else None
    levels = [(top, width, height)] if mips else []
    while mips and (levels[-1][1] > 1 or levels[-1][2] > 1):
        levels.append(halved(*levels[-1]))
    count = len(levels) if mips else 1
    caps = 0x1000 | (0x8 if faces else 0) | (0x400008 if mips else 0)
    caps2 = 0x200 | 0xFC00 if faces else 0
    header = struct.pack('<4sIIIIIII44xIIIIIIIIII12x', b'DDS ', 124,
                         0x1 | 0x2 | 0x4 | 0x8 | 0x1000 | (0x20000 if mips else 0),
                         height, width, width * 4, 0, count,
                         32, 0x40 if opaque else 0x41, 0, 32, 0x00FF0000, 0x0000FF00, 0x000000FF,
                         0 if opaque else 0xFF000000, caps, caps2)
    body = bytearray()
    if mips:
        # Level 0 as given; each level below rounded to the nearest byte value.
        for index, (level, w, h) in enumerate(levels):
            for row in level:
                for r, g, b, a in row:
                    quantised = (r, g, b, a) if index == 0 else tuple(int(c + 0.5) for c in (r, g, b, a))
                    body += bytes(quantised[i] for i in (2, 1, 0, 3))
        return header + bytes(body)
    for face in range(6 if faces else 1):
        for y in range(height):
            for x in range(width):
                r, g, b, a = pixel(face, x, y) if faces else pixel(x, y)
                body += bytes(byte(c) for c in (b, g, r, a))
    return header + bytes(body)


def write_dds(path, width, height, pixel, faces=None, opaque=False, mips=False):
    with open(path, 'wb') as f:
        f.write(dds_bytes(width, height, pixel, faces, opaque, mips))


def read_tga(path):
    """An uncompressed 24- or 32-bit TGA: (width, height, rows of (r, g, b, a), has alpha)."""
    with open(path, 'rb') as f:
        data = f.read()
    id_length, colour_map, kind = data[0], data[1], data[2]
    width, height = struct.unpack_from('<HH', data, 12)
    bits, descriptor = data[16], data[17]
    if colour_map != 0 or kind != 2 or bits not in (24, 32):
        raise ValueError(path + ': not an uncompressed 24- or 32-bit TGA')
    step = bits // 8
    offset = 18 + id_length
    rows = []
    for y in range(height):
        row = []
        for x in range(width):
            p = data[offset + (y * width + x) * step:offset + (y * width + x + 1) * step]
            row.append((p[2], p[1], p[0], p[3] if step == 4 else 255))
        rows.append(row)
    # Rows run from the bottom unless the descriptor says the origin is at the top.
    if not descriptor & 0x20:
        rows.reverse()
    return width, height, rows, step == 4


def convert_tga(path):
    """Writes the TGA's pixels beside it as a DDS with the whole mip chain (no alpha where the TGA
    had none) and removes the TGA; a back end that loads no TGA reads the DDS."""
    width, height, rows, alpha = read_tga(path)
    write_dds(path[:-4] + '.dds', width, height, lambda x, y: rows[y][x], opaque=not alpha, mips=True)
    os.remove(path)


def write_opaque_dds(path, size, pixel, height=None, mips=False):
    """A picture without alpha (`pixel(x, y)` gives r, g, b), `size` wide and `height` (or `size`)
    high, as an X8R8G8B8 DDS: every back end's texture loading reads it."""
    write_dds(path, size, size if height is None else height, lambda x, y: (*pixel(x, y), 255), opaque=True, mips=mips)


def selection_ring(x, y):
    # Across the ring (y: 0 the outer edge, 1 the inner) a solid band fading inwards; along it (x)
    # four soft notches, since u runs from 0 to 4 around the ring.
    v = (y + 0.5) / 16
    band = 1.0 if v < 0.55 else max(0.0, 1.0 - (v - 0.55) / 0.45)
    notch = 0.7 + 0.3 * min(1.0, abs((x + 0.5) / 64 - 0.5) * 8)
    return (255, 255, 255, 255 * band * notch)


def fire_range_edge(x, y):
    # Across the band (y: 1 on the range, 0 outside it) opaque at the range fading outwards; along
    # it dashes, one texture repeat a world unit.
    v = (y + 0.5) / 16
    dash = 1.0 if x < 40 else 0.35
    return (255, 255, 255, 255 * v * dash)


def control_point_ring(x, y):
    # The ring's rows (y over 256 rows): the band inside the capture radius from row 0 (the radius,
    # a solid rim) inward to 0.1953125, fading; the disc around the flagstaff from 0.83984375 (its
    # edge, a thin rim) to 1 (the centre), faint. The rows between are never drawn. The same along
    # the ring (x), which the shader splits between the two colours.
    v = (y + 0.5) / 256
    if v < 0.1953125:
        alpha = 1.0 if v < 0.04 else 0.75 * (1.0 - (v - 0.04) / (0.1953125 - 0.04)) + 0.1
    elif v >= 0.83984375:
        alpha = 0.8 if v < 0.86 else 0.3
    else:
        alpha = 0.0
    return (255, 255, 255, 255 * alpha)


def playable_border(x, y):
    # Across the band (x: u 0 to 1) solid in the middle, soft at both sides; along it (y: one
    # texture length) a red dash and a paler gap, so the zone's edge reads as a marked line.
    u = (x + 0.5) / 16
    across = min(1.0, min(u, 1.0 - u) / 0.2)
    dash = y < 20
    colour = (210, 40, 30) if dash else (235, 200, 190)
    return colour + (255 * across * (1.0 if dash else 0.6),)


def phantom(x, y):
    # The formation preview's footprint and arrow (64 x 64): u and v below 0.5 hold the rectangle,
    # whose texture coordinate runs from 0 at its edge to 0.49 inside, so the alpha rises over the
    # soft border to opaque; u from 0.5 on the facing arrow, opaque.
    u, v = (x + 0.5) / 64, (y + 0.5) / 64
    if u >= 0.5 or v >= 0.5:
        return (255, 255, 255, 255)
    return (255, 255, 255, 255 * min(1.0, min(u, v) / 0.24))


def puff(x, y):
    # A particle's soft round puff: white (the emitters' colour timelines tint it), opaque at the
    # centre and fading to nothing at the rim, with a little clumping so that overlapping puffs do
    # not read as rings; its border pixels are clear, since the sampler clamps to them.
    dx, dy = (x + 0.5) / 32 - 1, (y + 0.5) / 32 - 1
    r = math.sqrt(dx * dx + dy * dy)
    fall = max(0.0, 1.0 - r) ** 1.5
    clump = 0.75 + 0.25 * fractal(x, y, 64, 3, 29)
    return (255, 255, 255, 255 * min(1.0, fall * 1.6) * clump)


def grass(x, y):
    n = fractal(x, y, 128, 5, 11)
    blade = hash01(x, y, 5)
    return (62 + 40 * n + 14 * blade, 88 + 45 * n + 16 * blade, 42 + 20 * n)


def road(x, y):
    """The roads' sand, as the minimap draws them, with a little grit."""
    n = fractal(x, y, 128, 4, 61)
    grit = hash01(x, y, 13)
    return (176 + 30 * n + 12 * grit, 156 + 28 * n + 10 * grit, 104 + 20 * n)


def variation(x, y):
    # Around 128: the detail layer doubles it, so patches lighten and darken the grass.
    n = fractal(x, y, 128, 4, 23)
    dry = max(0.0, fractal(x, y, 128, 3, 41) - 0.55) * 2.2
    return (120 + 40 * n + 60 * dry, 118 + 40 * n + 30 * dry, 112 + 30 * n)


def clouds(u, v):
    """The density of a cloud layer that tiles every unit of (u, v), 0 to 1."""
    n = fractal(u * 128, v * 128, 128, 5, 57)
    return max(0.0, n - 0.45) / 0.55


# Each cube face's direction at face coordinates (s, t), both -1 to 1 (s right, t down), in the
# order the faces are stored: +x, -x, +y, -y, +z, -z.
CUBE_FACES = (
    lambda s, t: (1.0, -t, -s), lambda s, t: (-1.0, -t, s),
    lambda s, t: (s, 1.0, t), lambda s, t: (s, -1.0, -t),
    lambda s, t: (s, -t, 1.0), lambda s, t: (-s, -t, -1.0),
)
SKY_SIZE = 128


def sky(face, x, y):
    # A flat cloud layer high above, seen from the dome's centre: nearer the horizon the same
    # stretch of the layer covers less sky, and the clouds thin out towards the horizon and are
    # gone below it.
    dx, dy, dz = CUBE_FACES[face](2 * (x + 0.5) / SKY_SIZE - 1, 2 * (y + 0.5) / SKY_SIZE - 1)
    length = math.sqrt(dx * dx + dy * dy + dz * dz)
    dx, dy, dz = dx / length, dy / length, dz / length
    if dy <= 0:
        return (0, 0, 0, 255)
    scale = 0.3 / (dy + 0.12)
    c = clouds(dx * scale, dz * scale) * min(1.0, dy * 5)
    return (255 * c, 255 * c, 255 * c, 255)


def planks(x, y):
    board = (y // 16) % 2
    grain = fractal(x, y * 4 % 64, 64, 3, 71)
    edge = 0.55 if y % 16 in (0, 15) or x in (0, 63) else 1.0
    base = (150, 110, 65) if board else (135, 98, 58)
    return tuple(c * (0.8 + 0.35 * grain) * edge for c in base)


def framed(frame_width, frame_height, border, faces, edge=(40, 44, 52)):
    """A strip of frames: frame n has the colour faces[n], shaded top to bottom, inside a frame of
    `border` pixels whose outer pixel is dark and whose inner ones are lit."""
    def pixel(x, y):
        face = faces[min(x // frame_width, len(faces) - 1)]
        fx, fy = x % frame_width, y
        d = min(fx, fy, frame_width - 1 - fx, frame_height - 1 - fy)
        if d == 0:
            return edge
        if d < border:
            lit = 1.25 if fy < frame_height / 2 else 0.8
            return tuple(c * lit for c in face)
        shade = 1.1 - 0.25 * fy / max(1, frame_height - 1)
        return tuple(c * shade for c in face)
    return pixel


def disc(size, faces, mark=None):
    """Round marks of radio buttons: a ring, and in the frames listed in `mark` a dot inside."""
    def pixel(x, y):
        n = min(x // size, len(faces) - 1)
        cx = cy = (size - 1) / 2.0
        r = math.hypot(x % size - cx, y - cy)
        if r > size / 2.0:
            return (30, 32, 36)
        if r > size / 2.0 - 2:
            return (200, 204, 210)
        if mark and n in mark and r < size / 4.0:
            return (250, 214, 90)
        return faces[n]
    return pixel


def check(size, faces, mark=None):
    """Square boxes of check boxes; the frames in `mark` hold a tick."""
    box = framed(size, size, 2, faces, edge=(200, 204, 210))
    def pixel(x, y):
        n = min(x // size, len(faces) - 1)
        fx = x % size
        if mark and n in mark:
            # Two strokes of the tick.
            if 3 <= fx <= 6 and abs(y - (fx + 5)) <= 1:
                return (250, 214, 90)
            if 6 <= fx <= 12 and abs(y - (17 - fx)) <= 1:
                return (250, 214, 90)
        return box(x, y)
    return pixel


def minimap_field(x, y):
    """The sample field seen from above: green grass, the roads x = 32 and y = 32 in sand."""
    if abs(x - 64) <= 1 or abs(y - 64) <= 1:
        return (196, 176, 120, 255)
    shade = int(20 * noise(x / 8.0, y / 8.0, 16, 7))
    return (60 + shade, 110 + shade, 50 + shade // 2, 255)


# In the order of the colour profiles' control-point indices (game/main.xml): the player's green,
# neutral grey, an ally's blue, an enemy's red, as the minimap's dots of the same sides.
CONTROL_POINT_FACES = [(48, 160, 48), (192, 192, 192), (48, 112, 208), (208, 48, 48)]


def control_point_icons(x, y):
    """Four round icons side by side with a dark rim, one face colour each."""
    r = math.hypot(x % 11 - 5, y - 5)
    if r > 5.5:
        return (0, 0, 0, 0)
    return (20, 20, 20, 255) if r > 4.0 else CONTROL_POINT_FACES[x // 11] + (255,)


def reinforcement_arrow(x, y):
    """Two white arrows pointing up, the second with a dark frame; transparent around them."""
    fx, n = x % 25, x // 25
    inside = (y <= 12 and abs(fx - 12) <= y) or (12 < y <= 22 and abs(fx - 12) <= 4)
    if not inside:
        return (0, 0, 0, 0)
    edge = n == 1 and ((y <= 12 and abs(fx - 12) >= y - 1) or (y > 12 and abs(fx - 12) >= 3) or y >= 21)
    return (40, 40, 40, 255) if edge else (255, 255, 255, 255)


def write_skin(root):
    steel = (92, 104, 120)
    write_opaque_dds(os.path.join(root, 'button.dds'), 41 * 5,
              framed(41, 24, 8, [steel, (70, 70, 70), (116, 132, 150), (64, 76, 92), (120, 110, 70)]), 24)
    write_opaque_dds(os.path.join(root, 'checkbox.dds'), 16 * 4,
              check(16, [(50, 56, 64), (50, 56, 64), (80, 92, 108), (40, 46, 54)], mark={1}), 16)
    write_opaque_dds(os.path.join(root, 'radiobutton.dds'), 16 * 2, disc(16, [(50, 56, 64), (50, 56, 64)], mark={1}), 16)
    write_opaque_dds(os.path.join(root, 'edit.dds'), 32, framed(32, 32, 4, [(24, 28, 34)]))
    write_opaque_dds(os.path.join(root, 'cursor.dds'), 8, lambda x, y: (230, 230, 230))
    write_opaque_dds(os.path.join(root, 'scrollbar.dds'), 16 * 6,
              framed(16, 16, 3, [(30, 34, 40), steel, (80, 92, 108), (80, 92, 108), (80, 92, 108), (80, 92, 108)]), 16)
    write_opaque_dds(os.path.join(root, 'list.dds'), 16 * 3, framed(16, 16, 2, [(28, 32, 38), (70, 90, 120), (50, 60, 76)]), 16)
    write_opaque_dds(os.path.join(root, 'menu.dds'), 16 * 3, framed(16, 16, 2, [(36, 40, 48), (36, 40, 48), (70, 90, 120)]), 16)
    write_opaque_dds(os.path.join(root, 'splitter.dds'), 8 * 2, framed(8, 8, 1, [(60, 66, 76), (100, 112, 130)]), 8)
    write_opaque_dds(os.path.join(root, 'hint.dds'), 32, framed(32, 32, 6, [(48, 44, 30)], edge=(20, 18, 12)))


def write_height_map(path, samples):
    """A level height map of samples x samples heights, all 0."""
    with open(path, 'wb') as out:
        out.write(struct.pack('<HH', samples, samples))
        out.write(struct.pack('<%df' % (samples * samples), *([0.0] * (samples * samples))))


def convert_vegetation_pictures(models):
    """The trees' and the grass's pictures, drawn as TGA once, now DDS: any TGA still there."""
    for folder in (os.path.join(models, 'PlantsSPT', 'Sample'), os.path.join(models, 'PlantsGrass')):
        for name in sorted(os.listdir(folder)):
            if name.lower().endswith('.tga'):
                convert_tga(os.path.join(folder, name))


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'Sample', 'PackageSources', 'data', 'scenes')
    os.makedirs(root, exist_ok=True)
    convert_vegetation_pictures(os.path.join(root, '..', 'Models'))
    write_opaque_dds(os.path.join(root, 'grass.dds'), 128, grass, mips=True)
    write_opaque_dds(os.path.join(root, 'ground_variation.dds'), 128, variation, mips=True)
    write_opaque_dds(os.path.join(root, 'road.dds'), 128, road, mips=True)
    write_dds(os.path.join(root, 'sky.dds'), SKY_SIZE, SKY_SIZE, sky, faces=True)
    write_opaque_dds(os.path.join(root, 'crate.dds'), 64, planks, mips=True)
    write_height_map(os.path.join(root, 'sample_field.hmap'), 17)
    overlays = os.path.join(root, '..', 'GUI', 'game', '3D')
    os.makedirs(overlays, exist_ok=True)
    write_dds(os.path.join(overlays, 'selection.dds'), 64, 16, selection_ring)
    write_dds(os.path.join(overlays, 'firerange.dds'), 64, 16, fire_range_edge)
    write_dds(os.path.join(overlays, 'controlpoint_radius.dds'), 16, 256, control_point_ring)
    write_dds(os.path.join(overlays, 'playable_border.dds'), 16, 32, playable_border)
    write_dds(os.path.join(overlays, 'phantom.dds'), 64, 64, phantom)
    particles = os.path.join(root, '..', 'SpecialEffects', 'textures')
    os.makedirs(particles, exist_ok=True)
    write_dds(os.path.join(particles, 'puff.dds'), 64, 64, puff)
    gui = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'Sample', 'PackageSources', 'data', 'GUI',
                       'common')
    os.makedirs(gui, exist_ok=True)
    write_skin(gui)
    # The plain white picture of the interface's placeholders and covers (16 x 16, opaque).
    write_dds(os.path.join(gui, '..', 'white.dds'), 16, 16, lambda x, y: (255, 255, 255, 255))
    # The loading screen's pictures, one flat colour per sample scenario (the screen picks one of
    # the "common_*" pictures when an operation has none of its own).
    loading = os.path.join(gui, '..', 'Scenarious', 'loading')
    os.makedirs(loading, exist_ok=True)
    for name, rgb in LOADING_PICTURES:
        write_dds(os.path.join(loading, 'common_%s.dds' % name), 16, 16, lambda x, y, c=rgb: c + (255,))
    # The map's picture of the mission and of the skirmish, which their battles' loading screens
    # show (stretched over the screen) instead of a flat one.
    write_dds(os.path.join(loading, 'sample_mission.dds'), 128, 96, mission_picture)
    write_dds(os.path.join(loading, 'sample_skirmish.dds'), 128, 80, skirmish_picture)
    # The resume-campaign page takes the campaign's next entry's picture from this folder too: once
    # the campaign is won, that is the closing entry's (the campaign screen's own picture of it).
    write_dds(os.path.join(loading, 'sample_campaign_won.dds'), 128, 96, campaign_won_picture)
    # The allied campaign's picture on the new-campaign page (128 x 96, drawn at its size): a field
    # in green with the two roads of its crossroads in sand.
    pages = os.path.join(gui, '..', 'UIMain', 'FrontPages')
    os.makedirs(pages, exist_ok=True)
    write_dds(os.path.join(pages, 'campaign_usa.dds'), 128, 96, campaign_usa)
    # The skirmish page's mission picture of "sample_skirmish" (a green field under a blue sky
    # with a road across) and the rows' race flags (24 x 16), each in its own two colours.
    skirmish = os.path.join(gui, '..', 'Scenarious', 'skirmish')
    os.makedirs(skirmish, exist_ok=True)
    write_dds(os.path.join(skirmish, 'sample_skirmish.dds'), 128, 80, skirmish_picture)
    # The survival page's picture of "sample_survival" (the field at dusk with the axis' grey line
    # across it), the tutorial page's picture of "sample_tutorial" (256 x 128, the field with the
    # crossroads in sand; a block shows its left part, as wide as the block's sprite tag) and the
    # tutorial's "completed" stamp (64 x 32, a red frame round a red bar on clear ground).
    survival = os.path.join(gui, '..', 'Scenarious', 'survival')
    os.makedirs(survival, exist_ok=True)
    write_dds(os.path.join(survival, 'sample_survival.dds'), 128, 80, survival_picture)
    tutorial = os.path.join(gui, '..', 'Scenarious', 'tutorial')
    os.makedirs(tutorial, exist_ok=True)
    write_dds(os.path.join(tutorial, 'sample_tutorial.dds'), 256, 128, tutorial_picture)
    write_dds(os.path.join(pages, 'stamp_complete.dds'), 64, 32, completed_stamp)
    # The campaign screen's mission pictures (128 x 96, drawn at their size): "sample_mission" a
    # field in green under a blue sky with a red house at its centre, the closing entry
    # "sample_campaign_won" the crossroads in sand with the allies' blue flag where they meet, and
    # the picture of a mission without one, flat grey.
    missions = os.path.join(gui, '..', 'Outgame', 'Campaign', 'missions')
    os.makedirs(missions, exist_ok=True)
    write_dds(os.path.join(missions, 'sample_mission.dds'), 128, 96, mission_picture)
    write_dds(os.path.join(missions, 'sample_campaign_won.dds'), 128, 96, campaign_won_picture)
    write_dds(os.path.join(missions, 'unknown_mission.dds'), 128, 96, lambda x, y: (128, 128, 128, 255))
    # The save and load pages' row pictures (96 x 60, drawn at the row's picture place): one for
    # every scenario a game can be saved in, named after it, with the picture its own page shows.
    saves = os.path.join(gui, '..', 'Scenarious', 'saveload')
    os.makedirs(saves, exist_ok=True)
    for name, width, height, picture in SAVE_ROW_PICTURES:
        write_dds(os.path.join(saves, name + '.dds'), 96, 60, fitted(picture, width, height, 96, 60))
    # The staging pages' scenario pictures (256 x 160): "sample_mp_duel" the field in green under
    # an evening red sky with the road across, and "_unknown.dds", which a scenario without a
    # picture of its own shows (flat grey; "sample_mp_teams" has none).
    staging = os.path.join(gui, '..', 'Scenarious', 'Multiplayer')
    os.makedirs(staging, exist_ok=True)
    write_dds(os.path.join(staging, 'sample_mp_duel.dds'), 256, 160, duel_picture)
    write_dds(os.path.join(staging, '_unknown.dds'), 256, 160, lambda x, y: (128, 128, 128, 255))
    # The Internet login page's picture of a rank not known yet (71 x 52, grey with a darker frame).
    multiplayer = os.path.join(gui, '..', 'Outgame', 'Multiplayer', 'dds')
    os.makedirs(multiplayer, exist_ok=True)
    write_dds(os.path.join(multiplayer, 'rank_unknown_71x52.dds'), 71, 52,
              lambda x, y: (70, 70, 70, 255) if x < 2 or y < 2 or x > 68 or y > 49 else (140, 140, 140, 255))
    # The campaign screen's upgrade pictures: an upgrade's icon strip (four 48 x 48 frames: base,
    # highlight, unavailable base and highlight), its levels' picture (bought left, unbought right),
    # the chevron strip (four columns of bought counts, three rows of level counts) and the level's
    # icon on the mission page (24 x 24).
    upgrades = os.path.join(missions, '..', 'upgrades')
    os.makedirs(os.path.join(upgrades, 'briefing'), exist_ok=True)
    write_dds(os.path.join(upgrades, 'upgrade_icon.dds'), 192, 48,
              lambda x, y: [(60, 90, 160), (110, 150, 220), (80, 80, 80), (120, 120, 120)][x // 48] + (255,))
    write_dds(os.path.join(upgrades, 'upgrade_level.dds'), 96, 48,
              lambda x, y: ((60, 150, 60) if x < 48 else (90, 90, 90)) + (255,))
    write_dds(os.path.join(upgrades, 'chevrons.dds'), 64, 48,
              lambda x, y: (200, 170, 40, 255) if (x % 16) < 4 * (x // 16) else (0, 0, 0, 0))
    write_dds(os.path.join(upgrades, 'briefing', 'upgrade_level.dds'), 24, 24, lambda x, y: (60, 150, 60, 255))
    for name, top, bottom in FLAGS:
        write_dds(os.path.join(pages, 'flag_%s.dds' % name), 24, 16,
                  lambda x, y, t=top, b=bottom: (t if y < 8 else b) + (255,))
    # The cursor pictures game/system.cfg loads, in the order of the interface's cursor ids: 0 the
    # arrow, 1 the busy cursor (four 32 x 32 frames side by side).
    cursors = os.path.join(gui, '..', 'cursors')
    os.makedirs(cursors, exist_ok=True)
    write_dds(os.path.join(cursors, 'arrow.dds'), 32, 32, arrow_cursor)
    write_dds(os.path.join(cursors, 'busy.dds'), 32 * 4, 32, busy_cursor)
    # The order tools' cursors, ids 2 to 22 (game/system.cfg loads them in that order).
    for _, name, picture in ORDER_CURSORS:
        write_dds(os.path.join(cursors, name + '.dds'), 32, 32, picture)
    # The minimap of the sample field (64 x 64 world units, 128 x 128 pixels): the field in green
    # with the crossroads' two roads in sand; the minimap's control-point icons (four 11 x 11
    # frames by the owner's colour profile: own, neutral, allied, enemy) and its reinforcement-point icons (two 25 x 25 arrows
    # pointing up: any point, the highlighted one).
    minimap = os.path.join(gui, '..', 'Scenarious', 'minimap')
    os.makedirs(minimap, exist_ok=True)
    write_dds(os.path.join(minimap, 'sample_field.dds'), 128, 128, minimap_field)
    minimap_sprites = os.path.join(gui, '..', 'game', 'dds')
    os.makedirs(minimap_sprites, exist_ok=True)
    write_dds(os.path.join(minimap_sprites, 'minimap_controlpoint.dds'), 44, 11, control_point_icons)
    write_dds(os.path.join(minimap_sprites, 'reinforcement_point.dds'), 50, 25, reinforcement_arrow)
    write_hud_panels(os.path.join(gui, '..', 'game'))
    write_markers(os.path.join(gui, '..', 'game', 'markers'))
    write_floating_markers(os.path.join(gui, '..', 'game'))
    end_game = os.path.join(gui, '..', 'game', 'EndGame')
    os.makedirs(end_game, exist_ok=True)
    write_briefing(end_game)
    write_big_map(pages)
    return 0


# The company markers' atlases: "_marker.dds" (three 31 x 30 cells: the badge's grey frame, then
# two white cells that the marker's colour tints; the small tags are cut from the lower rows of
# the white cells), "_big_lifebar.dds" (ten 29 x 21 rows, row k a green bar of (10 - k) tenths
# along the bottom), "_countdown.dds" (a half-transparent black veil) and one 29 x 21 icon per
# sample company in its companies-panel colour.
MARKER_EXTRA_ICONS = {'AlliedPlanes': (80, 110, 170), 'AxisPlanes': (110, 110, 90)}


def write_markers(root):
    os.makedirs(root, exist_ok=True)

    def marker(x, y):
        if x < 31:
            edge = x < 2 or x >= 29 or y < 2 or y >= 28
            return (90, 90, 90, 255) if edge else (0, 0, 0, 0)
        return (255, 255, 255, 255)
    write_dds(os.path.join(root, '_marker.dds'), 93, 30, marker)

    def life(x, y):
        row, inner = y // 21, y % 21
        return (40, 200, 40, 255) if inner >= 17 and x * 10 < (10 - row) * 29 else (0, 0, 0, 0)
    write_dds(os.path.join(root, '_big_lifebar.dds'), 29, 210, life)
    write_dds(os.path.join(root, '_countdown.dds'), 31, 30, lambda x, y: (0, 0, 0, 128))
    for name, rgb in sorted(dict(HUD_COMPANIES, **MARKER_EXTRA_ICONS).items()):
        write_dds(os.path.join(root, '%s.dds' % name), 29, 21, lambda x, y, c=rgb: c + (255,))


# The floating markers' atlases. "dds/marker_objective.dds": six columns and two rows of 37 x 37
# cells, a pin whose point is the cell's bottom centre (the marker stands on its point there); row 0
# a main objective's (gold), row 1 an additional one's (silver); column 1 hovered (lighter), column
# 4 not hovered, the other columns dimmer copies. "dds/marker_controlpoint.dds": six columns and
# three rows of 36 x 36 cells, a disc in the owner's colour (the colour profile's index, hovered
# in columns 0 to 2, not hovered 3 further right: own green, neutral grey, allied blue), and a
# seventh column for the sample's fourth profile, an enemy's red not hovered (its hovered cell is
# column 3, the own green one: the atlas has room for three colours), with a rim by row:
# gold for a main objective's point (row 0), dark for a point of no objective (1), silver for an
# additional objective's (2). The support markers' background "markers/support/_support_bg.dds"
# (three 38 x 30 cells: a dark plate with a light frame, drawn white; a white field that the
# caller's colour tints; a spare plain plate) and one 38 x 30 icon per support company, a plane's
# outline from above in white.
OBJECTIVE_FACES = [(240, 200, 60), (200, 200, 210)]
CONTROL_POINT_MARKER_FACES = CONTROL_POINT_FACES
CONTROL_POINT_MARKER_RIMS = [(240, 200, 60), (30, 30, 30), (200, 200, 210)]


def lighter(rgb, amount):
    return tuple(min(255, int(c + (255 - c) * amount)) for c in rgb)


def dimmer(rgb, amount):
    return tuple(int(c * (1.0 - amount)) for c in rgb)


def objective_pin(x, y):
    column, row = x // 37, y // 37
    fx, fy = x % 37, y % 37
    face = OBJECTIVE_FACES[row]
    face = lighter(face, 0.5) if column == 1 else face if column == 4 else dimmer(face, 0.4)
    r = math.hypot(fx - 18, fy - 14)
    tip = fy >= 20 and abs(fx - 18) <= (36 - fy) * 0.55
    if r <= 12.5 or tip:
        edge = r > 10.5 and not (tip and fy > 24)
        return (30, 30, 30, 255) if edge and not tip else face + (255,)
    return (0, 0, 0, 0)


def control_point_marker(x, y):
    column, row = x // 36, y // 36
    r = math.hypot(x % 36 - 17.5, y % 36 - 17.5)
    if r > 14.5:
        return (0, 0, 0, 0)
    if r > 11.0:
        return CONTROL_POINT_MARKER_RIMS[row] + (255,)
    face = CONTROL_POINT_MARKER_FACES[column if column < 3 else column - 3]
    return (lighter(face, 0.45) if column < 3 else face) + (255,)


def support_background(x, y):
    cell, fx = x // 38, x % 38
    frame = fx < 2 or fx >= 36 or y < 2 or y >= 28
    if cell == 0:
        return (230, 230, 230, 255) if frame else (0, 0, 0, 0)
    if cell == 1:
        return (0, 0, 0, 0) if frame else (255, 255, 255, 200)
    return (60, 60, 70, 220)


def plane_icon(x, y):
    body = abs(x - 19) <= 2 and 4 <= y <= 26
    wings = abs(y - 12) <= 2 and 4 <= x <= 34
    tail = abs(y - 23) <= 1 and 13 <= x <= 25
    return (255, 255, 255, 255) if body or wings or tail else (0, 0, 0, 0)


def write_floating_markers(root):
    dds = os.path.join(root, 'dds')
    os.makedirs(dds, exist_ok=True)
    write_dds(os.path.join(dds, 'marker_objective.dds'), 222, 74, objective_pin)
    write_dds(os.path.join(dds, 'marker_controlpoint.dds'), 252, 108, control_point_marker)
    support = os.path.join(root, 'markers', 'support')
    os.makedirs(support, exist_ok=True)
    write_dds(os.path.join(support, '_support_bg.dds'), 114, 30, support_background)
    for name in sorted(HUD_SUPPORT):
        write_dds(os.path.join(support, '%s.dds' % name), 38, 30, plane_icon)


# The briefing's pictures by side, flat colours (r, g, b): the band of a victory and of any other
# end, the result icon, the pages' background, the hatched frame, the laurels and the survival
# eagle. The sample's races (usa, ger) and the side names allies and axis.
BRIEFING_SIDES = {
    'allies': ((30, 110, 210), (90, 60, 60), (230, 200, 60), (36, 40, 48), (70, 70, 90), (50, 140, 60), (200, 180, 120)),
    'axis': ((200, 60, 40), (80, 80, 80), (200, 200, 210), (48, 40, 36), (90, 70, 70), (140, 130, 50), (170, 170, 150)),
}
BRIEFING_SIDES['usa'] = BRIEFING_SIDES['allies']
BRIEFING_SIDES['ger'] = BRIEFING_SIDES['axis']
# The eagles strip's four cells, from the mediocre rating's (frame 0) to the excellent one's (3).
EAGLE_CELLS = [(220, 0, 0), (0, 220, 0), (0, 0, 220), (220, 0, 220)]
# The sample medal's picture.
MEDAL_COLOUR = (240, 190, 30)
# The allied campaign's medals and their colours.
MEDALS = [('medal_sample', MEDAL_COLOUR), ('medal_house', (150, 40, 160))]


# The companies panel's pictures: each sample company's icon (three 48 x 48 frames side by side:
# normal, hovered, selected; the company's colour with a frame in white, yellow or green), the
# unknown company's icon, the countdown overlay, the pip strip (rows of 6 x 6 pips: green,
# yellow, red, empty), the information panel's pictures (flat, 96 x 64) and the counters' digits.
HUD_COMPANIES = {
    'RifleSquad': (60, 120, 60), 'Grenadiers': (110, 100, 70), 'MachineGuns': (90, 90, 60), 'Tanks': (70, 90, 150),
    'Trucks': (120, 90, 60), 'FieldGun': (130, 70, 70), 'Vickers': (70, 130, 110), 'Panzers': (100, 100, 110),
    'AtGun': (150, 80, 60),
}
# The support entries' icons of the reinforcement panel.
HUD_SUPPORT = {'AlliedPlanes': (150, 150, 170), 'AxisPlanes': (120, 110, 100)}
HUD_FRAMES = [(255, 255, 255), (255, 220, 0), (0, 255, 0)]
HUD_PIPS = [(0, 200, 0), (230, 200, 0), (220, 0, 0), (60, 60, 60)]


def write_hud_panels(root):
    icons = os.path.join(root, 'unit_icons')
    pictures = os.path.join(root, 'unit_info')
    os.makedirs(icons, exist_ok=True)
    os.makedirs(pictures, exist_ok=True)

    def icon(rgb):
        def pixel(x, y):
            fx = x % 48
            if fx < 2 or fx >= 46 or y < 2 or y >= 46:
                return HUD_FRAMES[x // 48] + (255,)
            return rgb + (255,)
        return pixel
    for name, rgb in sorted(HUD_COMPANIES.items()):
        write_dds(os.path.join(icons, '%s.dds' % name), 144, 48, icon(rgb))
        write_dds(os.path.join(pictures, '%s.dds' % name), 96, 64, lambda x, y, c=rgb: c + (255,))
    write_dds(os.path.join(icons, '_unknown.dds'), 144, 48, icon((128, 0, 128)))
    # The reinforcement panel's support icons ("<name>_ext") and its cell background, a dark slot
    # with a lighter edge.
    for name, rgb in sorted(HUD_SUPPORT.items()):
        write_dds(os.path.join(icons, '%s_ext.dds' % name), 144, 48, icon(rgb))
    write_dds(os.path.join(root, 'dds', 'reinforcement_slot.dds'), 56, 56,
              lambda x, y: (110, 110, 130, 255) if x < 2 or x >= 54 or y < 2 or y >= 54 else (40, 40, 56, 220))
    write_dds(os.path.join(pictures, 'unknown.dds'), 96, 64, lambda x, y: (128, 0, 128, 255))
    write_dds(os.path.join(icons, '_countdown.dds'), 48, 48, lambda x, y: (0, 0, 0, 128))
    write_dds(os.path.join(icons, '_health.dds'), 48, 24, lambda x, y: HUD_PIPS[y // 6] + (255,))
    # The resources counters' digit strip: 0 to 9 and 0 again, 12 x 16 each, light digits of the
    # sample's own font on a dark cell, so that the money reads as it counts.
    write_counter_digits(os.path.join(root, 'dds', 'counter_digits.dds'))


# The sample's font (data/GUI/Fonts), which the digits are drawn from.
SAMPLE_FONT = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, 'Sample', 'PackageSources',
                           'data', 'GUI', 'Fonts', 'notomono-regular.ttf')


def glyph_coverages(font_path, characters, pixel_height):
    """Each character rendered by the system's FreeType (its anti-aliased 8-bit coverage): a dict
    of character -> (left, top, width, rows, coverage bytes row by row), left and top the bitmap's
    offsets from the pen and the baseline. Through ctypes, so no Python package is needed."""
    import ctypes
    import ctypes.util
    name = ctypes.util.find_library('freetype')
    if name is None:
        sys.exit('make_sample_textures.py: the FreeType library (libfreetype6) is needed for the digits')
    ft = ctypes.CDLL(name)

    class Bitmap(ctypes.Structure):
        _fields_ = [('rows', ctypes.c_uint), ('width', ctypes.c_uint), ('pitch', ctypes.c_int),
                    ('buffer', ctypes.POINTER(ctypes.c_ubyte)), ('num_grays', ctypes.c_ushort),
                    ('pixel_mode', ctypes.c_ubyte), ('palette_mode', ctypes.c_ubyte), ('palette', ctypes.c_void_p)]

    class GlyphSlot(ctypes.Structure):
        _fields_ = [('library', ctypes.c_void_p), ('face', ctypes.c_void_p), ('next', ctypes.c_void_p),
                    ('glyph_index', ctypes.c_uint), ('generic', ctypes.c_void_p * 2), ('metrics', ctypes.c_long * 8),
                    ('linearHoriAdvance', ctypes.c_long), ('linearVertAdvance', ctypes.c_long),
                    ('advance', ctypes.c_long * 2), ('format', ctypes.c_uint), ('bitmap', Bitmap),
                    ('bitmap_left', ctypes.c_int), ('bitmap_top', ctypes.c_int)]

    class Face(ctypes.Structure):
        _fields_ = [('num_faces', ctypes.c_long), ('face_index', ctypes.c_long), ('face_flags', ctypes.c_long),
                    ('style_flags', ctypes.c_long), ('num_glyphs', ctypes.c_long), ('family_name', ctypes.c_char_p),
                    ('style_name', ctypes.c_char_p), ('num_fixed_sizes', ctypes.c_int),
                    ('available_sizes', ctypes.c_void_p), ('num_charmaps', ctypes.c_int), ('charmaps', ctypes.c_void_p),
                    ('generic', ctypes.c_void_p * 2), ('bbox', ctypes.c_long * 4), ('units_per_EM', ctypes.c_ushort),
                    ('ascender', ctypes.c_short), ('descender', ctypes.c_short), ('height', ctypes.c_short),
                    ('max_advance_width', ctypes.c_short), ('max_advance_height', ctypes.c_short),
                    ('underline_position', ctypes.c_short), ('underline_thickness', ctypes.c_short),
                    ('glyph', ctypes.POINTER(GlyphSlot))]

    library = ctypes.c_void_p()
    face = ctypes.POINTER(Face)()
    if ft.FT_Init_FreeType(ctypes.byref(library)) != 0:
        sys.exit('make_sample_textures.py: FreeType does not start')
    if ft.FT_New_Face(library, os.path.abspath(font_path).encode(), ctypes.c_long(0), ctypes.byref(face)) != 0:
        sys.exit('make_sample_textures.py: cannot read the font %s' % font_path)
    ft.FT_Set_Pixel_Sizes(face, ctypes.c_uint(0), ctypes.c_uint(pixel_height))
    FT_LOAD_RENDER = 4
    glyphs = {}
    for character in characters:
        if ft.FT_Load_Char(face, ctypes.c_ulong(ord(character)), ctypes.c_int(FT_LOAD_RENDER)) != 0:
            sys.exit('make_sample_textures.py: the font has no %r' % character)
        slot = face.contents.glyph.contents
        bitmap = slot.bitmap
        rows = []
        for row in range(bitmap.rows):
            start = row * bitmap.pitch
            rows.append(bytes(bitmap.buffer[start + column] for column in range(bitmap.width)))
        glyphs[character] = (slot.bitmap_left, slot.bitmap_top, bitmap.width, bitmap.rows, rows)
    ft.FT_Done_Face(face)
    ft.FT_Done_FreeType(library)
    return glyphs


def write_counter_digits(path, cell_width=12, cell_height=16):
    """The strip 0..9 and 0 again, each digit centred in its cell on one baseline (the tallest
    digit's top a pixel below the cell's), light on dark."""
    digits = '0123456789'
    glyphs = glyph_coverages(SAMPLE_FONT, digits, 15)
    top = max(glyph[1] for glyph in glyphs.values())
    baseline = 1 + top
    background = (24, 24, 28)
    ink = (236, 232, 210)

    def pixel(x, y):
        cell, cy = divmod(y, cell_height)
        left, glyph_top, width, rows, coverage = glyphs[digits[cell % 10]]
        gx = x - (cell_width - width) // 2
        gy = cy - (baseline - glyph_top)
        alpha = coverage[gy][gx] if 0 <= gx < width and 0 <= gy < rows else 0
        mix = tuple((b * (255 - alpha) + i * alpha) // 255 for b, i in zip(background, ink))
        return mix + (255,)
    write_dds(path, cell_width, cell_height * 11, pixel)


def write_briefing(root):
    def flat(name, rgb, width=16, height=16):
        write_dds(os.path.join(root, name), width, height, lambda x, y, c=rgb: c + (255,))
    for side, (win, lose, icon, page, hatching, laurels, eagle) in sorted(BRIEFING_SIDES.items()):
        flat('band_%s_win.dds' % side, win)
        flat('band_%s_lose.dds' % side, lose)
        flat('stat_victory_icon_%s.dds' % side, icon)
        flat('stat_bk_%s.dds' % side, page)
        flat('congr_hatching_bakc_%s.dds' % side, hatching)
        flat('congr_laurels_%s.dds' % side, laurels)
        flat('survival_eagle_%s.dds' % side, eagle)
        # Four 32 x 32 cells side by side: the congratulation page's eagle window is one cell.
        write_dds(os.path.join(root, 'congr_eagles_%s.dds' % side), 128, 32, lambda x, y: EAGLE_CELLS[x // 32] + (255,))
    flat('band_tutorial_complete.dds', (60, 160, 80))
    flat('medal_sample.dds', MEDAL_COLOUR)
    # The campaign screen's medal looks: "_s" the small picture's three looks side by side (normal,
    # highlighted, selected; 32 x 32 each), "_ss" the mission page's icon (16 x 16).
    for name, rgb in MEDALS:
        flat('%s.dds' % name, rgb)
        write_dds(os.path.join(root, '%s_s.dds' % name), 96, 32,
                  lambda x, y, c=rgb: tuple(min(255, v + 40 * (x // 32)) for v in c) + (255,))
        flat('%s_ss.dds' % name, rgb)


def campaign_usa(x, y):
    road = abs(x - 64) < 8 or abs(y - 48) < 8
    return (200, 180, 120, 255) if road else (70, 110, 60, 255)


def survival_picture(x, y):
    if 36 <= y < 42:
        return (90, 90, 90, 255)  # the axis' line
    return (120, 60, 90, 255) if y < 28 else (40, 80, 40, 255)


def tutorial_picture(x, y):
    road = abs(x - 80) < 8 or abs(y - 64) < 8
    return (200, 180, 120, 255) if road else (60, 130, 50, 255)


def completed_stamp(x, y):
    frame = x < 3 or x >= 61 or y < 3 or y >= 29
    bar = 8 <= x < 56 and 13 <= y < 19
    return (200, 30, 30, 255) if frame or bar else (0, 0, 0, 0)


def mission_picture(x, y):
    if 48 <= x < 80 and 40 <= y < 64:
        return (190, 40, 40, 255)  # the house
    return (70, 120, 200, 255) if y < 32 else (60, 130, 50, 255)


def campaign_won_picture(x, y):
    if 66 <= x < 67 and 20 <= y < 48:
        return (60, 40, 20, 255)  # the flagpole
    if 67 <= x < 87 and 20 <= y < 33:
        return (40, 70, 200, 255)  # the allies' flag
    return campaign_usa(x, y)


def arrow_cursor(x, y):
    # A white arrow with a black edge, its tip at the top left corner (the hot spot 0, 0).
    def inside(px, py):
        return 0 <= py < 20 and 0 <= px <= py * 0.6 and not (py > 14 and px > 20 - py)
    if inside(x, y):
        edge = not (inside(x - 1, y) and inside(x + 1, y) and inside(x, y - 1) and inside(x, y + 1))
        return (0, 0, 0, 255) if edge else (255, 255, 255, 255)
    return (0, 0, 0, 0)


def busy_cursor(x, y):
    # A ring of eight dots around the centre of each frame; the bright dot moves on a step a frame.
    frame, fx = divmod(x, 32)
    for dot in range(8):
        angle = dot * math.pi / 4
        cx, cy = 16 + 10 * math.cos(angle), 16 + 10 * math.sin(angle)
        if (fx + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 <= 9:
            level = 255 if dot % 4 == frame else 110
            return (level, level, level, 255)
    return (0, 0, 0, 0)


def order_cursor(shape, colour, absolute=False):
    """A 32 x 32 order cursor, its hot spot in the middle: the shape in the colour with a black
    edge; the absolute form (Control held: the order ignores enemies on the way) adds a white
    square at the lower right."""
    def ring(px, py, r, w):
        return abs(math.hypot(px - 15.5, py - 15.5) - r) <= w
    def inside(px, py):
        dx, dy = px - 15.5, py - 15.5
        if shape == 'cross':  # a sight: a ring and four ticks
            return ring(px, py, 9, 1.2) or (abs(dx) <= 1 and 4 <= abs(dy) <= 14) or (abs(dy) <= 1 and 4 <= abs(dx) <= 14)
        if shape == 'no':  # a ring with a slash
            return ring(px, py, 10, 1.5) or (abs(dx - dy) <= 2 and math.hypot(dx, dy) <= 10)
        if shape == 'select':  # a ring of dashes
            return ring(px, py, 9, 1.5) and (int(math.degrees(math.atan2(dy, dx)) + 180) // 30) % 2 == 0
        if shape == 'move':  # an arrowhead pointing down at the middle, over a dot
            return (0 <= -dy <= 12 and abs(dx) <= (12 + dy) * 0.6 and abs(dx) >= (12 + dy) * 0.6 - 3) or math.hypot(dx, dy) <= 2
        if shape == 'rotate':  # three quarters of a ring with an arrowhead at its end
            angle = math.atan2(dy, dx)
            return (ring(px, py, 9, 1.5) and angle > -math.pi / 2) or (0 <= dx <= 6 and abs(dy + 9) <= 6 - dx)
        if shape == 'load':  # a box with an arrow into it
            return (abs(dy - 6) <= 6 and abs(dx) <= 10 and (abs(dy - 6) >= 5 or abs(dx) >= 9)) or (abs(dx) <= 1 and dy <= 4 and dy >= -12)
        if shape == 'unload':  # a box with an arrow out of it
            return (abs(dy + 6) <= 6 and abs(dx) <= 10 and (abs(dy + 6) >= 5 or abs(dx) >= 9)) or (abs(dx) <= 1 and -4 <= dy <= 12)
        if shape == 'ground':  # a sight over a square
            return ring(px, py, 9, 1.2) or (abs(abs(dx) - 5) <= 0.8 and abs(dy) <= 5) or (abs(abs(dy) - 5) <= 0.8 and abs(dx) <= 5)
        return False
    def picture(x, y):
        if absolute and 24 <= x < 30 and 24 <= y < 30:
            return (255, 255, 255, 255)
        if inside(x, y):
            edge = not (inside(x - 1, y) and inside(x + 1, y) and inside(x, y - 1) and inside(x, y + 1))
            return (0, 0, 0, 255) if edge else colour + (255,)
        return (0, 0, 0, 0)
    return picture


RED, ORANGE, GREY, GREEN, YELLOW = (230, 40, 40), (240, 150, 30), (150, 150, 150), (60, 210, 60), (240, 220, 40)
# The order tools' cursor ids with their pictures: what the tools and the reinforcement tools set
# (11 and 12 no tool sets: they hold the no-order picture so that the ids keep their places).
ORDER_CURSORS = [
    (2, 'attack', order_cursor('cross', RED)),
    (3, 'attack_absolute', order_cursor('cross', RED, True)),
    (4, 'own', order_cursor('select', GREEN)),
    (5, 'no_order', order_cursor('no', RED)),
    (6, 'move', order_cursor('move', GREEN)),
    (7, 'move_absolute', order_cursor('move', GREEN, True)),
    (8, 'rotate', order_cursor('rotate', GREEN)),
    (9, 'load', order_cursor('load', GREEN)),
    (10, 'unload', order_cursor('unload', GREEN)),
    (11, 'unused_11', order_cursor('no', GREY)),
    (12, 'unused_12', order_cursor('no', GREY)),
    (13, 'move_reach', order_cursor('move', YELLOW)),
    (14, 'move_reach_absolute', order_cursor('move', YELLOW, True)),
    (15, 'unload_reach', order_cursor('unload', YELLOW)),
    (16, 'attack_some', order_cursor('cross', ORANGE)),
    (17, 'attack_none', order_cursor('cross', GREY)),
    (18, 'attack_ground', order_cursor('ground', RED)),
    (19, 'attack_ground_some', order_cursor('ground', ORANGE)),
    (20, 'artillery', order_cursor('ground', YELLOW)),
    (21, 'airstrike', order_cursor('cross', YELLOW)),
    (22, 'attack_some_absolute', order_cursor('cross', ORANGE, True)),
]


def duel_picture(x, y):
    if 72 <= y < 88:
        return (150, 130, 90, 255)  # the road
    return (190, 70, 50, 255) if y < 60 else (60, 140, 50, 255)


def skirmish_picture(x, y):
    if 36 <= y < 44:
        return (150, 130, 90, 255)  # the road
    return (60, 110, 190, 255) if y < 30 else (60, 140, 50, 255)


# The scenarios a game can be saved in, with the size and drawing of their own page's picture: a
# campaign and a single battle of "sample_mission" share its campaign-screen picture; the
# campaign's autosave after its last mission names the closing entry; a survival battle saves as a
# skirmish of "sample_survival". (A tutorial cannot be saved.)
SAVE_ROW_PICTURES = [
    ('sample_mission', 128, 96, mission_picture),
    ('sample_campaign_won', 128, 96, campaign_won_picture),
    ('sample_skirmish', 128, 80, skirmish_picture),
    ('sample_survival', 128, 80, survival_picture),
]


def fitted(picture, width, height, to_width, to_height):
    """The picture (width x height) cut round its middle to the shape of to_width x to_height and
    sampled at that size, so that it is not squeezed."""
    scale = min(width / to_width, height / to_height)
    left = (width - to_width * scale) / 2
    top = (height - to_height * scale) / 2
    return lambda x, y: picture(int(left + (x + 0.5) * scale), int(top + (y + 0.5) * scale))


# The single scenario page's big map (data/GUI/UIMain/FrontPages/): the theatre's picture
# "bigmap.dds" (384 x 288, no alpha): the sea in the west, fields, a river in the east, the sand
# roads meeting at the sample mission's crossroads (BIG_MAP_CROSSROADS) inside a brick-red town
# block; the window's mask "bigmap_mask.dds" (64 x 48, stretched over the window: white, opaque
# inside a rectangle with rounded corners, clear outside); and the mission marker's strip
# "bigmap_marker.dds" (four 32 x 32 frames: a yellow dot with a ring that widens frame by frame).
BIG_MAP_SIZE = (384, 288)
BIG_MAP_CROSSROADS = (200, 150)
BIG_MAP_TOWN = (170, 70, 50)
BIG_MAP_MARKER = (240, 210, 40)


def big_map(x, y):
    cx, cy = BIG_MAP_CROSSROADS
    if abs(x - cx) <= 4 or abs(y - cy) <= 4:
        return (190, 170, 120)  # the roads
    if abs(x - cx) < 28 and abs(y - cy) < 28:
        return BIG_MAP_TOWN
    if x < 48 + 10 * math.sin(y / 23.0):
        return (40, 80, 150)  # the sea
    if abs(x - (320 + 12 * math.sin(y / 31.0))) < 5:
        return (60, 110, 170)  # the river
    shade = 12 * fractal(x, y, 128, 3, 17)
    return (70 + shade, 115 + shade, 55 + shade)


def big_map_mask(x, y):
    width, height, radius = 64, 48, 8
    dx = max(radius - x - 0.5, 0, x + 0.5 - (width - radius))
    dy = max(radius - y - 0.5, 0, y + 0.5 - (height - radius))
    return (255, 255, 255, 255 if dx * dx + dy * dy <= radius * radius else 0)


def big_map_marker(x, y):
    frame, fx = divmod(x, 32)
    distance = math.hypot(fx + 0.5 - 16, y + 0.5 - 16)
    if distance <= 4 or abs(distance - (7 + 2 * frame)) <= 1.5:
        return BIG_MAP_MARKER + (255,)
    return (0, 0, 0, 0)


def write_big_map(pages):
    write_opaque_dds(os.path.join(pages, 'bigmap.dds'), BIG_MAP_SIZE[0], big_map, BIG_MAP_SIZE[1])
    write_dds(os.path.join(pages, 'bigmap_mask.dds'), 64, 48, big_map_mask)
    write_dds(os.path.join(pages, 'bigmap_marker.dds'), 128, 32, big_map_marker)


# The skirmish rows' flags: the top and bottom halves' colours, by race key.
FLAGS = [
    ('usa', (40, 60, 170), (200, 40, 40)),
    ('ger', (30, 30, 30), (200, 200, 200)),
    ('rus', (200, 30, 30), (220, 190, 40)),
]


# The flat colours of the loading screen's pictures, by sample scenario.
LOADING_PICTURES = [
    ('sample_field', (70, 110, 60)),
    ('sample_field_large', (120, 90, 50)),
    ('sample_field_huge', (60, 80, 120)),
    ('sample_mission', (110, 60, 60)),
]


if __name__ == '__main__':
    sys.exit(main())
