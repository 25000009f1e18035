#!/usr/bin/env python3
"""Writes the campaign: the level scenes "Level 0" to "Level 29" under assets/scenes/, the build's
scene list assets/scenes/build.json, and for every level its recorded solution
tests/replays/level-N.json with the save it is played from, tests/replays/level-N.save/.

    python3 tools/make_levels.py             # writes everything from the tables below
    python3 tools/make_levels.py --check     # builds and checks everything, writes nothing
    python3 tools/make_levels.py --tune [N]  # plays the levels (or level N) with the built game,
                                             # records when each phase begins in
                                             # tools/level_timings.json, then writes everything

How a level is put together
- A level is a row of phases 24 units apart (the camera shows 12 units of height and 16 to 21.3
  of width, 4:3 to 16:9), named "Phase 1", "Phase 2", ... so that they run in that order. The
  scene's camera starts on the first phase.
- Everything a player needs (rope, hook, checkpoint, hazards, chests, battle lines) stays within
  7.5 units of its phase's centre, so it shows at 4:3; ground and background reach 11 units and
  more, so 16:9 shows no hole. The validator (hookbridge --validate) checks the same.
- Puzzle phases are built from cliffs (GroundBlock), rocks the rope wraps around (Pillar,
  Boulder), chests, hazards and the rope with its checkpoint. Battle phases are flat ground with
  a BattleArea, its two anchors and the start popup.
- Three themes, ten levels each: meadow, desert, snow. Each draws its own sky, sun or moon, two
  layers of hills or dunes or peaks and a few details, all flat vector shapes behind the play.

How a replay is made
- The moves of a phase are written in the phase's own coordinates: the drag of the hook from
  where it lies through the waypoints onto the checkpoint, then holding the finger at a point
  away from the hook while the soldiers cross. A battle phase presses its start button.
- An input script runs on absolute time, so each phase's moves are placed after the moment the
  phase begins and the camera has arrived. That moment is measured by playing the level (--tune):
  the game logs 'phase "Phase 2" started after F frames'. The measured frames are kept in
  tools/level_timings.json, so writing the files again gives the same scripts without playing.
- The save of level N is the army a player has by then: what the campaign plan below buys with
  the gold the levels before N paid.
"""

import json
import math
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_puzzle as mp  # noqa: E402
import make_templates as mt  # noqa: E402

ROOT = mt.ROOT
SCENES = os.path.join(ROOT, "assets", "scenes")
REPLAYS = os.path.join(ROOT, "tests", "replays")
TIMINGS = os.path.join(ROOT, "tools", "level_timings.json")
BINARY = os.path.join(ROOT, "build", "debug", "hookbridge")

entity, rect, circle, poly, vec = mt.entity, mt.rect, mt.circle, mt.poly, mt.vec

LEVEL_COUNT = 30
PHASE_SPACING = 24.0
GROUND = -1.0            # top of the usual cliffs
FAR = 11.5               # ground and background reach this far from a phase's centre
PLAY_HALF_WIDTH = 7.5    # what a player must see stays this close to the centre (4:3 shows 8)
FPS = 60.0
CAMERA_SPEED = 20.0      # PhaseManager.moveCameraSpeed
DRAG_SPEED = 6.0         # world units per second of the recorded finger
MARGIN = 0.6             # seconds between a phase's begin (camera arrived) and its first move

# ---- themes -------------------------------------------------------------------------------------

THEMES = {
    "meadow": {
        "skyTop": "#7cc4ee", "skyBottom": "#dff1fa", "sun": "#fff4b8",
        "far": "#a8d5a2", "near": "#7fbf6a", "earth": "#8b5e3c", "earthDark": "#6a452a", "top": "#6cbf4a",
        "detail": "tree",
    },
    "desert": {
        "skyTop": "#f2a65a", "skyBottom": "#fde6c2", "sun": "#fff0c0",
        "far": "#e8c48f", "near": "#d9a866", "earth": "#c98f4e", "earthDark": "#9c6a35", "top": "#e8c27a",
        "detail": "cactus",
    },
    "snow": {
        "skyTop": "#5b7fb8", "skyBottom": "#d8e6f5", "sun": "#f4f7ff",
        "far": "#b9c9de", "near": "#e9f0f8", "earth": "#7d8aa0", "earthDark": "#5a6579", "top": "#f7fbff",
        "detail": "pine",
    },
}


def theme_of(level):
    return ("meadow", "desert", "snow")[min(level // 10, 2)]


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
    return entity(name, (x, y), children=[
        rect("Trunk", (0, 0.2), (0.18, 0.4), "wood", order),
        poly("Needles", (0, 0), [(-0.6, 0.35), (0.6, 0.35), (0, 1.9)], "#3f6f5a", order + 1, thin=True),
        poly("Snow", (0, 0), [(-0.25, 1.35), (0.25, 1.35), (0, 1.9)], "#ffffff", order + 2, outline=False),
    ])


def background(theme, x_min, x_max):
    """The layered backdrop of a whole level: sky, sun, far and near layers, details."""
    t = THEMES[theme]
    x0, x1 = x_min - FAR - 2, x_max + FAR + 2
    width = x1 - x0
    mid = (x0 + x1) / 2
    parts = [entity("Sky", (mid, 0.5), components=[mt.sprite("Rect", t["skyTop"], -100, size=(width, 15),
                                                                gradientColor=t["skyBottom"], outline=False)])]
    phases = int(round((x_max - x_min) / PHASE_SPACING)) + 1
    for i in range(phases):
        cx = x_min + i * PHASE_SPACING
        parts.append(circle("Sun %d" % (i + 1), (cx + 5.5, 4.2), 1.6, t["sun"], -98, outline=False))
    if theme == "snow":
        parts += peaks("Far Peaks", x0, x1, -0.5, 4.5, t["far"], -96, int(width / 5), 0.7, caps="#ffffff")
        near = ("Near Drifts", -2.2, 2.0, int(width / 9), 1.3)
    elif theme == "desert":
        parts.append(hills("Far Dunes", x0, x1, -0.6, 2.4, t["far"], -96, int(width / 10), 0.4))
        parts += peaks("Mesas", x0, x1, -1.4, 2.2, "#c98a5a", -94, int(width / 12), 2.1)
        near = ("Near Dunes", -2.4, 1.6, int(width / 7), 2.9)
    else:
        parts.append(hills("Far Hills", x0, x1, -0.4, 3.0, t["far"], -96, int(width / 9), 0.2))
        near = ("Near Hills", -2.0, 2.0, int(width / 6), 1.9)
    parts.append(hills(near[0], x0, x1, near[1], near[2], t["near"], -92, near[3], near[4]))
    if theme == "meadow":
        for i in range(int(width / 11)):
            cx = x0 + 5 + i * 11
            parts.append(entity("Cloud %d" % (i + 1), (cx, 3.3 + 0.6 * math.sin(i)), children=[
                circle("A", (0, 0), (2.0, 0.9), "#ffffff", -97, outline=False),
                circle("B", (0.6, 0.3), (1.3, 0.9), "#ffffff", -97, outline=False)]))
    for i in range(int(width / 7)):
        # Each tree, cactus or pine stands on the near layer, a little into it.
        x = x0 + 3.5 + 7 * i + 1.3 * math.sin(3 * i)
        parts.append(detail(t["detail"], "Detail %d" % (i + 1), x,
                            hill_top(x, x0, x1, near[1], near[2], near[3], near[4]) - 0.25, -91))
    return entity("Background", children=parts)


# ---- pieces ------------------------------------------------------------------------------------

def block(theme, name, x0, x1, top=GROUND, bottom=-7.0):
    t = THEMES[theme]
    b = mp.block(name, x0, x1, top, bottom)
    b["overrides"] = {"Sprite": {"components": [{"type": "SpriteRenderer", "color": t["earth"],
                                                 "gradientColor": t["earthDark"]}]}}
    return b


def block_top(theme, name, x0, x1, top=GROUND):
    return rect(name, ((x0 + x1) / 2, top - 0.06), (x1 - x0, 0.16), THEMES[theme]["top"], -19)


def ground(theme, name, x0, x1, top=GROUND, bottom=-7.0):
    return [block(theme, name, x0, x1, top, bottom), block_top(theme, name + " Top", x0, x1, top)]


def chest(name, pos, size):
    return mp.chest(name, pos, size)


def hazard(template, name, pos, rot=0.0, **more):
    e = {"template": "Prefabs/Hazards/" + template, "name": name, "position": vec(pos)}
    if rot:
        e["rotation"] = mt.r3(rot)
    e.update(more)
    return e


# ---- phases ------------------------------------------------------------------------------------

class Puzzle:
    """A puzzle phase: its scene entities and the moves that solve it, in phase coordinates."""

    kind = "PUZZLE"

    def __init__(self, start, hook, checkpoint, drag, hold=(0.0, -4.5), holds=None):
        self.start, self.hook, self.checkpoint = start, hook, checkpoint
        self.drag = drag  # waypoints after the hook's place; the last one rests on the checkpoint
        self.hold = hold
        self.holds = holds  # [(offset, seconds)] of the finger after the drag; None: one long hold
        self.parts = []
        self.route = [start]

    def add(self, *parts):
        self.parts += parts
        return self

    def path(self):
        return [self.hook] + list(self.drag)

    def entities(self):
        cp = {"template": "Prefabs/Puzzle/CheckpointArea", "name": "Checkpoint", "position": vec(self.checkpoint)}
        return list(self.parts) + [mp.rope_at(self.start, self.hook), cp]


class Battle:
    kind = "BATTLE"

    def __init__(self, enemies, floor=-3.0):
        self.enemies = enemies
        self.floor = floor


def battle_entities(theme, name, b):
    button = entity("Start", components=[
        {"type": "RectTransform", "anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "pivot": [0.5, 0],
         "anchoredPosition": [0, 40], "sizeDelta": [260, 84]},
        {"type": "UIImage", "shape": "RoundedRect", "cornerRadius": 18, "color": "hazard", "outlineColor": "outline",
         "outlineWidth": 3},
        {"type": "UIButton"},
    ], children=[entity("Label", components=[
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1]},
        {"type": "UIText", "text": "Fight!", "fontSize": 40, "bold": True, "color": "white", "alignment": "Center",
         "verticalAlignment": "Middle", "raycastTarget": False},
    ])])
    return ground(theme, "Ground", -FAR, FAR, top=b.floor) + [
        entity("Battle", components=[
            {"type": "BattleArea", "enemyToSpawn": list(b.enemies),
             "armySpawnPos": {"ref": name + "/Battle/ArmySpawn"},
             "enemySpawnPos": {"ref": name + "/Battle/EnemySpawn"}},
        ], children=[entity("ArmySpawn", (-3.5, b.floor)), entity("EnemySpawn", (3.5, b.floor))]),
        entity("BattlePopup", active=False, components=[
            {"type": "StartBattlePhasePopup",
             "startButton": {"ref": name + "/BattlePopup/Canvas/Start", "component": "UIButton"}},
        ], children=[entity("Canvas", components=[{"type": "Canvas"}], children=[button])]),
    ]


# Recipes of puzzle phases. Each returns a Puzzle in phase coordinates; hazards and chests are
# added by the level. The soldiers walk the rope: from its start over the rocks it wraps around
# to the hook, so a chest or a hazard is placed against that path (`route`).

START = (-5.3, GROUND)
HOOK = (-4.1, -0.55)


def lerp(a, b, f):
    return (a[0] + (b[0] - a[0]) * f, a[1] + (b[1] - a[1]) * f)


def gap(theme, cp_x=6.0):
    """A plain chasm: drag the hook straight across."""
    p = Puzzle(START, HOOK, (cp_x, GROUND), [(0.0, 0.4), (cp_x - 0.6, -0.3)])
    p.route = [START, (cp_x - 0.6, -0.3)]
    return p.add(*ground(theme, "Left Cliff", -FAR, -5.0), *ground(theme, "Right Cliff", 4.5, FAR))


def pillar(theme, peak_x=0.0):
    """A stone pillar in the chasm: the rope must go over its peak."""
    p = Puzzle(START, HOOK, (6.0, GROUND), [(-2.6, 3.2), (peak_x + 2.2, 3.2), (5.4, -0.3)])
    p.route = [START, (peak_x, 1.55), (5.4, -0.3)]
    return p.add(*ground(theme, "Left Cliff", -FAR, -5.0), *ground(theme, "Right Cliff", 4.5, FAR),
                 {"template": "Prefabs/Puzzle/Pillar", "name": "Pillar", "position": [peak_x, -1]})


def ledge(theme):
    """A boulder hangs above a lower chasm; the checkpoint is on a higher ledge."""
    p = Puzzle(START, HOOK, (6.0, 2.0), [(-2.0, 3.4), (3.0, 3.6), (5.4, 2.6)])
    p.route = [START, (0.5, 1.65), (5.4, 2.6)]
    return p.add(*ground(theme, "Left Cliff", -FAR, -5.0), *ground(theme, "Ledge", 4.0, FAR, top=2.0),
                 {"template": "Prefabs/Puzzle/Boulder", "name": "Boulder", "position": [0.5, 0.4]})


def boulder(theme, y=-0.3):
    """A boulder in the middle of the chasm: over it, the rope is out of reach of what lies
    beneath."""
    top = y + 1.2
    p = Puzzle(START, HOOK, (6.0, GROUND), [(-2.2, top + 1.6), (2.2, top + 1.6), (5.4, -0.3)])
    p.route = [START, (0.0, top + 0.05), (5.4, -0.3)]
    return p.add(*ground(theme, "Left Cliff", -FAR, -5.0), *ground(theme, "Right Cliff", 4.5, FAR),
                 {"template": "Prefabs/Puzzle/Boulder", "name": "Boulder", "position": [0.0, y]})


def valley(theme):
    """The far side lies low: down across the chasm, under nothing."""
    p = Puzzle(START, HOOK, (6.0, -3.0), [(0.0, -1.2), (5.4, -2.3)])
    p.route = [START, (5.4, -2.3)]
    return p.add(*ground(theme, "Left Cliff", -FAR, -5.0), *ground(theme, "Low Shore", 4.0, FAR, top=-3.0))


LAYOUTS = {"gap": gap, "pillar": pillar, "ledge": ledge, "boulder": boulder, "valley": valley}


def on_route(p, f):
    """The point at fraction f of the way the soldiers walk."""
    pts = p.route
    lengths = [math.dist(a, b) for a, b in zip(pts, pts[1:])]
    d = f * sum(lengths)
    for (a, b), l in zip(zip(pts, pts[1:]), lengths):
        if d <= l:
            return lerp(a, b, d / l if l else 0)
        d -= l
    return pts[-1]


def puzzle(theme, layout, chests=(("SMALL", 0.3),), hazards=(), **kw):
    """A puzzle phase of a layout with chests at fractions of the soldiers' way and hazards.
    A hazard is (template, name, where, extra) with `where` a fraction of the way and a lift, or
    a point of the phase."""
    p = LAYOUTS[layout](theme, **kw)
    for i, (size, f) in enumerate(chests):
        x, y = on_route(p, f)
        p.add(chest("%s Chest %d" % (size.capitalize(), i + 1), (x, y + 0.5), size))
    for template, name, where, extra in hazards:
        if len(where) == 2 and isinstance(where[0], float) and where[0] <= 1.0 and where[1] < 9 and \
                isinstance(where, list):
            where = tuple(where)
        if isinstance(where, tuple) and len(where) == 3:  # ("route", fraction, lift)
            x, y = on_route(p, where[1])
            pos = (x, y + where[2])
        else:
            pos = where
        extra = dict(extra)
        if extra.pop("stone", False):
            p.add(*ground(theme, name + " Stone", pos[0] - 1.0, pos[0] + 1.0, top=pos[1], bottom=pos[1] - 0.8))
        p.add(hazard(template, name, pos, **extra))
    return p


def spikes(name, where, rest=1.4, stone=False):
    """Spikes that stab and rest in turn (red and striped while they stab, grey at rest); with
    `stone`, standing on a block of rock of their own."""
    extra = {"components": [{"type": "Trap", "restTime": rest}]}
    if stone:
        extra["stone"] = True
    return ("TimedTrap", name, where, extra)


def laser(name, pos, rot, spin=0.0):
    extra = {"rotation": rot}
    if spin:
        extra["components"] = [{"type": "Rotate", "rotateSpeed": spin}]
    return ("Laser", name, pos, extra)


def turret(name, pos, rot, delay=1.5):
    return ("Turret", name, pos, {"rotation": rot, "components": [{"type": "BulletsThower", "delayTime": delay}]})


def blades(name, where):
    return ("BladeTrap", name, where, {})


def spinner(name, where, speed=120):
    return ("Spinner", name, where, {"components": [{"type": "Rotate", "rotateSpeed": speed}]})


def saw_line(name, where, a, b, speed=2.0):
    return ("MoverLine", name, where, {"components": [{"type": "MoveAlongPath", "moveSpeed": speed,
                                                       "movementLoop": "moveBackToStartPos"}],
                                       "overrides": {"PointA": {"position": vec(a)}, "PointB": {"position": vec(b)}}})


def saw_circle(name, where, radius=1.2):
    return ("MoverCircle", name, where, {"overrides": {"Rim": {"position": [radius, 0]}}})


def ball_arch(name, where, half=2.2, drop=-5.0):
    return ("MoverArch", name, where, {"overrides": {"PointA": {"position": [-half, 0]},
                                                     "Control": {"position": [0, drop]},
                                                     "PointB": {"position": [half, 0]}}})


def spawner(name, where, goblins=2):
    return ("SpawnTrap", name, where, {"components": [{"type": "SpawnObjectsTrap",
                                                       "objectsToSpawn": ["Prefabs/CharacterPrefab/Goblin/1"] * goblins}]})


def route(f, lift=0.0):
    return ("route", f, lift)


G1, G2, G3, G4 = "GoblinSword1", "GoblinSword2", "GoblinSword3", "GoblinSword4"


# ---- the campaign ------------------------------------------------------------------------------

# Each level: a list of phases. The ramp brings in one idea at a time, then combines them.
def campaign(t):
    return {
        # Meadow: the rope, the chests, the first battle, then one hazard after another.
        0: [puzzle(t, "gap", chests=[("MEDIUM", 0.45)])],
        1: [puzzle(t, "pillar", chests=[("SMALL", 0.25), ("MEDIUM", 0.75)])],
        2: [puzzle(t, "ledge", chests=[("BIG", 0.3)]), Battle([G1])],
        3: [puzzle(t, "pillar", chests=[("MEDIUM", 0.3)],
                   hazards=[spikes("Spikes", (-1.9, -3.0), stone=True)]),
            Battle([G1])],
        4: [puzzle(t, "gap", chests=[("SMALL", 0.2), ("SMALL", 0.8)],
                   hazards=[spikes("Timed Spikes", route(0.5, -0.6), stone=True)]),
            Battle([G1, G1])],
        5: [puzzle(t, "boulder", chests=[("SMALL", 0.25)]),
            puzzle(t, "gap", chests=[("MEDIUM", 0.3)], hazards=[blades("Blade Trap", route(0.62, 2.4))]),
            Battle([G1, G1])],
        6: [puzzle(t, "boulder", chests=[("MEDIUM", 0.3)], hazards=[laser("Laser", (0.0, -4.6), 0.0)]),
            Battle([G1, G1, G1])],
        7: [puzzle(t, "boulder", chests=[("SMALL", 0.25), ("SMALL", 0.75)],
                   hazards=[turret("Turret", (0.0, -4.4), 90.0)]),
            Battle([G1, G1, G1])],
        8: [puzzle(t, "pillar", chests=[("MEDIUM", 0.3)],
                   hazards=[spinner("Spinner", route(0.78, 2.2), 90)]),
            Battle([G1, G1, G1, G1])],
        9: [puzzle(t, "gap", chests=[("SMALL", 0.2)],
                   hazards=[saw_line("Saw", route(0.55, 0.0), (0, 2.0), (0, 4.5), 2.0)]),
            puzzle(t, "pillar", chests=[("MEDIUM", 0.3)], hazards=[spikes("Spikes", (-1.9, -3.0), stone=True)]),
            Battle([G1, G1, G1, G1])],
        # Desert: the spawn traps and the first stronger goblin, then the hazards combined.
        10: [puzzle(t, "gap", chests=[("MEDIUM", 0.3)]),
             Battle([G2])],
        11: [puzzle(t, "pillar", chests=[("SMALL", 0.25), ("SMALL", 0.75)],
                    hazards=[spikes("Spikes", (-1.9, -3.0), stone=True), blades("Blade Trap", route(0.8, 3.1))]),
             Battle([G2, G1])],
        12: [puzzle(t, "boulder", chests=[("MEDIUM", 0.3)],
                    hazards=[laser("Laser", (0.0, -4.6), 0.0), spikes("Timed Spikes", route(0.85, -0.6), stone=True)]),
             Battle([G2, G1, G1])],
        13: [puzzle(t, "valley", chests=[("SMALL", 0.3)],
                    hazards=[saw_circle("Circle Saw", route(0.5, 2.4), 1.0)]),
             puzzle(t, "boulder", chests=[("MEDIUM", 0.3)], hazards=[turret("Turret", (0.0, -4.4), 90.0)]),
             Battle([G2, G2])],
        14: [puzzle(t, "pillar", chests=[("MEDIUM", 0.3)],
                    hazards=[laser("Laser", (-4.2, -4.0), -90.0), spinner("Spinner", route(0.8, 2.4), 90)]),
             Battle([G2, G2, G1])],
        15: [puzzle(t, "ledge", chests=[("BIG", 0.3)], hazards=[turret("Turret", (0.5, -4.4), 90.0, 2.0)]),
             puzzle(t, "gap", chests=[("SMALL", 0.6)],
                    hazards=[ball_arch("Swinging Ball", (0.0, 4.2), 2.2, -6.5)]),
             Battle([G2, G2, G1])],
        16: [puzzle(t, "boulder", chests=[("MEDIUM", 0.3)],
                    hazards=[laser("Laser", (0.0, -4.6), 0.0), blades("Blade Trap", route(0.82, 3.0))]),
             Battle([G2, G2, G1])],
        17: [puzzle(t, "valley", chests=[("SMALL", 0.3), ("SMALL", 0.7)],
                    hazards=[spikes("Timed Spikes", route(0.45, -0.6), stone=True),
                             saw_line("Saw", route(0.75, 0.0), (0, 2.2), (0, 4.2), 2.0)]),
             Battle([G2, G2, G2])],
        18: [puzzle(t, "pillar", chests=[("MEDIUM", 0.3)],
                    hazards=[spikes("Spikes", (-1.9, -3.0), stone=True), turret("Turret", (3.5, -4.4), 90.0, 2.0)]),
             puzzle(t, "boulder", chests=[("SMALL", 0.3)], hazards=[laser("Laser", (0.0, -4.6), 0.0)]),
             Battle([G2, G2, G2, G1])],
        19: [puzzle(t, "ledge", chests=[("BIG", 0.3)],
                    hazards=[spinner("Spinner", route(0.75, -2.4), 90)]),
             puzzle(t, "gap", chests=[("MEDIUM", 0.4)], hazards=[spawner("Goblin Hatch", (6.8, GROUND), 1)]),
             ],
        # Snow: the strongest goblins against a trained army, every hazard in play.
        20: [puzzle(t, "boulder", chests=[("MEDIUM", 0.3)], hazards=[turret("Turret", (0.0, -4.4), 90.0)]),
             Battle([G3])],
        21: [puzzle(t, "pillar", chests=[("SMALL", 0.25), ("SMALL", 0.75)],
                    hazards=[spikes("Spikes", (-1.9, -3.0), stone=True), saw_circle("Circle Saw", route(0.8, 2.6), 1.0)]),
             Battle([G3, G2])],
        22: [puzzle(t, "valley", chests=[("MEDIUM", 0.3)],
                    hazards=[turret("Turret", (4.0, 4.6), -90.0, 2.5), spikes("Timed Spikes", route(0.7, -0.6), stone=True)]),
             Battle([G3, G2, G1])],
        23: [puzzle(t, "ledge", chests=[("BIG", 0.3)], hazards=[blades("Blade Trap", route(0.8, -2.6))]),
             puzzle(t, "boulder", chests=[("SMALL", 0.3)],
                    hazards=[laser("Laser", (0.0, -4.6), 0.0), turret("Turret", (4.0, 4.6), -90.0, 2.5)]),
             Battle([G3, G2, G2])],
        24: [puzzle(t, "pillar", chests=[("MEDIUM", 0.3)],
                    hazards=[spinner("Spinner", route(0.8, 2.4), 90), spikes("Spikes", (-1.9, -3.0), stone=True)]),
             Battle([G3, G3])],
        25: [puzzle(t, "gap", chests=[("SMALL", 0.3)],
                    hazards=[saw_line("Saw", route(0.35, 0.0), (0, 2.0), (0, 4.5), 2.0),
                             spikes("Timed Spikes", route(0.75, -0.6), stone=True)]),
             puzzle(t, "boulder", chests=[("MEDIUM", 0.3)], hazards=[turret("Turret", (0.0, -4.4), 90.0)]),
             Battle([G3, G3, G1])],
        26: [puzzle(t, "ledge", chests=[("BIG", 0.3)],
                    hazards=[laser("Laser", (0.5, -4.6), 0.0), blades("Blade Trap", route(0.85, -2.6))]),
             Battle([G3, G3, G2])],
        27: [puzzle(t, "valley", chests=[("SMALL", 0.3), ("SMALL", 0.7)],
                    hazards=[ball_arch("Swinging Ball", (0.0, 4.2), 2.2, -7.0)]),
             puzzle(t, "pillar", chests=[("MEDIUM", 0.3)],
                    hazards=[spikes("Spikes", (-1.9, -3.0), stone=True), spinner("Spinner", route(0.8, 2.4), 90)]),
             Battle([G3, G3, G2])],
        28: [puzzle(t, "boulder", chests=[("MEDIUM", 0.3)],
                    hazards=[laser("Laser", (0.0, -4.6), 0.0), saw_circle("Circle Saw", route(0.85, 2.6), 1.0)]),
             Battle([G4])],
        29: [puzzle(t, "pillar", chests=[("SMALL", 0.25), ("MEDIUM", 0.75)],
                    hazards=[spikes("Spikes", (-1.9, -3.0), stone=True), turret("Turret", (3.5, -4.4), 90.0, 2.0)]),
             puzzle(t, "ledge", chests=[("BIG", 0.3)], hazards=[blades("Blade Trap", route(0.8, -2.6))]),
             Battle([G4, G3, G2])],
    }


def level_phases(n, theme):
    return campaign(theme)[n]


LEVELS = list(range(LEVEL_COUNT))


# ---- the army a player has by each level -------------------------------------------------------

# What a player buys in the army popup before playing a level, with only the gold the levels
# before paid (chests carried over and the victory reward, no video doubling):
#   train S / train A   one more Swordman / Archer (100 gold, within the army size limit)
#   enhance S / A       the next enhancement of the kind (10 x its level)
#   upgrade S / A       the next level of the kind (100 x the new level; needs all 3 enhancements)
#   slot                one more army slot (200)
PLAN = {
    3: ["train S"],
    5: ["train A"],
    7: ["train S"],
    8: ["enhance S", "enhance S", "enhance S"],
    10: ["enhance A", "enhance A", "enhance A"],
    12: ["upgrade S"],
    14: ["enhance S", "enhance S", "enhance S"],
    16: ["upgrade A"],
    18: ["enhance A", "enhance A", "enhance A"],
    21: ["slot"],
    23: ["train S"],
    28: ["upgrade S"],
    29: ["enhance S", "enhance S", "enhance S"],
}


def f32(v):
    return struct.unpack("f", struct.pack("f", v))[0]


def reward_gold(level, chest):
    table = {10: (0.3, 0.2), 20: (0.35, 0.2), 30: (0.35, 0.25), 40: (0.4, 0.25), 50: (0.4, 0.3)}
    key = min([k for k in table if k >= level] or [50])
    return round(f32(table[key][1 if chest else 0]) * 100)


def chest_gold(level, sizes):
    """The gold the level manager puts in the chests: the level's chest total shared by weight,
    each share rounded half to even, in single precision as the game does."""
    if not sizes:
        return []
    weights = {"SMALL": 1.0, "MEDIUM": 1.5, "BIG": 2.0}
    total = f32(reward_gold(level, True))
    share = f32(total / f32(sum(weights[s] for s in sizes)))
    return [round(f32(share * weights[s])) for s in sizes]


class Army:
    """The saved army and purse as the campaign plan has them."""

    def __init__(self):
        self.count = {"S": 1, "A": 1}
        self.level = {"S": 1, "A": 1}
        self.enhance = {"S": 0, "A": 0}
        self.limit = 5
        self.gold = 0

    def buy(self, what, where):
        action, _, kind = what.partition(" ")
        if action == "train":
            price = 100
            if sum(self.count.values()) >= self.limit:
                raise mt.CheckError("%s: %s beyond the army size limit" % (where, what))
            self.count[kind] += 1
        elif action == "enhance":
            price = 10 * self.level[kind]
            if self.enhance[kind] >= 3:
                raise mt.CheckError("%s: %s: all three enhancements are owned" % (where, what))
            self.enhance[kind] += 1
        elif action == "upgrade":
            if self.enhance[kind] < 3:
                raise mt.CheckError("%s: %s needs the three enhancements first" % (where, what))
            self.level[kind] += 1
            self.enhance[kind] = 0
            price = 100 * self.level[kind]
        else:
            price = 200
            self.limit += 1
        self.gold -= price
        if self.gold < 0:
            raise mt.CheckError("%s: %s costs %d, more than the player has" % (where, what, price))


def chest_sizes(phases):
    return [c["components"][0]["size"] for ph in phases if ph.kind == "PUZZLE" for c in ph.parts
            if c.get("template") == "Prefabs/Puzzle/RewardChest"]


def armies():
    """The army and gold before each level, after that level's purchases."""
    army, out = Army(), {}
    for n in range(LEVEL_COUNT):
        for what in PLAN.get(n, []):
            army.buy(what, "before Level %d" % n)
        out[n] = (dict(army.count), dict(army.level), dict(army.enhance), army.limit, army.gold)
        army.gold += sum(chest_gold(n, chest_sizes(level_phases(n, theme_of(n))))) + reward_gold(n + 1, False)
    return out


def save_files(level):
    count, lvl, enh, limit, gold = ARMY[level]
    return {
        "player.dat": {"level": level, "gold": gold, "armyLimit": limit, "music": True, "sound": True,
                       "watchedTutorial": [0, 1, 2, 3, 4, 5, 6]},
        "armyUpgradedSwordman.dat": {"type": 1, "upgradeLevel": lvl["S"], "enhanceUpgradeLevel": enh["S"]},
        "armyUpgradedArcher.dat": {"type": 2, "upgradeLevel": lvl["A"], "enhanceUpgradeLevel": enh["A"]},
        "armyTrainedSwordman.dat": {"amount": count["S"]},
        "armyTrainedArcher.dat": {"amount": count["A"]},
    }


def army_size(level):
    return sum(ARMY[level][0].values())


ARMY = {}


# ---- building a level --------------------------------------------------------------------------

def build_level(n):
    theme = theme_of(n)
    phases = level_phases(n, theme)
    roots = []
    for i, ph in enumerate(phases):
        name = "Phase %d" % (i + 1)
        x = i * PHASE_SPACING
        if ph.kind == "PUZZLE":
            children = ph.entities()
        else:
            children = battle_entities(theme, name, ph)
        roots.append(entity(name, (x, 0), components=[{"type": "PhaseManager", "phaseType": ph.kind}],
                            children=children))
    camera = entity("Main Camera", tag="MainCamera", components=[
        {"type": "Camera", "orthographicSize": 6, "backgroundColor": THEMES[theme]["skyBottom"]},
    ], children=[entity("SceneBounds", components=[{"type": "CameraSceneCollider"}])]) | {"position": [0, 0, -10]}
    scene = {"entities": [camera, background(theme, 0.0, (len(phases) - 1) * PHASE_SPACING)] + roots}
    return scene, phases


def drag_events(points, t, origin):
    pts = [(p[0] + origin, p[1]) for p in points]
    events = [{"t": t, "pointer": "down", "world": vec(pts[0])}]
    step = 1 / 30
    for a, b in zip(pts, pts[1:]):
        n = max(1, int(math.ceil(math.dist(a, b) / (DRAG_SPEED * step))))
        for i in range(1, n + 1):
            t += step
            events.append({"t": t, "pointer": "move",
                           "world": vec((a[0] + (b[0] - a[0]) * i / n, a[1] + (b[1] - a[1]) * i / n))})
    t += 0.6  # the hook eases after the finger: let it come to rest under it
    events.append({"t": t, "pointer": "up"})
    return events, t


def phase_events(ph, index, begin, soldiers):
    """The moves of one phase, starting when the phase has begun at `begin` (script seconds)."""
    origin = index * PHASE_SPACING
    travel = 0.0 if index == 0 else PHASE_SPACING / CAMERA_SPEED
    t = begin + travel + MARGIN
    if ph.kind == "BATTLE":
        return [{"t": t + 0.8, "click": "Phase %d/BattlePopup/Canvas/Start" % (index + 1)}]
    events, t = drag_events(ph.path(), t, origin)
    hold = {"world": vec((ph.hold[0] + origin, ph.hold[1]))}
    holds = ph.holds or [(0.2, 0.5 * soldiers + 0.5)]
    for offset, seconds in holds:
        t += offset
        events.append({"t": t, "pointer": "down"} | hold)
        t += seconds
        events.append({"t": t, "pointer": "up"})
    return events


def load_timings():
    if os.path.exists(TIMINGS):
        with open(TIMINGS, encoding="utf-8") as f:
            return {int(k): v for k, v in json.load(f).items()}
    return {}


def estimate_begin(phases, soldiers, index, known):
    """When phase `index` begins, in script seconds: measured if known, else a rough guess. The
    level's end counts as the phase after the last."""
    if index < len(known):
        return known[index] / FPS
    if index == 0:
        return 1 / FPS
    t = estimate_begin(phases, soldiers, index - 1, known)
    ph = phases[index - 1]
    if ph.kind == "BATTLE":
        return t + 30.0
    length = sum(math.dist(a, b) for a, b in zip(ph.path(), ph.path()[1:]))
    return t + 2.5 + 0.5 * soldiers + length / 4.0 + 6.0


def replay_doc(n, phases, known, upto=None):
    """The replay of level n; `known` holds the measured script frames of the phases' begins and,
    once the whole level was played, of its end."""
    soldiers = army_size(n)
    events = []
    count = len(phases) if upto is None else upto
    ends = []
    for i in range(count):
        events += phase_events(phases[i], i, estimate_begin(phases, soldiers, i, known), soldiers)
        ends.append(round(events[-1]["t"], 4))
    end = estimate_begin(phases, soldiers, len(phases), known) if upto is None else events[-1]["t"] + 40
    for e in events:
        e["t"] = round(e["t"], 4)
    return {"level": n, "save": "level-%d.save" % n, "seconds": math.ceil(end + 1), "phaseEnds": ends,
            "events": events}


def write_replay(file, doc):
    head = {k: v for k, v in doc.items() if k != "events"}
    lines = [json.dumps(e, separators=(", ", ": ")) for e in doc["events"]]
    text = json.dumps(head)[:-1] + ', "events": [\n ' + ",\n ".join(lines) + "\n]}\n"
    with open(file, "w", encoding="utf-8") as f:
        f.write(text)


# ---- checks ------------------------------------------------------------------------------------

def check_level(n, scene, phases):
    names = [r["name"] for r in scene["entities"]]
    if len(names) != len(set(names)):
        raise mt.CheckError("Level %d: two top-level entities share a name" % n)
    for i, ph in enumerate(phases):
        if ph.kind != "PUZZLE":
            continue
        for what, p in (("rope start", ph.start), ("hook", ph.hook), ("checkpoint", ph.checkpoint)):
            if abs(p[0]) > PLAY_HALF_WIDTH or abs(p[1]) > 5.5:
                raise mt.CheckError("Level %d, Phase %d: the %s is out of the 4:3 view" % (n, i + 1, what))
        last = ph.drag[-1]
        cx, cy = ph.checkpoint
        if not (cx - 1.5 < last[0] < cx + 1.5 and cy < last[1] < cy + 2.3):
            raise mt.CheckError("Level %d, Phase %d: the drag does not end on the checkpoint" % (n, i + 1))


# ---- playing the levels (--tune) ---------------------------------------------------------------

def play(n, doc, seconds):
    """Plays level n headless with the replay `doc`; returns (phase begin frames, outcome line)."""
    with tempfile.TemporaryDirectory() as tmp:
        data = os.path.join(tmp, "data")
        os.makedirs(data)
        for name, rec in save_files(n).items():
            with open(os.path.join(data, name), "w", encoding="utf-8") as f:
                json.dump(rec, f)
        script = os.path.join(tmp, "replay.json")
        write_replay(script, doc)
        out = subprocess.run([BINARY, "--headless", "--data-dir", data, "--level", str(n), "--input", script,
                              "--seconds", str(seconds)], capture_output=True, text=True, timeout=600)
        text = out.stdout + out.stderr
    begins = [int(m) for m in re.findall(r'phase "Phase \d+" started after (\d+) frames', text)]
    outcome = re.search(r'level "Level \d+" ended: .*', text)
    problems = [line for line in text.splitlines() if line.startswith(("[warning]", "[error]"))]
    return begins, outcome.group(0) if outcome else None, problems


def tune(levels, timings):
    from concurrent.futures import ThreadPoolExecutor
    with ThreadPoolExecutor(max_workers=3) as pool:
        for n, known, outcome, problems in pool.map(tune_level, levels):
            timings[n] = known
            print("Level %d: %s" % (n, outcome))
            for p in problems[:5]:
                print("   " + p)
    with open(TIMINGS, "w", encoding="utf-8") as f:
        json.dump({str(k): v for k, v in sorted(timings.items())}, f, indent=1)
        f.write("\n")


def tune_level(n):
    if True:
        _, phases = build_level(n)
        known = [1]
        for i in range(1, len(phases) + 1):
            doc = replay_doc(n, phases, known, upto=i)
            begins, outcome, _ = play(n, doc, doc["seconds"])
            if i == len(phases) and outcome:
                known = known + [int(re.search(r"after (\d+) frames", outcome).group(1)) + 1]
            if i < len(phases):
                if len(begins) <= i:
                    print("Level %d: phase %d never began (%s)" % (n, i + 1, outcome), file=sys.stderr)
                    break
                # Frame counts start with the level; the script starts a frame earlier.
                known = [b + 1 for b in begins[:i + 1]]
        known = known or [1]
        doc = replay_doc(n, phases, known)
        _, outcome, problems = play(n, doc, doc["seconds"])
        return n, known, outcome, problems


# ---- main --------------------------------------------------------------------------------------

def main(argv):
    levels = list(LEVELS)
    try:
        ARMY.update(armies())
        built = {n: build_level(n) for n in levels}
        for n, (scene, phases) in built.items():
            check_level(n, scene, phases)
    except mt.CheckError as e:
        print("make_levels: " + str(e), file=sys.stderr)
        return 1
    if "--check" in argv:
        print("make_levels: %d levels check out" % len(levels))
        return 0
    timings = load_timings()
    if "--tune" in argv:
        rest = argv[argv.index("--tune") + 1:]
        todo = [int(a) for a in rest if a.isdigit()] or levels
        # The scenes must be on disk for the game to play them.
        write_all(built, timings)
        tune(todo, timings)
    write_all(built, timings)
    print("make_levels: wrote %d levels with their replays and saves" % len(levels))
    return 0


def write_all(built, timings):
    os.makedirs(REPLAYS, exist_ok=True)
    for n, (scene, phases) in built.items():
        mt.write_json(os.path.join(SCENES, "Level %d.json" % n), scene)
        write_replay(os.path.join(REPLAYS, "level-%d.json" % n), replay_doc(n, phases, timings.get(n, [1])))
        save = os.path.join(REPLAYS, "level-%d.save" % n)
        shutil.rmtree(save, ignore_errors=True)
        os.makedirs(save)
        for name, rec in save_files(n).items():
            with open(os.path.join(save, name), "w", encoding="utf-8") as f:
                json.dump(rec, f, indent=1)
                f.write("\n")
    scenes = ["scenes/MainMenu.json"] + ["scenes/Level %d.json" % n for n in sorted(built)] + ["scenes/Sandbox.json"]
    mt.write_json(os.path.join(SCENES, "build.json"), {"scenes": scenes})


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
