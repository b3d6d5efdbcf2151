#!/usr/bin/env python3
"""Writes the sample's unit models into Sample/PackageSources/data/Models/Sample/ (or the folder
given as the first argument) and the battlefield's own models (a control point's flagstaff and
flag, with the races' flags) into Sample/PackageSources/data/Models/MilitaryEnvironment/ (or,
with --environment, into the folder given instead of the units) and the formation preview's
markers into Sample/PackageSources/data/Models/Models_Rus/W_Experiment/ (or, with --markers, into
the folder given instead of the units): for each model its meshes as "KVVRT" version-2 vertices files, its
clips as a "REVODOZO" track file, its textures (uncompressed DDS without alpha) and the entity scripts that build the
engine item. Plain Python with fixed numbers only, so every run writes the same bytes (a test
compares a fresh run with the committed files).

Engine conventions: y is up, z is forward, x is right; a node's transform is a translation and a
rotation quaternion (x, y, z, w); clips run at 25 frames per second."""
import math
import os
import struct
import sys

# The DDS writer the sample textures use (the same folder), without leaving a byte-code cache there.
sys.dont_write_bytecode = True
from make_sample_textures import dds_bytes

DATA = 'data/Models/Sample/'
ENVIRONMENT = 'data/Models/MilitaryEnvironment/'

# ---- Meshes -------------------------------------------------------------------------------------


class Mesh:
    """Positions, normals and UVs per vertex, an optional bone number per vertex, triangles."""

    def __init__(self, skinned=False):
        self.positions, self.normals, self.uvs, self.bones, self.triangles = [], [], [], [], []
        self.skinned = skinned

    def vertex(self, p, n, uv, bone=0):
        self.positions.append(p)
        self.normals.append(n)
        self.uvs.append(uv)
        self.bones.append(bone)
        return len(self.positions) - 1

    def quad(self, a, b, c, d, n, uv0, uv1, bone=0):
        """A face of four corners in counter-clockwise order seen from outside."""
        (u0, v0), (u1, v1) = uv0, uv1
        i = self.vertex(a, n, (u0, v1), bone)
        self.vertex(b, n, (u1, v1), bone)
        self.vertex(c, n, (u1, v0), bone)
        self.vertex(d, n, (u0, v0), bone)
        self.triangles += [(i, i + 1, i + 2), (i, i + 2, i + 3)]

    def box(self, centre, size, uv=((0.0, 0.0), (1.0, 1.0)), bone=0):
        cx, cy, cz = centre
        hx, hy, hz = size[0] / 2, size[1] / 2, size[2] / 2
        x0, x1, y0, y1, z0, z1 = cx - hx, cx + hx, cy - hy, cy + hy, cz - hz, cz + hz
        faces = [
            (((x0, y0, z1), (x1, y0, z1), (x1, y1, z1), (x0, y1, z1)), (0, 0, 1)),
            (((x1, y0, z0), (x0, y0, z0), (x0, y1, z0), (x1, y1, z0)), (0, 0, -1)),
            (((x1, y0, z1), (x1, y0, z0), (x1, y1, z0), (x1, y1, z1)), (1, 0, 0)),
            (((x0, y0, z0), (x0, y0, z1), (x0, y1, z1), (x0, y1, z0)), (-1, 0, 0)),
            (((x0, y1, z1), (x1, y1, z1), (x1, y1, z0), (x0, y1, z0)), (0, 1, 0)),
            (((x0, y0, z0), (x1, y0, z0), (x1, y0, z1), (x0, y0, z1)), (0, -1, 0)),
        ]
        for corners, n in faces:
            self.quad(*corners, n, uv[0], uv[1], bone)

    def cylinder(self, centre, radius, length, axis, sides, uv=((0.0, 0.0), (1.0, 1.0)), bone=0):
        """A closed cylinder along axis 'x' or 'z' (centred) or 'y' (from the centre up)."""
        def place(along, a, b):
            cx, cy, cz = centre
            if axis == 'x':
                return (cx + along, cy + a, cz + b)
            if axis == 'z':
                return (cx + a, cy + b, cz + along)
            return (cx + a, cy + along, cz + b)
        lo, hi = (0.0, length) if axis == 'y' else (-length / 2, length / 2)
        (u0, v0), (u1, v1) = uv
        ring = []
        for k in range(sides + 1):
            t = 2 * math.pi * k / sides
            ring.append((math.cos(t), math.sin(t)))
        for k in range(sides):
            (ca, sa), (cb, sb) = ring[k], ring[k + 1]
            na, nb = place(0, ca, sa), place(0, cb, sb)
            c = place(0, 0, 0)
            na = tuple(p - q for p, q in zip(na, c))
            nb = tuple(p - q for p, q in zip(nb, c))
            ua, ub = u0 + (u1 - u0) * k / sides, u0 + (u1 - u0) * (k + 1) / sides
            i = self.vertex(place(lo, radius * ca, radius * sa), na, (ua, v1), bone)
            self.vertex(place(hi, radius * ca, radius * sa), na, (ua, v0), bone)
            self.vertex(place(hi, radius * cb, radius * sb), nb, (ub, v0), bone)
            self.vertex(place(lo, radius * cb, radius * sb), nb, (ub, v1), bone)
            self.triangles += [(i, i + 2, i + 1), (i, i + 3, i + 2)]
        for end, sign in ((lo, -1.0), (hi, 1.0)):
            n = tuple(p - q for p, q in zip(place(sign, 0, 0), place(0, 0, 0)))
            middle = self.vertex(place(end, 0, 0), n, ((u0 + u1) / 2, (v0 + v1) / 2), bone)
            first = len(self.positions)
            for k in range(sides):
                ca, sa = ring[k]
                self.vertex(place(end, radius * ca, radius * sa), n,
                            ((u0 + u1) / 2 + ca * (u1 - u0) / 2, (v0 + v1) / 2 + sa * (v1 - v0) / 2), bone)
            for k in range(sides):
                a, b = first + k, first + (k + 1) % sides
                self.triangles.append((middle, b, a) if sign > 0 else (middle, a, b))

    def cone(self, base, radius, height, sides, uv=((0.0, 0.0), (1.0, 1.0)), bone=0):
        """An open cone (a canopy) standing on the base point, its tip up."""
        bx, by, bz = base
        (u0, v0), (u1, v1) = uv
        tip = self.vertex((bx, by + height, bz), (0, 1, 0), ((u0 + u1) / 2, v0), bone)
        first = len(self.positions)
        slope = radius / math.hypot(radius, height)
        rise = height / math.hypot(radius, height)
        for k in range(sides):
            t = 2 * math.pi * k / sides
            c, s = math.cos(t), math.sin(t)
            self.vertex((bx + radius * c, by, bz + radius * s), (c * rise, slope, s * rise),
                        (u0 + (u1 - u0) * k / sides, v1), bone)
        for k in range(sides):
            a, b = first + k, first + (k + 1) % sides
            self.triangles.append((tip, b, a))
            self.triangles.append((tip, a, b))  # seen from below as well

    def prism(self, outline, y0, y1, uv=(0.0, 0.0)):
        """A flat prism from y0 up to y1 over a convex outline of (x, z) corners, given in the
        order of a box's top face (clockwise seen from above)."""
        def n_side(p, q):
            dx, dz = q[0] - p[0], q[1] - p[1]
            length = math.hypot(dx, dz)
            return (-dz / length, 0, dx / length)
        top = [self.vertex((x, y1, z), (0, 1, 0), uv) for x, z in outline]
        bottom = [self.vertex((x, y0, z), (0, -1, 0), uv) for x, z in outline]
        for k in range(1, len(outline) - 1):
            self.triangles.append((top[0], top[k], top[k + 1]))
            self.triangles.append((bottom[0], bottom[k + 1], bottom[k]))
        for k, p in enumerate(outline):
            q = outline[(k + 1) % len(outline)]
            n = n_side(p, q)
            i = self.vertex((p[0], y0, p[1]), n, uv)
            self.vertex((q[0], y0, q[1]), n, uv)
            self.vertex((q[0], y1, q[1]), n, uv)
            self.vertex((p[0], y1, p[1]), n, uv)
            self.triangles += [(i, i + 1, i + 2), (i, i + 2, i + 3)]


def f32(values):
    return struct.pack('<%df' % len(values), *values)


def vertices_file(mesh):
    """A "KVVRT" version-2 file: positions, normals, one UV set, bone numbers when skinned, one
    16-bit index set, no cloth records."""
    v, t = len(mesh.positions), len(mesh.triangles)
    mask = 1 | 2 | 16 | (512 if mesh.skinned else 0)
    header = b'KVVRT\0' + bytes(10) + struct.pack('<11i', 2, v, t, mask, 1, 1, 1, 1 if mesh.skinned else 0, 0, 1, 0)
    body = bytearray()
    body += f32([c for p in mesh.positions for c in p])
    body += f32([c for n in mesh.normals for c in n])
    body += f32([c for uv in mesh.uvs for c in uv])
    if mesh.skinned:
        body += struct.pack('<%di' % v, *mesh.bones)
    body += struct.pack('<%dH' % (3 * t), *[i for tri in mesh.triangles for i in tri])
    return header + bytes(body)


# ---- Tracks -------------------------------------------------------------------------------------


def quat(axis, angle):
    s = math.sin(angle / 2)
    return (axis[0] * s, axis[1] * s, axis[2] * s, math.cos(angle / 2))


def quat_mul(a, b):
    ax, ay, az, aw = a
    bx, by, bz, bw = b
    return (aw * bx + ax * bw + ay * bz - az * by, aw * by - ax * bz + ay * bw + az * bx,
            aw * bz + ax * by - ay * bx + az * bw, aw * bw - ax * bx - ay * by - az * bz)


class Track:
    """One animated node: keys of translation, rotation and scale at the same times."""

    def __init__(self, name):
        self.name = name
        self.keys = []  # (time, translation, rotation)

    def key(self, time, translation, rotation):
        self.keys.append((time, translation, rotation))


def name_field(text):
    data = text.encode('ascii')
    assert len(data) < 128
    return data + bytes(128 - len(data))


def track_file(tracks, clips):
    """A "REVODOZO" version-2 file. Every track carries every clip as a sequence: (name, start,
    end, loops), in clip order."""
    records_at = 28
    blocks_at = records_at + 160 * len(tracks)
    records, blocks = bytearray(), bytearray()
    for track in tracks:
        n = len(track.keys)
        at = blocks_at + len(blocks)
        translations = b''.join(f32([t, *p]) for t, p, _ in track.keys)
        scalings = b''.join(f32([t, 1.0, 1.0, 1.0]) for t, _, _ in track.keys)
        rotations = b''.join(f32([t, *q]) for t, _, q in track.keys)
        sequences = b''.join(struct.pack('<iiff', i, 1 if loop else 0, start, end) + name_field(name)
                             for i, (name, start, end, loop) in enumerate(clips))
        offsets = (at, at + len(translations), at + len(translations) + len(scalings),
                   at + len(translations) + len(scalings) + len(rotations))
        records += struct.pack('<4I', n, n, n, len(clips)) + name_field(track.name) + struct.pack('<4I', *offsets)
        blocks += translations + scalings + rotations + sequences
    header = b'REVODOZO\0' + bytes(7) + struct.pack('<3I', 2, len(tracks), records_at)
    return header + bytes(records) + bytes(blocks)


# ---- Physics scenes -----------------------------------------------------------------------------


def phs_text(text):
    data = text.encode('ascii')
    return struct.pack('<i', len(data)) + data


IDENTITY_AXES = (1, 0, 0, 0, 1, 0, 0, 0, 1)


def physics_capsule_scene(node, centre, diameter, height, mass):
    """A Scythe physics scene (".phs", version 1.4) of one moving actor named after the node it
    drives, with one capsule (its axis up) around the body: what a pushed body flies as."""
    shape = (f32(IDENTITY_AXES) + f32(centre) + struct.pack('<i', 5) + bytes(32) + struct.pack('<i', 0)
             + f32((diameter, height, 0)) + struct.pack('<i', 0) + f32((0, 0, 0.002))
             + phs_text(node + '_capsule') + phs_text('') + bytes(2) + bytes(4))
    actor = (struct.pack('<4i', 1, 0, 0, 0) + f32((0, 0, 0)) + struct.pack('<i', 0) + bytes(4) + bytes(1)
             + f32((0, 0.05, 0)) + bytes(32) + f32((mass, -1, -1)) + f32((0, 0, 0)) + f32(IDENTITY_AXES) + bytes(1)
             + phs_text(node) + bytes(2) + struct.pack('<ii', 4, -1) + phs_text('') + f32((0, 0, 0))
             + f32(IDENTITY_AXES) + bytes(1) + shape)
    # Then no skeleton points, joints, extended joints, loose shapes, points or auxiliary records.
    return f32((1.4,)) + struct.pack('<i', 1) + actor + struct.pack('<6i', 0, 0, 0, 0, 0, 0)


# ---- Textures -----------------------------------------------------------------------------------


def dds(size, pixel):
    """A square picture without alpha (`pixel(x, y)` gives r, g, b, row 0 the top) as an
    uncompressed X8R8G8B8 DDS with its whole mip chain, which every back end's texture loading reads."""
    return dds_bytes(size, size, lambda x, y: (*pixel(x, y), 255), opaque=True, mips=True)


def paint(base, stripe=None):
    """A plain colour with a darker border per 16-pixel panel, and an optional stripe colour on
    the top quarter (the UVs of the meshes put their details there)."""
    def pixel(x, y):
        colour = stripe if stripe is not None and y < 16 else base
        edge = 0.7 if x % 16 in (0, 15) or y % 16 in (0, 15) else 1.0
        grain = 0.92 + 0.08 * (((x * 7 + y * 13) % 5) / 4)
        return tuple(c * edge * grain for c in colour)
    return pixel


# ---- Entity scripts -----------------------------------------------------------------------------

LUA_PARTS = '''local dir = "{dir}"
local material = GetMetaShader("{material}")
local surface = CreateShaderParametersSet()
surface:SetTexture(dir .. "{texture}", TEXTURE_DIFFUSE, 0)
-- A node of that name at (x, y, z) in its parent, with the mesh file drawn rigidly on it.
local function part(name, mesh, x, y, z)
  local node = CreateNode1()
  node:SetName(name)
  node:setTransformation(x, y, z, 0, 0, 0, 1)
  if mesh then
    local body = createGeometryBody()
    body:setVertices(GetVertices(dir .. mesh))
    body:setShader(material)
    body:setShaderParametersSet(surface)
    local geometry = createGeometryNode(1)
    geometry:addBody(body, 10000)
    node:attachGeometry(geometry, -1)
  end
  return node
end
'''


def rigid_script(title, folder, texture, nodes, clips_file=None, tracks=None, material='rdm.msd', data=DATA):
    """An item script of rigid parts: nodes are (name, mesh or None, parent name or None, x, y, z)."""
    lines = ['-- %s. Written by scripts/make_sample_models.py.' % title]
    if clips_file:
        lines.append('LoadBinAnimations("%s%s/%s")' % (data, folder, clips_file))
    lines.append(LUA_PARTS.format(dir=data + folder + '/', material=material, texture=texture).rstrip('\n'))
    for name, mesh, parent, x, y, z in nodes:
        var = 'n_' + name
        lines.append('local %s = part("%s", %s, %s, %s, %s)' % (var, name, '"%s"' % mesh if mesh else 'nil',
                                                                num(x), num(y), num(z)))
        if parent:
            lines.append('n_%s:attachChild(%s)' % (parent, var))
        if tracks and name in tracks:
            lines.append('%s:setAnimationTrack("%s")' % (var, tracks[name]))
    lines.append('item = CreateItem()')
    lines.append('item:insertNodesTree(n_%s)' % nodes[0][0])
    return '\n'.join(lines) + '\n'


def leveled_script(title, levels):
    """A damaging item of levels (file, upper damage percent)."""
    lines = ['-- %s. Written by scripts/make_sample_models.py.' % title,
             '-- Each level is an item script of its own, which sets and clears the global "item": the',
             '-- levelled item is kept in a local until its levels are made.',
             'local leveled = CreateDamagingItemLeveled(%d)' % len(levels)]
    for i, (path, percents) in enumerate(levels):
        lines.append('leveled:setDamageState(%d, "%s", %s)' % (i, path, num(percents)))
    lines.append('item = leveled')
    return '\n'.join(lines) + '\n'


def num(x):
    text = ('%.4f' % x).rstrip('0').rstrip('.')
    return '0' if text in ('-0', '') else text


# ---- The models ---------------------------------------------------------------------------------


# The two sides' colours: the allies' olive, the axis' field grey (a base, and the darker colour of
# the tracks, belts and details). Each side's units wear their own, so that a player tells them
# apart.
TANK_COLOURS = {'Tank': ((86, 96, 58), (60, 60, 56)), 'TankAxis': ((96, 100, 106), (44, 44, 48))}
SOLDIER_COLOURS = {'Soldier': ((96, 90, 60), (70, 62, 44)), 'Soldier1': ((84, 92, 70), (58, 60, 48)),
                   'Soldier2': ((104, 94, 70), (66, 58, 40)),
                   'SoldierAxis': ((98, 104, 104), (58, 62, 64)), 'SoldierAxis1': ((88, 96, 100), (54, 58, 62)),
                   'SoldierAxis2': ((106, 108, 104), (64, 64, 60))}


def tank(out, name='Tank'):
    files = {}
    hull = Mesh()
    hull.box((0, 0.85, 0), (2.6, 0.9, 5.4), ((0, 0.25), (1, 1)))
    hull.box((0, 1.4, -0.4), (2.2, 0.3, 3.4), ((0, 0.25), (1, 1)))
    for side in (-1.2, 1.2):  # tracks' guards
        hull.box((side, 0.45, 0), (0.5, 0.3, 5.6), ((0, 0), (1, 0.25)))
    turret = Mesh()
    turret.box((0, 0.35, 0), (1.8, 0.7, 2.2), ((0, 0.25), (1, 1)))
    turret.cylinder((0, 0.8, -0.5), 0.35, 0.2, 'y', 10, ((0, 0), (1, 0.25)))
    gun = Mesh()
    gun.cylinder((0, 0, 1.3), 0.09, 2.6, 'z', 10, ((0, 0), (1, 0.25)))
    gun.box((0, 0, 0.1), (0.5, 0.4, 0.3), ((0, 0.25), (1, 1)))
    wheel = Mesh()
    wheel.cylinder((0, 0, 0), 0.4, 0.35, 'x', 12, ((0, 0), (1, 0.25)))
    wreck = Mesh()
    wreck.box((0, 0.7, 0), (2.6, 0.8, 5.4), ((0, 0.25), (1, 1)))
    wreck.box((0.3, 1.4, -0.6), (1.8, 0.6, 2.2), ((0, 0.25), (1, 1)))
    wreck.cylinder((0.6, 1.3, 1.0), 0.09, 2.4, 'z', 8, ((0, 0), (1, 0.25)))
    files[name + '_hull.vrt'] = vertices_file(hull)
    files[name + '_turret.vrt'] = vertices_file(turret)
    files[name + '_gun.vrt'] = vertices_file(gun)
    files[name + '_wheel.vrt'] = vertices_file(wheel)
    files[name + '_wreck.vrt'] = vertices_file(wreck)
    files[name + '.dds'] = dds(64, paint(*TANK_COLOURS[name]))
    files[name + '_burnt.dds'] = dds(64, paint((52, 46, 40), (30, 28, 26)))
    nodes = [('root', name + '_hull.vrt', None, 0, 0, 0),
             ('guntower0', name + '_turret.vrt', 'root', 0, 1.55, -0.3),
             ('rotategun0', name + '_gun.vrt', 'guntower0', 0, 0.35, 1.1),
             ('fire0', None, 'rotategun0', 0, 0, 2.65),
             ('fire1', None, 'root', 0.6, 1.2, 2.75)]
    for k, z in enumerate((-1.9, -0.6, 0.7, 1.9)):
        for side, x in (('l', -1.2), ('r', 1.2)):
            nodes.append(('simplewheel_%s%d' % (side, k), name + '_wheel.vrt', 'root', x, 0.4, z))
    files[name + '_level0.lua'] = rigid_script('The tank, intact', name, name + '.dds', nodes)
    files[name + '_level1.lua'] = rigid_script('The tank, burnt out but whole', name, name + '_burnt.dds', nodes)
    files[name + '_wreck.lua'] = rigid_script('The tank\'s wreck', name, name + '_burnt.dds',
                                              [('root', name + '_wreck.vrt', None, 0, 0, 0)])
    levels = [(DATA + '%s/%s_%s.lua' % (name, name, level), percent)
              for level, percent in (('level0', 50), ('level1', 99), ('wreck', 100))]
    files[name + 'Entity.lua'] = leveled_script('The sample tank: intact, burnt, a wreck', levels)
    return name, files


def tank_axis(out):
    """The axis' tank: the tank in field grey."""
    return tank(out, 'TankAxis')


def truck(out):
    files = {}
    body = Mesh()
    body.box((0, 1.0, 1.6), (2.0, 1.2, 1.4), ((0, 0.25), (1, 1)))   # cab
    body.box((0, 0.8, -0.8), (2.2, 0.3, 3.4), ((0, 0.25), (1, 1)))  # bed
    body.box((0, 1.3, -0.8), (2.2, 0.7, 0.1), ((0, 0.25), (1, 1)))
    body.box((1.05, 1.3, -0.8), (0.1, 0.7, 3.4), ((0, 0.25), (1, 1)))
    body.box((-1.05, 1.3, -0.8), (0.1, 0.7, 3.4), ((0, 0.25), (1, 1)))
    body.box((0, 0.55, 0.2), (1.0, 0.2, 5.0), ((0, 0), (1, 0.25)))  # frame
    wheel = Mesh()
    wheel.cylinder((0, 0, 0), 0.45, 0.3, 'x', 12, ((0, 0), (1, 0.25)))
    wreck = Mesh()
    wreck.box((0, 0.6, 1.5), (2.0, 0.9, 1.4), ((0, 0.25), (1, 1)))
    wreck.box((0, 0.5, -0.8), (2.2, 0.3, 3.4), ((0, 0.25), (1, 1)))
    files['Truck_body.vrt'] = vertices_file(body)
    files['Truck_wheel.vrt'] = vertices_file(wheel)
    files['Truck_wreck.vrt'] = vertices_file(wreck)
    files['Truck.dds'] = dds(64, paint((92, 84, 56), (40, 40, 40)))
    files['Truck_burnt.dds'] = dds(64, paint((50, 44, 40), (28, 26, 24)))
    nodes = [('root', 'Truck_body.vrt', None, 0, 0, 0),
             ('turnwheel0', 'Truck_wheel.vrt', 'root', -1.0, 0.45, 1.7),
             ('turnwheel1', 'Truck_wheel.vrt', 'root', 1.0, 0.45, 1.7),
             ('simplewheel_l0', 'Truck_wheel.vrt', 'root', -1.0, 0.45, -1.4),
             ('simplewheel_r0', 'Truck_wheel.vrt', 'root', 1.0, 0.45, -1.4)]
    files['Truck_level0.lua'] = rigid_script('The truck, intact', 'Truck', 'Truck.dds', nodes)
    files['Truck_wreck.lua'] = rigid_script('The truck\'s wreck', 'Truck', 'Truck_burnt.dds',
                                            [('root', 'Truck_wreck.vrt', None, 0, 0, 0)])
    files['TruckEntity.lua'] = leveled_script('The sample truck: intact, a wreck', [
        (DATA + 'Truck/Truck_level0.lua', 99), (DATA + 'Truck/Truck_wreck.lua', 100)])
    return 'Truck', files


# The gun's clips in list order: (name, seconds, loops). Its gunners play clip i + g x 6 of their
# own model, gunner g's version of the gun's clip i.
GUN_CLIPS = [('stand', 1.0, True), ('ready', 1.0, True), ('aim', 0.6, False), ('fire', 0.4, False),
             ('reload', 1.2, False), ('death', 1.2, False)]
# Where each gunner stands: behind the shield, left of the breech and right behind it.
GUNNER_PLACES = [(-0.55, -0.75), (0.6, -1.2)]


def gun(out):
    files = {}
    carriage = Mesh()
    carriage.box((0, 0.55, -0.3), (1.6, 0.15, 0.3), ((0, 0.25), (1, 1)))  # axle
    carriage.box((-0.35, 0.35, -1.3), (0.15, 0.15, 2.0), ((0, 0.25), (1, 1)))  # trails
    carriage.box((0.35, 0.35, -1.3), (0.15, 0.15, 2.0), ((0, 0.25), (1, 1)))
    cradle = Mesh()
    cradle.box((0, 0.1, 0), (0.5, 0.3, 0.9), ((0, 0.25), (1, 1)))
    cradle.box((0, 0.45, 0.5), (1.5, 1.0, 0.05), ((0, 0.25), (1, 1)))  # shield
    barrel = Mesh()
    barrel.cylinder((0, 0, 1.0), 0.07, 2.2, 'z', 10, ((0, 0), (1, 0.25)))
    wheel = Mesh()
    wheel.cylinder((0, 0, 0), 0.5, 0.15, 'x', 12, ((0, 0), (1, 0.25)))
    files['Gun_carriage.vrt'] = vertices_file(carriage)
    files['Gun_cradle.vrt'] = vertices_file(cradle)
    files['Gun_barrel.vrt'] = vertices_file(barrel)
    files['Gun_wheel.vrt'] = vertices_file(wheel)
    files['Gun.dds'] = dds(64, paint((104, 108, 100), (50, 50, 50)))
    timeline = clip_timeline(GUN_CLIPS, FRAME)

    def recoil(clip, phase):
        back = -0.3 * math.sin(math.pi * phase) if clip == 'fire' else 0.0
        return (0, 0, back), (0.0, 0.0, 0.0, 1.0)
    files['Gun.atr'] = track_file([sampled_track('Gun_barrel', timeline, recoil)], timeline)
    # The barrel recoils on its own node inside the elevated one, so the muzzle stays where the
    # shot leaves.
    nodes = [('root', 'Gun_carriage.vrt', None, 0, 0, 0),
             ('guntower0', 'Gun_cradle.vrt', 'root', 0, 0.75, 0),
             ('rotategun0', None, 'guntower0', 0, 0.15, 0.1),
             ('gunrecoiled0', 'Gun_barrel.vrt', 'rotategun0', 0, 0, 0),
             ('fire0', None, 'rotategun0', 0, 0, 2.15),
             ('simplewheel_l0', 'Gun_wheel.vrt', 'root', -0.85, 0.5, -0.3),
             ('simplewheel_r0', 'Gun_wheel.vrt', 'root', 0.85, 0.5, -0.3)]
    # The model's name drops "Full" where the gunners' model is looked for: Gun_gunner/.
    files['GunFullEntity.lua'] = rigid_script('The sample towed gun', 'Gun', 'Gun.dds', nodes, 'Gun.atr',
                                              {'gunrecoiled0': 'Gun_barrel'})
    return 'Gun', files, {'Gun/Gun_gunner': gunners()}


def gunner_pose(clip, bone, phase):
    """A gunner's bone in the gun's clip: standing by, crouched ready, laying the gun, flinching
    at the shot, handing up the next round, falling."""
    if clip == 'stand':
        return soldier_pose('idle', bone, phase)
    if clip in ('ready', 'aim'):
        # Down into the crouch while laying, then held.
        return soldier_pose('landing', bone, 0.5 * phase if clip == 'aim' else 0.5)
    if clip == 'fire':
        return soldier_pose('fire', bone, phase)
    if clip == 'reload':
        return soldier_pose('stand_down', bone, phase)
    return soldier_pose('death', bone, phase)


def gunners():
    """The gun's crew: one soldier model whose clips are the gun's, once per gunner, each gunner's
    clips placing him at his own spot beside the gun (the gun's root carries them all)."""
    files = {}
    clips = [('%s_%d' % (name, g), length, loop) for g in range(len(GUNNER_PLACES)) for name, length, loop in GUN_CLIPS]
    timeline = clip_timeline(clips, FRAME)
    tracks = []
    for name, _, x, y, z, _, _ in SKELETON:
        def pose(clip, phase, name=name, x=x, y=y, z=z):
            base, g = clip.rsplit('_', 1)
            rotation, drop = gunner_pose(base, name, phase)
            if name != 'root':
                return (x, y + drop, z), rotation
            gx, gz = GUNNER_PLACES[int(g)]
            return (x + gx, y + drop, z + gz), rotation
        tracks.append(sampled_track('Gun_gunner_' + name, timeline, pose))
    files['Gun_gunner.atr'] = track_file(tracks, timeline)
    files['Gun_gunner.dds'] = dds(64, paint((100, 96, 72), (64, 60, 46)))
    files['Gun_gunnerEntity.lua'] = soldier_script('Gun/Gun_gunner', 'Gun_gunner.dds', 'Gun/Gun_gunner/Gun_gunner.atr',
                                                   'Gun_gunner_', 'The sample gun\'s gunners')
    files['Gun_gunner.phs'] = physics_capsule_scene('root', (0, -0.05, 0), 0.5, 1.3, 80.0)
    return files


# The soldier's skeleton: (name, parent, local x, y, z, box centre in the bone, box size).
SKELETON = [
    ('root', None, 0, 0.95, 0, (0, 0.05, 0), (0.36, 0.2, 0.22)),          # pelvis
    ('spine', 'root', 0, 0.15, 0, (0, 0.25, 0), (0.4, 0.5, 0.24)),
    ('head', 'spine', 0, 0.55, 0, (0, 0.12, 0), (0.22, 0.24, 0.24)),
    ('arm_l_upper', 'spine', -0.26, 0.45, 0, (0, -0.15, 0), (0.11, 0.3, 0.11)),
    ('arm_l_lower', 'arm_l_upper', 0, -0.3, 0, (0, -0.14, 0), (0.09, 0.28, 0.09)),
    ('arm_r_upper', 'spine', 0.26, 0.45, 0, (0, -0.15, 0), (0.11, 0.3, 0.11)),
    ('arm_r_lower', 'arm_r_upper', 0, -0.3, 0, (0, -0.14, 0), (0.09, 0.28, 0.09)),
    ('leg_l_upper', 'root', -0.11, -0.02, 0, (0, -0.22, 0), (0.15, 0.44, 0.15)),
    ('leg_l_lower', 'leg_l_upper', 0, -0.44, 0, (0, -0.22, 0.02), (0.12, 0.46, 0.16)),
    ('leg_r_upper', 'root', 0.11, -0.02, 0, (0, -0.22, 0), (0.15, 0.44, 0.15)),
    ('leg_r_lower', 'leg_r_upper', 0, -0.44, 0, (0, -0.22, 0.02), (0.12, 0.46, 0.16)),
    ('rifle', 'arm_r_lower', 0, -0.26, 0.05, (0, 0, 0.3), (0.05, 0.08, 1.0)),
]

# The soldier's clips in list order: (name, seconds, loops).
SOLDIER_CLIPS = [('stand', 1.0, True), ('idle', 2.0, True), ('run', 0.8, True), ('aim', 1.0, True),
                 ('fire', 0.4, False), ('stand_down', 0.6, False), ('fire_idle', 1.0, True),
                 ('death', 1.2, False), ('run_death', 1.0, False), ('jump', 0.8, False),
                 ('parachute_hang', 2.0, True), ('landing', 0.6, False)]

X, Y, Z = (1, 0, 0), (0, 1, 0), (0, 0, 1)


def soldier_pose(clip, bone, phase):
    """The bone's rotation and (for the root) height offset in the clip at phase 0..1."""
    swing = math.sin(2 * math.pi * phase)
    angle, axis, drop = 0.0, X, 0.0
    aiming = clip in ('aim', 'fire', 'fire_idle')
    if clip == 'run':
        angle = {'leg_l_upper': 0.7 * swing, 'leg_r_upper': -0.7 * swing, 'leg_l_lower': 0.5 + 0.4 * swing,
                 'leg_r_lower': 0.5 - 0.4 * swing, 'arm_l_upper': -0.6 * swing, 'arm_r_upper': 0.6 * swing,
                 'spine': 0.2}.get(bone, 0.0)
    elif clip == 'idle':
        angle = {'spine': 0.04 * swing, 'head': 0.15 * swing}.get(bone, 0.0)
        axis = Y if bone == 'head' else X
    elif aiming:
        recoil = 0.15 * math.sin(math.pi * phase) if clip == 'fire' else 0.0
        angle = {'arm_r_upper': -1.3 - recoil, 'arm_l_upper': -1.4, 'arm_l_lower': -0.4, 'rifle': 1.3,
                 'head': 0.1}.get(bone, 0.0)
    elif clip == 'stand_down':
        angle = {'arm_r_upper': -1.3 * (1 - phase), 'rifle': 1.3 * (1 - phase)}.get(bone, 0.0)
    elif clip in ('death', 'run_death'):
        fall = min(1.0, phase * 1.4)
        angle = {'root': -1.45 * fall if clip == 'death' else 1.45 * fall, 'spine': 0.3 * fall,
                 'arm_l_upper': 0.9 * fall, 'arm_r_upper': -0.6 * fall}.get(bone, 0.0)
        drop = -0.8 * fall
    elif clip == 'jump':
        lift = math.sin(math.pi * phase)
        angle = {'leg_l_upper': -0.8 * lift, 'leg_r_upper': -0.8 * lift, 'leg_l_lower': 1.2 * lift,
                 'leg_r_lower': 1.2 * lift, 'arm_l_upper': -0.5 * lift, 'arm_r_upper': -0.5 * lift}.get(bone, 0.0)
        drop = 0.25 * lift
    elif clip == 'parachute_hang':
        angle = {'arm_l_upper': 3.0, 'arm_r_upper': 3.0, 'leg_l_upper': 0.1 * swing,
                 'leg_r_upper': -0.1 * swing}.get(bone, 0.0)
        axis = Z if bone in ('arm_l_upper', 'arm_r_upper') else X
        if bone == 'arm_r_upper':
            angle = -angle
    elif clip == 'landing':
        bend = math.sin(math.pi * phase)
        angle = {'leg_l_upper': -0.9 * bend, 'leg_r_upper': -0.9 * bend, 'leg_l_lower': 1.5 * bend,
                 'leg_r_lower': 1.5 * bend, 'spine': 0.4 * bend}.get(bone, 0.0)
        drop = -0.3 * bend
    return quat(axis, angle), (drop if bone == 'root' else 0.0)


FRAME = 1.0 / 25


def sampled_track(name, timeline, pose):
    """A key on every frame (the engine takes key i as frame i at 25 frames per second) through
    the last clip's end and two frames beyond it (a sequence is read 0.01 s later than written).
    pose(clip, phase) gives (translation, rotation); between clips the last pose holds."""
    track = Track(name)
    frames = int(math.ceil(timeline[-1][2] / FRAME)) + 3
    last = None
    for frame in range(frames):
        time = frame * FRAME
        for clip, start, end, _ in timeline:
            if start - 1e-6 <= time <= end + 1e-6:
                last = pose(clip, min(1.0, max(0.0, (time - start) / (end - start))))
                break
        track.key(time, *last)
    return track


def clip_timeline(clips, step):
    """Start and end second of each clip, one after another with a gap of a step."""
    timeline, start = [], 0.0
    for name, length, loop in clips:
        timeline.append((name, start, start + length, loop))
        start += length + step
    return timeline


def soldier(out):
    files = {}
    mesh = Mesh(skinned=True)
    for index, (_, _, _, _, _, centre, size) in enumerate(SKELETON):
        mesh.box(centre, size, ((0, 0.25), (1, 1)), bone=index)
    files['Soldier.vrt'] = vertices_file(mesh)
    timeline = clip_timeline(SOLDIER_CLIPS, FRAME)
    tracks = []
    for name, _, x, y, z, _, _ in SKELETON:
        def pose(clip, phase, name=name, x=x, y=y, z=z):
            rotation, drop = soldier_pose(clip, name, phase)
            return (x, y + drop, z), rotation
        tracks.append(sampled_track('Soldier_' + name, timeline, pose))
    files['Soldier.atr'] = track_file(tracks, timeline)
    files['Soldier.dds'] = dds(64, paint(*SOLDIER_COLOURS['Soldier']))
    files['SoldierEntity.lua'] = soldier_script('Soldier', 'Soldier.dds')
    # The physics file beside each entity script (its name without "Entity.lua", plus ".phs"): the
    # root's capsule from the feet to the top of the head, 80 kg.
    body = physics_capsule_scene('root', (0, -0.05, 0), 0.5, 1.3, 80.0)
    files['Soldier.phs'] = body
    # The allies' two variants, then the axis' soldier (a model of its own, in field grey) and its
    # two variants.
    variants = {}
    for variant in ('Soldier1', 'Soldier2', 'SoldierAxis', 'SoldierAxis1', 'SoldierAxis2'):
        variants[variant] = {variant + '.dds': dds(64, paint(*SOLDIER_COLOURS[variant])),
                             variant + 'Entity.lua': soldier_script(variant, variant + '.dds'),
                             variant + '.phs': body}
    return 'Soldier', files, variants


def soldier_script(folder, texture, clips='Soldier/Soldier.atr', tracks='Soldier_', title=None):
    lines = ['-- %s (%s): one skinned mesh on a skeleton of %d bones, and its clips.'
             % (title or 'The sample soldier', folder, len(SKELETON)),
             '-- Written by scripts/make_sample_models.py.',
             'local dir = "%sSoldier/"' % DATA,
             'LoadBinAnimations("%s%s")' % (DATA, clips) if clips != 'Soldier/Soldier.atr'
             else 'LoadBinAnimations(dir .. "Soldier.atr")',
             'local surface = CreateShaderParametersSet()',
             'surface:SetTexture("%s%s/%s", TEXTURE_DIFFUSE, 0)' % (DATA, folder, texture),
             'local body = createGeometryBody()',
             'body:setVertices(GetVertices(dir .. "Soldier.vrt"))',
             'body:setShader(GetMetaShader("sdm.msd"))',
             'body:setShaderParametersSet(surface)',
             'local skin = createGeometryNode(%d)' % len(SKELETON),
             'skin:addBody(body, 10000)',
             '-- Each bone carries the vertices of its number.',
             'local bones = {}',
             'local function bone(index, name, parent, x, y, z)',
             '  local node = CreateNode1()',
             '  node:SetName(name)',
             '  node:setTransformation(x, y, z, 0, 0, 0, 1)',
             '  node:attachGeometry(skin, index)',
             '  node:setAnimationTrack("%s" .. name)' % tracks,
             '  if parent then bones[parent]:attachChild(node) end',
             '  bones[name] = node',
             'end']
    for index, (name, parent, x, y, z, _, _) in enumerate(SKELETON):
        lines.append('bone(%d, "%s", %s, %s, %s, %s)' % (index, name, '"%s"' % parent if parent else 'nil',
                                                          num(x), num(y), num(z)))
    lines += ['-- The muzzle.',
              'local muzzle = CreateNode1()',
              'muzzle:SetName("fire0")',
              'muzzle:setTransformation(0, 0, 0.8, 0, 0, 0, 1)',
              'bones["rifle"]:attachChild(muzzle)',
              'item = CreateItem()',
              'item:insertNodesTree(bones["root"])']
    return '\n'.join(lines) + '\n'


def aircraft(out):
    files = {}
    body = Mesh()
    body.cylinder((0, 0, 0), 0.6, 8.0, 'z', 10, ((0, 0.25), (1, 1)))
    body.box((0, 0.1, 0.8), (11.0, 0.15, 1.8), ((0, 0.25), (1, 1)))   # wings
    body.box((0, 0.2, -3.6), (3.6, 0.1, 0.9), ((0, 0.25), (1, 1)))    # tail plane
    body.box((0, 0.8, -3.6), (0.1, 1.2, 0.9), ((0, 0.25), (1, 1)))    # fin
    propeller = Mesh()
    propeller.box((0, 0, 0), (0.15, 2.4, 0.05), ((0, 0), (1, 0.25)))
    propeller.box((0, 0, 0), (2.4, 0.15, 0.05), ((0, 0), (1, 0.25)))
    files['Aircraft_body.vrt'] = vertices_file(body)
    files['Aircraft_propeller.vrt'] = vertices_file(propeller)
    files['Aircraft.dds'] = dds(64, paint((110, 118, 96), (200, 200, 200)))
    clips = [('propeller', 0.16, True)]
    timeline = clip_timeline(clips, FRAME)
    track = sampled_track('Aircraft_propeller', timeline,
                          lambda clip, phase: ((0, 0, 4.05), quat(Z, 2 * math.pi * phase)))
    files['Aircraft.atr'] = track_file([track], timeline)
    nodes = [('root', None, None, 0, 0, 0),
             ('rotatevehicle', 'Aircraft_body.vrt', 'root', 0, 0, 0),
             ('propeller', 'Aircraft_propeller.vrt', 'rotatevehicle', 0, 0, 4.05)]
    files['AircraftEntity.lua'] = rigid_script('The sample aircraft, its propeller turning', 'Aircraft',
                                               'Aircraft.dds', nodes, 'Aircraft.atr', {'propeller': 'Aircraft_propeller'})
    return 'Aircraft', files


def parachute(out):
    files = {}
    canopy = Mesh()
    canopy.cone((0, 5.0, 0), 3.0, 1.5, 16, ((0, 0.25), (1, 1)))
    for k in range(8):  # the lines
        t = 2 * math.pi * k / 8
        canopy.box((1.5 * math.cos(t), 2.5, 1.5 * math.sin(t)), (0.02, 5.0, 0.02), ((0, 0), (1, 0.25)))
    files['Parachute.vrt'] = vertices_file(canopy)
    files['Parachute.dds'] = dds(64, paint((220, 220, 206), (120, 120, 110)))
    # Played by list index: 0 sway, 1 collapse, 2 open.
    clips = [('sway', 2.0, True), ('collapse', 1.0, False), ('open', 0.8, False)]
    timeline = clip_timeline(clips, FRAME)

    def pose(clip, phase):
        if clip == 'sway':
            return (0, 0, 0), quat(Z, 0.08 * math.sin(2 * math.pi * phase))
        if clip == 'collapse':
            return (0, -4.0 * phase, 0), quat(X, 1.4 * phase)
        return (0, -4.0 * (1 - phase), 0), quat(X, 0.0)
    track = sampled_track('Parachute_canopy', timeline, pose)
    files['Parachute.atr'] = track_file([track], timeline)
    nodes = [('root', 'Parachute.vrt', None, 0, 0, 0)]
    files['ParachuteEntity.lua'] = rigid_script('The sample parachute: swaying, collapsing, opening', 'Parachute',
                                                'Parachute.dds', nodes, 'Parachute.atr', {'root': 'Parachute_canopy'})
    return 'Parachute', files


def shell(out):
    files = {}
    mesh = Mesh()
    mesh.cylinder((0, 0, 0), 0.04, 0.3, 'z', 8, ((0, 0), (1, 1)))
    files['Shell.vrt'] = vertices_file(mesh)
    files['Shell.dds'] = dds(16, paint((190, 150, 70)))
    files['ShellEntity.lua'] = rigid_script('The sample shell', 'Shell', 'Shell.dds',
                                            [('root', 'Shell.vrt', None, 0, 0, 0)])
    return 'Shell', files


# ---- The battlefield's models ----------------------------------------------------------------------

# The races' flags (the "flag_texture" of game/main.xml's races): a field with a stripe, each in
# its side's colours.
FLAGS = {'mle016_Flag_allies.dds': ((40, 70, 150), (230, 230, 230)),
         'mle016_Flag_axis.dds': ((70, 70, 70), (200, 40, 40)),
         'mle016_Flag_neutral.dds': ((225, 225, 215), (150, 150, 140))}


def flag_picture(field, stripe):
    def pixel(x, y):
        return stripe if 12 <= y < 20 else field
    return pixel


def flagstaff(out):
    """The staff of a control point: 25 m, as the engine's control point takes it, with a knob."""
    files = {}
    staff = Mesh()
    staff.cylinder((0, 0, 0), 0.12, 25.0, 'y', 8, ((0, 0), (1, 1)))
    staff.box((0, 25.05, 0), (0.4, 0.3, 0.4), ((0, 0), (1, 1)))
    files['mle016_Flagstaff.vrt'] = vertices_file(staff)
    files['mle016_Flagstaff.dds'] = dds(16, paint((170, 160, 140)))
    files['mle016_FlagstaffEntity.lua'] = rigid_script(
        'The flagstaff of a control point', 'mle016_Flagstaff', 'mle016_Flagstaff.dds',
        [('root', 'mle016_Flagstaff.vrt', None, 0, 0, 0)], data=ENVIRONMENT)
    return 'mle016_Flagstaff', files


def flag(out):
    """The flag that climbs the staff: 3 x 2 m from the staff eastwards, its lower edge at the
    item's height, swaying about the staff. The engine gives it the holder's flag texture."""
    files = {}
    cloth = Mesh()
    cloth.box((1.65, 1.0, 0), (3.0, 2.0, 0.04), ((0, 0), (1, 1)))
    files['mle016_Flag.vrt'] = vertices_file(cloth)
    for name, (field, stripe) in FLAGS.items():
        files[name] = dds(32, flag_picture(field, stripe))
    clips = [('wave', 3.0, True)]
    timeline = clip_timeline(clips, FRAME)

    def pose(clip, phase):
        return (0, 0, 0), quat(Y, 0.12 * math.sin(2 * math.pi * phase))
    files['mle016_Flag.atr'] = track_file([sampled_track('mle016_Flag_cloth', timeline, pose)], timeline)
    files['mle016_FlagEntity.lua'] = rigid_script(
        'The flag of a control point, waving', 'mle016_Flag', 'mle016_Flag_neutral.dds',
        [('root', 'mle016_Flag.vrt', None, 0, 0, 0)], 'mle016_Flag.atr', {'root': 'mle016_Flag_cloth'},
        data=ENVIRONMENT)
    return 'mle016_Flag', files


def house(out):
    """The sample field's house, a decoration: its file name gives it the map entity class
    "sample_house" of the preferences (an 8 x 8 m fortification)."""
    files = {}
    mesh = Mesh()
    mesh.box((0, 1.5, 0), (8.0, 3.0, 8.0), ((0, 0.25), (1, 1)))      # walls
    mesh.box((0, 3.2, 0), (8.6, 0.4, 8.6), ((0, 0), (1, 0.25)))      # roof
    mesh.box((2.5, 3.9, 2.0), (0.8, 1.0, 0.8), ((0, 0), (1, 0.25)))  # chimney
    files['House.vrt'] = vertices_file(mesh)
    files['House.dds'] = dds(64, paint((168, 140, 110), (96, 64, 48)))
    files['sample_house.lua'] = rigid_script('The sample house', 'House', 'House.dds',
                                             [('root', 'House.vrt', None, 0, 0, 0)])
    return 'House', files


# ---- The formation preview's markers ------------------------------------------------------------------

MARKERS = 'data/Models/Models_Rus/W_Experiment/'


def pointer1(out):
    """The central marker of a formation preview: a flat arrow 6 m long lying on the item's plane,
    its tip towards the item's -z (the marker is turned half a turn from the preview's facing)."""
    files = {}
    mesh = Mesh()
    mesh.box((0, 0.15, 1.5), (1.2, 0.3, 3.0), ((0, 0), (1, 1)))          # the shaft, behind the head
    mesh.prism([(-1.5, 0.0), (1.5, 0.0), (0.0, -3.0)], 0.0, 0.3, (0.5, 0.5))  # the head
    files['pointer1.vrt'] = vertices_file(mesh)
    files['pointer1.dds'] = dds(16, paint((235, 200, 40)))
    files['pointer1Entity.lua'] = rigid_script('The central marker of a formation preview', 'pointer1', 'pointer1.dds',
                                               [('root', 'pointer1.vrt', None, 0, 0, 0)], data=MARKERS)
    return 'pointer1', files


def pointer3(out):
    """A waypoint's marker: a pin 3 m tall standing on the ground, a post under a square head."""
    files = {}
    mesh = Mesh()
    mesh.cylinder((0, 0, 0), 0.1, 2.4, 'y', 8, ((0, 0), (1, 1)))
    mesh.box((0, 2.7, 0), (0.6, 0.6, 0.6), ((0, 0), (1, 1)))
    files['pointer3.vrt'] = vertices_file(mesh)
    files['pointer3.dds'] = dds(16, paint((240, 120, 40)))
    files['pointer3Entity.lua'] = rigid_script('A waypoint marker', 'pointer3', 'pointer3.dds',
                                               [('root', 'pointer3.vrt', None, 0, 0, 0)], data=MARKERS)
    return 'pointer3', files


def write(folder, files):
    os.makedirs(folder, exist_ok=True)
    for name, data in sorted(files.items()):
        mode = 'w' if isinstance(data, str) else 'wb'
        with open(os.path.join(folder, name), mode, **({'newline': '\n'} if mode == 'w' else {})) as f:
            f.write(data)


def main(argv):
    args = [a for a in argv[1:] if a not in ('--environment', '--markers')]
    environment_only = '--environment' in argv[1:]
    markers_only = '--markers' in argv[1:]
    models = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'Sample', 'PackageSources', 'data', 'Models')
    if markers_only or not args:
        markers = args[0] if args else os.path.join(models, 'Models_Rus', 'W_Experiment')
        for make in (pointer1, pointer3):
            made = make(markers)
            write(os.path.join(markers, made[0]), made[1])
        if markers_only:
            return 0
    if environment_only or not args:
        environment = args[0] if args else os.path.join(models, 'MilitaryEnvironment')
        for make in (flagstaff, flag):
            made = make(environment)
            write(os.path.join(environment, made[0]), made[1])
        if environment_only:
            return 0
    root = args[0] if args else os.path.join(models, 'Sample')
    for make in (tank, tank_axis, truck, gun, soldier, aircraft, parachute, shell, house):
        made = make(root)
        write(os.path.join(root, made[0]), made[1])
        if len(made) > 2:
            for variant, files in made[2].items():
                write(os.path.join(root, variant), files)
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
