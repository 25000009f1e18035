#!/usr/bin/env python3
"""Writes the templates of the characters and their effects under assets/resources/.

Every figure is drawn from flat vector shapes (SpriteRenderer Rect, RoundedRect, Circle and
Polygon with the look's dark outline) and animated by a SkeletonAnimation over its parts. Run it
again after changing anything here; it rewrites every file it owns and nothing else:

    python3 tools/make_templates.py            # writes the JSON files
    python3 tools/make_templates.py --check    # only builds and checks them, writes nothing

How the figures are put together
- Feet at the entity origin (the child "FootPosition" marks them too), about 1.4 units tall.
- The figure hangs under a child "Armature" that carries the SkeletonAnimation. Parts pivot at
  their entity origin, so every limb is a joint entity (shoulder, hip, neck) with its shapes in
  children offset from the joint; animations turn the joint.
- Position keys are absolute local positions, so they are written as offsets from the rest pose
  recorded when the part was built.
- Soldiers are drawn facing right; goblins are the same kind of rig mirrored by the Armature's
  negative x scale, so they face left unmirrored. `faceDirection` says which.
- "Attack" loops: the game plays it with its own play count once it is in range and waits for
  the end of a cycle ("loopComplete") to go back to "Idle".
"""

import json
import math
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
RESOURCES = os.path.join(ROOT, "assets", "resources")

# ---- palette (names of src/platform/render/Palette.h, plus a few skin and metal tones) ----------

PALETTE_NAMES = {
    "skyTop", "skyBottom", "stone", "stoneDark", "earth", "earthDark", "grass", "wood",
    "playerBlue", "playerBlueDark", "goblinGreen", "goblinGreenDark", "gold", "goldDark",
    "hazard", "hazardStripe", "resting", "outline", "text", "textDark", "panel", "shadow",
    "missingImage",
}
# The widgets' colours of src/platform/ui/UiLook.h, known to scene loading by these names too.
UI_COLOUR_NAMES = {
    "uiDim", "uiPanel", "uiPanelLight", "uiPanelOutline", "uiButton", "uiButtonOutline", "uiButtonAccent",
    "uiButtonDanger", "uiButtonMuted", "uiText", "uiTextDark", "uiTextMuted", "uiTextShadow", "uiToggleOn",
    "uiInputBackground",
}
SKIN = "#f2c9a0"
SKIN_DARK = "#d9a77a"
HAIR = "#6b4423"
STEEL = "#cfd6e0"
STEEL_DARK = "#8e99a8"
LEATHER = "#8b5e3c"
LEATHER_DARK = "#6a452a"
WHITE = "#ffffff"
GOBLIN_RAG = "#7d6244"
GOBLIN_EYE = "#ffe14d"
GOBLIN_EYE_MEAN = "#ff5a3c"
RUST = "#a0704a"
BONE = "#efe6d0"

BOW_SOUND = "Audio/bow"
SWORD_SOUND = "Audio/sword"


# ---- entity helpers -------------------------------------------------------------------------

def r3(v):
    return round(v, 4)


def vec(v):
    return [r3(x) for x in v]


def entity(name, pos=(0, 0), rot=0.0, scale=None, components=None, children=None, **extra):
    e = {"name": name}
    e.update(extra)
    if tuple(pos) != (0, 0):
        e["position"] = vec(pos)
    if rot:
        e["rotation"] = r3(rot)
    if scale is not None:
        e["scale"] = vec(scale)
    if components:
        e["components"] = components
    if children:
        e["children"] = children
    return e


def sprite(shape, color, order, size=None, points=None, radius=None, outline=True, thin=False, **extra):
    c = {"type": "SpriteRenderer", "shape": shape, "color": color, "sortingOrder": order}
    if size is not None:
        c["size"] = vec(size)
    if points is not None:
        c["points"] = [vec(p) for p in points]
    if radius is not None:
        c["cornerRadius"] = r3(radius)
    if outline:
        c["outline"] = True
        if thin:
            c["outlineWidth"] = 0.035
    c.update(extra)
    return c


def rect(name, pos, size, color, order, rot=0.0, **kw):
    return entity(name, pos, rot, components=[sprite("Rect", color, order, size=size, **kw)])


def rrect(name, pos, size, color, order, radius=None, rot=0.0, **kw):
    radius = min(size) * 0.45 if radius is None else radius
    return entity(name, pos, rot, components=[sprite("RoundedRect", color, order, size=size, radius=radius, **kw)])


def circle(name, pos, d, color, order, **kw):
    size = (d, d) if isinstance(d, (int, float)) else d
    return entity(name, pos, components=[sprite("Circle", color, order, size=size, **kw)])


def poly(name, pos, points, color, order, rot=0.0, **kw):
    return entity(name, pos, rot, components=[sprite("Polygon", color, order, points=points, **kw)])


class Rig:
    """Records the rest pose of every animated part while the figure is built."""

    def __init__(self):
        self.rest_pos = {}
        self.rest_rot = {}

    def joint(self, path, pos, children, rot=0.0, scale=None):
        self.rest_pos[path] = tuple(pos)
        self.rest_rot[path] = rot
        return entity(path.split("/")[-1], pos, rot, scale=scale, children=children)

    # Tracks: offsets from the rest pose for positions, degrees added to it for rotations.
    def move(self, path, keys):
        x0, y0 = self.rest_pos[path]
        return {"part": path, "property": "position",
                "keys": [_key(k[0], [x0 + k[1], y0 + k[2]], k[3] if len(k) > 3 else None) for k in keys]}

    def turn(self, path, keys):
        a0 = self.rest_rot[path]
        return {"part": path, "property": "rotation",
                "keys": [_key(k[0], a0 + k[1], k[2] if len(k) > 2 else None) for k in keys]}


def _key(t, value, ease):
    v = vec(value) if isinstance(value, list) else r3(value)
    return [r3(t), v, ease] if ease else [r3(t), v]


def scale_track(path, keys):
    return {"part": path, "property": "scale",
            "keys": [_key(k[0], list(k[1]) if isinstance(k[1], (list, tuple)) else k[1],
                          k[2] if len(k) > 2 else None) for k in keys]}


def color_track(path, keys):
    return {"part": path, "property": "color",
            "keys": [[r3(k[0]), k[1]] + ([k[2]] if len(k) > 2 else []) for k in keys]}


# ---- shared body parts ----------------------------------------------------------------------

HIP_Y = 0.42
NECK_Y = 0.5       # above the hip
SHOULDER_Y = 0.44  # above the hip
ARM_LEN = 0.34


def leg(rig, path, x, cloth, boot, order, thick=0.17, length=0.42):
    return rig.joint(path, (x, HIP_Y), [
        rrect("Thigh", (0, -length * 0.45), (thick, length * 0.9), cloth, order),
        rrect("Boot", (0.035, -length + 0.04), (thick + 0.07, 0.1), boot, order, radius=0.04),
    ])


def arm_shapes(sleeve, hand, order, thick=0.13):
    return [
        rrect("Sleeve", (0, -ARM_LEN * 0.45), (thick, ARM_LEN * 0.9), sleeve, order),
        circle("Hand", (0, -ARM_LEN), 0.12, hand, order + 1, thin=True),
    ]


def shadow(width):
    return circle("Shadow", (0, 0.02), (width, 0.1), "shadow", -1, outline=False)


BAR_W = 0.66


def hp_bar(y):
    # The fill hangs off the left end of "bar", so scaling "bar" in x shortens it toward the left.
    return entity("HpBar", (0, y), components=[{"type": "HpBar"}], children=[
        rect("Back", (0, 0), (BAR_W + 0.06, 0.12), "outline", 60, outline=False),
        entity("bar", (-BAR_W / 2, 0), children=[
            rect("Fill", (BAR_W / 2, 0), (BAR_W, 0.07), "grass", 61, outline=False),
        ]),
    ])


# ---- sword fighter --------------------------------------------------------------------------

def swordman(level):
    rig = Rig()
    L = level
    cloth = "playerBlue"
    dark = "playerBlueDark"
    boot = LEATHER_DARK if L < 4 else STEEL_DARK
    trim = "gold" if L >= 4 else LEATHER
    blade_len = 0.5 + 0.05 * (L - 1)
    blade_w = 0.085 + 0.01 * (L >= 5) + 0.015 * (L >= 6)

    body = []
    if L >= 5:
        cape_pts = [(-0.12, 0.5), (0.06, 0.5), (-0.02, -0.05), (-0.3, -0.1), (-0.26, 0.2)]
        if L >= 6:
            body.append(poly("CapeTrim", (0, 0), [(x - 0.03, y - 0.03) for x, y in cape_pts], "gold", 1))
        body.append(rig.joint("Armature/Body/Cape", (0, 0), [poly("Shape", (0, 0), cape_pts, dark, 2)]))
    # back arm (behind the torso): a shield from level 3
    back_children = arm_shapes(dark, SKIN, 3)
    if L >= 3:
        if L >= 4:
            shield = [(-0.16, 0.16), (0.16, 0.16), (0.16, -0.04), (0, -0.24), (-0.16, -0.04)]
            back_children.append(entity("Shield", (0.08, -0.26), children=[
                poly("Face", (0, 0), shield, STEEL if L < 6 else "gold", 5),
                poly("Emblem", (0, 0.0), [(-0.06, 0.08), (0.06, 0.08), (0.06, -0.02), (0, -0.1), (-0.06, -0.02)],
                     cloth, 6, thin=True),
            ]))
        else:
            back_children.append(entity("Shield", (0.08, -0.26), children=[
                circle("Face", (0, 0), 0.3, "wood", 5),
                circle("Boss", (0, 0), 0.09, STEEL, 6, thin=True),
            ]))
    body.append(rig.joint("Armature/Body/ArmBack", (-0.07, SHOULDER_Y), back_children, rot=10))
    # torso
    body.append(rrect("Torso", (0, 0.26), (0.42, 0.52), cloth, 8, radius=0.12))
    if L >= 4:
        body.append(rrect("Plate", (0.02, 0.31), (0.38, 0.3), STEEL, 9, radius=0.1))
        body.append(rect("PlateTrim", (0.02, 0.17), (0.38, 0.04), "gold", 10, outline=False))
    elif L >= 2:
        body.append(rect("Strap", (0, 0.28), (0.08, 0.5), LEATHER, 9, rot=-35, thin=True))
    body.append(rect("Belt", (0, 0.06), (0.44, 0.08), trim, 10, thin=True))
    # head
    head = [circle("Face", (0.01, 0.2), 0.4, SKIN, 12)]
    head.append(circle("Eye", (0.11, 0.23), 0.06, "outline", 14, outline=False))
    head.append(circle("Nose", (0.2, 0.18), 0.07, SKIN_DARK, 13, outline=False))
    if L == 1:
        head.append(poly("Hair", (0, 0), [(-0.2, 0.22), (-0.12, 0.38), (0.06, 0.42), (0.2, 0.32), (0.06, 0.3),
                                          (-0.06, 0.24), (-0.14, 0.08)], HAIR, 13))
    else:
        helm = STEEL if L < 6 else "gold"
        head.append(poly("Helmet", (0, 0), [(-0.22, 0.14), (-0.21, 0.3), (-0.1, 0.42), (0.08, 0.43), (0.2, 0.33),
                                            (0.22, 0.26), (-0.04, 0.26), (-0.06, 0.14)], helm, 13))
        if L >= 3:
            head.append(rect("Brim", (0.0, 0.265), (0.46, 0.05), "gold" if L >= 4 else STEEL_DARK, 14, thin=True))
        if L >= 5:
            plume = "hazard" if L == 5 else "gold"
            head.append(poly("Plume", (0, 0), [(-0.04, 0.42), (0.04, 0.58), (-0.14, 0.62), (-0.28, 0.5),
                                               (-0.16, 0.44)], plume, 12))
    body.append(rig.joint("Armature/Body/Head", (0, NECK_Y), head))
    # front arm with the sword; shoulder plates from level 3
    sword = entity("Sword", (0, -ARM_LEN), children=[
        rect("Guard", (0, 0.06), (0.22 + 0.02 * (L >= 5), 0.05), "gold" if L >= 4 else STEEL_DARK, 18, thin=True),
        rect("Grip", (0, -0.02), (0.05, 0.12), LEATHER_DARK, 17, thin=True),
        poly("Blade", (0, 0), [(-blade_w / 2, 0.08), (blade_w / 2, 0.08), (blade_w / 2, 0.08 + blade_len),
                               (0, 0.14 + blade_len), (-blade_w / 2, 0.08 + blade_len)], STEEL, 17),
    ])
    sword_rest = -70
    rig.rest_pos["Armature/Body/ArmFront/Sword"] = (0, -ARM_LEN)
    rig.rest_rot["Armature/Body/ArmFront/Sword"] = sword_rest
    sword["rotation"] = sword_rest
    front_children = arm_shapes(cloth, SKIN, 15) + [sword]
    if L >= 3:
        front_children.append(rrect("Pauldron", (0, -0.02), (0.22, 0.15), STEEL if L < 6 else "gold", 19,
                                    radius=0.07))
    body.append(rig.joint("Armature/Body/ArmFront", (0.06, SHOULDER_Y), front_children, rot=15))
    # a crescent that flashes in front during the swing
    slash = [(0.1, 1.0), (0.55, 0.75), (0.72, 0.3), (0.6, -0.1), (0.5, 0.25), (0.36, 0.62)]
    body.append(poly("Slash", (0, 0), slash, "#ffffff00", 20, outline=False))

    legs = [leg(rig, "Armature/LegBack", -0.08, dark, boot, 5), leg(rig, "Armature/LegFront", 0.08, dark, boot, 6)]
    body_joint = rig.joint("Armature/Body", (0, HIP_Y), body)

    anims = common_anims(rig, arm_front="Armature/Body/ArmFront", arm_back="Armature/Body/ArmBack")
    S = "Armature/Body/ArmFront/Sword"
    anims["Attack"] = {"duration": 0.55, "loop": True, "tracks": [
        rig.turn("Armature/Body/ArmFront", [(0, 0), (0.2, 185, "outCubic"), (0.3, 40, "inQuad"), (0.55, 0, "inOutSine")]),
        rig.turn(S, [(0, 0), (0.2, -80, "outCubic"), (0.3, -80), (0.55, 0, "inOutSine")]),
        rig.turn("Armature/Body", [(0, 0), (0.2, 8, "outCubic"), (0.3, -14, "inQuad"), (0.55, 0, "inOutSine")]),
        rig.move("Armature/Body", [(0, 0, 0), (0.2, -0.03, 0.02), (0.3, 0.06, -0.03), (0.55, 0, 0, "inOutSine")]),
        rig.turn("Armature/LegFront", [(0, 0), (0.3, 20), (0.55, 0)]),
        rig.turn("Armature/LegBack", [(0, 0), (0.3, -15), (0.55, 0)]),
        color_track("Armature/Body/Slash", [(0, "#ffffff00"), (0.24, "#ffffff00"), (0.28, "#ffffffd0"),
                                            (0.4, "#ffffff00")]),
    ], "events": [{"time": 0.28, "name": "hit"}]}
    # The blade points at the sky while the arm is raised.
    anims["Win"]["tracks"].append(rig.turn(S, [(0, 0), (0.3, -105, "outCubic"), (0.8, 0, "inOutSine")]))
    return rig, legs + [body_joint], anims


# ---- archer ---------------------------------------------------------------------------------

BOW_TIP = 0.34
PULL = 0.2
# The draw hand reaches the pulled string by the arm pointing forward and foreshortened (an elbow
# bent toward the viewer), since every limb is one straight piece.
DRAW_REACH = 0.72


def archer(level):
    rig = Rig()
    L = level
    cloth = "playerBlue"
    dark = "playerBlueDark"
    boot = LEATHER_DARK
    bow_color = "wood" if L < 5 else "gold"
    tip = BOW_TIP + 0.03 * (L - 1)

    body = []
    if L >= 5:
        cape_pts = [(-0.12, 0.5), (0.04, 0.5), (-0.04, -0.02), (-0.28, -0.06), (-0.24, 0.22)]
        body.append(rig.joint("Armature/Body/Cape", (0, 0), [poly("Shape", (0, 0), cape_pts, dark, 1)]))
    # quiver on the back with arrow ends
    quiver = entity("Quiver", (-0.2, 0.32), rot=-25, children=[
        rect("Feather1", (-0.04, 0.24), (0.05, 0.12), WHITE, 2, thin=True),
        rect("Feather2", (0.04, 0.26), (0.05, 0.12), "hazard" if L < 4 else "gold", 2, thin=True),
        rrect("Case", (0, 0), (0.15, 0.42), LEATHER, 3, radius=0.05),
        rect("Band", (0, 0.12), (0.16, 0.04), "gold" if L >= 3 else LEATHER_DARK, 4, outline=False),
    ])
    body.append(quiver)
    body.append(rrect("Torso", (0, 0.26), (0.4, 0.5), cloth, 8, radius=0.12))
    body.append(rect("Strap", (0, 0.28), (0.06, 0.52), LEATHER, 9, rot=35, thin=True))
    if L >= 3:
        body.append(rrect("Vest", (0.03, 0.3), (0.3, 0.26), LEATHER, 9, radius=0.08))
    if L >= 4:
        body.append(rect("VestTrim", (0.03, 0.18), (0.3, 0.035), "gold", 10, outline=False))
    body.append(rect("Belt", (0, 0.06), (0.42, 0.07), "gold" if L >= 4 else LEATHER_DARK, 10, thin=True))
    # head with a hood
    hood = dark if L < 4 else "playerBlueDark"
    head = [
        poly("HoodBack", (0, 0), [(-0.26, 0.06), (-0.24, 0.3), (-0.1, 0.44), (0.1, 0.44), (0.22, 0.32),
                                  (0.2, 0.12), (0.0, 0.0)], hood, 11),
        circle("Face", (0.04, 0.19), 0.34, SKIN, 12),
        circle("Eye", (0.13, 0.22), 0.055, "outline", 14, outline=False),
        circle("Nose", (0.21, 0.17), 0.06, SKIN_DARK, 13, outline=False),
        poly("HoodFront", (0, 0), [(-0.2, 0.3), (-0.08, 0.42), (0.12, 0.44), (0.24, 0.34), (0.16, 0.3),
                                   (0.0, 0.32), (-0.08, 0.14), (-0.2, 0.1)], hood, 13),
    ]
    if L >= 4:
        head.append(rect("HoodTrim", (0.06, 0.31), (0.26, 0.03), "gold", 14, outline=False, rot=-8))
    if L >= 2:
        head.append(poly("Feather", (0, 0), [(-0.16, 0.36), (-0.42 - 0.04 * (L >= 5), 0.5), (-0.4, 0.44),
                                             (-0.2, 0.3)], "gold" if L >= 5 else "hazard", 10, thin=True))
    if L >= 6:
        head.append(rect("Circlet", (0.05, 0.33), (0.3, 0.04), "gold", 15, thin=True))
    body.append(rig.joint("Armature/Body/Head", (0, NECK_Y), head))
    # bow arm: the bow stands upright at its hand when the arm points forward
    B = "Armature/Body/ArmBow/Bow"
    thick = 0.06 + 0.01 * (L >= 3)
    bend = 0.16 + 0.02 * (L >= 4)
    bow_pts = [(0, tip), (bend * 0.6, tip * 0.6), (bend, 0), (bend * 0.6, -tip * 0.6), (0, -tip),
               (-0.03, -tip + 0.04), (bend * 0.6 - thick, -tip * 0.6 + 0.02), (bend - thick, 0),
               (bend * 0.6 - thick, tip * 0.6 - 0.02), (-0.03, tip - 0.04)]
    half = tip
    bow = entity("Bow", (0, -ARM_LEN), rot=-90, children=[
        poly("Limb", (0, 0), bow_pts, bow_color, 17),
        entity("StringTop", (0, tip), children=[rect("Line", (0, -half / 2), (0.025, half), WHITE, 16,
                                                     outline=False)]),
        entity("StringBottom", (0, -tip), children=[rect("Line", (0, half / 2), (0.025, half), WHITE, 16,
                                                         outline=False)]),
        poly("Arrow", (0, 0), arrow_points(0.56, 0.03), STEEL if L < 6 else "gold", 18, thin=True),
    ])
    for part in ("Bow", "Bow/StringTop", "Bow/StringBottom", "Bow/Arrow"):
        path = "Armature/Body/ArmBow/" + part
        rig.rest_pos[path] = {"Bow": (0, -ARM_LEN), "Bow/StringTop": (0, tip), "Bow/StringBottom": (0, -tip),
                              "Bow/Arrow": (0, 0)}[part]
        rig.rest_rot[path] = -90 if part == "Bow" else 0
    if L >= 3:
        bow_arm_extra = [rrect("Bracer", (0, -ARM_LEN * 0.7), (0.16, 0.12), LEATHER if L < 4 else "gold", 16,
                               radius=0.04)]
    else:
        bow_arm_extra = []
    body.append(rig.joint("Armature/Body/ArmBow", (0.06, SHOULDER_Y), arm_shapes(cloth, SKIN, 15) + bow_arm_extra
                          + [bow], rot=45))
    body.append(rig.joint("Armature/Body/ArmDraw", (-0.05, SHOULDER_Y), arm_shapes(dark, SKIN, 19), rot=-10))

    legs = [leg(rig, "Armature/LegBack", -0.08, dark, boot, 5), leg(rig, "Armature/LegFront", 0.08, dark, boot, 6)]
    body_joint = rig.joint("Armature/Body", (0, HIP_Y), body)

    anims = common_anims(rig, arm_front="Armature/Body/ArmBow", arm_back="Armature/Body/ArmDraw")
    theta = math.degrees(math.atan2(PULL, tip))
    stretch = 1.0 / math.cos(math.radians(theta))
    # draw 0 .. 0.45, loose at 0.5, recover to 0.8
    anims["Attack"] = {"duration": 0.8, "loop": True, "tracks": [
        rig.turn("Armature/Body/ArmBow", [(0, 0), (0.15, 45, "outCubic"), (0.5, 45), (0.58, 40), (0.8, 0, "inOutSine")]),
        rig.turn(B, [(0, 0), (0.15, 0), (0.8, 0)]),
        rig.turn("Armature/Body/ArmDraw", [(0, 0), (0.15, 100, "outCubic"), (0.45, 102, "inOutSine"), (0.5, 102),
                                           (0.56, 60, "outCubic"), (0.8, 0, "inOutSine")]),
        scale_track("Armature/Body/ArmDraw", [(0, [1, 1]), (0.15, [1, 1], "outCubic"),
                                              (0.45, [1, DRAW_REACH], "inOutSine"), (0.5, [1, DRAW_REACH]),
                                              (0.56, [1, 1], "outCubic")]),
        rig.turn(B + "/StringTop", [(0, 0), (0.15, -theta * 0.4), (0.45, -theta, "inOutSine"), (0.5, -theta),
                                    (0.53, 0, "outCubic"), (0.8, 0)]),
        rig.turn(B + "/StringBottom", [(0, 0), (0.15, theta * 0.4), (0.45, theta, "inOutSine"), (0.5, theta),
                                       (0.53, 0, "outCubic"), (0.8, 0)]),
        scale_track(B + "/StringTop", [(0, [1, 1]), (0.45, [1, stretch], "inOutSine"), (0.5, [1, stretch]),
                                       (0.53, [1, 1])]),
        scale_track(B + "/StringBottom", [(0, [1, 1]), (0.45, [1, stretch], "inOutSine"), (0.5, [1, stretch]),
                                          (0.53, [1, 1])]),
        rig.move(B + "/Arrow", [(0, 0, 0), (0.15, -PULL * 0.4, 0), (0.45, -PULL, 0, "inOutSine"), (0.5, -PULL, 0),
                                (0.56, 0.9, 0), (0.57, 0, 0), (0.8, 0, 0)]),
        color_track(B + "/Arrow", [(0, "#ffffffff"), (0.52, "#ffffffff"), (0.56, "#ffffff00"), (0.7, "#ffffff00"),
                                   (0.8, "#ffffffff")]),
        rig.turn("Armature/Body", [(0, 0), (0.45, 5), (0.52, -4), (0.8, 0)]),
    ], "events": [{"time": 0.5, "name": "loose"}]}
    return rig, legs + [body_joint], anims


def arrow_points(length, w):
    tail = -0.0
    head = length
    return [(tail - 0.06, w * 1.8), (tail + 0.06, w / 2), (head - 0.1, w / 2), (head - 0.1, w * 2.2),
            (head, 0), (head - 0.1, -w * 2.2), (head - 0.1, -w / 2), (tail + 0.06, -w / 2), (tail - 0.06, -w * 1.8),
            (tail, 0)]


# ---- goblin ---------------------------------------------------------------------------------

def goblin(level):
    rig = Rig()
    L = level
    skin = "goblinGreen"
    dark = "goblinGreenDark"
    eye = GOBLIN_EYE if L < 4 else GOBLIN_EYE_MEAN
    body = []
    # back arm, a bare green arm; a wooden buckler from level 3
    back = arm_shapes(dark, dark, 3, thick=0.14)
    if L >= 3:
        back.append(entity("Shield", (0.08, -0.26), children=[
            circle("Face", (0, 0), 0.3, LEATHER_DARK if L < 4 else "stoneDark", 5),
            poly("Spike", (0, 0), [(-0.05, -0.03), (0.05, -0.03), (0, 0.1)], STEEL_DARK, 6, thin=True),
        ]))
    body.append(rig.joint("Armature/Body/ArmBack", (-0.08, SHOULDER_Y - 0.04), back, rot=15))
    # a hunched, pot-bellied torso
    body.append(rrect("Torso", (0.02, 0.22), (0.48, 0.46), skin, 8, radius=0.2))
    body.append(poly("Rags", (0, 0), [(-0.24, 0.14), (0.26, 0.14), (0.22, -0.04), (0.12, 0.02), (0.04, -0.08),
                                      (-0.06, 0.0), (-0.16, -0.08), (-0.22, 0.02)], GOBLIN_RAG, 9))
    if L >= 2:
        body.append(rect("Strap", (0.02, 0.28), (0.07, 0.48), LEATHER_DARK, 10, rot=30, thin=True))
    if L >= 3:
        body.append(entity("Necklace", (0.06, 0.4), children=[
            poly("Tooth%d" % i, (dx, 0), [(-0.03, 0), (0.03, 0), (0, -0.07)], WHITE, 11, thin=True)
            for i, dx in enumerate((-0.08, 0.0, 0.08))
        ]))
    if L >= 4:
        body.append(rrect("Plate", (0.04, 0.3), (0.36, 0.22), "stoneDark", 10, radius=0.06))
        body.append(poly("PlateSpikes", (0, 0), [(-0.12, 0.41), (-0.08, 0.5), (-0.04, 0.41), (0.04, 0.41),
                                                 (0.08, 0.5), (0.12, 0.41)], STEEL_DARK, 9, thin=True))
    # big head, long pointed ears, a hooked nose and teeth
    ear = [(0.02, -0.05), (-0.36 - 0.03 * L, 0.14 + 0.02 * L), (0.0, 0.14)]
    head = [
        poly("EarBack", (-0.06, 0.24), ear, dark, 11),
        circle("Face", (0.02, 0.2), (0.46, 0.42), skin, 12),
        poly("EarFront", (-0.04, 0.2), ear, skin, 13),
        circle("Eye", (0.13, 0.26), 0.1, eye, 14, thin=True),
        circle("Pupil", (0.15, 0.26), 0.04, "outline", 15, outline=False),
        poly("Brow", (0, 0), [(0.04, 0.34), (0.22, 0.3), (0.22, 0.27), (0.05, 0.3)], dark, 15, outline=False),
        poly("Nose", (0, 0), [(0.18, 0.24), (0.36, 0.12), (0.2, 0.12)], dark, 14, thin=True),
        poly("Teeth", (0, 0), [(0.08, 0.07), (0.2, 0.07), (0.18, 0.02), (0.16, 0.06), (0.13, 0.01), (0.11, 0.06)],
             WHITE, 14, thin=True),
    ]
    if L >= 2:
        head.append(poly("Bandana" if L < 3 else "Cap", (0, 0),
                         [(-0.2, 0.28), (-0.1, 0.4), (0.08, 0.42), (0.22, 0.34), (0.2, 0.3), (-0.18, 0.24)],
                         "hazardStripe" if L == 2 else STEEL_DARK, 14))
    if L >= 4:
        head.append(poly("HornBack", (0, 0), [(-0.16, 0.34), (-0.24, 0.6), (0.0, 0.4)], BONE, 11))
        head.append(poly("HornFront", (0, 0), [(0.06, 0.4), (0.2, 0.64), (0.2, 0.33)], BONE, 15))
    body.append(rig.joint("Armature/Body/Head", (0.04, NECK_Y - 0.04), head))
    # front arm with the weapon: club, rusty knife, spiked club, cleaver
    W = "Armature/Body/ArmFront/Weapon"
    if L == 1:
        weapon = [poly("Club", (0, 0), [(-0.04, -0.06), (0.04, -0.06), (0.08, 0.4), (0, 0.48), (-0.08, 0.4)],
                       "wood", 17)]
    elif L == 2:
        weapon = [rect("Grip", (0, -0.02), (0.05, 0.12), LEATHER_DARK, 17, thin=True),
                  poly("Blade", (0, 0), [(-0.05, 0.05), (0.05, 0.05), (0.08, 0.32), (-0.02, 0.5), (-0.05, 0.3)],
                       RUST, 17)]
    elif L == 3:
        weapon = [poly("Club", (0, 0), [(-0.045, -0.06), (0.045, -0.06), (0.1, 0.46), (0, 0.58), (-0.1, 0.46)],
                       "earth", 17)]
        weapon += [poly("Spike%d" % i, (0, 0), [(sx, sy), (sx + 0.1 * d, sy + 0.04), (sx, sy + 0.07)], STEEL, 16,
                        thin=True) for i, (sx, sy, d) in enumerate(((0.085, 0.36, 1), (-0.085, 0.3, -1),
                                                                      (0.07, 0.2, 1), (-0.09, 0.44, -1)))]
    else:
        weapon = [rect("Grip", (0, 0.0), (0.06, 0.2), LEATHER_DARK, 17, thin=True),
                  poly("Blade", (0, 0), [(-0.05, 0.1), (0.16, 0.1), (0.2, 0.5), (0.0, 0.56), (-0.06, 0.42)],
                       STEEL_DARK, 17),
                  poly("Edge", (0, 0), [(0.12, 0.12), (0.16, 0.1), (0.2, 0.5), (0.15, 0.52)], STEEL, 18,
                       outline=False),
                  poly("Notch", (0, 0), [(0.2, 0.3), (0.14, 0.33), (0.2, 0.37)], "outline", 18, outline=False)]
    weapon_e = entity("Weapon", (0, -ARM_LEN), rot=-60, children=weapon)
    rig.rest_pos[W] = (0, -ARM_LEN)
    rig.rest_rot[W] = -60
    front = arm_shapes(skin, skin, 15, thick=0.14) + [weapon_e]
    if L >= 3:
        front.append(rrect("Pauldron", (0, -0.03), (0.22, 0.14), "stoneDark" if L >= 4 else LEATHER, 19, radius=0.06))
    body.append(rig.joint("Armature/Body/ArmFront", (0.08, SHOULDER_Y - 0.04), front, rot=20))
    slash = [(0.1, 0.95), (0.55, 0.72), (0.72, 0.3), (0.6, -0.1), (0.5, 0.25), (0.36, 0.6)]
    body.append(poly("Slash", (0, 0), slash, "#ffffff00", 20, outline=False))

    legs = [leg(rig, "Armature/LegBack", -0.1, dark, dark, 5, thick=0.16, length=0.4),
            leg(rig, "Armature/LegFront", 0.08, skin, dark, 6, thick=0.16, length=0.4)]
    body_joint = rig.joint("Armature/Body", (0, HIP_Y - 0.02), body, rot=-6)

    anims = common_anims(rig, arm_front="Armature/Body/ArmFront", arm_back="Armature/Body/ArmBack")
    anims["Attack"] = {"duration": 0.6, "loop": True, "tracks": [
        rig.turn("Armature/Body/ArmFront", [(0, 0), (0.24, 170, "outCubic"), (0.34, 30, "inQuad"),
                                            (0.6, 0, "inOutSine")]),
        rig.turn(W, [(0, 0), (0.24, -60, "outCubic"), (0.34, -70), (0.6, 0, "inOutSine")]),
        rig.turn("Armature/Body", [(0, 0), (0.24, 10, "outCubic"), (0.34, -16, "inQuad"), (0.6, 0, "inOutSine")]),
        rig.move("Armature/Body", [(0, 0, 0), (0.24, -0.03, 0.03), (0.34, 0.07, -0.04), (0.6, 0, 0, "inOutSine")]),
        rig.turn("Armature/Body/Head", [(0, 0), (0.24, 8), (0.34, -10), (0.6, 0)]),
        color_track("Armature/Body/Slash", [(0, "#ffffff00"), (0.28, "#ffffff00"), (0.32, "#ffffffc0"),
                                            (0.45, "#ffffff00")]),
    ], "events": [{"time": 0.32, "name": "hit"}]}
    anims["Win"]["tracks"].append(rig.turn(W, [(0, 0), (0.3, -120, "outCubic"), (0.8, 0, "inOutSine")]))
    return rig, legs + [body_joint], anims


# ---- animations every figure shares ----------------------------------------------------------

def common_anims(rig, arm_front, arm_back):
    cape = "Armature/Body/Cape" in rig.rest_pos
    idle = [
        rig.move("Armature/Body", [(0, 0, 0), (0.6, 0, -0.025, "inOutSine"), (1.2, 0, 0, "inOutSine")]),
        rig.turn("Armature/Body/Head", [(0, 0), (0.6, 3, "inOutSine"), (1.2, 0, "inOutSine")]),
        rig.turn(arm_front, [(0, 0), (0.6, -4, "inOutSine"), (1.2, 0, "inOutSine")]),
        rig.turn(arm_back, [(0, 0), (0.6, 4, "inOutSine"), (1.2, 0, "inOutSine")]),
    ]
    walk = [
        rig.turn("Armature/LegFront", [(0, 28), (0.3, -28, "inOutSine"), (0.6, 28, "inOutSine")]),
        rig.turn("Armature/LegBack", [(0, -28), (0.3, 28, "inOutSine"), (0.6, -28, "inOutSine")]),
        # The bob dips into the hips rather than rising off them, so no gap opens above the legs.
        rig.move("Armature/Body", [(0, 0, 0), (0.15, 0, -0.04, "outSine"), (0.3, 0, 0, "inSine"),
                                   (0.45, 0, -0.04, "outSine"), (0.6, 0, 0, "inSine")]),
        rig.turn("Armature/Body", [(0, -4), (0.3, -4), (0.6, -4)]),
        rig.turn(arm_front, [(0, -18), (0.3, 18, "inOutSine"), (0.6, -18, "inOutSine")]),
        rig.turn(arm_back, [(0, 22), (0.3, -22, "inOutSine"), (0.6, 22, "inOutSine")]),
    ]
    hop = [(0, 0, 0), (0.25, 0, 0.18, "outQuad"), (0.5, 0, 0, "inQuad"), (0.8, 0, 0)]
    win = [
        rig.move("Armature/Body", hop),
        rig.move("Armature/LegFront", hop),
        rig.move("Armature/LegBack", hop),
        rig.turn(arm_front, [(0, 0), (0.3, 160, "outCubic"), (0.8, 0, "inOutSine")]),
        rig.turn(arm_back, [(0, 0), (0.3, -150, "outCubic"), (0.8, 0, "inOutSine")]),
        rig.turn("Armature/LegFront", [(0, 0), (0.25, 15), (0.5, 0)]),
        rig.turn("Armature/LegBack", [(0, 0), (0.25, -15), (0.5, 0)]),
        rig.turn("Armature/Body/Head", [(0, 0), (0.3, 10), (0.8, 0)]),
    ]
    if cape:
        walk.append(rig.turn("Armature/Body/Cape", [(0, 6), (0.3, 12, "inOutSine"), (0.6, 6, "inOutSine")]))
        win.append(rig.turn("Armature/Body/Cape", [(0, 0), (0.3, 14), (0.8, 0)]))
    return {
        "Idle": {"duration": 1.2, "loop": True, "tracks": idle},
        "Walk": {"duration": 0.6, "loop": True, "tracks": walk},
        "Win": {"duration": 0.8, "loop": True, "tracks": win},
    }


def strip_prefix(anims):
    # Track parts are child paths below the entity that carries the SkeletonAnimation ("Armature").
    for a in anims.values():
        for t in a["tracks"]:
            assert t["part"].startswith("Armature/"), t["part"]
            t["part"] = t["part"][len("Armature/"):]
    return anims


# ---- character templates ----------------------------------------------------------------------

KINDS = {
    "Swordman": {"levels": 6, "build": swordman, "faction": "PlayerArmy", "face": "Right", "ranged": False,
                 "sound": SWORD_SOUND, "army": "Swordman"},
    "Archer": {"levels": 6, "build": archer, "faction": "PlayerArmy", "face": "Right", "ranged": True,
               "sound": BOW_SOUND, "army": "Archer"},
    "Goblin": {"levels": 4, "build": goblin, "faction": "EnemyArmy", "face": "Left", "ranged": False,
               "sound": SWORD_SOUND, "army": "GoblinEnemy"},
}


def figure_scale(kind, level):
    if kind == "Goblin":
        return 1.0 + 0.08 * (level - 1)
    return 0.97 + 0.015 * (level - 1)


def combat_values(kind, level):
    if kind == "Archer":
        return {"attackRange": 6.0, "attackingDelay": 1.4, "moveSpeedOnPath": 4, "moveSpeedOnBattle": 2,
                "bulletPrefab": "Prefabs/Bullet", "bulletSpeed": 9.0}
    if kind == "Goblin":
        return {"attackRange": 0.9, "attackingDelay": 1.2, "moveSpeedOnPath": 4, "moveSpeedOnBattle": 2}
    return {"attackRange": 0.9, "attackingDelay": 1.0, "moveSpeedOnPath": 4, "moveSpeedOnBattle": 2}


def character_template(kind, level):
    kind_info = KINDS[kind]
    rig, parts, anims = kind_info["build"](level)
    s = figure_scale(kind, level)
    mirror = -1 if kind_info["face"] == "Left" else 1
    armature = entity("Armature", scale=(s * mirror, s, 1), components=[
        {"type": "SkeletonAnimation", "defaultAnimation": "Idle", "animations": strip_prefix(anims)},
    ], children=[shadow(0.7 if kind != "Goblin" else 0.8)] + parts)
    values = {"type": "Character", "selfFaction": kind_info["faction"], "playerArmyHpbarColor": "grass",
              "enemyArmyHpbarColor": "hazard", "isRanger": kind_info["ranged"], "faceDirection": kind_info["face"],
              "armyType": {"Swordman": "Swordman", "Archer": "Archer", "Goblin": "GoblinEnemy"}[kind], "level": level}
    values.update(combat_values(kind, level))
    root = entity("%s %d" % (kind, level), tag="Character", layer="Character", components=[
        values,
        {"type": "Rigidbody2D", "bodyType": "Kinematic", "gravityScale": 0},
        {"type": "BoxCollider2D", "size": vec((0.5 * s, 1.25 * s)), "offset": vec((0, 0.625 * s))},
    ], children=[
        entity("FootPosition"),
        armature,
        hp_bar(1.5 * s + 0.14 + (0.16 if level >= 5 and kind != "Goblin" else 0)
               + (0.14 if kind == "Goblin" and level >= 4 else 0)),
        entity("CharacterAudioSource", components=[
            {"type": "AudioSource", "clip": kind_info["sound"], "outputAudioMixerGroup": "Sfx", "volume": 0.8},
            {"type": "CharacterAudioSource", "attackAudio": {"ref": "CharacterAudioSource"}},
        ]),
    ])
    # The kind cannot be written here: "type" is the component's own key in the file, so the
    # field of the same name is out of reach. InitData sets the kind on every character the game
    # creates; `level` is written so that the template still says which one it is.
    return root


# ---- avatars (screen-space UI, head and shoulders) --------------------------------------------

def ui(name, a_min, a_max, color, shape="Rect", rot=0.0, outline=True, radius=None, children=None):
    c = {"type": "UIImage", "shape": shape, "color": color, "raycastTarget": False}
    if outline:
        c["outlineColor"] = "outline"
        c["outlineWidth"] = 3
    if radius is not None:
        c["cornerRadius"] = radius
    return entity(name, rot=rot, components=[
        {"type": "RectTransform", "anchorMin": vec(a_min), "anchorMax": vec(a_max), "sizeDelta": [0, 0]}, c,
    ], children=children)


def box(cx, cy, w, h):
    return (cx - w / 2, cy - h / 2), (cx + w / 2, cy + h / 2)


def avatar(kind, level):
    """Fills its container: every piece is placed by anchors as fractions of the container."""
    items = []
    L = level

    def add(name, cx, cy, w, h, color, shape="Rect", rot=0.0, radius=None, outline=True):
        lo, hi = box(cx, cy, w, h)
        items.append(ui(name, lo, hi, color, shape, rot, outline, radius))

    if kind == "Goblin":
        skin, dark = "goblinGreen", "goblinGreenDark"
        add("Shoulders", 0.5, 0.12, 0.8, 0.3, skin, "RoundedRect", radius=30)
        add("Rags", 0.5, 0.04, 0.84, 0.12, GOBLIN_RAG)
        if L >= 3:
            add("Pauldron", 0.2, 0.2, 0.26, 0.16, "stoneDark" if L >= 4 else LEATHER, "RoundedRect", radius=12)
        add("EarLeft", 0.17, 0.62, 0.34 + 0.02 * L, 0.12, dark, "RoundedRect", rot=-28, radius=10)
        add("EarRight", 0.83, 0.62, 0.34 + 0.02 * L, 0.12, dark, "RoundedRect", rot=28, radius=10)
        add("Face", 0.5, 0.55, 0.56, 0.56, skin, "Circle")
        eye = GOBLIN_EYE if L < 4 else GOBLIN_EYE_MEAN
        for side, x in (("Left", 0.4), ("Right", 0.6)):
            add("Eye" + side, x, 0.6, 0.12, 0.12, eye, "Circle")
            add("Pupil" + side, x, 0.6, 0.05, 0.05, "outline", "Circle", outline=False)
        add("Nose", 0.5, 0.5, 0.1, 0.14, dark, "RoundedRect", radius=8)
        add("Mouth", 0.5, 0.38, 0.24, 0.05, WHITE)
        if L >= 2:
            add("Bandana" if L < 3 else "Cap", 0.5, 0.8, 0.5, 0.12, "hazardStripe" if L == 2 else STEEL_DARK,
                "RoundedRect", radius=10)
        if L >= 4:
            add("HornLeft", 0.3, 0.92, 0.08, 0.2, WHITE, "RoundedRect", rot=25, radius=6)
            add("HornRight", 0.7, 0.92, 0.08, 0.2, WHITE, "RoundedRect", rot=-25, radius=6)
    else:
        cloth, dark = "playerBlue", "playerBlueDark"
        if L >= 5:
            add("Cape", 0.5, 0.15, 0.9, 0.34, dark, "RoundedRect", radius=30)
        add("Shoulders", 0.5, 0.12, 0.74, 0.28, cloth, "RoundedRect", radius=30)
        if kind == "Archer":
            add("Quiver", 0.8, 0.3, 0.1, 0.4, LEATHER, "RoundedRect", rot=-20, radius=6)
            add("Strap", 0.5, 0.12, 0.08, 0.34, LEATHER, rot=40)
            add("Hood", 0.5, 0.58, 0.58, 0.62, dark if L < 4 else "playerBlueDark", "Circle")
            add("Face", 0.5, 0.53, 0.4, 0.42, SKIN, "Circle")
            if L >= 4:
                add("HoodTrim", 0.5, 0.76, 0.34, 0.04, "gold", outline=False)
            if L >= 6:
                add("Circlet", 0.5, 0.72, 0.36, 0.05, "gold")
            add("Bow", 0.14, 0.35, 0.08, 0.6, "wood" if L < 5 else "gold", "RoundedRect", rot=10, radius=6)
        else:
            if L >= 4:
                add("Plate", 0.5, 0.13, 0.5, 0.22, STEEL, "RoundedRect", radius=16)
                add("PlateTrim", 0.5, 0.04, 0.5, 0.04, "gold", outline=False)
            if L >= 3:
                add("PauldronLeft", 0.18, 0.2, 0.24, 0.14, STEEL if L < 6 else "gold", "RoundedRect", radius=12)
                add("PauldronRight", 0.82, 0.2, 0.24, 0.14, STEEL if L < 6 else "gold", "RoundedRect", radius=12)
            add("Face", 0.5, 0.53, 0.44, 0.46, SKIN, "Circle")
            if L == 1:
                add("Hair", 0.5, 0.72, 0.46, 0.16, HAIR, "RoundedRect", radius=12)
            else:
                helm = STEEL if L < 6 else "gold"
                add("Helmet", 0.5, 0.7, 0.5, 0.24, helm, "RoundedRect", radius=20)
                if L >= 3:
                    add("Brim", 0.5, 0.6, 0.54, 0.05, "gold" if L >= 4 else STEEL_DARK)
                if L >= 5:
                    add("Plume", 0.5, 0.87, 0.1, 0.16, "hazard" if L == 5 else "gold", "RoundedRect", radius=8)
            add("Sword", 0.86, 0.4, 0.07, 0.64 + 0.03 * L, STEEL, rot=-12)
        for side, x in (("Left", 0.42), ("Right", 0.58)):
            add("Eye" + side, x, 0.53, 0.06, 0.06, "outline", "Circle", outline=False)
    # level pips along the bottom edge
    for i in range(level):
        n = level
        add("Pip%d" % (i + 1), 0.5 + (i - (n - 1) / 2) * 0.12, 0.06, 0.09, 0.09, "gold", "Circle")
    return entity("%s avatar %d" % (kind, level), components=[
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
    ], children=items)


# ---- effects ----------------------------------------------------------------------------------

def flash_fx(name, lift, colors, size, duration):
    """A burst of a ring and rays that grows and fades, then the FlashFx removes it."""
    ring, core, ray = colors
    rays = []
    for i in range(6):
        a = i * 60 + 15
        rays.append(entity("Ray%d" % i, rot=a, children=[
            poly("Shape", (0, 0), [(0, size * 0.18), (size * 0.06, size * 0.34), (0, size * 0.55),
                                   (-size * 0.06, size * 0.34)], ray, 92, outline=False)]))
    parts = [
        circle("Ring", (0, 0), size * 0.8, ring, 90, outline=False),
        circle("Core", (0, 0), size * 0.45, core, 91, outline=False),
        entity("Rays", children=rays),
    ]
    tracks = [
        scale_track("Burst", [(0, 0.2), (duration * 0.35, 1.1, "outCubic"), (duration, 1.35, "outSine")]),
        color_track("Burst/Ring", [(0, ring), (duration * 0.3, ring), (duration, ring[:7] + "00")]),
        color_track("Burst/Core", [(0, core), (duration * 0.5, core[:7] + "80"), (duration * 0.8, core[:7] + "00")]),
        {"part": "Burst/Rays", "property": "rotation", "keys": [[0, 0], [r3(duration), 40, "outCubic"]]},
    ]
    for i in range(6):
        tracks.append(color_track("Burst/Rays/Ray%d/Shape" % i, [(0, ray), (duration * 0.4, ray),
                                                                 (duration, ray[:7] + "00")]))
    return entity(name, components=[{"type": "FlashFx"}], children=[
        entity("Armature", components=[{"type": "SkeletonAnimation", "defaultAnimation": "Active", "animations": {
            "Active": {"duration": duration, "loop": True, "tracks": tracks}}}],
            children=[entity("Burst", (0, lift), children=parts)]),
    ])


def dead_fx():
    # A grey puff with a small skull-white flash, lifted to the body's height: it is spawned at
    # the character's feet.
    return flash_fx("DeadFx", 0.6, ("#9b9ca3ff", "#ffffffff", "#dfe3eaff"), 1.4, 0.6)


def laser_hit_fx():
    return flash_fx("LaserHitFX", 0.0, ("#e0453aff", "#ffd0d0ff", "#ff8a6aff"), 0.9, 0.4)


def explosion_vfx():
    # Put under the hurt character at its feet, so the spark sits at the middle of the body.
    return flash_fx("ExplosionVfx", 0.65, ("#f6c744ff", "#ffffffff", "#ff9a3cff"), 0.8, 0.35)


def bullet():
    # The arrow flies at bow height: the visual child (the one AddVelocity turns) and the trigger
    # sit above the root, which is created at the archer's feet.
    lift = 0.75
    return entity("Bullet", components=[
        {"type": "Rigidbody2D", "bodyType": "Kinematic", "gravityScale": 0},
        {"type": "BoxCollider2D", "isTrigger": True, "size": [0.5, 0.12], "offset": [0, lift]},
        {"type": "Bullets", "damage": 1, "destroyOnHitCharacter": True},
    ], children=[
        entity("Visual", (0, lift), children=[
            poly("Arrow", (-0.28, 0), arrow_points(0.56, 0.03), STEEL, 40, thin=True),
            poly("Fletch", (-0.28, 0), [(-0.06, 0.06), (0.08, 0.02), (0.08, -0.02), (-0.06, -0.06)], "hazard", 41,
                 thin=True),
        ]),
    ])


def coin_bag():
    # Hangs from the carrier's hip on a rope joint (Init connects it) and swings as it walks.
    return entity("coinBag", (0.18, 0.32), components=[
        {"type": "Rigidbody2D", "bodyType": "Dynamic", "gravityScale": 1, "mass": 0.2},
        {"type": "DistanceJoint2D", "anchor": [0, 0.14], "connectedAnchor": [0.18, 0.58], "distance": 0.12,
         "maxDistanceOnly": True},
        {"type": "CoinBag"},
    ], children=[
        poly("Sack", (0, 0), [(-0.06, 0.12), (0.06, 0.12), (0.04, 0.08), (0.15, -0.02), (0.14, -0.12),
                              (0, -0.16), (-0.14, -0.12), (-0.15, -0.02), (-0.04, 0.08)], "gold", 30),
        rect("Tie", (0, 0.09), (0.14, 0.035), "goldDark", 31, thin=True),
        circle("Coin", (0.0, -0.04), 0.09, "goldDark", 31, thin=True),
    ])


# ---- contact sheet ------------------------------------------------------------------------------

def lineup_scene():
    ents = [
        {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
         "components": [{"type": "Camera", "orthographicSize": 6, "backgroundColor": "skyBottom"}]},
        {"name": "Sky", "position": [0, 2],
         "components": [{"type": "SpriteRenderer", "size": [24, 10], "color": "skyTop", "gradientColor": "skyBottom",
                         "sortingOrder": -100}]},
    ]
    # The rows leave the middle free: the game's level flow spawns the saved army there.
    rows = [("Swordman", 6, 2.6), ("Archer", 6, -1.4), ("Goblin", 4, -4.9)]
    for kind, n, y in rows:
        ents.append({"name": "Ground %s" % kind, "position": [0, y - 0.15],
                     "components": [{"type": "SpriteRenderer", "shape": "Rect", "size": [22, 0.3], "color": "grass",
                                     "sortingOrder": -50}]})
        for lv in range(1, n + 1):
            ents.append({"template": "Prefabs/CharacterPrefab/%s/%d" % (kind, lv), "name": "%s %d" % (kind, lv),
                         "position": [-9.0 + (lv - 1) * 2.3, y]})
    x = 2.4
    for path in ("coinBag", "Prefabs/Bullet"):
        ents.append({"template": path, "name": path.split("/")[-1], "position": [x, -4.9]})
        x += 1.6
    return {"entities": ents}


def lineup_scene_without(types):
    """The same scene with inline copies of the templates minus the named component types (for a
    look at the figures while some game component is not registered yet)."""
    doc = lineup_scene()
    out = []
    for e in doc["entities"]:
        if "template" in e:
            t = json.loads(json.dumps(TEMPLATES[e["template"]]))
            _drop_components(t, types)
            t["name"] = e["name"]
            t["position"] = e["position"]
            out.append(t)
        else:
            out.append(e)
    return {"entities": out}


def _drop_components(e, types):
    if "components" in e:
        e["components"] = [c for c in e["components"] if c["type"] not in types]
        # fields that name templates need those templates loadable, which is fine; refs to dropped
        # components would fail, so they go too
    for c in e.get("children", []):
        _drop_components(c, types)


# ---- checks --------------------------------------------------------------------------------------

SHAPES = {"Rect", "RoundedRect", "Circle", "Polygon"}
UI_SHAPES = {"Rect", "RoundedRect", "Circle"}
ENTITY_KEYS = {"name", "active", "layer", "tag", "position", "rotation", "scale", "components", "children"}


class CheckError(Exception):
    pass


def check_color(where, value):
    if isinstance(value, str):
        if value.startswith("#"):
            h = value[1:]
            if len(h) not in (6, 8) or any(ch not in "0123456789abcdefABCDEF" for ch in h):
                raise CheckError("%s: bad colour %r" % (where, value))
            return
        if value not in PALETTE_NAMES and value not in UI_COLOUR_NAMES:
            raise CheckError("%s: %r is not a palette colour" % (where, value))
        return
    raise CheckError("%s: colour %r" % (where, value))


def walk(e, path, visit):
    visit(e, path)
    for c in e.get("children", []):
        walk(c, path + "/" + c["name"], visit)


def find(e, child_path):
    node = e
    for name in child_path.split("/"):
        hits = [c for c in node.get("children", []) if c.get("name") == name]
        if len(hits) != 1:
            return None
        node = hits[0]
    return node


def components(e, type_name):
    return [c for c in e.get("components", []) if c.get("type") == type_name]


def check_entity_shape(root, where):
    def visit(e, path):
        for key in e:
            if key not in ENTITY_KEYS:
                raise CheckError("%s%s: unknown key %r" % (where, path, key))
        if not isinstance(e.get("name"), str) or not e["name"]:
            raise CheckError("%s%s: entity without a name" % (where, path))
        names = [c.get("name") for c in e.get("children", [])]
        if len(names) != len(set(names)):
            raise CheckError("%s%s: two children share a name" % (where, path))
        for c in e.get("components", []):
            if c["type"] == "SpriteRenderer":
                if c["shape"] not in SHAPES:
                    raise CheckError("%s%s: shape %r" % (where, path, c["shape"]))
                check_color(where + path, c["color"])
                if c["shape"] == "Polygon":
                    pts = c.get("points", [])
                    if len(pts) < 3 or abs(polygon_area(pts)) < 1e-6:
                        raise CheckError("%s%s: polygon without area" % (where, path))
                    if not is_simple(pts):
                        raise CheckError("%s%s: polygon crosses itself" % (where, path))
                elif not all(v > 0 for v in c.get("size", [1, 1])):
                    raise CheckError("%s%s: size must be above 0" % (where, path))
            if c["type"] == "UIImage":
                if c["shape"] not in UI_SHAPES:
                    raise CheckError("%s%s: UI shape %r" % (where, path, c["shape"]))
                check_color(where + path, c["color"])
    walk(root, "", visit)


def polygon_area(pts):
    return 0.5 * sum(pts[i][0] * pts[(i + 1) % len(pts)][1] - pts[(i + 1) % len(pts)][0] * pts[i][1]
                     for i in range(len(pts)))


def _cross(o, a, b):
    return (a[0] - o[0]) * (b[1] - o[1]) - (a[1] - o[1]) * (b[0] - o[0])


def _segments_cross(p1, p2, p3, p4):
    d1, d2 = _cross(p3, p4, p1), _cross(p3, p4, p2)
    d3, d4 = _cross(p1, p2, p3), _cross(p1, p2, p4)
    return (d1 * d2 < 0) and (d3 * d4 < 0)


def is_simple(pts):
    n = len(pts)
    for i in range(n):
        for j in range(i + 1, n):
            if abs(i - j) <= 1 or (i == 0 and j == n - 1):
                continue
            if _segments_cross(pts[i], pts[(i + 1) % n], pts[j], pts[(j + 1) % n]):
                return False
    return True


def check_animations(armature_entity, where, required):
    anims = components(armature_entity, "SkeletonAnimation")
    if len(anims) != 1:
        raise CheckError("%s: no SkeletonAnimation" % where)
    a = anims[0]
    for name in required:
        if name not in a["animations"]:
            raise CheckError("%s: no animation %r" % (where, name))
    if a["defaultAnimation"] not in a["animations"]:
        raise CheckError("%s: default animation missing" % where)
    for name, clip in a["animations"].items():
        d = clip["duration"]
        if not d > 0:
            raise CheckError("%s: %s has no duration" % (where, name))
        for t in clip["tracks"]:
            if t["part"] and find(armature_entity, t["part"]) is None:
                raise CheckError("%s: %s keys a missing part %r" % (where, name, t["part"]))
            last = -1.0
            for k in t["keys"]:
                if k[0] < last or k[0] > d + 1e-9:
                    raise CheckError("%s: %s track %s %s: key time %s out of order" %
                                     (where, name, t["part"], t["property"], k[0]))
                last = k[0]
        for ev in clip.get("events", []):
            if not 0 <= ev["time"] <= d:
                raise CheckError("%s: %s event outside the animation" % (where, name))
    return a


def check_character(path, root, kind, level):
    where = path
    check_entity_shape(root, where)
    if root.get("tag") != "Character" or root.get("layer") != "Character":
        raise CheckError("%s: tag and layer must be \"Character\"" % where)
    ch = components(root, "Character")
    if len(ch) != 1:
        raise CheckError("%s: one Character component" % where)
    c = ch[0]
    kind_info = KINDS[kind]
    if c["selfFaction"] != kind_info["faction"] or c["faceDirection"] != kind_info["face"] or c["isRanger"] != kind_info["ranged"]:
        raise CheckError("%s: faction, facing or ranged flag" % where)
    if c["level"] != level:
        raise CheckError("%s: level" % where)
    if kind_info["ranged"] and c.get("bulletPrefab") != "Prefabs/Bullet":
        raise CheckError("%s: an archer shoots Prefabs/Bullet" % where)
    rb = components(root, "Rigidbody2D")
    if len(rb) != 1 or rb[0]["bodyType"] != "Kinematic":
        raise CheckError("%s: kinematic rigid body" % where)
    if not components(root, "BoxCollider2D"):
        raise CheckError("%s: collider" % where)
    for child in ("FootPosition", "HpBar", "HpBar/bar", "CharacterAudioSource", "Armature"):
        if find(root, child) is None:
            raise CheckError("%s: child %r missing" % (where, child))
    if not components(find(root, "HpBar"), "HpBar"):
        raise CheckError("%s: HpBar component" % where)
    bar_sprites = []
    walk(find(root, "HpBar/bar"), "", lambda e, p: bar_sprites.extend(components(e, "SpriteRenderer")))
    if not bar_sprites:
        raise CheckError("%s: the bar has no sprite to colour" % where)
    audio = find(root, "CharacterAudioSource")
    src = components(audio, "AudioSource")
    if len(src) != 1 or src[0]["clip"] != kind_info["sound"] or src[0]["outputAudioMixerGroup"] != "Sfx":
        raise CheckError("%s: attack sound" % where)
    if not components(audio, "CharacterAudioSource"):
        raise CheckError("%s: CharacterAudioSource component" % where)
    check_animations(find(root, "Armature"), where, ("Idle", "Walk", "Attack", "Win"))
    check_height(root, where, kind)


def check_height(root, where, kind):
    """The figure's shapes stand between the feet and about 1.4 to 1.8 units up (helmets, plumes)."""
    arm = find(root, "Armature")
    s = abs(arm["scale"][1])
    top = [-1e9]
    bottom = [1e9]

    def visit(e, origin, rot):
        x0, y0 = origin
        p = e.get("position", [0, 0])
        a = math.radians(rot)
        x = x0 + p[0] * math.cos(a) - p[1] * math.sin(a)
        y = y0 + p[0] * math.sin(a) + p[1] * math.cos(a)
        r = rot + e.get("rotation", 0)
        for c in e.get("components", []):
            if c["type"] == "SpriteRenderer" and c["color"] != "shadow" and not c["color"].endswith("00"):
                if c["shape"] == "Polygon":
                    ar = math.radians(r)
                    ys = [y + px * math.sin(ar) + py * math.cos(ar) for px, py in c["points"]]
                    top[0], bottom[0] = max(top[0], max(ys)), min(bottom[0], min(ys))
                else:
                    h = c["size"][1] / 2
                    top[0], bottom[0] = max(top[0], y + h), min(bottom[0], y - h)
        for ch in e.get("children", []):
            visit(ch, (x, y), r)

    visit(arm, (0, 0), 0)
    height = (top[0] - min(bottom[0], 0)) * s
    if not (1.25 <= height <= 2.0) or bottom[0] * s < -0.08:
        raise CheckError("%s: figure spans %.2f .. %.2f units" % (where, bottom[0] * s, top[0] * s))


def check_flash(path, root):
    check_entity_shape(root, path)
    if not components(root, "FlashFx"):
        raise CheckError("%s: FlashFx component" % path)
    a = check_animations(find(root, "Armature"), path, ("Active",))
    if not a["animations"]["Active"]["loop"]:
        # The effect goes when a loop of "Active" completes; a clip that plays once never reports one.
        raise CheckError("%s: Active must loop" % path)


def check_all():
    for path, t in TEMPLATES.items():
        parts = path.split("/")
        if path.startswith("Prefabs/CharacterPrefab/") and parts[3] != "UI":
            check_character(path, t, parts[2], int(parts[3]))
        elif "/UI/" in path:
            check_entity_shape(t, path)
            if not components(t, "RectTransform"):
                raise CheckError("%s: an avatar is UI" % path)
        elif path.startswith("Fx/") or path == "Prefabs/VFX/ExplosionVfx":
            check_flash(path, t)
        else:
            check_entity_shape(t, path)
    b = TEMPLATES["Prefabs/Bullet"]
    col = components(b, "BoxCollider2D")
    if not col or not col[0].get("isTrigger") or not components(b, "Bullets") or not b.get("children"):
        raise CheckError("Prefabs/Bullet: trigger collider, Bullets and a visual first child")
    bag = TEMPLATES["coinBag"]
    if not components(bag, "CoinBag") or not components(bag, "DistanceJoint2D") or \
            components(bag, "Rigidbody2D")[0]["bodyType"] != "Dynamic":
        raise CheckError("coinBag: CoinBag, dynamic body and a joint")


# ---- main ----------------------------------------------------------------------------------------

TEMPLATES = {}


def build_all():
    TEMPLATES.clear()
    for kind, kind_info in KINDS.items():
        for lv in range(1, kind_info["levels"] + 1):
            TEMPLATES["Prefabs/CharacterPrefab/%s/%d" % (kind, lv)] = character_template(kind, lv)
            TEMPLATES["Prefabs/CharacterPrefab/%s/UI/%d" % (kind, lv)] = avatar(kind, lv)
    TEMPLATES["Prefabs/VFX/ExplosionVfx"] = explosion_vfx()
    TEMPLATES["Fx/DeadFx"] = dead_fx()
    TEMPLATES["Fx/LaserHitFX"] = laser_hit_fx()
    TEMPLATES["Prefabs/Bullet"] = bullet()
    TEMPLATES["coinBag"] = coin_bag()


def write_json(file, doc):
    os.makedirs(os.path.dirname(file), exist_ok=True)
    text = json.dumps(doc, indent=1, separators=(",", ": ")) + "\n"
    with open(file, "w", encoding="utf-8") as f:
        f.write(text)


def run_tool(name, argv, templates, check, write_more, wrote_more=""):
    """The command line the template tools share: check everything, then with --check stop there,
    else write the templates ({resource path: document}) and whatever else the tool writes."""
    try:
        check()
    except CheckError as e:
        print(name + ": " + str(e), file=sys.stderr)
        return 1
    if "--check" in argv:
        print("%s: %d templates check out" % (name, len(templates)))
        return 0
    for path, doc in templates.items():
        write_json(os.path.join(RESOURCES, path + ".json"), doc)
    write_more()
    print("%s: wrote %d templates%s" % (name, len(templates), wrote_more))
    return 0


def main(argv):
    build_all()

    def write_more():
        fixtures = os.path.join(ROOT, "tests", "fixtures", "art")
        write_json(os.path.join(fixtures, "scenes", "Lineup.json"), lineup_scene())
        write_json(os.path.join(fixtures, "scenes", "build.json"), {"scenes": ["scenes/Lineup.json"]})
        if "--without" in argv:
            # python3 tools/make_templates.py --without Bullets,CoinBag  -> scenes/LineupInline.json
            types = set(argv[argv.index("--without") + 1].split(","))
            write_json(os.path.join(fixtures, "scenes", "LineupInline.json"), lineup_scene_without(types))

    return run_tool("make_templates", argv, TEMPLATES, check_all, write_more)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
