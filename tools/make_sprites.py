#!/usr/bin/env python3
"""Draws the game's picture sprites and writes the chest template that shows them.

Pure Python 3 (zlib and struct only): every picture is a few flat shapes with the look's dark
outline, rasterised with supersampling so edges come out smooth, and written as an RGBA PNG with
a transparent background. Run it again after changing anything here; it rewrites every file it
owns and nothing else:

    python3 tools/make_sprites.py            # writes the PNGs and the chest template
    python3 tools/make_sprites.py --check    # only draws and checks them, writes nothing

Files written
- assets/resources/Sprites/Chest-default.png, Chest-small.png, Chest-medium.png, Chest-big.png:
  one wooden chest, richer as it grows (the plain one has iron bands; then gold bands, a gold rim,
  corner caps, coins showing and a bigger lock).
- assets/resources/Prefabs/Puzzle/RewardChest.json: a trigger box fitting the chest's picture, the
  sprite renderer, and the RewardChest with the three pictures; "size" is left to each instance.
"""

import json
import math
import os
import struct
import sys
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
RESOURCES = os.path.join(ROOT, "assets", "resources")

# ---- palette: the colours of src/platform/render/Palette.h, and a few shades between them -------

PALETTE = {
    "wood": 0xB07A45,
    "earth": 0x8B5E3C,
    "earthDark": 0x6A452A,
    "gold": 0xF6C744,
    "goldDark": 0xC9971C,
    "stone": 0x8D8F99,
    "stoneDark": 0x686A75,
    "outline": 0x262630,
}
WOOD_LIGHT = 0xC48D55   # the lit upper edge of the lid
GOLD_LIGHT = 0xFFE58A   # glints on coins and bands


def rgb(c):
    if isinstance(c, str):
        c = PALETTE[c]
    return ((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, (c & 0xFF) / 255.0


# ---- a tiny supersampling rasteriser ----------------------------------------------------------

SS = 4  # samples per pixel along each axis


class Canvas:
    """Premultiplied RGBA samples at SS x SS per pixel; shapes are painted over in order."""

    def __init__(self, width, height):
        self.w, self.h = width, height
        self.sw, self.sh = width * SS, height * SS
        self.r = [0.0] * (self.sw * self.sh)
        self.g = [0.0] * (self.sw * self.sh)
        self.b = [0.0] * (self.sw * self.sh)
        self.a = [0.0] * (self.sw * self.sh)

    def fill(self, shape, color, alpha=1.0):
        """Paints the shape (an inside test with its bounds, in pixel units) in one colour."""
        cr, cg, cb = rgb(color)
        x0, y0, x1, y1 = shape.bounds
        sx0 = max(0, int(math.floor(x0 * SS)))
        sy0 = max(0, int(math.floor(y0 * SS)))
        sx1 = min(self.sw, int(math.ceil(x1 * SS)) + 1)
        sy1 = min(self.sh, int(math.ceil(y1 * SS)) + 1)
        inside = shape.inside
        keep = 1.0 - alpha
        for sy in range(sy0, sy1):
            y = (sy + 0.5) / SS
            row = sy * self.sw
            for sx in range(sx0, sx1):
                if inside((sx + 0.5) / SS, y):
                    i = row + sx
                    self.r[i] = cr * alpha + self.r[i] * keep
                    self.g[i] = cg * alpha + self.g[i] * keep
                    self.b[i] = cb * alpha + self.b[i] * keep
                    self.a[i] = alpha + self.a[i] * keep

    def pixels(self):
        """Averages the samples of each pixel into straight-alpha RGBA bytes, row by row."""
        rows = []
        n = SS * SS
        for py in range(self.h):
            row = bytearray()
            for px in range(self.w):
                r = g = b = a = 0.0
                for sy in range(py * SS, py * SS + SS):
                    base = sy * self.sw + px * SS
                    for i in range(base, base + SS):
                        r += self.r[i]
                        g += self.g[i]
                        b += self.b[i]
                        a += self.a[i]
                a /= n
                if a <= 0.0:
                    row += b"\x00\x00\x00\x00"
                    continue
                # Back from premultiplied: the colour of the covered part of the pixel.
                row += bytes((to_byte(r / n / a), to_byte(g / n / a), to_byte(b / n / a), to_byte(a)))
            rows.append(bytes(row))
        return rows


def to_byte(v):
    return max(0, min(255, int(round(v * 255.0))))


class RoundRect:
    """An axis-aligned box with its own radius at each corner (top-left, top-right, bottom-right,
    bottom-left; y grows downwards). grow() widens it on every side, the way an outline does."""

    def __init__(self, x0, y0, x1, y1, radii=0.0):
        self.x0, self.y0, self.x1, self.y1 = x0, y0, x1, y1
        self.radii = tuple(radii) if isinstance(radii, (tuple, list)) else (radii,) * 4
        self.bounds = (x0, y0, x1, y1)

    def grow(self, d):
        return RoundRect(self.x0 - d, self.y0 - d, self.x1 + d, self.y1 + d,
                         tuple(r + d if r > 0 else d * 0.35 for r in self.radii))

    def inside(self, x, y):
        if x < self.x0 or x > self.x1 or y < self.y0 or y > self.y1:
            return False
        tl, tr, br, bl = self.radii
        for r, cx, cy, left, top in ((tl, self.x0 + tl, self.y0 + tl, True, True),
                                     (tr, self.x1 - tr, self.y0 + tr, False, True),
                                     (br, self.x1 - br, self.y1 - br, False, False),
                                     (bl, self.x0 + bl, self.y1 - bl, True, False)):
            if r <= 0:
                continue
            in_x = x < cx if left else x > cx
            in_y = y < cy if top else y > cy
            if in_x and in_y:
                return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
        return True


class Ellipse:
    def __init__(self, cx, cy, rx, ry=None):
        self.cx, self.cy, self.rx, self.ry = cx, cy, rx, ry if ry is not None else rx
        self.bounds = (cx - self.rx, cy - self.ry, cx + self.rx, cy + self.ry)

    def grow(self, d):
        return Ellipse(self.cx, self.cy, self.rx + d, self.ry + d)

    def inside(self, x, y):
        dx, dy = (x - self.cx) / self.rx, (y - self.cy) / self.ry
        return dx * dx + dy * dy <= 1.0


class Polygon:
    """Any simple outline (even-odd rule)."""

    def __init__(self, points):
        self.points = list(points)
        xs = [p[0] for p in self.points]
        ys = [p[1] for p in self.points]
        self.bounds = (min(xs), min(ys), max(xs), max(ys))

    def inside(self, x, y):
        inside = False
        pts = self.points
        j = len(pts) - 1
        for i in range(len(pts)):
            xi, yi = pts[i]
            xj, yj = pts[j]
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                inside = not inside
            j = i
        return inside


class Clip:
    """A shape cut to a box (plank strips and bands that must stay inside the chest)."""

    def __init__(self, shape, x0, y0, x1, y1):
        self.shape, self.box = shape, (x0, y0, x1, y1)
        b = shape.bounds
        self.bounds = (max(b[0], x0), max(b[1], y0), min(b[2], x1), min(b[3], y1))

    def inside(self, x, y):
        x0, y0, x1, y1 = self.box
        return x0 <= x <= x1 and y0 <= y <= y1 and self.shape.inside(x, y)


class Within:
    """The part of one shape that lies inside another."""

    def __init__(self, shape, container):
        self.shape, self.container = shape, container
        self.bounds = shape.bounds

    def inside(self, x, y):
        return self.shape.inside(x, y) and self.container.inside(x, y)


def outlined(canvas, shape, color, width):
    """A figure with the look's dark outline: the outline colour grown by `width`, the fill on top."""
    canvas.fill(shape.grow(width), "outline")
    canvas.fill(shape, color)


# ---- the chest --------------------------------------------------------------------------------

# 130 x 104 pixels: the 4.5 x 3.6 proportion of the template's renderer.
WIDTH, HEIGHT = 130, 104
LINE = 5.0       # the outline round the chest, its lid and its lock
THIN = 2.6       # inner details: coins, studs, keyhole

# The chest's box in the picture, shared with the template's trigger collider.
CHEST_X0, CHEST_X1 = 12.0, 118.0
LID_Y0, SEAM_Y, BODY_Y1 = 12.0, 47.0, 96.0

# What changes with the size. Bands run up the lid and the front; "rim" is the gold trim along the
# lid's lower edge and the base; "caps" cover the corners; "stacks" are piles of coins in front
# (x and number of coins).
LOOKS = {
    "default": dict(band="stone", band_dark="stoneDark", band_w=9, rim=False, caps=False,
                    lock=(13, 16), lock_color="stone", lock_dark="stoneDark", stacks=()),
    "small": dict(band="gold", band_dark="goldDark", band_w=9, rim=False, caps=False,
                  lock=(14, 17), lock_color="gold", lock_dark="goldDark", stacks=()),
    "medium": dict(band="gold", band_dark="goldDark", band_w=12, rim=True, caps=False,
                   lock=(18, 21), lock_color="gold", lock_dark="goldDark", stacks=()),
    "big": dict(band="gold", band_dark="goldDark", band_w=14, rim=True, caps=True,
                lock=(22, 25), lock_color="gold", lock_dark="goldDark", stacks=((27, 4), (104, 3), (45, 2))),
}


def coin_stack(canvas, cx, base_y, count):
    """Flat coins piled up from base_y, each seen from a little above: a rim and a lit face."""
    rx, ry, step = 9.0, 3.6, 4.2
    for i in range(count):
        cy = base_y - ry - i * step
        x = cx + (1.2 if i % 2 else -0.8)
        outlined(canvas, RoundRect(x - rx, cy, x + rx, cy + step, (0, 0, ry, ry)), "goldDark", THIN)
        outlined(canvas, Ellipse(x, cy, rx, ry), "gold", THIN)
        canvas.fill(Ellipse(x - rx * 0.3, cy - ry * 0.25, rx * 0.35, ry * 0.3), GOLD_LIGHT)


def draw_chest(look):
    c = Canvas(WIDTH, HEIGHT)
    lid = RoundRect(CHEST_X0, LID_Y0, CHEST_X1, SEAM_Y, (22, 22, 0, 0))
    body = RoundRect(CHEST_X0, SEAM_Y, CHEST_X1, BODY_Y1, (0, 0, 5, 5))

    # One dark silhouette behind lid and body, so the seam between them reads as a single line.
    c.fill(lid.grow(LINE), "outline")
    c.fill(body.grow(LINE), "outline")

    # The body: planks in two tones of wood with dark joints between them.
    c.fill(body, "wood")
    plank_h = (BODY_Y1 - SEAM_Y) / 3.0
    for i in range(3):
        y0 = SEAM_Y + i * plank_h
        if i % 2 == 1:
            c.fill(Within(RoundRect(CHEST_X0, y0, CHEST_X1, y0 + plank_h), body), "earth")
        if i > 0:
            c.fill(Within(RoundRect(CHEST_X0, y0 - 1.0, CHEST_X1, y0 + 1.0), body), "earthDark")
    # The lid: a lit top edge, planks along it, then the seam.
    c.fill(lid, "wood")
    c.fill(Within(RoundRect(CHEST_X0, LID_Y0, CHEST_X1, LID_Y0 + 9), lid), WOOD_LIGHT)
    c.fill(Within(RoundRect(CHEST_X0, 30.0, CHEST_X1, SEAM_Y), lid), "earth")
    c.fill(Within(RoundRect(CHEST_X0, 29.0, CHEST_X1, 31.0), lid), "earthDark")
    c.fill(RoundRect(CHEST_X0, SEAM_Y - 1.6, CHEST_X1, SEAM_Y + 1.6), "outline")

    # Bands up the lid and the front, a little in from each side.
    bw = look["band_w"]
    for x in (34.0, 96.0):
        band = Within(RoundRect(x - bw / 2, LID_Y0 - 1, x + bw / 2, BODY_Y1 + 1), lid_or_body(lid, body))
        c.fill(band, look["band"])
        c.fill(Within(RoundRect(x + bw / 2 - 2.4, LID_Y0 - 1, x + bw / 2, BODY_Y1 + 1), lid_or_body(lid, body)),
               look["band_dark"])
        c.fill(Within(RoundRect(x - bw / 2, LID_Y0 - 1, x - bw / 2 + 1.6, BODY_Y1 + 1), lid_or_body(lid, body)),
               "outline", 0.55)
        c.fill(Within(RoundRect(x + bw / 2 - 0.8, LID_Y0 - 1, x + bw / 2 + 0.8, BODY_Y1 + 1), lid_or_body(lid, body)),
               "outline", 0.55)
        for y in (22.0, 58.0, 86.0):  # rivets
            outlined(c, Ellipse(x - 0.6, y, bw * 0.17), look["band_dark"], 1.2)
    c.fill(RoundRect(CHEST_X0, SEAM_Y - 1.6, CHEST_X1, SEAM_Y + 1.6), "outline")

    if look["rim"]:
        # Gold trim along the lid's lower edge and along the base.
        for y0, y1 in ((SEAM_Y - 6.5, SEAM_Y - 1.6), (BODY_Y1 - 6.0, BODY_Y1)):
            rim = Within(RoundRect(CHEST_X0, y0, CHEST_X1, y1), lid_or_body(lid, body))
            c.fill(rim, "gold")
            c.fill(Within(RoundRect(CHEST_X0, y1 - 1.8, CHEST_X1, y1), lid_or_body(lid, body)), "goldDark")
            c.fill(Within(RoundRect(CHEST_X0, y0 - 0.8, CHEST_X1, y0 + 0.8), lid_or_body(lid, body)), "outline", 0.6)
    if look["caps"]:
        # Gold caps over the four corners.
        for x0, x1 in ((CHEST_X0 - 1, CHEST_X0 + 13), (CHEST_X1 - 13, CHEST_X1 + 1)):
            for y0, y1, shape in ((LID_Y0 - 1, LID_Y0 + 15, lid), (BODY_Y1 - 14, BODY_Y1 + 1, body)):
                c.fill(Within(RoundRect(x0, y0, x1, y1), shape.grow(0.5)), "gold")
                c.fill(Within(RoundRect(x0, y1 - 3.2, x1, y1), shape.grow(0.5)), "goldDark")
        for x in (CHEST_X0 + 6, CHEST_X1 - 6):
            for y in (LID_Y0 + 9, BODY_Y1 - 7):
                outlined(c, Ellipse(x, y, 2.1), GOLD_LIGHT, 1.2)

    # The lock plate over the seam, with its keyhole.
    half_w, half_h = look["lock"]
    cx, cy = WIDTH / 2.0, SEAM_Y + half_h * 0.25
    plate = RoundRect(cx - half_w, cy - half_h, cx + half_w, cy + half_h, 5.5)
    outlined(c, plate, look["lock_color"], LINE * 0.8)
    c.fill(Within(RoundRect(cx - half_w, cy + half_h - 4.0, cx + half_w, cy + half_h), plate), look["lock_dark"])
    c.fill(Within(RoundRect(cx - half_w, cy - half_h, cx - half_w + 3.0, cy + half_h), plate), GOLD_LIGHT
           if look["lock_color"] == "gold" else 0xA9ABB4)
    kr = half_w * 0.24
    c.fill(Ellipse(cx, cy - kr * 0.7, kr), "outline")
    c.fill(Polygon([(cx - kr * 0.55, cy - kr * 0.5), (cx + kr * 0.55, cy - kr * 0.5),
                    (cx + kr * 0.9, cy + kr * 2.0), (cx - kr * 0.9, cy + kr * 2.0)]), "outline")

    # The big chest has more gold than it can hold: stacks of coins in front of it, and glints.
    for x, count in look["stacks"]:
        coin_stack(c, x, BODY_Y1 + 1.0, count)
    if look["stacks"]:
        for gx, gy, s in ((20, 9, 6.0), (110, 12, 4.5), (47, 6, 3.5)):
            glint(c, gx, gy, s)
    return c


def lid_or_body(lid, body):
    class Either:
        bounds = (min(lid.bounds[0], body.bounds[0]), lid.bounds[1], max(lid.bounds[2], body.bounds[2]), body.bounds[3])

        @staticmethod
        def inside(x, y):
            return lid.inside(x, y) or body.inside(x, y)

    return Either()


def glint(canvas, cx, cy, s):
    """A four-pointed sparkle."""
    t = s * 0.28
    star = Polygon([(cx, cy - s), (cx + t, cy - t), (cx + s, cy), (cx + t, cy + t),
                    (cx, cy + s), (cx - t, cy + t), (cx - s, cy), (cx - t, cy - t)])
    canvas.fill(star, GOLD_LIGHT)


# ---- PNG --------------------------------------------------------------------------------------

def png_bytes(width, height, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + row for row in rows)  # filter type 0 on every row
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) +
            chunk(b"IEND", b""))


# ---- the chest template -----------------------------------------------------------------------

# The renderer's size before the chest's scale: at 0.1 / 0.13 / 0.17 the chest is about 0.45 /
# 0.6 / 0.75 units wide beside a soldier 1.4 units tall.
RENDER_SIZE = (4.5, 3.6)


def picture_to_local(px, py):
    return (px / WIDTH - 0.5) * RENDER_SIZE[0], (0.5 - py / HEIGHT) * RENDER_SIZE[1]


def chest_template():
    x0, y0 = picture_to_local(CHEST_X0, BODY_Y1)
    x1, y1 = picture_to_local(CHEST_X1, LID_Y0)
    size = [round(x1 - x0, 3), round(y1 - y0, 3)]
    offset = [round((x0 + x1) / 2, 3), round((y0 + y1) / 2, 3)]
    return {
        "name": "RewardChest",
        "components": [
            {"type": "BoxCollider2D", "isTrigger": True, "size": size, "offset": offset},
            {"type": "SpriteRenderer", "sprite": "Sprites/Chest-default", "size": list(RENDER_SIZE),
             "sortingOrder": -2},
            {"type": "RewardChest", "smallChestSprite": "Sprites/Chest-small",
             "mediumChestSprite": "Sprites/Chest-medium", "bigChestSprite": "Sprites/Chest-big",
             "smallChestScale": 0.1, "mediumChestScale": 0.13, "bigChestScale": 0.17},
        ],
    }


# ---- main -------------------------------------------------------------------------------------

def check_picture(name, rows):
    assert len(rows) == HEIGHT and all(len(r) == WIDTH * 4 for r in rows), name
    corners = [rows[0][3], rows[0][-1], rows[-1][3], rows[-1][-1]]
    assert all(a == 0 for a in corners), name + ": the background must stay transparent"
    opaque = sum(1 for r in rows for a in r[3::4] if a == 255)
    assert opaque > WIDTH * HEIGHT // 2, name + ": the chest should fill most of the picture"


def main(argv):
    check_only = "--check" in argv
    outputs = {}
    for name, look in LOOKS.items():
        rows = draw_chest(look).pixels()
        check_picture(name, rows)
        outputs[os.path.join(RESOURCES, "Sprites", "Chest-%s.png" % name)] = png_bytes(WIDTH, HEIGHT, rows)
    template = json.dumps(chest_template(), indent=1) + "\n"
    outputs[os.path.join(RESOURCES, "Prefabs", "Puzzle", "RewardChest.json")] = template.encode("utf-8")
    for path, data in outputs.items():
        if check_only:
            print("checked", os.path.relpath(path, ROOT))
            continue
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)
        print("wrote", os.path.relpath(path, ROOT))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
