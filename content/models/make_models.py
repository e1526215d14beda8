#!/usr/bin/env python3
"""Writes the game's 3D models as glTF 2.0 files (one mesh each, embedded buffer).

Usage: make_models.py OUT_DIR

Each model is built here from a few numbers a modeller can change: boxes, surfaces of
revolution and prisms, with outward normals and texture coordinates. Units are the board's
(a tile is about 1 across), y up; the game places, turns and scales them. The files can be
opened in any glTF viewer or editor; one exported from an editor in their place works the same
as long as it keeps the sizes and texture layouts noted below. The output is byte-for-byte the
same on every run.
"""
import base64
import json
import math
import os
import struct
import sys

TAU = 2 * math.pi

# Which outward axis of the die shows which value; the roll's face map in the game must agree
# (a check in the tests holds the two together). Opposite faces sum to 7.
DIE_FACES = {1: (0, 1, 0), 6: (0, -1, 0), 2: (0, 0, 1), 5: (0, 0, -1), 3: (1, 0, 0), 4: (-1, 0, 0)}
DIE_HALF_EDGE = 0.3  # the physical die's size: its collider is this box
PAWN_MODEL_SCALE = 0.0085  # the pawn's scene scale of about 103 makes it about 0.9 tall

# Texture layouts shared with the art (content/art/SpecialBrick/coin*.svg): the coin texture is
# two faces side by side, the gold coin on the left half and the cash token on the right, with
# a swatch of each rim colour in the corners.
GOLD_FACE = (0.25, 0.5, 0.25, 0.5)  # centre u, v and radius in u, v of the cap's outline
CASH_FACE = (0.75, 0.5, 124 / 512, 124 / 256)
GOLD_RIM_UV = (0.023, 0.047)
CASH_RIM_UV = (0.523, 0.047)
TILE_EDGE = (0.02, 0.0, 0.98, 0.08)  # the strip of a tile picture its sides show
# The board: tiles 0.92 x 0.96 on a loop of 8 a side at a pitch of 0.95646 x 1. The base
# reaches 0.3 past the tiles; the mat inside the loop leaves a small gap to them. Their
# pictures (content/art/Textures/Board*.svg) are drawn in these same units.
BOARD_HALF = (4.11, 4.28)
CENTRE_HALF = (2.85, 2.98)


class Mesh:
    def __init__(self):
        self.v = []  # (px, py, pz, nx, ny, nz, u, v), three per triangle

    def tri(self, a, b, c):
        self.v += [a, b, c]

    def quad(self, a, b, c, d):
        self.tri(a, b, c)
        self.tri(a, c, d)

    def transform(self, scale=1.0, offset=(0, 0, 0)):
        self.v = [(x * scale + offset[0], y * scale + offset[1], z * scale + offset[2],
                   nx, ny, nz, u, v) for (x, y, z, nx, ny, nz, u, v) in self.v]
        return self

    def add(self, other):
        self.v += other.v
        return self


def sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def add3(a, b):
    return (a[0] + b[0], a[1] + b[1], a[2] + b[2])


def mul(a, s):
    return (a[0] * s, a[1] * s, a[2] * s)


def face(m, c, n, a, b, uv):
    """A rectangle centred on c, outward normal n, half-axes a (u) and b (v)."""
    u0, v0, u1, v1 = uv
    p = [sub(sub(c, a), b), sub(add3(c, a), b), add3(add3(c, a), b), add3(sub(c, a), b)]
    us, vs = [u0, u1, u1, u0], [v1, v1, v0, v0]
    q = [p[i] + tuple(n) + (us[i], vs[i]) for i in range(4)]
    m.quad(*q)


def box(m, centre, half, uvs):
    """Faces in the order +X, -X, +Y, -Y, +Z, -Z."""
    hx, hy, hz = half
    x, y, z = (hx, 0, 0), (0, hy, 0), (0, 0, hz)
    face(m, add3(centre, x), (1, 0, 0), mul(z, -1), y, uvs[0])
    face(m, sub(centre, x), (-1, 0, 0), z, y, uvs[1])
    face(m, add3(centre, y), (0, 1, 0), x, mul(z, -1), uvs[2])
    face(m, sub(centre, y), (0, -1, 0), x, z, uvs[3])
    face(m, add3(centre, z), (0, 0, 1), mul(x, -1), y, uvs[4])
    face(m, sub(centre, z), (0, 0, -1), x, y, uvs[5])


def lathe(m, profile, segments, smooth=False):
    """A surface of revolution about y from (radius, height) points, bottom to top."""
    n = len(profile)
    for i in range(n - 1):
        (r0, y0), (r1, y1) = profile[i], profile[i + 1]
        dr, dy = r1 - r0, y1 - y0
        length = math.hypot(dr, dy)
        if length <= 0:
            continue
        nr, ny = dy / length, -dr / length
        v0, v1 = 1 - i / (n - 1), 1 - (i + 1) / (n - 1)
        for s in range(segments):
            a0, a1 = TAU * s / segments, TAU * (s + 1) / segments

            def vert(r, y, a, v):
                return (r * math.cos(a), y, r * math.sin(a), nr * math.cos(a), ny,
                        nr * math.sin(a), a / TAU, v)
            m.quad(vert(r0, y0, a0, v0), vert(r0, y0, a1, v0), vert(r1, y1, a1, v1),
                   vert(r1, y1, a0, v1))


def sphere(m, centre, r, rings, segments):
    sm = Mesh()
    lathe(sm, [(r * math.sin(math.pi * i / rings), -r * math.cos(math.pi * i / rings))
               for i in range(rings + 1)], segments)
    for (x, y, z, _, _, _, u, v) in sm.v:
        length = math.sqrt(x * x + y * y + z * z) or 1
        m.v.append((x + centre[0], y + centre[1], z + centre[2], x / length, y / length,
                    z / length, u, v))


def outline_edges(corners):
    """Each edge of a convex outline about the origin, with its outward unit normal."""
    for i in range(len(corners)):
        (x0, y0), (x1, y1) = corners[i], corners[(i + 1) % len(corners)]
        length = math.hypot(x1 - x0, y1 - y0)
        nx, ny = (y1 - y0) / length, -(x1 - x0) / length
        if nx * (x0 + x1) + ny * (y0 + y1) < 0:
            nx, ny = -nx, -ny
        yield (x0, y0), (x1, y1), (nx, ny)


def prism_z(m, corners, half_thick, cap_uv, rim_uv, smooth=False):
    """An upright prism along z from a convex outline of (x, y) corners, counter-clockwise.
    Seen from the front (-z) a cap picture reads the right way round; the back is its mirror.
    cap_uv maps an outline point (x, y) and a side (-1 front, +1 back) to (u, v). A smooth
    rim (a round coin) has normals from the centre; otherwise each side is flat."""
    k = len(corners)
    for side in (-1, 1):
        z = half_thick * side
        c = (0.0, 0.0, z, 0, 0, side) + cap_uv(0.0, 0.0, side)
        for i in range(k):
            (x0, y0), (x1, y1) = corners[i], corners[(i + 1) % k]
            p0 = (x0, y0, z, 0, 0, side) + cap_uv(x0, y0, side)
            p1 = (x1, y1, z, 0, 0, side) + cap_uv(x1, y1, side)
            m.tri(c, p0, p1)
    u, v = rim_uv
    for (x0, y0), (x1, y1), (nx, ny) in outline_edges(corners):
        n0, n1 = (nx, ny), (nx, ny)
        if smooth:
            n0 = (x0 / math.hypot(x0, y0), y0 / math.hypot(x0, y0))
            n1 = (x1 / math.hypot(x1, y1), y1 / math.hypot(x1, y1))
        m.quad((x0, y0, -half_thick) + n0 + (0, u, v), (x1, y1, -half_thick) + n1 + (0, u, v),
               (x1, y1, half_thick) + n1 + (0, u, v), (x0, y0, half_thick) + n0 + (0, u, v))


def prism_y(m, corners, y0, y1, top_uv, side_uv):
    """A prism standing on the ground from a convex (x, z) outline: sides, top and bottom."""
    k = len(corners)
    for y, ny in ((y1, 1), (y0, -1)):
        for i in range(1, k - 1):
            tri = [corners[0], corners[i], corners[i + 1]]
            m.tri(*[(x, y, z, 0, ny, 0) + top_uv(x, z) for (x, z) in tri])
    u, v = side_uv
    for (xa, za), (xb, zb), (nx, nz) in outline_edges(corners):
        m.quad((xa, y0, za, nx, 0, nz, u, v), (xb, y0, zb, nx, 0, nz, u, v),
               (xb, y1, zb, nx, 0, nz, u, v), (xa, y1, za, nx, 0, nz, u, v))


def circle(radius, count, start=0.0):
    return [(radius * math.cos(start + TAU * i / count), radius * math.sin(start + TAU * i / count))
            for i in range(count)]


# ---- the models -------------------------------------------------------------------------

def tile():
    """0.92 x 0.2 x 0.96 slab, top at y = 0, the tile picture on the top, its edge strip on
    the sides, a small bevel between them."""
    m = Mesh()
    hx, hz, bevel, depth = 0.46, 0.48, 0.035, 0.2
    e = TILE_EDGE
    top = (0.0, 0.0, 0.0)
    # The picture's top row on the far side (+z), so it reads upright to the player.
    face(m, top, (0, 1, 0), (hx - bevel, 0, 0), (0, 0, hz - bevel),
         (bevel / (2 * hx), bevel / (2 * hz), 1 - bevel / (2 * hx), 1 - bevel / (2 * hz)))
    s = math.sqrt(0.5)
    # Bevel strips: from the top's edge down to the side's top, normals half up.
    for (nx, nz, ax, az, along) in ((1, 0, hx, 0, hz), (-1, 0, -hx, 0, hz), (0, 1, 0, hz, hx),
                                   (0, -1, 0, -hz, hx)):
        n = (nx * s, s, nz * s)
        tx, tz = (0, 1) if nx else (1, 0)
        inner = (ax - nx * bevel, 0.0, az - nz * bevel)
        outer = (ax, -bevel, az)
        a_in, b_in = along - bevel, along - bevel
        p = [add3(inner, (-tx * a_in, 0, -tz * a_in)), add3(inner, (tx * b_in, 0, tz * b_in)),
             add3(outer, (tx * along, 0, tz * along)), add3(outer, (-tx * along, 0, -tz * along))]
        u0, v0, u1, v1 = e
        q = [p[0] + n + (u0, v0), p[1] + n + (u1, v0), p[2] + n + (u1, v1), p[3] + n + (u0, v1)]
        # Corners are left open; the bevels meet closely enough at this size.
        m.quad(*q)
    side_h = (depth - bevel) / 2
    cy = -bevel - side_h
    face(m, (hx, cy, 0), (1, 0, 0), (0, 0, -hz), (0, side_h, 0), e)
    face(m, (-hx, cy, 0), (-1, 0, 0), (0, 0, hz), (0, side_h, 0), e)
    face(m, (0, cy, hz), (0, 0, 1), (-hx, 0, 0), (0, side_h, 0), e)
    face(m, (0, cy, -hz), (0, 0, -1), (hx, 0, 0), (0, side_h, 0), e)
    face(m, (0, -depth, 0), (0, -1, 0), (hx, 0, 0), (0, 0, hz), e)
    return m


def die():
    """Cube of edge 0.6 centred: the face showing k + 1 shows column k of the six-face row."""
    m = Mesh()
    axes = [(1, 0, 0), (-1, 0, 0), (0, 1, 0), (0, -1, 0), (0, 0, 1), (0, 0, -1)]
    uvs = []
    for a in axes:
        value = next(v for v, axis in DIE_FACES.items() if axis == a)
        uvs.append(((value - 1) / 6, 0, value / 6, 1))
    h = DIE_HALF_EDGE
    box(m, (0, 0, 0), (h, h, h), uvs)
    return m


def pawn():
    """A game piece on a round base, 0.0085 tall in its own units, base at y = 0."""
    m = Mesh()
    lathe(m, [(0.0, 0.0), (0.34, 0.0), (0.34, 0.08), (0.26, 0.14), (0.16, 0.5), (0.12, 0.6),
              (0.2, 0.64), (0.0, 0.66)], 28)
    sphere(m, (0, 0.8, 0), 0.2, 12, 24)
    return m.transform(PAWN_MODEL_SCALE)


def coin_face(face, radius):
    cu, cv, ru, rv = face
    return lambda x, y, side: (cu + (x if side < 0 else -x) / radius * ru, cv - y / radius * rv)


def coin():
    """Upright round gold coin facing -z: diameter 1, thickness 0.16, centred. Its caps show
    the gold face of the coin texture, its rim the gold rim swatch."""
    m = Mesh()
    prism_z(m, circle(0.5, 36), 0.08, coin_face(GOLD_FACE, 0.5), GOLD_RIM_UV, smooth=True)
    return m


def cash_token():
    """Upright hexagonal cash token facing -z, a corner up: 1.04 across its corners, thickness
    0.16, centred. Its caps show the cash face of the coin texture, its sides the cash rim."""
    m = Mesh()
    prism_z(m, circle(0.52, 6, math.pi / 2), 0.08, coin_face(CASH_FACE, 0.52), CASH_RIM_UV)
    return m


def rounded_rect(hx, hz, r, per_corner=6):
    """A convex outline of a rectangle with round corners, counter-clockwise."""
    pts = []
    for cx, cz, a0 in ((hx - r, hz - r, 0), (-hx + r, hz - r, 90), (-hx + r, -hz + r, 180),
                       (hx - r, -hz + r, 270)):
        for i in range(per_corner + 1):
            a = math.radians(a0 + 90 * i / per_corner)
            pts.append((cx + r * math.cos(a), cz + r * math.sin(a)))
    return pts


def slab(half, depth, corner, side_uv):
    """A flat piece with round corners, its top at y = 0: the whole picture on the top, its
    top row on the far side (+z), the sides one swatch of it."""
    hx, hz = half
    m = Mesh()
    prism_y(m, rounded_rect(hx, hz, corner), -depth, 0.0,
            lambda x, z: ((x + hx) / (2 * hx), (hz - z) / (2 * hz)), side_uv)
    return m


def jackpot():
    """0.8 x 1 x 0.6 slot cabinet, base at y = 0, the cabinet picture on its front (-z), and a
    lever with a ball on its right side."""
    m = Mesh()
    e = (0.02, 0.4, 0.06, 0.6)  # the picture's dark frame
    box(m, (0, 0.5, 0), (0.4, 0.5, 0.3), [e, e, e, e, e, (0, 0, 1, 1)])
    lever = Mesh()
    lathe(lever, [(0.0, 0.0), (0.035, 0.0), (0.035, 0.42), (0.0, 0.42)], 10)
    for (x, y, z, nx, ny, nz, u, v) in lever.v:
        m.v.append((x + 0.46, y + 0.45, z, nx, ny, nz, 0.04, 0.5))
    box(m, (0.43, 0.5, 0), (0.03, 0.06, 0.06), [e] * 6)
    ball = Mesh()
    sphere(ball, (0.46, 0.9, 0), 0.08, 8, 12)
    m.v += [(x, y, z, nx, ny, nz, 0.5, 0.84) for (x, y, z, nx, ny, nz, _, _) in ball.v]
    return m


def built(shape, *args):
    """A model of one shape: built(box, centre, half, uvs) and the like."""
    m = Mesh()
    shape(m, *args)
    return m


WHOLE = (0, 0, 1, 1)


MODELS = {
    "tile": tile,
    "die": die,
    "pawn": pawn,
    "coin": coin,
    "cash_token": cash_token,
    "board": lambda: slab(BOARD_HALF, 0.12, 0.42, (0.5, 0.002)),
    "board_centre": lambda: slab(CENTRE_HALF, 0.2, 0.3, (0.5, 0.004)),
    "chest": lambda: built(box, (0, 0.3, 0), (0.4, 0.3, 0.3), [WHOLE] * 6),
    "jackpot": jackpot,
    # A 1 x 1 square lying on the ground facing up: with a soft blob picture, a contact shadow.
    "shadow": lambda: built(face, (0, 0, 0), (0, 1, 0), (0.5, 0, 0), (0, 0, -0.5), WHOLE),
    "cube": lambda: built(box, (0, 0, 0), (0.5, 0.5, 0.5), [WHOLE] * 6),
    "sphere": lambda: built(sphere, (0, 0, 0), 0.5, 16, 32),
    "cylinder": lambda: built(lathe, [(0, -0.5), (0.5, -0.5), (0.5, 0.5), (0, 0.5)], 32),
    "quad": lambda: built(face, (0, 0, 0), (0, 0, -1), (0.5, 0, 0), (0, 0.5, 0), WHOLE),
}


# ---- glTF -------------------------------------------------------------------------------

def gltf(name, mesh):
    verts = mesh.v
    pos = b"".join(struct.pack("<3f", *v[0:3]) for v in verts)
    nrm = b"".join(struct.pack("<3f", *v[3:6]) for v in verts)
    uv = b"".join(struct.pack("<2f", *v[6:8]) for v in verts)
    blob = pos + nrm + uv
    f32 = [struct.unpack("<3f", struct.pack("<3f", *v[0:3])) for v in verts]
    lo = [min(p[i] for p in f32) for i in range(3)]
    hi = [max(p[i] for p in f32) for i in range(3)]
    n = len(verts)
    views = [{"buffer": 0, "byteOffset": 0, "byteLength": len(pos), "target": 34962},
             {"buffer": 0, "byteOffset": len(pos), "byteLength": len(nrm), "target": 34962},
             {"buffer": 0, "byteOffset": len(pos) + len(nrm), "byteLength": len(uv),
              "target": 34962}]
    return {
        "asset": {"version": "2.0", "generator": "Pawnroll make_models.py"},
        "scene": 0,
        "scenes": [{"nodes": [0]}],
        "nodes": [{"name": name, "mesh": 0}],
        "meshes": [{"name": name, "primitives": [
            {"attributes": {"POSITION": 0, "NORMAL": 1, "TEXCOORD_0": 2}, "mode": 4}]}],
        "accessors": [
            {"bufferView": 0, "componentType": 5126, "count": n, "type": "VEC3",
             "min": lo, "max": hi},
            {"bufferView": 1, "componentType": 5126, "count": n, "type": "VEC3"},
            {"bufferView": 2, "componentType": 5126, "count": n, "type": "VEC2"}],
        "bufferViews": views,
        "buffers": [{"byteLength": len(blob), "uri": "data:application/octet-stream;base64,"
                     + base64.b64encode(blob).decode("ascii")}],
    }


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    for name, build in MODELS.items():
        doc = gltf(name, build())
        with open(os.path.join(out, name + ".gltf"), "w", encoding="ascii") as f:
            json.dump(doc, f, indent=1, sort_keys=True)
            f.write("\n")


if __name__ == "__main__":
    main()
