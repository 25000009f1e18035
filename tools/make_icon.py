#!/usr/bin/env python3
"""Draws the game's icon and writes it in the sizes desktops use.

The picture is the game in one glance, in its flat look: a soldier in blue crossing a chasm on the
rope, which runs from its wooden post on the left cliff to the hook resting by the red flag of the
checkpoint on the right, under the soft sky. Every shape has the dark outline. It is drawn afresh
at each size (outlines never thinner than a pixel), with make_sprites.py's rasteriser. Run it
again after changing anything here; it rewrites every file it owns and nothing else:

    python3 tools/make_icon.py            # writes the PNGs
    python3 tools/make_icon.py --check    # only draws and checks them, writes nothing

Files written
- packaging/icons/<N>x<N>/org.hookbridge.HookBridge.png for N in 16, 22, 24, 32, 48, 64, 128,
  256 and 512: installed into the hicolor icon theme.
- assets/icon.png (128 x 128): the picture the game's window shows as its icon.
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_sprites import Canvas, Ellipse, Polygon, RoundRect, Within, png_bytes  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
APP_ID = "org.hookbridge.HookBridge"
SIZES = (16, 22, 24, 32, 48, 64, 128, 256, 512)
WINDOW_ICON_SIZE = 128

# The colours of src/platform/render/Palette.h and of the rope, hook and flag templates.
SKY_TOP = 0x7CC4EE
SKY_BOTTOM = 0xDFF1FA
EARTH = 0x8B5E3C
EARTH_DARK = 0x6A452A
GRASS = 0x6CBF4A
STONE_DARK = 0x686A75
WOOD = 0xB07A45
ROPE = 0xC9A26B
HOOK = 0x262630
HOOK_EYE = 0xF4EFE6
FLAG = 0xE4572E
BLUE = 0x3F7FDB
BLUE_DARK = 0x2B5AA3
SKIN = 0xF2C9A0
OUTLINE = 0x262630


class Stroke:
    """A thick line along a polyline with round ends and joins: every point within `half` of it."""

    def __init__(self, points, half):
        self.points, self.half = list(points), half
        xs = [p[0] for p in self.points]
        ys = [p[1] for p in self.points]
        self.bounds = (min(xs) - half, min(ys) - half, max(xs) + half, max(ys) + half)

    def grow(self, d):
        return Stroke(self.points, self.half + d)

    def inside(self, x, y):
        h2 = self.half * self.half
        pts = self.points
        for (ax, ay), (bx, by) in zip(pts, pts[1:]):
            dx, dy = bx - ax, by - ay
            length2 = dx * dx + dy * dy
            t = 0.0 if length2 == 0 else max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / length2))
            px, py = ax + t * dx - x, ay + t * dy - y
            if px * px + py * py <= h2:
                return True
        return False


class Grown:
    """A polygon widened by d on every side (its outline): the polygon or within d of its edge."""

    def __init__(self, polygon, d):
        self.polygon, self.edge = polygon, Stroke(polygon.points + polygon.points[:1], d)
        b = self.edge.bounds
        self.bounds = b

    def inside(self, x, y):
        return self.polygon.inside(x, y) or self.edge.inside(x, y)


def sag(a, b, depth, steps=14):
    """Points of a rope hanging from a to b, its middle `depth` below the straight line."""
    (ax, ay), (bx, by) = a, b
    return [(ax + (bx - ax) * t, ay + (by - ay) * t + depth * 4.0 * t * (1.0 - t))
            for t in (i / steps for i in range(steps + 1))]


def draw_icon(size):
    c = Canvas(size, size)
    s = float(size)
    # At the smallest sizes the details would blur into each other: the flag, the post and the
    # soldier's helmet stay out, and the small parts lose their outline.
    small = size <= 24
    line = max(1.0, s * 0.022)  # the look's outline, never below a pixel
    thin = 0.0 if small else max(0.8, s * 0.014)

    def p(x, y):
        return x * s, y * s

    def box(x0, y0, x1, y1, r=0.0):
        return RoundRect(x0 * s, y0 * s, x1 * s, y1 * s, tuple(v * s for v in r) if isinstance(r, tuple) else r * s)

    def outlined(shape, color, width=line):
        if width > 0:
            c.fill(shape.grow(width) if hasattr(shape, "grow") else Grown(shape, width), OUTLINE)
        c.fill(shape, color)

    # The tile: sky from top to bottom in fine bands, a dark outline round it.
    tile = box(0.05, 0.05, 0.95, 0.95, 0.2)
    c.fill(tile.grow(line), OUTLINE)
    bands = max(8, size // 4)
    for i in range(bands):
        t = i / (bands - 1)
        color = blend(SKY_TOP, SKY_BOTTOM, t)
        y0 = 0.05 + 0.9 * i / bands
        c.fill(Within(box(0.05, y0, 0.95, y0 + 0.9 / bands + 0.002), tile), color)

    # The cliffs, earth under grass, cut to the tile; the chasm between them shows the sky.
    left = box(0.0, 0.64, 0.33, 1.0, (0.0, 0.05, 0.0, 0.0))
    right = box(0.70, 0.58, 1.0, 1.0, (0.05, 0.0, 0.0, 0.0))
    for cliff, top in ((left, 0.64), (right, 0.58)):
        c.fill(Within(cliff.grow(line), tile), OUTLINE)
        c.fill(Within(cliff, tile), EARTH)
        c.fill(Within(Within(box(0.0, top + 0.16, 1.0, top + 0.19), cliff), tile), EARTH_DARK)
        c.fill(Within(Within(box(0.0, top - 0.01, 1.0, top + 0.065), cliff), tile), GRASS)

    # The checkpoint's flag on its pole, on the right cliff.
    if not small:
        outlined(box(0.845, 0.30, 0.87, 0.59), STONE_DARK, thin)
        outlined(Polygon([p(0.868, 0.30), p(0.93, 0.34), p(0.868, 0.38)]), FLAG, thin)

    # The rope: from the knot on the post down across the chasm and up to the hook.
    knot, hook = (0.235, 0.50), (0.765, 0.47)
    rope = Stroke([p(x, y) for x, y in sag(knot, hook, 0.17)], max(0.9, s * 0.026))
    if not small:
        outlined(box(0.205, 0.47, 0.265, 0.65, 0.01), WOOD, thin)  # the post
    outlined(rope, ROPE, max(thin, 0.6))
    if not small:
        outlined(Ellipse(*p(*knot), s * 0.045), ROPE, thin)

    # The soldier on the rope, walking towards the hook: legs, blue tunic, face, helmet.
    foot_t = 0.40
    fx = knot[0] + (hook[0] - knot[0]) * foot_t
    fy = knot[1] + (hook[1] - knot[1]) * foot_t + 0.17 * 4.0 * foot_t * (1.0 - foot_t)
    fx, fy = fx * s, fy * s - s * 0.015
    u = s * 0.01
    if small:
        outlined(RoundRect(fx - 7 * u, fy - 22 * u, fx + 7 * u, fy, 3 * u), BLUE, 0.6)
        outlined(Ellipse(fx + 0.6 * u, fy - 27 * u, 6.5 * u), SKIN, 0.6)
    else:
        for dx in (-3.2, 2.4):
            outlined(RoundRect(fx + dx * u - 1.8 * u, fy - 9 * u, fx + dx * u + 1.8 * u, fy, 1.2 * u), BLUE_DARK,
                     thin)
        outlined(RoundRect(fx - 6.5 * u, fy - 21 * u, fx + 6.5 * u, fy - 7.5 * u, (5 * u, 5 * u, 2 * u, 2 * u)), BLUE,
                 thin)
        outlined(Ellipse(fx + 0.6 * u, fy - 26.5 * u, 5.6 * u), SKIN, thin)
        helmet = RoundRect(fx - 5.8 * u, fy - 33 * u, fx + 7.0 * u, fy - 27 * u, (6 * u, 6 * u, 0.5 * u, 0.5 * u))
        outlined(helmet, BLUE_DARK, thin)

    # The hook: the game's dark disc with its light eye.
    outlined(Ellipse(*p(*hook), s * (0.075 if small else 0.062)), HOOK, thin)
    c.fill(Ellipse(*p(*hook), s * (0.03 if small else 0.026)), HOOK_EYE)
    return c


def blend(a, b, t):
    out = 0
    for shift in (16, 8, 0):
        ca, cb = (a >> shift) & 0xFF, (b >> shift) & 0xFF
        out |= int(round(ca + (cb - ca) * t)) << shift
    return out


def check_icon(size, rows):
    """The tile fills the picture: opaque in the middle, see-through in the corners."""
    assert len(rows) == size and all(len(r) == size * 4 for r in rows), size
    middle = rows[size // 2][(size // 2) * 4 + 3]
    corner = rows[0][3]
    assert middle == 255, f"{size}: the middle is not opaque"
    assert corner == 0, f"{size}: the corner is not transparent"


def main(argv):
    check_only = "--check" in argv
    pictures = {}
    for size in SIZES:
        rows = draw_icon(size).pixels()
        check_icon(size, rows)
        pictures[size] = png_bytes(size, size, rows)
    if check_only:
        print(f"make_icon: {len(SIZES)} sizes drawn and checked")
        return 0
    for size, data in pictures.items():
        folder = os.path.join(ROOT, "packaging", "icons", f"{size}x{size}")
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, APP_ID + ".png"), "wb") as f:
            f.write(data)
    with open(os.path.join(ROOT, "assets", "icon.png"), "wb") as f:
        f.write(pictures[WINDOW_ICON_SIZE])
    print(f"make_icon: wrote {len(SIZES)} sizes and assets/icon.png")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
