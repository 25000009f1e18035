#!/usr/bin/env python3
"""Writes the campaign: the level scenes "Level 0" to "Level 49" under assets/scenes/, the build's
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
  Boulder), chests, hazards and the rope with its checkpoint. Battle phases are ground (flat or
  with raised "Rise N" blocks) with a BattleArea, its two anchors and the start popup.
- Five lands, ten levels each: meadow, desert, snow, marsh, ember (tools/level_looks.py). Each
  draws its own ground and rocks, sky, sun or moon, two layers of hills and a few details, all
  flat vector shapes behind the play.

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
import level_looks as looks  # noqa: E402

ROOT = mt.ROOT
SCENES = os.path.join(ROOT, "assets", "scenes")
REPLAYS = os.path.join(ROOT, "tests", "replays")
TIMINGS = os.path.join(ROOT, "tools", "level_timings.json")
BINARY = os.environ.get("HOOKBRIDGE_BINARY") or os.path.join(ROOT, "build", "debug", "hookbridge")

entity, rect, circle, poly, vec = mt.entity, mt.rect, mt.circle, mt.poly, mt.vec

LEVEL_COUNT = 50
PHASE_SPACING = 24.0
GROUND = -1.0            # top of the usual cliffs
FAR = 11.5               # ground and background reach this far from a phase's centre
PLAY_HALF_WIDTH = 7.5    # what a player must see stays this close to the centre (4:3 shows 8)
FPS = 60.0
CAMERA_SPEED = 20.0      # PhaseManager.moveCameraSpeed
DRAG_SPEED = 6.0         # world units per second of the recorded finger
MARGIN = 0.6             # seconds between a phase's begin (camera arrived) and its first move

# ---- themes -------------------------------------------------------------------------------------

THEMES, theme_of, background = looks.THEMES, looks.theme_of, looks.background


# ---- pieces ------------------------------------------------------------------------------------

def block(theme, name, x0, x1, top=GROUND, bottom=-7.0):
    t = THEMES[theme]
    b = mp.block(name, x0, x1, top, bottom)
    b["overrides"] = {"Sprite": {"components": [{"type": "SpriteRenderer", "color": t["earth"],
                                                 "gradientColor": t["earthDark"]}]}}
    return b


def ground(theme, name, x0, x1, top=GROUND, bottom=-7.0, seed=0):
    """A block of solid ground with its land's dress on and in it."""
    return [block(theme, name, x0, x1, top, bottom)] + looks.ground_dress(theme, name, x0, x1, top, bottom, seed)


def roof(theme, name, x0, x1, bottom, top=7.5, seed=0):
    """An overhang: ground hanging from above the view down to `bottom`. The hook and the rope stay
    under it, and its lower edge is dressed like a ledge seen from below."""
    t = THEMES[theme]
    b = block(theme, name, x0, x1, top, bottom)
    return [b, rect(name + " Edge", ((x0 + x1) / 2, bottom + 0.08), (x1 - x0, 0.16), t["earthDark"], -19)] + \
        looks.ground_dress(theme, name, x0, x1, bottom + 0.02, bottom - 0.5, seed)[1:2]


def rock(theme, name, points):
    """A rock the rope wraps around: an instance of the Boulder template with its own outline
    (the collider's points and the drawn polygon's, the same), given here in phase coordinates."""
    t = THEMES[theme]
    cx = sum(p[0] for p in points) / len(points)
    cy = sum(p[1] for p in points) / len(points)
    rel = [(x - cx, y - cy) for x, y in points]
    if mt.polygon_area(rel) < 0:
        rel.reverse()
    e = {"template": "Prefabs/Puzzle/Boulder", "name": name, "position": vec((cx, cy)),
         "components": [{"type": "PolygonCollider2D", "points": [vec(p) for p in rel]}],
         "overrides": {"Sprite": {"components": [{"type": "SpriteRenderer", "points": [vec(p) for p in rel],
                                                  "color": t["rock"], "gradientColor": t["rockDark"]}]}}}
    return [e] + looks.rock_dress(theme, name, (cx, cy), rel)


# Rock outlines, in phase coordinates.
def tooth(x, top, w=2.0, base=-7.0, lean=0.0):
    """A spire standing up from below the view, its peak at (x + lean, top)."""
    return [(x - w / 2, base), (x + w / 2, base), (x + lean + 0.12, top), (x + lean - 0.12, top)]


def fang(x, bottom, w=1.6, top=7.5, lean=0.0):
    """A spire hanging from above the view, its tip at (x + lean, bottom)."""
    return [(x - w / 2, top), (x + lean - 0.12, bottom), (x + lean + 0.12, bottom), (x + w / 2, top)]


def knob(x, y, r=1.0, sides=7, squash=1.0, turn=0.0):
    """A floating boulder, a rounded polygon."""
    return [(x + r * math.cos(turn + 2 * math.pi * i / sides), y + squash * r * math.sin(turn + 2 * math.pi * i / sides))
            for i in range(sides)]


def slab(x, y, w, h, tilt=0.0):
    """A floating slab of rock, tilted by `tilt` degrees."""
    c, s = math.cos(math.radians(tilt)), math.sin(math.radians(tilt))
    return [(x + c * px - s * py, y + s * px + c * py) for px, py in
            ((-w / 2, -h / 2), (w / 2, -h / 2), (w / 2, h / 2), (-w / 2, h / 2))]


def chest(name, pos, size):
    return mp.chest(name, pos, size)


def hazard(template, name, pos, rot=0.0, **more):
    e = {"template": "Prefabs/Hazards/" + template, "name": name, "position": vec(pos)}
    if rot:
        e["rotation"] = mt.r3(rot)
    e.update(more)
    return e


def sign(theme, name, pos, lines):
    """A wooden board with a few words, standing in the scene where the player looks: the lesson of
    the phase, shown by the phase itself."""
    w = max(len(line) for line in lines) * 0.19 + 0.6
    h = 0.42 * len(lines) + 0.3
    parts = [entity(name, pos, children=[
        mt.rrect("Board", (0, 0), (w, h), "wood", 30, radius=0.12),
    ] + [entity("Line %d" % (i + 1), (0, h / 2 - 0.36 - 0.42 * i), components=[
        {"type": "TextRenderer", "text": line, "fontSize": 0.34, "bold": True, "color": "white", "sortingOrder": 31}])
        for i, line in enumerate(lines)])]
    return parts


# ---- phases ------------------------------------------------------------------------------------

class Puzzle:
    """A puzzle phase: its scene entities and the moves that solve it, in phase coordinates."""

    kind = "PUZZLE"

    def __init__(self, start, hook, checkpoint, drag, route, hold=(0.0, -4.8), holds=None):
        self.start, self.hook, self.checkpoint = start, hook, checkpoint
        self.drag = drag  # waypoints after the hook's place; the last one rests on the checkpoint
        self.route = route  # the way the soldiers walk: the rope's anchor, what it wraps, the hook
        self.hold = hold
        self.holds = holds  # [(offset, seconds)] of the finger after the drag; None: one long hold
        self.parts = []
        self.hazards = []  # names of the hazards of this phase
        self.periods = []  # the periods of its timed hazards: the rhythms worth trying first
        self.taken = []  # per chest, in order: whether the recorded solution's soldiers take it

    def add(self, *parts):
        self.parts += parts
        return self

    def path(self):
        return [self.hook] + list(self.drag)

    def naive_path(self):
        """What a player who has not looked drags: straight from the hook to the flag."""
        return [self.hook, self.drag[-1]]

    def entities(self):
        cp = {"template": "Prefabs/Puzzle/CheckpointArea", "name": "Checkpoint", "position": vec(self.checkpoint)}
        return list(self.parts) + [mp.rope_at(self.start, self.hook), cp]

    def geometry(self):
        """What makes the phase's place: anchor, hook, checkpoint and the solid shapes."""
        shapes = []
        for p in self.parts:
            if p.get("template") in ("Prefabs/Puzzle/GroundBlock", "Prefabs/Puzzle/Boulder"):
                shapes.append((p["position"], p.get("scale"),
                               p.get("components", [{}])[0].get("points") if p.get("components") else None))
        return self.start, self.hook, self.checkpoint, shapes


class Battle:
    kind = "BATTLE"

    def __init__(self, enemies, floor=-3.0, hills=()):
        self.enemies = enemies
        self.floor = floor
        self.hills = hills  # [(x0, x1, height)]: raised ground the fight runs over


def battle_entities(theme, name, b, seed):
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
    floor = []
    for i, (x0, x1, h) in enumerate(b.hills):
        floor += ground(theme, "Rise %d" % (i + 1), x0, x1, top=b.floor + h, bottom=b.floor - 0.5, seed=seed + i)
    return ground(theme, "Ground", -FAR, FAR, top=b.floor, seed=seed) + floor + [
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


def lerp(a, b, f):
    return (a[0] + (b[0] - a[0]) * f, a[1] + (b[1] - a[1]) * f)


def along(pts, f):
    """The point at fraction f of the length of a polyline."""
    lengths = [math.dist(a, b) for a, b in zip(pts, pts[1:])]
    d = f * sum(lengths)
    for (a, b), l in zip(zip(pts, pts[1:]), lengths):
        if d <= l:
            return lerp(a, b, d / l if l else 0)
        d -= l
    return pts[-1]


class Place:
    """Where something of a phase stands: a point, or a fraction of a way with a lift."""

    def __init__(self, way, f, lift=0.0, dx=0.0):
        self.way, self.f, self.lift, self.dx = way, f, lift, dx

    def at(self, p):
        pts = p.route if self.way == "route" else [p.start] + [p.naive_path()[-1]]
        x, y = along(pts, self.f)
        return (x + self.dx, y + self.lift)


def route(f, lift=0.0, dx=0.0):
    """On the way the soldiers walk when the player takes the designed line."""
    return Place("route", f, lift, dx)


def straight(f, lift=0.0, dx=0.0):
    """On the straight line from the rope's anchor to the flag: what a rope dragged without looking
    runs along."""
    return Place("straight", f, lift, dx)


def where(p, w):
    return w.at(p) if isinstance(w, Place) else w


def puzzle(theme, seed, left, shores, drag, via=(), cp=None, anchor_x=None, hook=None, rocks=(), roofs=(),
           chests=(), hazards=(), signs=(), holds=None, hold=(0.0, -4.8)):
    """A puzzle phase placed for one level.
    left: (x, top) of the right edge of the soldiers' cliff; shores: [(x0, x1, top)] of ground on
    the far side (and islands); drag: the designed drag of the hook after its start, its last
    point in the flag's lit zone; via: the corners the rope wraps on that drag (for placing things
    on the soldiers' way); cp: the checkpoint's foot (default: on the last shore, 1.5 in);
    rocks: outlines; roofs: [(x0, x1, bottom)] overhangs."""
    lx, ltop = left
    ax = lx - 0.35 if anchor_x is None else anchor_x
    start = (ax, ltop)
    hook = hook or (ax + 1.2, ltop + 0.45)
    if cp is None:
        x0, x1, top = shores[-1]
        cp = (min(x0 + 1.7, 6.2), top)
    p = Puzzle(start, hook, cp, list(drag), [start] + list(via) + [drag[-1]], hold=hold, holds=holds)
    p.add(*ground(theme, "Near Cliff", -FAR, lx, top=ltop, seed=seed))
    for i, (x0, x1, top) in enumerate(shores):
        p.add(*ground(theme, "Far Ground %d" % (i + 1) if len(shores) > 1 else "Far Cliff", x0, x1, top=top,
                      seed=seed + i + 1))
    for i, (x0, x1, bottom) in enumerate(roofs):
        p.add(*roof(theme, "Overhang %d" % (i + 1), x0, x1, bottom, seed=seed + i))
    for i, pts in enumerate(rocks):
        p.add(*rock(theme, "Rock %d" % (i + 1), pts))
    for i, (size, w) in enumerate(chests):
        x, y = where(p, w)
        p.add(chest("%s Chest %d" % (size.capitalize(), i + 1), (x, y + 0.5), size))
        # A chest off the designed line (on the straight one, past a hazard) is the rich line's
        # bait: the recorded solution leaves it, and the plan does not count its gold.
        p.taken.append(isinstance(w, Place) and w.way == "route")
    for template, name, w, extra in hazards:
        pos = where(p, w)
        extra = dict(extra)
        if extra.pop("stone", False):
            p.add(*ground(theme, name + " Stone", pos[0] - 1.0, pos[0] + 1.0, top=pos[1], bottom=pos[1] - 0.8,
                          seed=seed))
        p.add(hazard(template, name, pos, **extra))
        p.hazards.append(name)
        period = hazard_period(template, extra)
        if period:
            p.periods += [q for q in (period, 2 * period) if 0.5 <= q <= 4.0 and q not in p.periods]
    for i, (pos, lines) in enumerate(signs):
        p.add(*sign(theme, "Sign %d" % (i + 1), pos, lines))
    return p


def hazard_period(template, extra):
    """How often a hazard comes back to the same place, in seconds (None: it does not)."""
    comp = (extra.get("components") or [{}])[0]
    if template == "TimedTrap":
        return round(comp.get("restTime", 1.0) + 0.6, 3)
    if template == "Turret":
        return comp.get("delayTime", 1.5)
    if template in ("BladeTrap", "Spinner"):
        speed = comp.get("rotateSpeed", 60 if template == "BladeTrap" else 120)
        return round((90.0 if template == "BladeTrap" else 180.0) / speed, 3)
    if template == "MoverLine":
        o = extra["overrides"]
        return round(2 * math.dist(o["PointA"]["position"], o["PointB"]["position"]) / comp.get("moveSpeed", 2.0), 3)
    if template == "MoverCircle":
        return round(2 * math.pi * extra["overrides"]["Rim"]["position"][0] / comp.get("moveSpeed", 2.0), 3)
    if template == "MoverArch":
        return round(2 * 2 * extra["overrides"]["PointA"]["position"][0] * -1 / comp.get("moveSpeed", 2.5), 3)
    return None


def spikes(name, w, rest=1.4, stone=True):
    """Spikes that stab and rest in turn (red and striped while they stab, grey at rest); with
    `stone`, standing on a block of rock of their own."""
    extra = {"components": [{"type": "Trap", "restTime": rest}]}
    if stone:
        extra["stone"] = True
    return ("TimedTrap", name, w, extra)


def laser(name, pos, rot, spin=0.0, turn="Right"):
    extra = {"rotation": rot}
    if spin:
        extra["components"] = [{"type": "Rotate", "rotateSpeed": spin, "rorateDirection": turn}]
    return ("Laser", name, pos, extra)


def turret(name, pos, rot, delay=1.5, speed=4.0):
    return ("Turret", name, pos, {"rotation": rot, "components": [{"type": "BulletsThower", "delayTime": delay,
                                                                    "bulletSpeed": speed}]})


def blades(name, w, speed=60):
    return ("BladeTrap", name, w, {"components": [{"type": "Rotate", "rotateSpeed": speed}]})


def spinner(name, w, speed=120):
    return ("Spinner", name, w, {"components": [{"type": "Rotate", "rotateSpeed": speed}]})


def saw_line(name, w, a, b, speed=2.0):
    return ("MoverLine", name, w, {"components": [{"type": "MoveAlongPath", "moveSpeed": speed,
                                                   "movementLoop": "moveBackToStartPos"}],
                                   "overrides": {"PointA": {"position": vec(a)}, "PointB": {"position": vec(b)}}})


def saw_circle(name, w, radius=1.2, speed=2.0):
    return ("MoverCircle", name, w, {"components": [{"type": "MoveAlongPath", "moveSpeed": speed}],
                                     "overrides": {"Rim": {"position": [radius, 0]}}})


def ball_arch(name, w, half=2.2, drop=-5.0, speed=2.5):
    return ("MoverArch", name, w, {"components": [{"type": "MoveAlongPath", "moveSpeed": speed}],
                                   "overrides": {"PointA": {"position": [-half, 0]},
                                                 "Control": {"position": [0, drop]},
                                                 "PointB": {"position": [half, 0]}}})


def hatch(name, w, goblins=2):
    return ("SpawnTrap", name, w, {"components": [{"type": "SpawnObjectsTrap",
                                                    "objectsToSpawn": ["Prefabs/CharacterPrefab/Goblin/1"] * goblins}]})


G1, G2, G3, G4 = "GoblinSword1", "GoblinSword2", "GoblinSword3", "GoblinSword4"

RHYTHM_SIGN = ["Let go to stop sending.", "Wait until the spikes rest,", "then hold again."]


# ---- the campaign ------------------------------------------------------------------------------

F = FAR


# ---- levels 5-27 pieces ------------------------------------------------------------------------

def straight_line_guard(p, template="Laser", name="Guard Laser", at=0.72, to=0.25, lift=0.55, to_lift=0.0,
                        end=None, **settings):
    """Guards the line a rope dragged without looking takes (anchor to flag, straight): a laser or a
    turret standing just above that line at fraction `at` of it, aimed along it so that its beam or
    shots run through the soldiers' bodies down to the rope at fraction `to`, and below the rope
    from there on. A soldier walking that stretch stays in the beam (a laser hits again after its
    short invisible time) or meets every shot, so the straight line costs lives; a rope taken over
    a rock runs above all of it. For a rope taken under a rock, aim it up out of the bodies instead
    (`to_lift` over 1.3). In a phase after the first, aim forward (`to` > `at`): a beam or shot
    reaching back would cross the phase before. `end` guards the line to another point of the lit
    zone than the designed drag's last. Returns the phase."""
    a, b = p.start, end or p.drag[-1]
    o = along([a, b], at)
    o = (o[0], o[1] + lift)
    c = along([a, b], to)
    c = (c[0], c[1] + to_lift)
    rot = math.degrees(math.atan2(-(c[0] - o[0]), c[1] - o[1]))
    if template == "Laser":
        p.add(hazard("Laser", name, o, rot))
    else:
        # The turret's barrel points along +x: aim it the same way.
        aim = rot + 90.0
        p.add(hazard("Turret", name, o, aim, components=[
            {"type": "BulletsThower", "delayTime": settings.get("delay", 0.6), "bulletSpeed": settings.get("speed", 4.0)}]))
        p.periods += [settings.get("delay", 0.6)]
    p.hazards.append(name)
    return p


# ---- levels 28-49 pieces

def hot_laser(name, pos, rot, grace=0.02, spin=0.0, turn="Right"):
    """A laser that burns again after `grace` seconds: a soldier who stays in its beam for a few
    frames is hit again and again, so a line that crosses it costs a life, not a scratch."""
    comps = [{"type": "LaserTrap", "invisibleTime": grace}]
    if spin:
        comps.append({"type": "Rotate", "rotateSpeed": spin, "rorateDirection": turn})
    return ("Laser", name, pos, {"rotation": rot, "components": comps})


def hanging_spikes(name, pos, rest=1.2):
    """Spikes set upside down under an overhang: they stab down at the heads of soldiers on a
    rope that runs close under it."""
    return ("TimedTrap", name, pos, {"components": [{"type": "Trap", "restTime": rest}], "rotation": 180.0})


def hot_laser_at(name, origin, target, grace=0.02):
    """A hot laser at `origin` whose beam points at `target` (the underside or top of the rock that
    shields the designed line): laid slantwise across the straight line, it holds a soldier longer."""
    rot = math.degrees(math.atan2(-(target[0] - origin[0]), target[1] - origin[1]))
    return hot_laser(name, origin, round(rot, 2), grace)


# ---- economy pieces ----------------------------------------------------------------------------

# The ground a battle runs over: raised blocks ("Rise N") the two lines walk up and down as they
# meet, so the battles of one land do not all stand on the same strip. The formations stand at
# +-3.5 from the centre, the first columns 0.7 nearer.
MOUND = [(-1.5, 1.5, 0.6)]                          # the lines meet on a mound between them
GOBLIN_HILL = [(4.5, FAR, 0.6)]                     # the goblins come down from a hill
ARMY_HILL = [(-FAR, -3.0, 0.5)]                     # the army comes down from a hill
STEP = [(1.5, FAR, 0.7)]                            # the goblins hold a step up
TWO_HILLS = [(-FAR, -2.5, 0.5), (2.5, FAR, 0.8)]    # each side on its own hill, a dip between
KNOLLS = [(-2.2, -0.8, 0.4), (0.8, 2.2, 0.5)]       # two knolls to cross
FINALE = [(-FAR, -3.0, 0.6), (-1.0, 1.0, 0.5), (3.0, FAR, 0.8)]  # the last battle of a land
GROUNDS = [MOUND, GOBLIN_HILL, KNOLLS, ARMY_HILL, STEP, TWO_HILLS]


def campaign_levels(n, t):
    """The phases of level n in land t. Each level is placed by hand: its own cliffs, rocks,
    overhangs, anchor, hook and flag. The ramp brings in one hazard at a time, alone and easy to
    read, then puts them together; from Level 6 on the rope has two rocks or more to wrap."""
    s = n * 7
    L = {}
    # Meadow: the rope, the rocks, the first battles, one hazard after another.
    L[0] = lambda: [puzzle(t, s, (-4.5, -1.0), [(4.0, F, -1.4)], [(0.0, 0.2), (5.1, -0.7)],
                           chests=[("MEDIUM", route(0.5))])]
    L[1] = lambda: [puzzle(t, s, (-5.0, -0.5), [(4.2, F, -1.0)], [(-2.8, 3.0), (2.6, 3.0), (5.3, -0.3)],
                           via=[(0.3, 1.6)], rocks=[tooth(0.3, 1.6, w=2.2)],
                           chests=[("SMALL", route(0.25)), ("MEDIUM", route(0.75))])]
    L[2] = lambda: [puzzle(t, s, (-4.8, -0.6), [(3.6, F, 2.6)], [(-1.0, 1.6), (2.0, 4.5), (4.7, 3.3)],
                           via=[(3.6, 2.6)], chests=[("BIG", route(0.3))]),
                    Battle([G1])]
    L[3] = lambda: [puzzle(t, s, (-5.2, 0.2), [(3.0, F, -2.6)], [(0.0, -0.6), (4.1, -1.9)],
                           chests=[("MEDIUM", route(0.25))],
                           hazards=[spikes("Timed Spikes", route(0.55, -0.6))],
                           signs=[((-0.5, 3.6), RHYTHM_SIGN)]),
                    Battle([G1, G1, G1], hills=MOUND)]
    L[4] = lambda: [puzzle(t, s, (-5.0, -0.8), [(4.4, F, -0.6)], [(-2.5, 3.8), (2.4, 3.8), (5.5, 0.1)],
                           via=[(0.0, 2.3)], rocks=[knob(0.0, 1.25, r=1.05, sides=6, turn=math.pi / 2)],
                           chests=[("MEDIUM", straight(0.3)), ("SMALL", route(0.7))],
                           hazards=[blades("Blade Trap", straight(0.52, 0.2))]),
                    Battle([G1, G1, G1], hills=GOBLIN_HILL)]
    L[5] = lambda: [puzzle(t, s, (-5.5, -1.0), [(4.0, F, -1.0)], [(-2.5, 3.0), (3.0, 3.0), (5.1, -0.3)],
                           via=[(-1.0, 0.5), (2.0, 0.75)], rocks=[slab(0.5, 0.6, 3.0, 0.6, tilt=6)],
                           chests=[("SMALL", route(0.4))],
                           hazards=[turret("Turret", (2.5, 0.1), 187.9, 0.7)]),
                    straight_line_guard(puzzle(t, s + 1, (-4.6, 0.5), [(3.8, F, -1.8)],
                                               [(-1.6, 2.9), (1.8, 2.9), (4.9, -1.1)],
                                               via=[(0.0, 1.9)], rocks=[knob(0.0, 1.2, r=0.7, sides=5, turn=math.pi / 2),
                                                                        tooth(-1.8, -3.2, w=1.2)],
                                               chests=[("MEDIUM", route(0.3))]),
                                        "Laser", "Laser", at=0.3, to=0.5, lift=0.55),
                    Battle([G1, G1, G1], hills=KNOLLS)]
    L[6] = lambda: [puzzle(t, s, (-5.4, -0.4), [(4.6, F, 0.4)], [(-2.0, 3.9), (2.6, 3.9), (5.6, 1.1)],
                           via=[(1.0, 2.9)], rocks=[tooth(-2.2, -1.9, w=1.6), knob(1.0, 2.1, r=0.8, sides=6)],
                           chests=[("MEDIUM", straight(0.35)), ("SMALL", route(0.5))],
                           hazards=[spinner("Spinner", straight(0.58, -0.1), 300)]),
                    Battle([G1, G1, G1, G1], hills=ARMY_HILL)]
    L[7] = lambda: [straight_line_guard(
                        puzzle(t, s, (-5.0, 1.0), [(4.2, F, -3.2)],
                               [(-1.0, 2.5), (2.4, 2.5), (5.3, -2.5)], via=[(1.2, 1.4)], cp=(5.9, -3.2),
                               rocks=[knob(-2.6, 4.0, r=0.6, sides=5), knob(1.2, 0.7, r=0.7, sides=6),
                                      tooth(0.6, -3.4, w=1.4)],
                               chests=[("SMALL", route(0.2)), ("SMALL", route(0.7))],
                               hazards=[saw_line("Saw", route(0.45), (0, -2.2), (0, 2.4), 1.6)])),
                    Battle([G1, G1, G1, G1], hills=STEP)]
    L[8] = lambda: [straight_line_guard(
                        puzzle(t, s, (-5.2, 0.8), [(3.2, F, -1.2)], [(-2.6, -2.9), (0.6, -2.9), (4.3, -0.5)],
                               via=[(-0.8, -2.0)], roofs=[(2.2, F, 0.9)],
                               rocks=[knob(-0.8, -1.3, r=0.7, sides=6, turn=math.pi / 2), slab(0.2, 3.2, 2.4, 0.6, -12)],
                               chests=[("MEDIUM", route(0.6))],
                               hazards=[spikes("Timed Spikes", route(0.78, -0.6), rest=1.2, stone=False)]),
                        at=0.3, to=0.7, to_lift=1.2),
                    Battle([G1, G1, G1, G1], hills=TWO_HILLS)]
    L[9] = lambda: [straight_line_guard(
                        puzzle(t, s, (-5.6, -1.6), [(4.0, F, 0.0)], [(-3.0, 2.4), (1.0, 4.2), (5.3, 0.7)],
                               via=[(-1.6, 1.4), (2.4, 2.1)],
                               rocks=[knob(-1.6, 0.8, r=0.8, sides=7, squash=0.75),
                                      knob(2.4, 1.55, r=0.7, sides=5, squash=0.8, turn=math.pi / 2)],
                               chests=[("SMALL", route(0.3)), ("MEDIUM", route(0.65))],
                               hazards=[saw_circle("Circle Saw", (0.4, 2.2), 1.2)])),
                    puzzle(t, s + 1, (-4.4, 0.0), [(4.4, F, -2.0)], [(-0.5, -0.6), (5.0, -1.3)],
                           rocks=[fang(-0.4, 1.6, w=1.8), knob(2.4, -3.8, r=1.0)],
                           chests=[("BIG", route(0.5))],
                           hazards=[spikes("Timed Spikes", route(0.3, -0.6), rest=1.0),
                                    turret("Turret", (2.0, -5.4), 100.0, 1.6)]),
                    Battle([G1, G1, G1], hills=FINALE)]
    # Desert: the goblin hatch and the second tier of goblins, hazards together.
    L[10] = lambda: [straight_line_guard(
                         puzzle(t, s, (-4.8, -0.2), [(3.4, F, -0.9)], [(-1.2, 2.9), (2.0, 2.9), (4.5, -0.2)],
                                via=[(0.4, 1.9)], rocks=[tooth(-0.8, -1.8, w=1.8), knob(0.4, 1.2, r=0.7, sides=6),
                                                         fang(2.6, 4.4, w=1.2)],
                                chests=[("MEDIUM", route(0.4))],
                                hazards=[hatch("Goblin Hatch", (4.6, -0.9), 2)])),
                     Battle([G2, G2], hills=MOUND)]
    L[11] = lambda: [puzzle(t, s, (-5.3, 1.4), [(1.5, 3.3, -1.8), (3.3, F, -0.4)],
                            [(-2.0, 3.8), (3.0, 3.8), (4.8, 0.3)], via=[(-0.6, 2.83)],
                            rocks=[knob(-0.6, 2.3, r=0.7, sides=7, squash=0.75), knob(2.4, -3.4, r=0.8)],
                            chests=[("SMALL", route(0.25)), ("SMALL", straight(0.7))],
                            hazards=[laser("Laser", (-3.6, -5.0), -20.0, spin=35.0),
                                     blades("Blade Trap", route(0.75, -1.75)),
                                     laser("High Laser", (1.0, 1.75), 93.8)]),
                     Battle([G2, G1, G1], hills=GOBLIN_HILL)]
    L[12] = lambda: [straight_line_guard(
                         puzzle(t, s, (-5.0, -1.4), [(4.0, F, 1.6)], [(-2.5, 0.5), (-1.0, 3.9), (1.8, 4.1), (5.0, 2.3)],
                                via=[(0.6, 2.9), (4.0, 1.6)],
                                rocks=[knob(0.6, 2.1, r=0.8, sides=8), slab(-2.4, -3.6, 2.0, 0.8, 20)],
                                chests=[("MEDIUM", route(0.35))],
                                hazards=[spikes("Timed Spikes", route(0.8, -0.6), rest=1.3, stone=False),
                                         laser("Laser", (-0.7, -5.6), -30.0, spin=35.0)])),
                     Battle([G2, G2], hills=KNOLLS)]
    L[13] = lambda: [straight_line_guard(
                         puzzle(t, s, (-5.5, 0.4), [(4.6, F, -2.4)], [(-1.2, 2.0), (1.6, 2.0), (5.6, -1.7)],
                                via=[(0.2, 1.2)],
                                rocks=[fang(-1.8, 2.4, w=1.3), knob(0.2, 0.6, r=0.6, sides=5, turn=math.pi / 2),
                                       tooth(1.8, -3.6, w=1.6), knob(3.2, 3.0, r=0.7)],
                                chests=[("SMALL", route(0.3))],
                                hazards=[saw_circle("Circle Saw", route(0.55, 1.6), 1.1, 2.5)])),
                     straight_line_guard(
                         puzzle(t, s + 1, (-4.2, -2.0), [(4.0, F, -0.4)], [(-2.0, 3.0), (2.0, 3.0), (5.2, 0.3)],
                                via=[(0.0, 1.7)],
                                rocks=[knob(0.0, 1.1, r=0.7, sides=6, squash=0.85), knob(-2.4, -4.0, r=0.9)],
                                chests=[("MEDIUM", route(0.3))],
                                hazards=[turret("Turret", (5.0, 4.6), -120.0, 1.6)]),
                         at=0.3, to=0.5),
                     Battle([G2, G1, G1], hills=ARMY_HILL)]
    L[14] = lambda: [straight_line_guard(
                         puzzle(t, s, (-4.9, 0.0), [(2.8, F, 0.6)], [(-2.6, -4.6), (0.9, -4.6), (4.0, 1.3)],
                                via=[(-0.8, -3.9)], roofs=[(1.4, 5.2, 2.5)],
                                rocks=[knob(-0.8, -2.8, r=1.1), tooth(2.0, -5.2, w=1.2)],
                                chests=[("MEDIUM", route(0.35))],
                                hazards=[laser("Laser", (0.4, -5.6), -40.0, spin=40.0),
                                         spinner("Spinner", route(0.62, 1.4), 100)]),
                         at=0.3, to=0.7, to_lift=1.3),
                     Battle([G2, G2, G1], hills=STEP)]
    L[15] = lambda: [straight_line_guard(
                         puzzle(t, s, (-5.2, 1.8), [(4.2, F, 2.0)], [(-2.0, -0.8), (1.4, -0.8), (3.6, 3.0), (5.3, 2.6)],
                                via=[(-0.2, -0.2)],
                                rocks=[knob(-0.2, 0.6, r=0.8, sides=5, turn=math.pi / 2), tooth(2.6, -1.0, w=1.2),
                                       fang(3.4, 3.8, w=1.2)],
                                chests=[("BIG", route(0.3))],
                                hazards=[turret("Turret", (1.0, -5.0), 80.0, 2.0)]),
                         at=0.3, to=0.7, to_lift=1.3),
                     straight_line_guard(
                         puzzle(t, s + 1, (-4.5, -0.6), [(4.2, F, -0.6)], [(-1.0, 2.3), (2.2, 2.3), (5.3, 0.1)],
                                via=[(0.6, 1.5)],
                                rocks=[knob(0.6, 0.9, r=0.6, sides=6), knob(-1.8, -3.4, r=0.8),
                                       knob(2.0, -3.0, r=0.7, sides=5)],
                                chests=[("SMALL", route(0.6))],
                                hazards=[ball_arch("Swinging Ball", (0.0, 4.4), 2.4, -6.8)]),
                         at=0.3, to=0.5),
                     Battle([G2, G2, G2, G1], hills=TWO_HILLS)]
    L[16] = lambda: [straight_line_guard(
                         puzzle(t, s, (-5.4, -1.2), [(4.6, F, -1.2)],
                                [(-2.5, 2.2), (1.6, 2.6), (3.6, 1.2), (5.4, -0.5)], via=[(0.8, 0.6), (2.4, 0.6)],
                                cp=(6.2, -1.2), rocks=[slab(1.6, 0.2, 1.6, 0.8), fang(3.6, 3.4, w=1.2),
                                                       knob(-2.6, -3.4, r=0.8)],
                                chests=[("MEDIUM", route(0.3))],
                                hazards=[laser("Laser", (-1.0, -5.6), -30.0, spin=35.0),
                                         blades("Blade Trap", route(0.8, 2.8))]),
                         at=0.78, lift=0.35),
                     Battle([G2, G2, G1, G1, G1, G1, G1], hills=ARMY_HILL)]
    L[17] = lambda: [straight_line_guard(
                         puzzle(t, s, (-4.6, 0.6), [(3.0, F, -3.2)], [(-1.2, 1.9), (1.0, 1.8), (4.6, -2.5)],
                                via=[(0.0, 1.0)],
                                rocks=[knob(0.0, 0.4, r=0.6, sides=6), knob(0.4, 3.4, r=0.7),
                                       tooth(-1.2, -3.8, w=1.4), fang(2.2, 1.8, w=1.0)],
                                chests=[("SMALL", route(0.3)), ("SMALL", route(0.7))],
                                hazards=[spikes("Timed Spikes", route(0.22, -0.6), rest=1.1, stone=False),
                                         saw_line("Saw", route(0.78), (0, -2.0), (0, 2.2), 2.0)])),
                     Battle([G2, G2, G2, G1], hills=MOUND)]
    L[18] = lambda: [straight_line_guard(
                         puzzle(t, s, (-5.0, -0.6), [(4.2, F, 0.8)], [(-2.6, 2.8), (1.4, 3.6), (5.2, 1.5)],
                                via=[(-0.8, 1.91), (2.6, 2.43)],
                                rocks=[knob(-0.8, 1.35, r=0.7, sides=7, squash=0.8),
                                       knob(2.6, 1.95, r=0.6, sides=6, squash=0.8)],
                                chests=[("MEDIUM", route(0.45))],
                                hazards=[spikes("Spikes", route(0.62, -0.6), rest=1.5, stone=False),
                                         turret("Turret", (-3.8, -5.4), 70.0, 2.0)]),
                         at=0.62),
                     straight_line_guard(
                         puzzle(t, s + 1, (-4.0, 1.0), [(4.2, F, -1.6)], [(-1.0, 3.3), (2.2, 3.3), (5.3, -0.9)],
                                via=[(0.6, 2.5)],
                                rocks=[knob(0.6, 1.7, r=0.8), knob(-1.2, -3.4, r=0.8, sides=5)],
                                chests=[("SMALL", route(0.3))]),
                         "Laser", "Laser", at=0.3, to=0.5, lift=0.9),
                     Battle([G2, G2, G2, G1, G1, G1], hills=GOBLIN_HILL)]
    L[19] = lambda: [straight_line_guard(
                         puzzle(t, s, (-5.4, 2.0), [(3.6, F, 0.4)], [(-2.0, -1.4), (0.8, -1.4), (3.2, 1.2), (4.9, 1.1)],
                                via=[(-0.6, -0.4)],
                                rocks=[fang(0.2, 3.6, w=1.4), knob(-0.6, 0.3, r=0.7, sides=6), tooth(1.2, -2.2, w=1.6),
                                       fang(2.6, 2.6, w=1.0)],
                                chests=[("BIG", route(0.3))],
                                hazards=[spinner("Spinner", route(0.7, -1.4), 90)]),
                         at=0.3, to=0.7, to_lift=1.3),
                     straight_line_guard(
                         puzzle(t, s + 1, (-4.8, -0.4), [(4.0, F, -0.4)], [(-0.8, 2.6), (1.6, 2.6), (5.2, 0.3)],
                                via=[(0.4, 1.8)],
                                rocks=[knob(0.4, 1.2, r=0.6, sides=5, turn=math.pi / 2), knob(-2.2, 3.4, r=0.8),
                                       tooth(1.8, -2.6, w=1.2)],
                                chests=[("MEDIUM", route(0.4))],
                                hazards=[hatch("Goblin Hatch", (6.9, -0.4), 2)]),
                         at=0.3, to=0.5, lift=0.75),
                     Battle([G2, G2, G2, G2], hills=FINALE)]
    # Snow: the third tier of goblins and every hazard in play.
    L[20] = lambda: [straight_line_guard(
                         puzzle(t, s, (-5.0, -0.8), [(4.4, F, -0.8)], [(-2.2, 3.4), (2.4, 3.4), (5.4, -0.1)],
                                via=[(-0.6, 2.0), (1.2, 1.7)],
                                rocks=[knob(-0.6, 1.2, r=0.8, sides=7), knob(1.2, 1.05, r=0.7, sides=5, turn=math.pi / 2)],
                                chests=[("MEDIUM", route(0.5))],
                                hazards=[turret("Turret", (0.3, -5.4), 90.0, 1.2)]),
                         lift=0.9),
                     Battle([G3, G2, G2, G2], hills=KNOLLS)]
    L[21] = lambda: [straight_line_guard(
                         puzzle(t, s, (-4.6, -1.8), [(4.0, F, 0.2)], [(-1.0, -2.9), (1.8, -2.9), (3.6, 1.0), (5.0, 0.9)],
                                via=[(0.4, -2.2)], roofs=[(-2.2, 2.6, 1.6)],
                                rocks=[knob(0.4, -1.6, r=0.6, sides=6), knob(-1.8, -4.2, r=0.7), tooth(3.0, -2.6, w=1.0)],
                                chests=[("SMALL", route(0.25)), ("SMALL", route(0.75))],
                                hazards=[spikes("Timed Spikes", route(0.6, -0.6), rest=1.2, stone=False),
                                         saw_circle("Circle Saw", route(0.85, 1.45), 1.0, 2.0)]),
                         at=0.3, to=0.7, to_lift=1.3),
                     Battle([G3, G2, G2, G2], hills=ARMY_HILL)]
    L[22] = lambda: [straight_line_guard(
                         puzzle(t, s, (-5.2, 1.2), [(3.0, F, -3.0)],
                                [(-1.5, 1.6), (2.6, 1.6), (4.4, -2.2)], via=[(0.5, 0.7), (2.3, 0.7)], cp=(5.0, -3.0),
                                rocks=[slab(1.4, 0.4, 1.8, 0.6), knob(-1.6, 3.8, r=0.7), tooth(-0.8, -2.6, w=1.2)],
                                chests=[("MEDIUM", route(0.3))],
                                hazards=[turret("Turret", (6.2, 4.4), -140.0, 2.2),
                                         spikes("Timed Spikes", route(0.6, -0.6), rest=1.0, stone=False)])),
                     Battle([G3, G2, G2, G2], hills=[(-2.0, 2.0, 0.5)])]
    L[23] = lambda: [straight_line_guard(
                         puzzle(t, s, (-4.8, 1.6), [(4.4, F, 2.4)], [(-1.2, -0.3), (1.4, -0.3), (3.8, 3.0), (5.5, 3.0)],
                                via=[(0.2, 0.7)], rocks=[knob(0.2, 1.3, r=0.6, sides=6), tooth(-2.2, -0.6, w=1.2),
                                                         fang(3.4, 4.0, w=1.0)],
                                chests=[("BIG", route(0.3))],
                                hazards=[blades("Blade Trap", (2.6, 0.7))]),
                         at=0.3, to=0.7, to_lift=1.3),
                     straight_line_guard(
                         puzzle(t, s + 1, (-5.0, -0.8), [(4.6, F, -0.2)], [(-0.6, 2.6), (1.2, 2.6), (5.6, 0.5)],
                                via=[(0.2, 1.7)],
                                rocks=[knob(0.2, 1.1, r=0.6, sides=5, turn=math.pi / 2), knob(-2.4, 3.6, r=0.8),
                                       slab(2.0, -3.4, 2.2, 0.6, -15)],
                                chests=[("SMALL", route(0.3))],
                                hazards=[laser("Laser", (0.4, -5.6), -30.0, spin=45.0, turn="Left"),
                                         turret("Turret", (4.8, 4.8), -100.0, 2.4)]),
                         at=0.3, to=0.5),
                     Battle([G3], hills=STEP)]
    L[24] = lambda: [straight_line_guard(
                         puzzle(t, s, (-5.2, 0.0), [(4.4, F, 0.0)], [(-2.6, 3.4), (2.6, 3.4), (5.4, 0.7)],
                                via=[(-1.2, 1.6), (1.4, 2.0)],
                                rocks=[knob(-1.2, 1.25, r=0.6, sides=6, squash=0.6),
                                       knob(1.4, 1.5, r=0.6, sides=7, squash=0.8), knob(0.1, -3.6, r=0.8)],
                                chests=[("MEDIUM", route(0.5))],
                                hazards=[spinner("Spinner", (0.1, 3.3), 90),
                                         spikes("Spikes", route(0.85, -0.6), rest=1.4, stone=False)]),
                         lift=0.4),
                     Battle([G3, G2, G2, G2, G2], hills=[(-F, -2.0, 0.4), (2.0, F, 0.4)])]
    # Snow, the end of it: the fourth tier is near.
    L[25] = lambda: [puzzle(t, s, (-5.2, 0.6), [(4.0, F, -1.4)], [(-2.4, 3.6), (2.6, 3.6), (5.0, -0.7)],
                            via=[(0.2, 2.3)], rocks=[knob(0.2, 1.5, r=0.8, sides=5, turn=math.pi / 2),
                                                     knob(-2.6, -3.0, r=0.7)],
                            chests=[("SMALL", route(0.3)), ("MEDIUM", straight(0.55))],
                            hazards=[spikes("Timed Spikes", route(0.75, -0.6), rest=1.2, stone=False),
                                     laser("Laser", (-1.6, -5.6), -30.0, spin=30.0),
                                     laser("Boulder Laser", (-0.75, 1.2), 101.3)]),
                     straight_line_guard(
                         puzzle(t, s + 1, (-4.4, -1.6), [(3.6, F, -2.2)],
                                [(-1.0, 1.2), (4.2, 1.6), (4.5, -1.5)], via=[(2.0, 0.4), (3.6, 0.4)], cp=(5.0, -2.2),
                                rocks=[slab(2.8, 0.0, 1.6, 0.8), fang(-0.6, 2.8, w=1.2), tooth(0.4, -3.4, w=1.0)],
                                chests=[("MEDIUM", route(0.4))],
                                hazards=[saw_circle("Circle Saw", route(0.5, 1.7), 1.1, 2.2),
                                         laser("Slab Laser", (0.0, -0.37), -81.2)]),
                         at=0.3, to=0.5, lift=0.45),
                     Battle([G3, G3], hills=TWO_HILLS)]
    L[26] = lambda: [straight_line_guard(
                         puzzle(t, s, (-5.6, -2.0), [(4.6, F, -0.2)], [(-3.0, 2.2), (0.6, 4.2), (5.4, 0.5)],
                                via=[(-1.8, 0.35), (2.6, 1.78)],
                                rocks=[knob(-1.8, -0.1, r=0.6, sides=6, squash=0.75),
                                       knob(2.6, 1.15, r=0.7, sides=7, squash=0.9), knob(0.4, -3.8, r=0.9)],
                                chests=[("BIG", route(0.5))],
                                hazards=[blades("Blade Trap", (0.4, -0.8), 80), turret("Turret", (-3.6, 5.0), -60.0, 1.8)])),
                     Battle([G3, G3, G3, G2], hills=MOUND)]
    L[27] = lambda: [straight_line_guard(
                         puzzle(t, s, (-4.8, 1.2), [(3.8, F, 1.0)], [(-1.6, -1.6), (1.2, -1.6), (3.4, 2.0), (4.9, 1.7)],
                                via=[(-0.2, -0.6)], roofs=[(-2.6, 2.0, 2.4)],
                                rocks=[knob(-0.2, 0.0, r=0.6, sides=6), knob(-2.6, -3.4, r=0.8), tooth(2.8, -1.8, w=1.2)],
                                chests=[("SMALL", route(0.3)), ("SMALL", route(0.7))],
                                hazards=[ball_arch("Swinging Ball", (0.0, 2.2), 2.2, -2.0, 2.6)]),
                         at=0.3, to=0.7, to_lift=0.9),
                     straight_line_guard(
                         puzzle(t, s + 1, (-5.0, -0.2), [(4.4, F, 1.4)], [(-2.2, 3.6), (2.0, 4.2), (5.4, 2.1)],
                                via=[(-0.4, 2.55), (2.6, 3.09)],
                                rocks=[knob(-0.4, 1.95, r=0.7, sides=7, squash=0.85),
                                       knob(2.6, 2.55, r=0.6, sides=6, squash=0.9)],
                                chests=[("MEDIUM", route(0.4))],
                                hazards=[spikes("Spikes", route(0.8, -0.6), rest=1.3, stone=False),
                                         spinner("Spinner", route(0.3, -1.5), 110)]),
                         at=0.3, to=0.5),
                     Battle([G3, G2, G2, G2], hills=GOBLIN_HILL)]
    L[28] = lambda: [puzzle(t, s, (-5.4, 0.2), [(2.2, 3.6, -1.8), (3.6, F, 0.8)],
                            [(-2.0, 4.3), (1.6, 4.3), (5.0, 1.5)], via=[(0.0, 3.3)],
                            rocks=[knob(0.0, 2.6, r=0.7, sides=5, turn=math.pi / 2), fang(3.9, 4.6, w=1.0)],
                            chests=[("MEDIUM", route(0.5))],
                            hazards=[hot_laser("Laser", (0.0, -5.6), 0.0),
                                     saw_line("Saw", straight(0.6), (0, -2.0), (0, 0.9), 2.0)]),
                     Battle([G3, G3, G3, G2], hills=KNOLLS)]
    L[29] = lambda: [puzzle(t, s, (-5.0, -1.0), [(4.2, F, -1.0)], [(-2.6, 2.8), (2.4, 2.8), (5.2, -0.3)],
                            via=[(-1.0, 1.3), (1.2, 1.3)], rocks=[slab(0.1, 0.9, 2.6, 0.7, 0.0), tooth(-2.8, -2.6, w=1.2)],
                            chests=[("SMALL", route(0.3)), ("MEDIUM", straight(0.5))],
                            hazards=[spikes("Timed Spikes", straight(0.35, -0.6), rest=1.0),
                                     blades("Blade Trap", straight(0.7, -0.4), 70),
                                     hot_laser("Laser", (0.1, -5.6), 0.0)]),
                     puzzle(t, s + 1, (-4.4, 1.6), [(4.0, F, -1.8)], [(-1.4, 3.6), (2.2, 3.4), (4.8, -1.1)],
                            via=[(0.6, 2.6)],
                            rocks=[knob(0.6, 1.9, r=0.7), tooth(1.7, -3.4, w=1.4)],
                            chests=[("BIG", route(0.45))],
                            hazards=[turret("Turret", (-1.0, -5.4), 75.0, 1.4),
                                     turret("Turret 2", (3.6, 5.0), -110.0, 2.1),
                                     hot_laser("Laser", (0.6, -5.6), 0.0)]),
                     Battle([G3, G3], hills=FINALE)]
    # Marsh: low ground, hanging moss and the fourth tier of goblins.
    L[30] = lambda: [puzzle(t, s, (-5.2, -0.4), [(4.2, F, -2.6)], [(-1.0, 1.4), (2.4, 1.3), (4.9, -1.9)],
                            via=[(1.2, 0.52)],
                            rocks=[fang(-2.8, 2.6, w=1.2), knob(1.2, 0.0, r=0.6, sides=6), tooth(-1.6, -3.8, w=1.2)],
                            chests=[("MEDIUM", route(0.4))],
                            hazards=[hatch("Goblin Hatch", (5.6, -2.6), 2), hot_laser("Laser", (1.2, -5.6), 0.0)]),
                     Battle([G4, G4, G4, G3], hills=ARMY_HILL)]
    L[31] = lambda: [puzzle(t, s, (-4.6, 0.8), [(4.4, F, 0.2)], [(-2.4, 4.1), (0.8, 4.1), (5.3, 0.9)],
                            via=[(-0.8, 3.19)],
                            rocks=[knob(-0.8, 2.5, r=0.8, sides=6), fang(3.4, 3.8, w=1.0), knob(0.4, -3.2, r=0.8)],
                            chests=[("SMALL", route(0.3)), ("MEDIUM", straight(0.5))],
                            hazards=[spikes("Timed Spikes", (-0.8, 3.19), rest=1.4, stone=False),
                                     spikes("Low Spikes", route(0.85, -0.6), rest=1.4, stone=False),
                                     hot_laser("Laser", (-0.8, -5.6), 0.0)]),
                     Battle([G4, G3, G3], hills=STEP)]
    L[32] = lambda: [puzzle(t, s, (-5.4, -1.8), [(4.2, F, -2.0)],
                            [(-2.4, 1.2), (1.8, 1.4), (4.9, -1.3)], via=[(0.6, 0.41)],
                            cp=(5.8, -2.0), rocks=[knob(0.6, -0.2, r=0.7, sides=6), knob(-2.6, -3.6, r=0.7),
                                                   fang(3.6, 3.0, w=1.2)],
                            chests=[("MEDIUM", route(0.35))],
                            hazards=[spinner("Spinner", route(0.2, 1.9), 100), turret("Turret", (-2.8, -5.4), 75.0, 1.7),
                                     hot_laser("Laser", (0.6, -5.6), 0.0)]),
                     puzzle(t, s + 1, (-4.6, 0.4), [(4.6, F, 0.0)], [(-2.0, 3.3), (2.6, 3.3), (5.4, 0.7)],
                            via=[(0.6, 2.45)],
                            rocks=[knob(0.6, 1.8, r=0.65, sides=5, turn=math.pi / 2), knob(-3.2, 3.6, r=0.7),
                                   slab(2.2, -3.0, 2.0, 0.6, 25)],
                            chests=[("SMALL", route(0.5))],
                            hazards=[saw_line("Saw", route(0.3), (0, -2.0), (0, 2.2), 1.8),
                                     saw_line("Second Saw", route(0.7), (0, 2.2), (0, -2.0), 1.8),
                                     hot_laser("Laser", (0.6, -5.6), 0.0)]),
                     Battle([G4, G4], hills=TWO_HILLS)]
    L[33] = lambda: [puzzle(t, s, (-5.0, 1.4), [(3.6, F, -0.8)], [(-1.0, 3.9), (2.6, 3.9), (4.9, 0.5)],
                            via=[(1.0, 3.1)], rocks=[knob(1.0, 2.4, r=0.7, sides=5, turn=math.pi / 2),
                                                     fang(-2.4, 4.2, w=1.0), tooth(-0.6, -3.0, w=1.4)],
                            chests=[("BIG", route(0.35))],
                            hazards=[blades("Blade Trap", straight(0.55, -0.2), 60),
                                     spikes("Timed Spikes", (1.0, 3.1), rest=1.2, stone=False),
                                     hot_laser("Laser", (1.0, -5.6), 0.0)]),
                     Battle([G4, G3, G3], hills=MOUND)]
    L[34] = lambda: [puzzle(t, s, (-4.8, -1.2), [(4.6, F, 1.8)], [(0.4, 4.0), (3.0, 4.0), (5.5, 2.8)],
                            via=[(1.8, 3.12)],
                            rocks=[knob(1.8, 2.6, r=0.6, sides=6), slab(-3.4, 3.2, 1.8, 0.5, -20)],
                            chests=[("MEDIUM", route(0.4))],
                            hazards=[turret("Turret", (0.0, -5.4), 95.0, 1.3), hot_laser("Laser", (1.8, -5.6), 0.0)]),
                     puzzle(t, s + 1, (-5.2, 2.2), [(3.8, F, -0.2)], [(-1.5, -2.0), (2.6, -2.0), (3.4, 0.6), (5.0, 1.0)],
                            via=[(0.9, -1.0)],
                            rocks=[knob(0.9, 0.0, r=1.0, sides=6, turn=math.pi / 6), fang(2.6, 3.6, w=1.0),
                                   tooth(-0.6, -3.0, w=1.2)],
                            chests=[("SMALL", route(0.3))],
                            hazards=[ball_arch("Swinging Ball", (0.9, 4.4), 2.6, -6.6, 2.6),
                                     hot_laser("Laser", (0.9, 5.6), 180.0)]),
                     Battle([G4, G4, G4, G3], hills=GOBLIN_HILL)]
    L[35] = lambda: [puzzle(t, s, (-5.6, 0.0), [(4.2, F, -1.2)], [(-3.0, 3.4), (0.2, 3.2), (5.0, -0.5)],
                            via=[(-1.4, 2.2)],
                            rocks=[knob(-1.4, 1.6, r=0.6), fang(2.6, 2.4, w=1.0), knob(-3.0, -3.2, r=0.8)],
                            chests=[("MEDIUM", straight(0.4)), ("SMALL", route(0.6))],
                            hazards=[hot_laser("Laser", (0.0, -5.6), 0.0, spin=35.0),
                                     spinner("Spinner", route(0.55, 1.9), 120),
                                     hot_laser_at("Gate Laser", (3.4, -5.6), (-1.4, 1.1))]),
                     Battle([G4, G4, G3, G3], hills=KNOLLS)]
    L[36] = lambda: [puzzle(t, s, (-4.4, -0.6), [(3.4, F, 0.6)], [(-1.4, -3.0), (2.0, -3.2), (2.9, 0.9), (4.3, 1.3)],
                            via=[(0.4, -2.5), (3.4, 0.6)],
                            roofs=[(-2.0, 3.0, 1.6)], rocks=[knob(0.4, -1.6, r=0.9, sides=6, turn=math.pi / 6),
                                                             tooth(2.4, -3.6, w=1.0), knob(-3.0, -3.6, r=0.6)],
                            chests=[("SMALL", route(0.35)), ("SMALL", route(0.75))],
                            hazards=[spikes("Timed Spikes", route(0.22, -0.6), rest=1.0),
                                     hot_laser_at("Laser", (-1.4, 1.45), (0.4, -0.75))]),
                     puzzle(t, s + 1, (-5.0, -0.8), [(4.4, F, -0.8)], [(-2.4, 3.2), (2.4, 3.2), (5.4, -0.1)],
                            via=[(-0.9, 1.6), (0.9, 1.6)], rocks=[slab(0.0, 1.0, 2.0, 1.2, 0.0), knob(-2.6, -3.2, r=0.7)],
                            chests=[("MEDIUM", route(0.5))],
                            hazards=[hot_laser_at("Laser", (-2.6, -5.6), (0.0, 0.45)),
                                     saw_circle("Circle Saw", route(0.8, 1.6), 1.0, 2.0)]),
                     Battle([G4, G4, G3], hills=ARMY_HILL)]
    L[37] = lambda: [puzzle(t, s, (-5.2, 2.4), [(3.0, F, -2.8)],
                            [(-1.6, 3.1), (2.0, 2.7), (4.4, -2.0)], via=[(0.6, 1.92)], cp=(5.0, -2.8),
                            rocks=[knob(0.6, 1.4, r=0.6, sides=6), knob(-3.6, 4.5, r=0.6), tooth(-0.6, -2.4, w=1.0)],
                            chests=[("BIG", route(0.3))],
                            hazards=[turret("Turret", (-2.2, -5.4), 60.0, 2.6),
                                     blades("Blade Trap", route(0.3, 2.7), 70),
                                     hot_laser_at("Laser", (2.6, -5.6), (0.6, 0.8))]),
                     Battle([G4, G4, G3, G3, G3], hills=MOUND)]
    L[38] = lambda: [puzzle(t, s, (-4.6, 0.2), [(4.6, F, 0.2)], [(-2.2, 4.0), (2.6, 4.0), (5.4, 0.9)],
                            via=[(-0.6, 2.7), (1.6, 2.7)],
                            rocks=[knob(-0.6, 2.1, r=0.7, sides=6), knob(1.6, 2.0, r=0.7, sides=5, turn=math.pi / 2)],
                            chests=[("MEDIUM", straight(0.3)), ("SMALL", route(0.45))],
                            hazards=[saw_line("Saw", route(0.5), (0, -2.0), (0, 2.2), 2.2),
                                     spikes("Timed Spikes", straight(0.8, -0.6), rest=1.1),
                                     hot_laser_at("Laser", (3.6, -5.6), (1.6, 1.6))]),
                     puzzle(t, s + 1, (-5.4, -1.4), [(3.8, F, 1.6)], [(-1.6, 3.4), (1.6, 3.6), (4.8, 2.6)],
                            via=[(0.0, 2.62)], rocks=[fang(-3.0, 2.6, w=1.0), knob(0.0, 2.1, r=0.6, sides=6),
                                                      knob(-2.4, -3.0, r=0.9)],
                            chests=[("SMALL", route(0.4))],
                            hazards=[hatch("Goblin Hatch", (5.8, 1.6), 3),
                                     hot_laser_at("Laser", (2.6, -5.6), (0.0, 1.55))]),
                     Battle([G4, G3, G3, G3, G3, G3], hills=STEP)]
    L[39] = lambda: [puzzle(t, s, (-5.0, 0.6), [(4.0, F, -0.6)], [(-2.6, 3.4), (1.2, 3.4), (5.0, 0.1)],
                            via=[(0.0, 2.55)],
                            rocks=[knob(0.0, 1.9, r=0.65, sides=6, turn=math.pi / 6), fang(2.6, 3.0, w=1.0),
                                   slab(0.0, -3.2, 3.0, 0.6, 5)],
                            chests=[("MEDIUM", route(0.5))],
                            hazards=[spinner("Spinner", straight(0.45, 0.3), 130),
                                     hot_laser("Laser", (-1.0, -5.6), -30.0, spin=35.0),
                                     hot_laser_at("Gate Laser", (-3.0, -5.6), (0.0, 1.3))]),
                     puzzle(t, s + 1, (-4.2, -0.4), [(4.8, F, 0.4)], [(-0.8, 3.8), (3.0, 4.0), (5.6, 1.2)],
                            via=[(1.6, 3.2)],
                            rocks=[knob(1.6, 2.6, r=0.6), knob(-2.0, 3.8, r=0.7), knob(-1.6, -3.0, r=0.8, sides=5)],
                            chests=[("BIG", route(0.4))],
                            hazards=[spikes("Timed Spikes", (1.6, 3.2), rest=1.2, stone=False),
                                     turret("Turret", (3.0, 5.0), -95.0, 1.8),
                                     hot_laser_at("Laser", (4.0, -5.6), (1.6, 2.1))]),
                     Battle([G4, G4, G4], hills=FINALE)]
    # Ember: basalt, glowing cracks and every hazard with its twin.
    L[40] = lambda: [puzzle(t, s, (-5.4, -0.2), [(4.4, F, -0.2)], [(-2.4, 3.2), (0.8, 3.2), (5.4, 0.5)],
                            via=[(-0.6, 2.28)],
                            rocks=[knob(-0.6, 1.7, r=0.6), fang(2.4, 2.8, w=1.0), knob(0.8, -3.4, r=0.8)],
                            chests=[("MEDIUM", route(0.45))],
                            hazards=[laser("Laser", (-2.0, -5.6), -20.0, spin=40.0), hot_laser("Laser 2", (2.4, -5.6), 20.0, spin=40.0, turn="Left"),
                                     hot_laser_at("Gate Laser", (-2.8, -5.6), (-0.6, 1.2))]),
                     Battle([G4, G4, G3, G3, G3], hills=TWO_HILLS)]
    L[41] = lambda: [puzzle(t, s, (-4.8, 1.6), [(4.0, F, -1.6)], [(-1.4, 3.4), (1.8, 3.2), (4.9, -0.8)],
                            via=[(0.4, 2.5)],
                            rocks=[knob(0.4, 1.9, r=0.6), knob(-2.4, 4.2, r=0.6), tooth(-1.6, -2.2, w=1.2),
                                   tooth(2.0, -3.2, w=1.2)],
                            chests=[("SMALL", route(0.3)), ("SMALL", route(0.7))],
                            hazards=[turret("Turret", (-2.6, -5.4), 70.0, 1.5),
                                     spikes("Timed Spikes", (0.4, 2.5), rest=1.2, stone=False),
                                     hot_laser_at("Laser", (-1.0, -5.6), (0.4, 1.35))]),
                     puzzle(t, s + 1, (-5.0, -1.2), [(4.2, F, 0.8)], [(-2.6, 3.4), (2.2, 3.4), (5.2, 1.7)],
                            via=[(-0.6, 2.15)], rocks=[knob(-0.6, 1.5, r=0.7, sides=5, turn=math.pi / 2),
                                                       slab(2.6, -2.8, 1.6, 0.6, -30)],
                            chests=[("MEDIUM", route(0.5))],
                            hazards=[blades("Blade Trap", straight(0.55, -1.4), 90),
                                     hot_laser_at("Laser", (-3.2, -5.6), (-0.6, 0.9))]),
                     Battle([G4, G4, G3, G3, G3, G3], hills=MOUND)]
    L[42] = lambda: [puzzle(t, s, (-5.2, 0.8), [(3.2, F, -1.6)],
                            [(-1.0, -3.2), (2.2, -3.4), (2.9, -1.0), (4.6, -0.4)], via=[(0.6, -2.7), (3.2, -1.6)],
                            roofs=[(-2.4, 2.6, 1.6)], rocks=[knob(0.6, -1.9, r=0.8, sides=6, turn=math.pi / 6),
                                                             tooth(0.2, -4.0, w=1.0), knob(4.8, 3.4, r=0.8)],
                            chests=[("BIG", route(0.5))],
                            hazards=[hanging_spikes("Timed Spikes", (1.6, 1.6), rest=1.3),
                                     saw_line("Saw", route(0.75), (0, -1.6), (0, 2.2), 1.9),
                                     hot_laser_at("Laser", (-0.8, 1.5), (0.6, -1.15))]),
                     Battle([G4, G3, G3, G3, G3], hills=GOBLIN_HILL)]
    L[43] = lambda: [puzzle(t, s, (-5.6, -1.6), [(4.2, F, 1.0)], [(-3.0, 2.2), (0.0, 2.4), (5.0, 1.8)],
                            via=[(-1.6, 1.45)],
                            rocks=[knob(-1.6, 0.9, r=0.55), fang(2.8, 3.4, w=1.0), knob(2.4, -3.2, r=0.9)],
                            chests=[("MEDIUM", route(0.3))],
                            hazards=[spinner("Spinner", route(0.5, 1.9), 110),
                                     ball_arch("Swinging Ball", (0.6, 5.2), 2.0, -5.2, 2.4),
                                     hot_laser_at("Laser", (0.8, -5.6), (-1.6, 0.4))]),
                     puzzle(t, s + 1, (-4.4, 0.0), [(4.4, F, -2.4)], [(0.4, 1.4), (3.4, 1.3), (5.0, -1.6)],
                            via=[(2.2, 0.68)],
                            rocks=[fang(-1.0, 1.6, w=1.2), knob(2.2, 0.2, r=0.55, sides=6), knob(2.2, 2.8, r=0.7),
                                   tooth(2.0, -4.2, w=1.0)],
                            chests=[("SMALL", route(0.4))],
                            hazards=[hot_laser("Laser", (0.8, -5.6), -20.0, spin=40.0), hatch("Goblin Hatch", (6.4, -2.4), 2),
                                     hot_laser_at("Gate Laser", (-0.2, -5.6), (2.2, -0.35))]),
                     Battle([G4, G4, G4, G3, G3], hills=KNOLLS)]
    L[44] = lambda: [puzzle(t, s, (-5.0, -0.4), [(4.4, F, -0.4)],
                            [(-2.8, 2.4), (1.0, 3.2), (3.2, 1.6), (5.2, 0.3)], via=[(0.2, 1.5), (1.8, 1.5)],
                            rocks=[slab(1.0, 1.2, 1.6, 0.6), knob(-2.4, -3.4, r=0.8), fang(3.2, 3.6, w=1.0)],
                            chests=[("MEDIUM", route(0.35))],
                            hazards=[turret("Turret", (-1.4, -5.4), 90.0, 1.2), blades("Blade Trap", route(0.8, 2.8), 80),
                                     hot_laser_at("Laser", (3.6, -5.6), (1.4, 0.85))]),
                     Battle([G4, G4, G4, G4], hills=[(-2.0, 2.0, 0.7)])]
    L[45] = lambda: [puzzle(t, s, (-4.6, 1.0), [(4.6, F, 1.0)], [(-2.0, 4.6), (2.6, 4.6), (5.4, 1.7)],
                            via=[(0.2, 3.59)], rocks=[knob(0.2, 2.9, r=0.8, sides=6), tooth(2.8, -1.0, w=1.2),
                                                      tooth(-2.2, -1.6, w=1.2)],
                            chests=[("BIG", route(0.3)), ("SMALL", straight(0.7))],
                            hazards=[spikes("Timed Spikes", straight(0.3, -0.6), rest=1.1),
                                     hot_laser_at("Laser", (2.0, -5.6), (0.2, 2.2))]),
                     puzzle(t, s + 1, (-5.2, 0.2), [(4.0, F, -1.2)], [(-1.0, 2.8), (2.4, 2.6), (4.7, -0.4)],
                            via=[(1.0, 1.85)],
                            rocks=[knob(1.0, 1.2, r=0.65, sides=5, turn=math.pi / 2), knob(-1.6, 3.8, r=0.8),
                                   slab(-1.0, -3.2, 2.0, 0.6, 15)],
                            chests=[("MEDIUM", route(0.4))],
                            hazards=[saw_circle("Circle Saw", route(0.4, 1.7), 1.1, 2.4),
                                     spikes("Spikes", straight(0.75, -0.6), rest=1.5),
                                     hot_laser_at("Laser", (0.2, -5.6), (1.0, 0.6))]),
                     Battle([G4, G4, G4, G3, G3, G3], hills=ARMY_HILL)]
    L[46] = lambda: [puzzle(t, s, (-5.4, 1.8), [(3.6, F, 2.6)], [(-2.0, -0.6), (2.2, -0.8), (3.1, 3.3), (4.7, 3.4)],
                            via=[(0.0, 0.1), (3.6, 2.6)],
                            rocks=[knob(0.0, 1.0, r=0.9, sides=6, turn=math.pi / 6), knob(2.2, -3.0, r=0.7)],
                            chests=[("MEDIUM", route(0.4))],
                            hazards=[turret("Turret", (0.8, -5.4), 90.0, 1.6),
                                     spinner("Spinner", route(0.5, -1.0), 90),
                                     hot_laser_at("Laser", (-1.6, 5.6), (0.0, 1.95))]),
                     Battle([G4, G4, G4, G4, G3], hills=STEP)]
    L[47] = lambda: [puzzle(t, s, (-4.8, -1.6), [(4.2, F, -1.0)], [(-2.2, 2.6), (2.2, 2.6), (5.2, -0.3)],
                            via=[(-0.8, 1.3), (0.8, 1.3)], rocks=[slab(0.0, 0.7, 2.2, 1.2, 8.0), knob(-2.8, -3.6, r=0.6)],
                            chests=[("SMALL", route(0.3))],
                            hazards=[hot_laser_at("Laser", (2.6, -5.6), (0.0, 0.2)), blades("Blade Trap", (3.4, -1.8), 70)]),
                     puzzle(t, s + 1, (-5.0, 0.6), [(1.6, 3.2, -1.6), (3.2, F, 0.2)],
                            [(-2.0, 3.6), (1.6, 3.5), (4.6, 0.9)], via=[(0.0, 2.62)],
                            rocks=[knob(0.0, 2.1, r=0.6, sides=6), knob(2.4, -3.2, r=0.6)],
                            chests=[("MEDIUM", route(0.5))],
                            hazards=[spikes("Timed Spikes", (0.0, 2.62), rest=1.2, stone=False),
                                     turret("Turret", (5.6, 5.0), -120.0, 2.0),
                                     hot_laser_at("Laser", (-2.0, -5.6), (0.0, 1.55))]),
                     Battle([G4, G4, G4, G4, G4], hills=TWO_HILLS)]
    L[48] = lambda: [puzzle(t, s, (-5.2, -0.2), [(4.6, F, -1.8)], [(-1.6, -3.8), (1.8, -4.0), (4.1, -1.2), (5.3, -1.0)],
                            via=[(0.2, -3.3)],
                            rocks=[fang(-2.2, 1.4, w=1.0), fang(1.6, 1.0, w=1.2),
                                   knob(0.2, -2.4, r=0.9, sides=6, turn=math.pi / 6)],
                            chests=[("BIG", route(0.35))],
                            hazards=[ball_arch("Swinging Ball", (-0.2, 3.6), 2.2, -6.0, 2.8),
                                     saw_line("Saw", route(0.8), (0, -2.0), (0, 2.0), 2.2),
                                     hot_laser_at("Laser", (1.6, 0.85), (0.2, -1.45))]),
                     puzzle(t, s + 1, (-4.6, 1.2), [(4.2, F, 0.4)], [(-2.4, 3.8), (0.6, 3.8), (5.2, 1.1)],
                            via=[(-0.6, 2.93)],
                            rocks=[knob(-0.6, 2.5, r=0.5, sides=6), fang(1.6, 3.9, w=1.0)],
                            chests=[("MEDIUM", straight(0.5)), ("SMALL", route(0.5))],
                            hazards=[hot_laser("Laser", (0.4, -5.6), -25.0, spin=30.0), spikes("Timed Spikes", straight(0.75, -0.6), rest=1.0),
                                     hot_laser_at("Gate Laser", (1.6, -5.6), (-0.6, 2.0))]),
                     Battle([G4, G4, G4, G4, G4, G3], hills=MOUND)]
    L[49] = lambda: [puzzle(t, s, (-5.0, 0.0), [(4.2, F, 0.0)], [(-2.6, 3.8), (2.6, 3.8), (5.2, 0.7)],
                            via=[(-1.0, 2.4), (1.2, 2.4)],
                            rocks=[knob(-1.0, 1.7, r=0.7, sides=6), knob(1.2, 1.7, r=0.7, sides=6),
                                   tooth(0.1, -3.0, w=1.0)],
                            chests=[("MEDIUM", route(0.4))],
                            hazards=[spinner("Spinner", straight(0.35, 0.2), 120),
                                     spikes("Timed Spikes", straight(0.7, -0.6), rest=1.2),
                                     hot_laser_at("Laser", (-1.6, -5.6), (1.2, 1.0))]),
                     puzzle(t, s + 1, (-4.4, -1.0), [(4.6, F, 1.2)], [(-2.0, 3.0), (2.0, 3.2), (5.5, 2.1)],
                            via=[(0.0, 2.22)],
                            rocks=[knob(0.0, 1.7, r=0.6, sides=6), knob(3.0, -2.6, r=0.7)],
                            chests=[("BIG", route(0.5))],
                            hazards=[turret("Turret", (-2.6, -5.4), 80.0, 1.4), blades("Blade Trap", route(0.6, -1.8), 80),
                                     hot_laser_at("Laser", (2.4, -5.6), (0.0, 1.1))]),
                     Battle([G4, G4, G4, G4, G4, G4], hills=FINALE)]
    return L[n]()


LEVELS = list(range(LEVEL_COUNT))


def level_phases(n, theme):
    return campaign_levels(n, theme)



# ---- the army a player has by each level -------------------------------------------------------

# What a player buys in the army popup before playing a level, with only the gold the levels
# before paid (chests carried over and the victory reward, no video doubling):
#   train S / train A   one more Swordman / Archer (100 gold, within the army size limit)
#   enhance S / A       the next enhancement of the kind (10 x its level)
#   upgrade S / A       the next level of the kind (100 x the new level; needs all 3 enhancements)
#   slot                one more army slot (200)
# Soldiers fight with the plain stats of their level (enhancements only open the next level), so
# every stop at the shop holds a soldier more or a level more: the battles of the levels from
# there on are made for that army (the "stages" of a plan, below).
#
# Two plans win the campaign. PLAN, swordsmen first: a wall of swordsmen early, their levels
# first, archers late. ARCHER_PLAN: archers first and more army slots: a line of archers behind
# one swordsman, the archers' levels first, a larger army than PLAN's by the end.
PLAN = {
    3: ["train S"],
    6: ["train S"],
    10: ["enhance S", "enhance S", "enhance S", "upgrade S"],
    14: ["train A"],
    20: ["enhance A", "enhance A", "enhance A", "upgrade A"],
    24: ["enhance S", "enhance S", "enhance S", "upgrade S"],
    30: ["slot", "train S"],
    35: ["enhance A", "enhance A", "enhance A", "upgrade A"],
    41: ["slot", "train A"],
    47: ["enhance S", "enhance S", "enhance S", "upgrade S"],
}
ARCHER_PLAN = {
    3: ["train A"],
    6: ["train A"],
    10: ["train A"],
    14: ["enhance A", "enhance A", "enhance A", "upgrade A"],
    20: ["slot", "train A"],
    24: ["slot", "train S"],
    30: ["enhance A", "enhance A", "enhance A", "upgrade A"],
    35: ["enhance S", "enhance S", "enhance S", "upgrade S"],
    41: ["slot", "train A"],
    47: ["enhance A", "enhance A", "enhance A", "upgrade A"],
}
# name, plan, its campaign replay, where --tune keeps the facts measured with its army.
PLANS = [("swordsmen", PLAN, "campaign.json", None),
         ("archers", ARCHER_PLAN, "campaign-archers.json", os.path.join(ROOT, "tools", "level_timings_archers.json"))]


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

    def buy_free(self, what):
        """The purchase without its price: where the enhancement count stands matters."""
        gold, self.gold = self.gold, 10 ** 9
        self.buy(what, "")
        self.gold = gold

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


def level_income(n):
    """The gold a player who plays level n as recorded takes home: the chests on the designed
    line (the level's chest gold is shared among all its chests) and the victory reward."""
    phases = level_phases(n, theme_of(n))
    taken = [t for ph in phases if ph.kind == "PUZZLE" for t in ph.taken]
    gold = chest_gold(n, chest_sizes(phases))
    return sum(g for g, t in zip(gold, taken) if t) + reward_gold(n + 1, False)


def armies(plan=None):
    """The army and gold before each level, after that level's purchases."""
    plan = PLAN if plan is None else plan
    army, out = Army(), {}
    for n in range(LEVEL_COUNT):
        for what in plan.get(n, []):
            army.buy(what, "before Level %d" % n)
        out[n] = (dict(army.count), dict(army.level), dict(army.enhance), army.limit, army.gold)
        army.gold += level_income(n)
    return out


def stage_of(plan, n):
    """The level where the stage of level n began: the plan's last stop at the shop by then
    (None before the first)."""
    return max((k for k in plan if k <= n and plan[k]), default=None)


def army_without_stage(plan, n):
    """The army of the plan at level n without the purchases of its stage: what the player would
    have brought had they skipped the last stop at the shop. Gold is not counted (0)."""
    army, skip = Army(), stage_of(plan, n)
    for k in sorted(plan):
        if k <= n and k != skip:
            for what in plan[k]:
                army.buy_free(what)
    return (dict(army.count), dict(army.level), dict(army.enhance), army.limit, 0)


def save_files(level, army=None):
    count, lvl, enh, limit, gold = ARMY[level] if army is None else army
    return {
        "player.dat": {"level": level, "gold": gold, "armyLimit": limit, "music": True, "sound": True,
                       "watchedTutorial": [0, 1, 2, 3, 4, 5, 6]},
        "armyUpgradedSwordman.dat": {"type": 1, "upgradeLevel": lvl["S"], "enhanceUpgradeLevel": enh["S"]},
        "armyUpgradedArcher.dat": {"type": 2, "upgradeLevel": lvl["A"], "enhanceUpgradeLevel": enh["A"]},
        "armyTrainedSwordman.dat": {"amount": count["S"]},
        "armyTrainedArcher.dat": {"amount": count["A"]},
    }


def write_save(folder, level, army=None, pretty=False):
    """Writes the save files of level `level` (from PLAN's army, or `army`) into `folder`, made if
    missing: the data folder of a headless run, or (pretty) the tracked save beside a replay."""
    os.makedirs(folder, exist_ok=True)
    for name, rec in save_files(level, army).items():
        with open(os.path.join(folder, name), "w", encoding="utf-8") as f:
            json.dump(rec, f, indent=1 if pretty else None)
            if pretty:
                f.write("\n")


def army_size(level, army=None):
    return sum((ARMY[level] if army is None else army)[0].values())


ARMY = {}


# ---- building a level --------------------------------------------------------------------------

def build_level(n, phases=None):
    theme = theme_of(n)
    phases = level_phases(n, theme) if phases is None else phases
    roots = []
    for i, ph in enumerate(phases):
        name = "Phase %d" % (i + 1)
        x = i * PHASE_SPACING
        if ph.kind == "PUZZLE":
            children = ph.entities()
        else:
            children = battle_entities(theme, name, ph, n * 7 + i)
        roots.append(entity(name, (x, 0), components=[{"type": "PhaseManager", "phaseType": ph.kind}],
                            children=children))
    camera = entity("Main Camera", tag="MainCamera", components=[
        {"type": "Camera", "orthographicSize": 6, "backgroundColor": THEMES[theme]["skyBottom"]},
    ], children=[entity("SceneBounds", components=[{"type": "CameraSceneCollider"}])]) | {"position": [0, 0, -10]}
    scene = {"entities": [camera, background(theme, 0.0, (len(phases) - 1) * PHASE_SPACING, n)] + roots}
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
    holds = fit_holds(ph.holds, soldiers) or [(0.2, 0.5 * soldiers + 0.5)]
    for offset, seconds in holds:
        t += offset
        events.append({"t": t, "pointer": "down"} | hold)
        t += seconds
        events.append({"t": t, "pointer": "up"})
    return events


def fit_holds(holds, soldiers):
    """A recorded sending for another army: a rhythm of one press per soldier and one to spare
    (as --tune records them), cut or carried on at its last step for `soldiers`."""
    if not holds:
        return holds
    holds = list(holds)
    want = soldiers + 1
    return holds[:want] if len(holds) >= want else holds + [holds[-1]] * (want - len(holds))


def level_print(n, timings):
    """What a level's timings were measured on: its scene and its recorded sendings for PLAN, so
    that a level changed since tells (the second plan's facts name it)."""
    import hashlib
    scene, phases = build_level(n)
    return hashlib.sha1(json.dumps([scene, timings.get(n, {}).get("rhythms")],
                                   sort_keys=True).encode()).hexdigest()[:12]


def plan_timings(timings, file):
    """The timings of a plan measured with its own army (--tune keeps them in `file`); a level
    changed since they were measured is named, its old figures kept (its campaign replay will
    show it)."""
    own = load_timings(file)
    for n in sorted(own):
        if n in timings and own[n].get("level") not in (None, level_print(n, timings)):
            print("make_levels: Level %d changed since %s was measured: run --tune %d" % (
                n, os.path.relpath(file, ROOT), n), file=sys.stderr)
    return own


def load_timings(file=TIMINGS):
    """The measured facts of each level: "begins", the script frames at which its phases began
    and (last) at which it ended, and "rhythms", the sending of each puzzle phase that crosses
    its hazards without loss (found by --tune), by phase index."""
    if os.path.exists(file):
        with open(file, encoding="utf-8") as f:
            doc = json.load(f)
        return {int(k): v if isinstance(v, dict) else {"begins": v} for k, v in doc.items()}
    return {}


def begins_of(timings, n):
    return timings.get(n, {}).get("begins", [1])


def apply_rhythms(n, phases, timings):
    """Gives each puzzle phase its recorded sending; a phase without one gets the long hold (also
    when an earlier recording of it had a rhythm)."""
    rhythms = timings.get(n, {}).get("rhythms", {})
    for i, ph in enumerate(phases):
        if ph.kind == "PUZZLE":
            ph.holds = [tuple(h) for h in rhythms[str(i)]] if str(i) in rhythms else None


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


def replay_doc(n, phases, known, upto=None, army=None):
    """The replay of level n; `known` holds the measured script frames of the phases' begins and,
    once the whole level was played, of its end; `army`: played with another army than PLAN's."""
    soldiers = army_size(n, army)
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


# ---- the campaign replay ----------------------------------------------------------------------

# Where the campaign presses, by the UI's scene paths.
MENU_CARDS = ["MainMenuUI/Tutorial_mainmenu_1/tutorial_image/submitButton",
              "MainMenuUI/Tutorial_mainmenu_2/tutorial_image/submitButton"]
LEVEL_CARDS = ["UI/IngameMenu/LevelControls/Tutorial_ingame_1/tutorial_image/submitButton",
               "UI/IngameMenu/LevelControls/Tutorial_ingame_2/tutorial_image/submitButton"]
SHOP_CARDS = ["UI/ArmyShopTutorials/Cards/Tutorial_armyshop_%d/tutorial_image/submitButton" % i for i in (1, 2, 3)]
SHOP = {"S": "UI/ArmyPopup/SwordmanArmyShop/", "A": "UI/ArmyPopup/ArcherArmyShop/"}
ENHANCEMENTS = ["Attack", "Defence", "Health"]
OFFER_AFTER = 4.0  # from the victory to pressing "No thanks" on the video offer, once it is up
MENU_AFTER = 2.0   # from there to the victory menu's buttons
REVIEW_LEVEL, REVIEW_DELAY = 8, 900.0


def purchase_clicks(what, army):
    action, _, kind = what.partition(" ")
    if action == "train":
        return [SHOP[kind] + "CurrentLevelCard/Button"]
    if action == "enhance":
        return [SHOP[kind] + "Enhancements/%s/UpgradeButton" % ENHANCEMENTS[army.enhance[kind]]]
    if action == "upgrade":
        return [SHOP[kind] + "NextLevelCard/Button"]
    return ["UI/ArmyPopup/LimitInfo/AddSlotButton"]


# The game's frame clock: a fixed frame of 1/60 s as a float, summed in double, so frame k of a
# run is at exactly k * FRAME_CLOCK seconds of script time.
FRAME_CLOCK = f32(1.0 / FPS)


def on_frame(t):
    """The first frame time at or after `t`: a level's press placed there loads the level on
    the same frame offset as --level does, so each of its moves lands on the frame it lands on in
    the level's own replay (a press between frames shifts every move by a part of a frame, and
    those close to a frame's edge by a whole one)."""
    return math.ceil(t / FRAME_CLOCK - 1e-9) * FRAME_CLOCK


def campaign_doc(timings, plan=None):
    """A new player from the main menu through all fifty levels buying as `plan` says (PLAN when
    None): each level's recorded moves for that army, shifted to the moment it loads (`timings`:
    the phases' begins measured with that army); after each victory the video offer is passed by;
    before a level with purchases the player goes home, buys them in the army popup and presses
    PLAY, else presses Next."""
    plan = PLAN if plan is None else plan
    by_level = armies(plan)
    t = on_frame(1.5)
    events = [{"t": 0.5, "click": MENU_CARDS[0]}, {"t": 1.0, "click": MENU_CARDS[1]},
              {"t": t, "click": "MainMenuUI/PlayButton"}]
    army = Army()
    shop_cards_seen = False
    asked_review = None
    for n in range(LEVEL_COUNT):
        # t: the press that loads level n (the level is built on the next frame, as with --level).
        start = t
        _, phases = build_level(n)
        apply_rhythms(n, phases, timings)
        known = begins_of(timings, n)
        if len(known) <= len(phases):
            raise mt.CheckError("Level %d has no recorded end%s: run --tune %d" % (
                n, "" if plan is PLAN else " with the second plan's army", n))
        if n == 0:
            events += [{"t": start + 0.25, "click": LEVEL_CARDS[0]}, {"t": start + 0.47, "click": LEVEL_CARDS[1]}]
        for e in replay_doc(n, phases, known, army=by_level[n])["events"]:
            events.append(dict(e, t=e["t"] + start))
        end = start + known[-1] / FPS
        t = end + OFFER_AFTER
        events.append({"t": t, "click": "UI/AdsPopup/Buttons/SkipButton"})
        t += MENU_AFTER
        if n == LEVEL_COUNT - 1:
            t += 2.0
            break
        if not plan.get(n + 1):
            t = on_frame(t)
            events.append({"t": t, "click": "UI/EngameMenu/buttons/Next"})
            continue
        events.append({"t": t, "click": "UI/EngameMenu/buttons/Home"})
        t += 1.0
        # Back in the main menu after a level, with the saved level above 8, the game asks for a
        # review, and then not again for 900 seconds of play.
        if n + 1 > REVIEW_LEVEL and (asked_review is None or t - asked_review > REVIEW_DELAY):
            events.append({"t": t, "click": "UI/RatePopup/RatePopup/Buttons/CloseButton"})
            asked_review = t
            t += 0.5
        events.append({"t": t, "click": "MainMenuUI/ArmyButton"})
        t += 0.5
        if not shop_cards_seen:
            for card in SHOP_CARDS:
                events.append({"t": t, "click": card})
                t += 0.4
            shop_cards_seen = True
        for what in plan[n + 1]:
            for click in purchase_clicks(what, army):
                events.append({"t": t, "click": click})
                t += 0.5
            army.buy_free(what)
        events.append({"t": t, "click": "UI/ArmyPopup/Header/CloseButton"})
        t = on_frame(t + 0.8)
        events.append({"t": t, "click": "MainMenuUI/PlayButton"})
    # Times at full precision: a level's moves keep their offsets from its press on the frame
    # clock (see on_frame); rounding the sums would move some of them by a frame again.
    # What the player's files say at the end, for the test that plays it, and the frame each
    # level ends on as measured from its own save: played after the others it ends on that frame.
    frames = [begins_of(timings, n)[-1] - 1 for n in range(LEVEL_COUNT)]
    return {"seconds": math.ceil(t + 1), "levels": LEVEL_COUNT, "levelFrames": frames,
            "army": {"armyLimit": army.limit, "Swordman": [army.count["S"], army.level["S"], army.enhance["S"]],
                     "Archer": [army.count["A"], army.level["A"], army.enhance["A"]]},
            "events": events}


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

def play(n, doc, seconds, army=None):
    """Plays level n headless with the replay `doc` (from PLAN's save, or with `army`); returns
    (phase begin frames, outcome line, warnings, per phase index (soldiers lost, hazard touches)).
    The game's probe mode watches the run (it plays nothing itself: its plan is empty) and says
    per phase who was lost and which hazards touched someone."""
    with tempfile.TemporaryDirectory() as tmp:
        data = os.path.join(tmp, "data")
        write_save(data, n, army)
        script = os.path.join(tmp, "replay.json")
        write_replay(script, doc)
        # The level probe's in-game watcher, with no moves of its own, says per phase which
        # hazards touched a soldier and how many soldiers it lost.
        plan = os.path.join(tmp, "plan.json")
        with open(plan, "w", encoding="utf-8") as f:
            json.dump({"seconds": seconds}, f)
        out = subprocess.run([BINARY, "--headless", "--data-dir", data, "--level", str(n), "--input", script,
                              "--probe", plan, "--seconds", str(seconds + 5)],
                             capture_output=True, text=True, timeout=600)
        text = out.stdout + out.stderr
    begins = [int(m) for m in re.findall(r'phase "Phase \d+" started after (\d+) frames', text)]
    outcome = re.search(r'level "Level \d+" ended: .*', text)
    problems = [line for line in text.splitlines() if line.startswith(("[warning]", "[error]"))]
    # A build with the hurt log (a developer's probe line) tells who was hurt where; without it
    # the rhythm search only sees whether the phase was crossed.
    hurts = [(int(f), int(hp)) for f, hp in re.findall(r"PROBE hurt frame (\d+) hp (-?\d+)", text)]
    for line in text.splitlines():
        if line.startswith("probe "):
            # By phase index: (soldiers lost, hazard touches).
            phases = json.loads(line[len("probe "):]).get("phases", [])
            hurts = {i: (ph["lost"], sum(ph["hazards"].values())) for i, ph in enumerate(phases)}
    return begins, outcome.group(0) if outcome else None, problems, hurts


def taps(delay, period, count):
    """Sending one soldier at a time: a short press every `period` seconds."""
    return [(delay, 0.05)] + [(period - 0.05, 0.05)] * count


RHYTHM_DELAYS = (0.0, 0.35, 0.7, 1.05, 1.4)
PATIENCE = 40  # another plan's sendings tried for one with nobody touched, then nobody lost will do
RHYTHM_PERIODS = (0.6, 0.8, 1.0, 1.2, 1.45, 1.7, 2.0, 2.3, 2.6, 3.0)


def play_phases(n, phases, choose, army=None, keep_first=False):
    """Plays level n phase by phase. `choose(i, ph)` gives the candidate sendings of puzzle phase
    i (lists of holds, None for one long hold) in order of preference; the first that crosses
    without anyone hurt is kept, else the crossing with the fewest hurts. Returns the begins, the
    kept rhythms, the outcome line, the hurts per phase and the warnings. With `keep_first`, a
    first candidate that crosses with nobody lost is kept (the sending recorded before: it was
    the best found then)."""
    known, rhythms, hurt_by_phase = [1], {}, {}
    outcome, problems = None, []
    for i, ph in enumerate(phases):
        last = i == len(phases) - 1
        best = None
        for k, cand in enumerate(choose(i, ph) if ph.kind == "PUZZLE" else [None]):
            if ph.kind == "PUZZLE":
                ph.holds = cand
            doc = replay_doc(n, phases, known, upto=i + 1, army=army)
            begins, outcome, problems, hurts = play(n, doc, doc["seconds"], army)
            crossed = (outcome is not None and "victory" in outcome) if last else len(begins) > i + 1
            end = (int(re.search(r"after (\d+) frames", outcome).group(1)) + 1 if outcome else 10 ** 9) \
                if last else (begins[i + 1] + 1 if crossed else 10 ** 9)
            if isinstance(hurts, dict):
                lost, touches = hurts.get(i, (0, 0))
                mine = [(0, 0)] * lost + [(0, 1)] * max(0, touches - lost)
                score = (0 if crossed else 1, lost, touches)
            else:
                mine = [h for h in hurts if known[i] <= h[0] + 2 < end + 2]
                score = (0 if crossed else 1, 0, len(mine))
            if best is None or score < best[0]:
                best = (score, cand, begins, outcome, mine, problems)
            if crossed and (not mine or (keep_first and k == 0 and score[1] == 0)):
                break
            # Another plan's army: past PATIENCE tries, a crossing with nobody lost will do.
            if army is not None and k + 1 >= PATIENCE and best[0][0] == 0 and best[0][1] == 0:
                break
        score, cand, begins, outcome, mine, problems = best
        if ph.kind == "PUZZLE":
            ph.holds = cand
            if cand is not None:
                rhythms[str(i)] = [list(h) for h in cand]
        hurt_by_phase[i] = mine
        if score[0]:
            break
        if last:
            known = known + [int(re.search(r"after (\d+) frames", outcome).group(1)) + 1]
        else:
            known = [b + 1 for b in begins[:i + 2]]
    return known, rhythms, outcome, hurt_by_phase, problems


def tune_level(n, army=None, timings=None, keep_first=True):
    """Finds the sendings of level n and measures when its phases begin, with PLAN's army or
    `army`; with `timings`, each puzzle phase tries the sending recorded there first."""
    _, phases = build_level(n)
    soldiers = army_size(n, army)
    recorded = {}
    if timings is not None:
        apply_rhythms(n, phases, timings)
        recorded = {i: ph.holds for i, ph in enumerate(phases) if ph.kind == "PUZZLE"}

    def choose(i, ph):
        cands = [recorded[i]] if i in recorded else []
        cands.append(None)
        for p in ph.periods:
            for k in range(10):
                cands.append(taps(round(k * p / 10, 3), p, soldiers))
        for p in RHYTHM_PERIODS:
            for d in RHYTHM_DELAYS:
                cands.append(taps(d, p, soldiers))
        return cands

    known, rhythms, outcome, hurts, problems = play_phases(n, phases, choose, army,
                                                           keep_first=keep_first and bool(recorded))
    facts = {"begins": known, "rhythms": rhythms} if rhythms else {"begins": known}
    return n, facts, outcome, hurts, problems


def tune(levels, timings, plan=None, file=TIMINGS):
    """--tune: PLAN's army (the level replays), or another plan's, whose facts go to `file`."""
    from concurrent.futures import ThreadPoolExecutor
    if plan is not None:
        by_level = armies(plan)
        main_timings, timings = timings, load_timings(file)
        # The plan's own sendings first (kept when they still cross with nobody lost), else PLAN's
        # (a first try only: the search goes on until nobody is touched).
        recorded = {n: timings.get(n, main_timings.get(n, {})) for n in set(timings) | set(main_timings)}

        def job(n):
            return tune_level(n, by_level[n], recorded, keep_first=n in timings)
    else:
        # The sendings recorded so far are tried first: a level whose puzzles did not change keeps
        # them.
        recorded = {n: dict(t) for n, t in timings.items()}

        def job(n):
            return tune_level(n, None, recorded)
    with ThreadPoolExecutor(max_workers=4) as pool:
        for n, facts, outcome, hurts, problems in pool.map(job, levels):
            if plan is not None:
                facts["level"] = level_print(n, main_timings)
            timings[n] = facts
            lost = {i: "%d/%d dead" % (len(h), sum(1 for _, hp in h if hp <= 0)) for i, h in hurts.items() if h}
            print("Level %d: %s%s%s" % (n, outcome, "  hurt in phases %s" % lost if lost else "",
                                        "  rhythms %s" % sorted(facts.get("rhythms", {})) if facts.get("rhythms") else ""))
            for p in problems[:5]:
                print("   " + p)
    with open(file, "w", encoding="utf-8") as f:
        json.dump({str(k): v for k, v in sorted(timings.items())}, f, indent=1)
        f.write("\n")
    return timings


def naive_level(n):
    """Naive play: every drag straight from the hook to its last point, one long hold."""
    _, phases = build_level(n)
    for ph in phases:
        if ph.kind == "PUZZLE":
            ph.drag = [ph.drag[-1]]
    known, _, outcome, hurts, _ = play_phases(n, phases, lambda i, ph: [None])
    return n, phases, outcome, hurts


def probe(levels):
    """Prints naive play's figures: per level the outcome, per hazard phase the soldiers hurt and
    killed."""
    from concurrent.futures import ThreadPoolExecutor
    rows = []
    with ThreadPoolExecutor(max_workers=4) as pool:
        for n, phases, outcome, hurts in pool.map(naive_level, levels):
            cells = []
            for i, ph in enumerate(phases):
                if ph.kind != "PUZZLE":
                    continue
                h = hurts.get(i)
                if h is None:
                    cells.append("P%d: not reached" % (i + 1))
                else:
                    cells.append("P%d%s: %d hurt, %d dead" % (i + 1, "*" if ph.hazards else "", len(h),
                                                             sum(1 for _, hp in h if hp <= 0)))
            won = bool(outcome and "victory" in outcome)
            rows.append((n, won, cells))
            print("Level %d naive: %s | %s" % (n, "won" if won else "lost", "; ".join(cells)))
    return rows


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
    if "--probe" in argv:
        rest = argv[argv.index("--probe") + 1:]
        write_all(built, timings, campaign=False)
        probe([int(a) for a in rest if a.isdigit()] or levels)
        return 0
    if "--tune" in argv:
        rest = argv[argv.index("--tune") + 1:]
        todo = [int(a) for a in rest if a.isdigit()] or levels
        # The scenes must be on disk for the game to play them.
        write_all(built, timings, campaign=False)
        tune(todo, timings)
        for name, plan, _, file in PLANS:
            if file is not None:
                print("make_levels: the %s plan's army" % name)
                tune(todo, timings, plan, file)
    write_all(built, timings)
    print("make_levels: wrote %d levels with their replays and saves" % len(levels))
    return 0


def write_all(built, timings, campaign=True):
    os.makedirs(REPLAYS, exist_ok=True)
    for n, (scene, phases) in built.items():
        mt.write_json(os.path.join(SCENES, "Level %d.json" % n), scene)
        apply_rhythms(n, phases, timings)
        write_replay(os.path.join(REPLAYS, "level-%d.json" % n), replay_doc(n, phases, begins_of(timings, n)))
        save = os.path.join(REPLAYS, "level-%d.save" % n)
        shutil.rmtree(save, ignore_errors=True)
        write_save(save, n, pretty=True)
    scenes = ["scenes/MainMenu.json"] + ["scenes/Level %d.json" % n for n in sorted(built)] + ["scenes/Sandbox.json"]
    mt.write_json(os.path.join(SCENES, "build.json"), {"scenes": scenes})
    # Levels the table no longer has leave with their replays.
    for n in range(LEVEL_COUNT, 1000):
        gone = [os.path.join(SCENES, "Level %d.json" % n), os.path.join(REPLAYS, "level-%d.json" % n)]
        if not any(os.path.exists(g) for g in gone):
            break
        for g in gone:
            if os.path.exists(g):
                os.remove(g)
        shutil.rmtree(os.path.join(REPLAYS, "level-%d.save" % n), ignore_errors=True)
    if not campaign:
        return
    for name, plan, file, facts in PLANS:
        doc = campaign_doc(timings if facts is None else plan_timings(timings, facts), plan)
        with open(os.path.join(REPLAYS, file), "w", encoding="utf-8") as f:
            f.write('{"plan": "%s", "seconds": %d, "levels": %d, "army": %s, "levelFrames": %s, "events": [\n ' % (
                name, doc["seconds"], doc["levels"], json.dumps(doc["army"]), json.dumps(doc["levelFrames"])) +
                    ",\n ".join(json.dumps(e, separators=(", ", ": ")) for e in doc["events"]) + "\n]}\n")


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
