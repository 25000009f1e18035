"""The looks of the five lands of the campaign, ten levels each: the backdrop behind the play and
the dress of the solid ground and the rocks the rope wraps around. make_levels.py builds the
levels; this module only draws them.

Each land has its own ground and rock, not only its own colours:
- meadow: brown earth under a band of grass with tufts, grey field stones with a cap of moss;
- desert: layered sandstone (darker strata across every cliff), sand on top, red rocks with
  sun-bleached tops and cracks;
- snow: blue-grey rock under a thick rounded snow cover with icicles under its edge, rocks with
  snow caps;
- marsh: black peat with moss hanging over the edges, rocks green with slime and reeds at the
  foot of the cliffs, dead trees and mist behind;
- ember: black basalt with glowing cracks and a crust of ash on top, dark rocks with a glowing
  seam, volcanoes and smoke behind.
Everything here is scenery: no collider, drawn behind the characters (sorting order -100 to -8).
"""

import math

import make_templates as mt

entity, rect, circle, poly, vec = mt.entity, mt.rect, mt.circle, mt.poly, mt.vec

FAR = 11.5
PHASE_SPACING = 24.0

THEMES = {
    "meadow": {
        "skyTop": "#7cc4ee", "skyBottom": "#dff1fa", "sun": "#fff4b8",
        "far": "#a8d5a2", "near": "#7fbf6a", "earth": "#8b5e3c", "earthDark": "#6a452a", "top": "#6cbf4a",
        "rock": "#9aa1a8", "rockDark": "#6c737b", "cap": "#6cbf4a", "detail": "tree",
    },
    "desert": {
        "skyTop": "#f2a65a", "skyBottom": "#fde6c2", "sun": "#fff0c0",
        "far": "#e8c48f", "near": "#d9a866", "earth": "#c98f4e", "earthDark": "#9c6a35", "top": "#e8c27a",
        "rock": "#b8623c", "rockDark": "#8a4526", "cap": "#e9b48a", "strata": "#a8733f", "detail": "cactus",
    },
    "snow": {
        "skyTop": "#5b7fb8", "skyBottom": "#d8e6f5", "sun": "#f4f7ff",
        "far": "#b9c9de", "near": "#e9f0f8", "earth": "#7d8aa0", "earthDark": "#5a6579", "top": "#f7fbff",
        "rock": "#8792a6", "rockDark": "#5d6679", "cap": "#ffffff", "ice": "#cfe8ff", "detail": "pine",
    },
    "marsh": {
        "skyTop": "#4f6f68", "skyBottom": "#b9cdb8", "sun": "#e9efd0",
        "far": "#7f9a86", "near": "#5d7a5e", "earth": "#3e3428", "earthDark": "#231d16", "top": "#5f8a3a",
        "rock": "#5f6b5a", "rockDark": "#3c4638", "cap": "#7fa34a", "moss": "#4e7a2e", "detail": "deadtree",
    },
    "ember": {
        "skyTop": "#3a1f2b", "skyBottom": "#d9774a", "sun": "#ffd27a",
        "far": "#5a3340", "near": "#3b2a2e", "earth": "#2f2a2c", "earthDark": "#161314", "top": "#5b5456",
        "rock": "#3d3638", "rockDark": "#201b1c", "cap": "#6b6163", "glow": "#ff7a2a", "detail": "vent",
    },
}

THEME_ORDER = ("meadow", "desert", "snow", "marsh", "ember")


def theme_of(level):
    return THEME_ORDER[min(level // 10, len(THEME_ORDER) - 1)]


# ---- the backdrop ---------------------------------------------------------------------------------

def hill_top(x, x0, x1, base, height, bumps, seed):
    a = 2 * math.pi * bumps * (x - x0) / (x1 - x0)
    return base + height * (0.55 + 0.3 * math.sin(a + seed) + 0.15 * math.sin(2.3 * a + 2 * seed))


def hills(name, x0, x1, base, height, color, order, bumps, seed):
    """A band of rounded hills from x0 to x1 standing on `base`, as one polygon."""
    n = bumps * 8
    pts = [(x0, base - 8.0)] + [(x0 + (x1 - x0) * i / n, hill_top(x0 + (x1 - x0) * i / n, x0, x1, base, height,
                                                                  bumps, seed)) for i in range(n + 1)]
    pts.append((x1, base - 8.0))
    return poly(name, (0, 0), pts, color, order, outline=False)


def peaks(name, x0, x1, base, height, color, order, count, seed, caps=None):
    pts = [(x0, base - 8.0), (x0, base)]
    step = (x1 - x0) / count
    parts = []
    for i in range(count):
        h = height * (0.7 + 0.3 * math.sin(seed + 1.7 * i))
        px = x0 + step * (i + 0.5)
        pts += [(px, base + h), (x0 + step * (i + 1), base + 0.2 * height)]
        if caps:
            parts.append(poly("%s Cap %d" % (name, i), (0, 0),
                              [(px - step * 0.16, base + h * 0.72), (px, base + h), (px + step * 0.16, base + h * 0.72)],
                              caps, order + 1, outline=False))
    pts.append((x1, base - 8.0))
    return [poly(name, (0, 0), pts, color, order, outline=False)] + parts


def detail(kind, name, x, y, order):
    if kind == "tree":
        return entity(name, (x, y), children=[
            rect("Trunk", (0, 0.45), (0.22, 0.9), "wood", order),
            circle("Crown", (0, 1.2), 1.1, "#4f9a3c", order + 1, thin=True),
        ])
    if kind == "cactus":
        return entity(name, (x, y), children=[
            mt.rrect("Stem", (0, 0.7), (0.34, 1.4), "#5c9a4a", order, thin=True),
            mt.rrect("Arm", (0.3, 0.8), (0.2, 0.6), "#5c9a4a", order, thin=True),
        ])
    if kind == "deadtree":
        return entity(name, (x, y), children=[
            poly("Trunk", (0, 0), [(-0.14, 0), (0.14, 0), (0.06, 1.6), (-0.04, 1.6)], "#2f2a22", order, thin=True),
            poly("Branch", (0, 0), [(0.0, 1.0), (0.55, 1.55), (0.5, 1.62), (-0.02, 1.16)], "#2f2a22", order, thin=True),
            poly("Twig", (0, 0), [(0.0, 1.3), (-0.45, 1.75), (-0.5, 1.7), (-0.02, 1.42)], "#2f2a22", order, thin=True),
        ])
    if kind == "vent":
        return entity(name, (x, y), children=[
            poly("Cone", (0, 0), [(-0.6, 0), (0.6, 0), (0.18, 0.7), (-0.18, 0.7)], "#2a2224", order, thin=True),
            circle("Ember", (0, 0.72), 0.26, "#ff9a3a", order + 1, outline=False),
            circle("Smoke", (0.15, 1.4), (0.7, 0.45), "#6a5a5e80", order + 1, outline=False),
        ])
    return entity(name, (x, y), children=[
        rect("Trunk", (0, 0.2), (0.18, 0.4), "wood", order),
        poly("Needles", (0, 0), [(-0.6, 0.35), (0.6, 0.35), (0, 1.9)], "#3f6f5a", order + 1, thin=True),
        poly("Snow", (0, 0), [(-0.25, 1.35), (0.25, 1.35), (0, 1.9)], "#ffffff", order + 2, outline=False),
    ])


def background(theme, x_min, x_max, seed=0):
    """The layered backdrop of a whole level: sky, sun, far and near layers, details. `seed` (the
    level's number) shifts the hills so that two levels of a land do not show the same skyline."""
    t = THEMES[theme]
    x0, x1 = x_min - FAR - 2, x_max + FAR + 2
    width = x1 - x0
    mid = (x0 + x1) / 2
    s = 0.37 * seed
    parts = [entity("Sky", (mid, 0.5), components=[mt.sprite("Rect", t["skyTop"], -100, size=(width, 15),
                                                                gradientColor=t["skyBottom"], outline=False)])]
    phases = int(round((x_max - x_min) / PHASE_SPACING)) + 1
    for i in range(phases):
        cx = x_min + i * PHASE_SPACING
        parts.append(circle("Sun %d" % (i + 1), (cx + 5.5 - (seed % 4) * 2.5, 4.2 - (seed % 3) * 0.5), 1.6,
                            t["sun"], -98, outline=False))
    if theme == "snow":
        parts += peaks("Far Peaks", x0, x1, -0.5, 4.5, t["far"], -96, int(width / 5), 0.7 + s, caps="#ffffff")
        near = ("Near Drifts", -2.2, 2.0, int(width / 9), 1.3 + s)
    elif theme == "desert":
        parts.append(hills("Far Dunes", x0, x1, -0.6, 2.4, t["far"], -96, int(width / 10), 0.4 + s))
        parts += peaks("Mesas", x0, x1, -1.4, 2.2, "#c98a5a", -94, int(width / 12), 2.1 + s)
        near = ("Near Dunes", -2.4, 1.6, int(width / 7), 2.9 + s)
    elif theme == "marsh":
        parts.append(hills("Far Woods", x0, x1, -0.2, 3.2, t["far"], -96, int(width / 6), 1.1 + s))
        for i in range(3):
            parts.append(rect("Mist %d" % (i + 1), (mid, -1.2 + 1.3 * i), (width, 0.5), "#dfe9dc40", -95 + i,
                              outline=False))
        near = ("Near Banks", -2.6, 1.4, int(width / 8), 0.6 + s)
    elif theme == "ember":
        parts += peaks("Volcanoes", x0, x1, -0.8, 5.0, t["far"], -96, max(2, int(width / 14)), 1.9 + s)
        for i in range(max(2, int(width / 14))):
            cx = x0 + (width / max(2, int(width / 14))) * (i + 0.5)
            parts.append(circle("Smoke %d" % (i + 1), (cx + 0.6, 4.6 + 0.4 * math.sin(i + s)), (2.6, 1.2),
                                "#4a3a3e90", -95, outline=False))
            parts.append(circle("Crater %d" % (i + 1), (cx, 3.3 + 0.5 * math.sin(1.9 + 1.7 * i + s)), (0.9, 0.3),
                                t["glow"], -95, outline=False))
        near = ("Near Ash", -2.4, 1.5, int(width / 8), 0.9 + s)
    else:
        parts.append(hills("Far Hills", x0, x1, -0.4, 3.0, t["far"], -96, int(width / 9), 0.2 + s))
        near = ("Near Hills", -2.0, 2.0, int(width / 6), 1.9 + s)
    parts.append(hills(near[0], x0, x1, near[1], near[2], t["near"], -92, near[3], near[4]))
    if theme == "meadow":
        for i in range(int(width / 11)):
            cx = x0 + 5 + i * 11 + 2 * math.sin(seed + i)
            parts.append(entity("Cloud %d" % (i + 1), (cx, 3.3 + 0.6 * math.sin(i + s)), children=[
                circle("A", (0, 0), (2.0, 0.9), "#ffffff", -97, outline=False),
                circle("B", (0.6, 0.3), (1.3, 0.9), "#ffffff", -97, outline=False)]))
    for i in range(int(width / 7)):
        # Each tree, cactus or pine stands on the near layer, a little into it.
        x = x0 + 3.5 + 7 * i + 1.3 * math.sin(3 * i + seed)
        parts.append(detail(t["detail"], "Detail %d" % (i + 1), x,
                            hill_top(x, x0, x1, near[1], near[2], near[3], near[4]) - 0.25, -91))
    return entity("Background", children=parts)


# ---- the dress of solid ground and rocks ----------------------------------------------------------

def ground_dress(theme, name, x0, x1, top, bottom, seed=0):
    """What lies on and in a block of ground from x0 to x1 (its top at `top`): a land's own top
    band, named "<block> Top" (the level editor moves and removes it with its block), and marks.
    Drawn over the block (-19 to -15), under everything that plays."""
    t = THEMES[theme]
    w = x1 - x0
    cx = (x0 + x1) / 2
    parts = []
    if theme == "meadow":
        parts.append(rect(name + " Top", (cx, top - 0.08), (w, 0.2), t["top"], -19))
        for i in range(int(w / 1.7)):
            x = x0 + 0.6 + i * 1.7 + 0.4 * math.sin(i + seed)
            if x > x1 - 0.3:
                break
            parts.append(poly("%s Tuft %d" % (name, i + 1), (x, top), [(-0.18, 0), (-0.06, 0.22), (0.0, 0.05),
                                                                      (0.08, 0.26), (0.18, 0)], "#58a83c", -18,
                              outline=False))
    elif theme == "desert":
        parts.append(rect(name + " Top", (cx, top - 0.07), (w, 0.18), t["top"], -19))
        for i in range(3):
            y = top - 0.8 - i * 1.1 - 0.2 * math.sin(seed + i)
            if y < bottom + 0.2:
                break
            parts.append(rect("%s Stratum %d" % (name, i + 1), (cx, y), (w, 0.22), t["strata"], -18, outline=False))
    elif theme == "snow":
        parts.append(mt.rrect(name + " Top", (cx, top - 0.02), (w + 0.2, 0.42), t["top"], -17, radius=0.18))
        for i in range(int(w / 1.3)):
            x = x0 + 0.5 + i * 1.3
            if x > x1 - 0.2:
                break
            if abs(x - x0) < 1.0 or abs(x - x1) < 1.0 or i % 3 == 0:
                parts.append(poly("%s Icicle %d" % (name, i + 1), (x, top - 0.2),
                                  [(-0.09, 0), (0.09, 0), (0, -0.35 - 0.15 * (i % 2))], t["ice"], -16, thin=True))
    elif theme == "marsh":
        parts.append(rect(name + " Top", (cx, top - 0.1), (w, 0.24), t["top"], -19))
        for i in range(int(w / 1.1)):
            x = x0 + 0.3 + i * 1.1
            if x > x1 - 0.2:
                break
            if x - x0 < 0.6 or x1 - x < 0.6 or i % 2 == 0:
                drop = 0.35 + 0.25 * ((i + seed) % 3)
                parts.append(poly("%s Strand %d" % (name, i + 1), (x, top - 0.2),
                                  [(-0.08, 0), (0.08, 0), (0.02, -drop)], t["moss"], -18, outline=False))
    else:  # ember
        parts.append(rect(name + " Top", (cx, top - 0.09), (w, 0.22), t["top"], -19))
        for i in range(int(w / 2.3)):
            x = x0 + 1.0 + i * 2.3 + 0.5 * math.sin(seed + 2 * i)
            if x > x1 - 0.5:
                break
            y = top - 0.9 - 0.7 * ((i + seed) % 3)
            if y < bottom + 0.3:
                continue
            parts.append(poly("%s Crack %d" % (name, i + 1), (x, y),
                              [(-0.3, 0.3), (-0.1, 0.05), (0.05, 0.2), (0.3, -0.25), (0.05, 0.0), (-0.12, -0.12)],
                              t["glow"], -18, outline=False))
    return parts


def rock_dress(theme, name, pos, points):
    """A land's mark on a rock: moss, sun-bleached top, snow cap, slime or a glowing seam along its
    upper edge (the points of its outline above its middle)."""
    t = THEMES[theme]
    ys = [p[1] for p in points]
    top, mid = max(ys), (max(ys) + min(ys)) / 2
    upper = [p for p in points if p[1] >= mid + 0.35 * (top - mid)]
    if len(upper) < 2:
        return []
    upper.sort()
    band = 0.18 if theme != "snow" else 0.26
    pts = [(x, y + 0.04) for x, y in upper] + [(x, y - band) for x, y in reversed(upper)]
    if not mt.is_simple(pts):
        return []
    color = t.get("glow", t["cap"])
    return [poly(name + " Cap", pos, pts, color, -9, outline=False)]
