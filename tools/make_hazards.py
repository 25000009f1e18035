#!/usr/bin/env python3
"""Writes the hazard templates under assets/resources/Prefabs/Hazards/ and the hazard showcase
scene under tests/fixtures/hazards/.

    python3 tools/make_hazards.py            # writes the JSON files
    python3 tools/make_hazards.py --check    # only builds and checks them, writes nothing

The look follows one rule: a hazard reads at a glance as harmless or deadly right now.
- Deadly now: the palette's "hazard" red with "hazardStripe" stripes (so it reads without colour
  too); blades are steel with a red edge; the laser beam is a bright red-white line.
- Harmless now: the "resting" grey, no stripes. The timed trap switches between the two with its
  "Idle" and "Active" animations; the spawn trap turns grey once it has fired.

Contracts with the code:
- The timed trap's deadly area is its own PolygonCollider2D trigger; "Active" plays once, "Idle"
  loops. A trap with `restTime` 0 is deadly for good (blades, saws, the spinner).
- A deadly part that turns or moves inside its hazard carries its own kinematic Rigidbody2D, so
  its trigger moves as one body instead of being rebuilt against a parent's body every step.
- The laser's beam is the LineRenderer on its root; the root's housing sprite keeps the laser "in
  view" while its beam has nothing to end on. "LaserHitFX" is the effect's art without FlashFx
  (which would remove it after one burst); it loops while shown.
- The turret fires its own projectile (Prefabs/Hazards/TurretBullet): created at the turret's
  root, it is drawn round that root, and it hits with the trap damage like every other hazard.
- Movers name their path points by reference, so their visual children stay with them.
- Every hazard root carries the tag "Trap": a phase clears its own hazards when it ends.
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from make_templates import (  # noqa: E402
    ROOT, RESOURCES, run_tool, STEEL, STEEL_DARK, CheckError, _drop_components, check_animations, check_entity_shape,
    circle, color_track, components, entity, find, laser_hit_fx, poly, r3, rect, rrect, vec, write_json,
)

TRAP_TAG = "Trap"
TRAP_DAMAGE = 1000  # the game's trap damage: a turret shot hurts like any other hazard
GOBLIN = "Prefabs/CharacterPrefab/Goblin/1"
SWORDMAN = "Prefabs/CharacterPrefab/Swordman/1"
BEAM_CORE = "#fff1ee"
BEAM_OUTER = "#ff5a4a"

# Sorting: hazards are drawn over the characters (3 to 20) so a blade in front of a soldier reads
# as the danger it is; the health bars (60) and effects (90) stay on top.
ORDER_BASE = 21
ORDER_BODY = 24
ORDER_BEAM = 40


def body(kind="Kinematic"):
    return {"type": "Rigidbody2D", "bodyType": kind, "gravityScale": 0}


def polygon_trigger(points):
    return {"type": "PolygonCollider2D", "isTrigger": True, "points": [vec(p) for p in points]}


def always_deadly():
    return {"type": "Trap", "restTime": 0}


def stripes(name, x0, x1, y0, y1, color, order, count, slant=0.12):
    """Diagonal bands across a box, as separate parts so an animation can colour them."""
    width = (x1 - x0) / (2 * count)
    parts = []
    for i in range(count):
        a = x0 + (2 * i + 0.5) * width
        parts.append(poly("%s%d" % (name, i), (0, 0), [(a, y0), (a + width, y0), (a + width + slant, y1),
                                                       (a + slant, y1)], color, order, outline=False))
    return parts


def arc(cx, cy, radius, a0, a1, steps):
    return [(cx + radius * math.cos(math.radians(a0 + (a1 - a0) * i / steps)),
             cy + radius * math.sin(math.radians(a0 + (a1 - a0) * i / steps))) for i in range(steps + 1)]


def saw_points(radius, teeth):
    pts = []
    for i in range(teeth * 2):
        r = radius if i % 2 == 0 else radius * 0.78
        a = math.radians(i * 180.0 / teeth)
        pts.append((r * math.cos(a), r * math.sin(a)))
    return pts


def saw(name, radius, spin, direction="Left"):
    """A round saw that is always deadly: red-edged steel teeth around a striped hub."""
    return entity(name, components=[
        body(),
        polygon_trigger(saw_points(radius * 0.95, 10)),
        always_deadly(),
        {"type": "Rotate", "rotateSpeed": spin, "rorateDirection": direction},
    ], children=[
        poly("Edge", (0, 0), saw_points(radius, 10), "hazard", ORDER_BODY),
        circle("Steel", (0, 0), radius * 1.35, STEEL, ORDER_BODY + 1),
        circle("Hub", (0, 0), radius * 0.5, "hazard", ORDER_BODY + 2),
        rect("Stripe", (0, 0), (radius * 0.5, radius * 0.14), "hazardStripe", ORDER_BODY + 3, rot=45, outline=False),
        circle("Bolt", (0, 0), radius * 0.16, "outline", ORDER_BODY + 4, outline=False),
    ])


# ---- the timed trap ------------------------------------------------------------------------------

SPIKE_XS = (-0.56, -0.28, 0.0, 0.28, 0.56)
SPIKES_DOWN = 0.35  # at rest the spikes are short grey stubs over the plate
ACTIVE_SECONDS = 0.6


def timed_trap():
    spikes = [poly("Spike%d" % i, (x, 0), [(-0.12, 0.0), (0.12, 0.0), (0, 0.95)], "resting", ORDER_BASE + 1)
              for i, x in enumerate(SPIKE_XS)]
    plate = [rrect("Plate", (0, 0.08), (1.7, 0.24), "resting", ORDER_BODY, radius=0.06)]
    bands = stripes("Band", -0.78, 0.72, -0.02, 0.18, "resting", ORDER_BODY + 1, 5)
    parts = [entity("Spikes", children=spikes)] + plate + bands

    def colour_all(colours):
        tracks = [color_track("Plate", [(0, colours[0])])]
        tracks += [color_track("Band%d" % i, [(0, colours[1])]) for i in range(len(bands))]
        tracks += [color_track("Spikes/Spike%d" % i, [(0, colours[2])]) for i in range(len(spikes))]
        return tracks

    def spikes_height(keys):
        return {"part": "Spikes", "property": "scale", "keys": [[k[0], [1, k[1]]] + k[2:] for k in keys]}

    idle = {"duration": 1.0, "loop": True, "tracks": [
        spikes_height([[0, SPIKES_DOWN], [0.5, SPIKES_DOWN - 0.05, "inOutSine"], [1.0, SPIKES_DOWN, "inOutSine"]]),
    ] + colour_all(("resting", "resting", "resting"))}
    active = {"duration": ACTIVE_SECONDS, "tracks": [
        spikes_height([[0, SPIKES_DOWN], [0.08, 1.0, "outCubic"], [0.45, 1.0],
                       [ACTIVE_SECONDS, SPIKES_DOWN, "inCubic"]]),
    ] + colour_all(("hazard", "hazardStripe", "hazard"))}
    return entity("TimedTrap", tag=TRAP_TAG, components=[
        polygon_trigger([(-0.75, 0.15), (0.75, 0.15), (0.62, 0.95), (-0.62, 0.95)]),
        {"type": "Trap", "restTime": 1.0},
    ], children=[
        entity("Armature", components=[{"type": "SkeletonAnimation", "defaultAnimation": "Idle",
                                        "animations": {"Idle": idle, "Active": active}}], children=parts),
    ])


# ---- the laser -----------------------------------------------------------------------------------

def laser():
    fx = laser_hit_fx()
    _drop_components(fx, {"FlashFx"})
    fx["active"] = False
    return entity("Laser", tag=TRAP_TAG, components=[
        {"type": "SpriteRenderer", "shape": "RoundedRect", "color": "stoneDark", "sortingOrder": ORDER_BEAM + 2,
         "size": [0.56, 0.4], "cornerRadius": 0.1, "outline": True},
        {"type": "LineRenderer", "width": 0.15, "startColor": BEAM_OUTER, "endColor": BEAM_CORE,
         "sortingOrder": ORDER_BEAM, "roundCaps": True},
        {"type": "LaserTrap", "invisibleTime": 0.1},
    ], children=[
        rect("Stripe", (0, -0.08), (0.44, 0.08), "hazardStripe", ORDER_BEAM + 3, outline=False),
        circle("Lens", (0, 0.16), 0.2, "hazard", ORDER_BEAM + 4),
        circle("Glint", (0.03, 0.19), 0.06, BEAM_CORE, ORDER_BEAM + 5, outline=False),
        fx,
    ])


# ---- the blade trap ------------------------------------------------------------------------------

BLADE_REACH = (1.0, 1.35)


def blade(i):
    a = 90.0 * (i - 1)
    x, y = BLADE_REACH[0] * math.cos(math.radians(a)), BLADE_REACH[0] * math.sin(math.radians(a))
    # A crescent facing outward (+x in the blade's own frame), swept around the arm's tip.
    outer = arc(-0.25, 0, 0.55, -62, 62, 10)
    inner = list(reversed(arc(-0.42, 0, 0.5, -50, 50, 8)))
    shape = outer + inner
    edge = [(px * 1.1 + 0.06, py * 1.14) for px, py in outer] + inner
    # The deadly area is the crescent closed by its chord: convex, so a blade sweeping through a
    # soldier enters it once per pass instead of catching it again in the hollow.
    return entity("Blade%d" % i, (x, y), a, components=[
        body(), polygon_trigger(outer), always_deadly(),
    ], children=[
        poly("Edge", (0, 0), edge, "hazard", ORDER_BODY),
        poly("Steel", (0, 0), shape, STEEL, ORDER_BODY + 1),
    ])


def blade_trap():
    slide = []
    for i in range(1, 5):
        a = math.radians(90.0 * (i - 1))
        near = [BLADE_REACH[0] * math.cos(a), BLADE_REACH[0] * math.sin(a)]
        far = [BLADE_REACH[1] * math.cos(a), BLADE_REACH[1] * math.sin(a)]
        slide.append({"part": "Blade%d" % i, "property": "position",
                      "keys": [[0, vec(near)], [1.0, vec(far), "inOutSine"], [2.0, vec(near), "inOutSine"]]})
    return entity("BladeTrap", tag=TRAP_TAG, components=[
        {"type": "LineRenderer", "width": 0.12, "startColor": STEEL_DARK, "endColor": STEEL_DARK,
         "sortingOrder": ORDER_BASE, "roundCaps": True, "roundJoins": True},
        {"type": "BladeTrap"},
        {"type": "Rotate", "rotateSpeed": 60, "rorateDirection": "Right"},
        {"type": "SkeletonAnimation", "defaultAnimation": "Reach",
         "animations": {"Reach": {"duration": 2.0, "loop": True, "tracks": slide}}},
    ], children=[
        circle("Hub", (0, 0), 0.42, "stoneDark", ORDER_BODY + 2),
        circle("HubStripe", (0, 0), 0.22, "hazard", ORDER_BODY + 3),
    ] + [blade(i) for i in range(1, 5)])


# ---- the spawn trap ------------------------------------------------------------------------------

# A floor hatch, drawn behind the characters so that what comes out of it stands in front.
ORDER_FLOOR = 0


def spawn_trap():
    plate = [rrect("Plate", (0, 0.14), (1.3, 0.28), "hazard", ORDER_FLOOR, radius=0.06)]
    bands = stripes("Band", -0.6, 0.56, 0.03, 0.25, "hazardStripe", ORDER_FLOOR + 1, 4, slant=0.1)
    slit = [rect("Slit", (0, 0.36), (0.9, 0.16), "outline", ORDER_FLOOR + 1)]
    eyes = [circle("Eye%d" % i, (x, 0.36), 0.09, "gold", ORDER_FLOOR + 2, outline=False)
            for i, x in enumerate((-0.16, 0.16))]
    lid = entity("Lid", (-0.5, 0.44), children=[
        rrect("Board", (0.5, 0.0), (1.06, 0.1), "wood", ORDER_FLOOR + 3, radius=0.04)])
    parts = plate + bands + slit + eyes + [lid]
    armed = {"duration": 1.6, "loop": True, "tracks": [
        {"part": "Lid", "property": "rotation", "keys": [[0, 0], [0.7, 0], [0.8, 10, "outSine"], [0.9, 0, "inSine"],
                                                         [1.6, 0]]},
        color_track("Plate", [(0, "hazard")]),
    ] + [color_track("Band%d" % i, [(0, "hazardStripe")]) for i in range(len(bands))]
      + [color_track("Eye%d" % i, [(0, "gold"), (1.2, "gold"), (1.3, "#f6c74400"), (1.4, "gold")])
         for i in range(len(eyes))]}
    # Fired: the lid flies open and the hatch goes grey, it has nothing more to give.
    fired = {"duration": 0.4, "tracks": [
        {"part": "Lid", "property": "rotation", "keys": [[0, 0], [0.25, 120, "outBack"], [0.4, 110]]},
        color_track("Plate", [(0, "hazard"), (0.3, "resting")]),
    ] + [color_track("Band%d" % i, [(0, "hazardStripe"), (0.3, "resting")]) for i in range(len(bands))]
      + [color_track("Eye%d" % i, [(0, "gold"), (0.1, "#f6c74400")]) for i in range(len(eyes))]}
    return entity("SpawnTrap", tag=TRAP_TAG, components=[
        {"type": "BoxCollider2D", "isTrigger": True, "size": [1.2, 0.9], "offset": [0, 0.45]},
        {"type": "SpawnObjectsTrap", "objectsToSpawn": [GOBLIN, GOBLIN]},
    ], children=[
        entity("Armature", components=[{"type": "SkeletonAnimation", "defaultAnimation": "Armed",
                                        "animations": {"Armed": armed, "Fired": fired}}], children=parts),
    ])


# ---- the turret ----------------------------------------------------------------------------------

def turret():
    return entity("Turret", tag=TRAP_TAG, components=[
        {"type": "BulletsThower", "bulletPrefab": "Prefabs/Hazards/TurretBullet", "bulletSpeed": 4.0,
         "delayTime": 1.5},
    ], children=[
        rrect("Barrel", (0.3, 0), (0.75, 0.3), "stoneDark", ORDER_BODY + 1, radius=0.06),
        rect("Muzzle", (0.66, 0), (0.12, 0.38), "hazard", ORDER_BODY + 2),
        circle("Dome", (0, 0), 0.62, "stone", ORDER_BODY + 3),
        rect("DomeStripe", (0, 0), (0.36, 0.1), "hazardStripe", ORDER_BODY + 4, rot=45, outline=False),
        rrect("Foot", (0, -0.38), (0.8, 0.2), "stoneDark", ORDER_BODY, radius=0.05),
        entity("BulletSpawn", (0.5, 0)),
        entity("BulletDirection", (1.5, 0)),
    ])


def turret_bullet():
    return entity("TurretBullet", components=[
        body(),
        {"type": "CircleCollider2D", "isTrigger": True, "radius": 0.14},
        {"type": "Bullets", "damage": TRAP_DAMAGE, "destroyOnHitCharacter": True},
    ], children=[
        entity("Visual", children=[
            circle("Ball", (0, 0), 0.28, "hazard", ORDER_BODY - 1),
            circle("Shine", (0.04, 0.04), 0.09, BEAM_CORE, ORDER_BODY - 1, outline=False),
        ]),
    ])


# ---- the spinner ---------------------------------------------------------------------------------

def spinner():
    bar = [(-1.3, 0), (-1.05, 0.16), (1.05, 0.16), (1.3, 0), (1.05, -0.16), (-1.05, -0.16)]
    return entity("Spinner", tag=TRAP_TAG, components=[
        body(),
        polygon_trigger(bar),
        always_deadly(),
        {"type": "Rotate", "rotateSpeed": 120, "rorateDirection": "Left"},
    ], children=[
        poly("Bar", (0, 0), bar, "hazard", ORDER_BODY),
    ] + stripes("Band", -0.95, 0.95, -0.14, 0.14, "hazardStripe", ORDER_BODY + 1, 5, slant=0.1) + [
        circle("Pivot", (0, 0), 0.34, "stoneDark", ORDER_BODY + 2),
        circle("Bolt", (0, 0), 0.1, "outline", ORDER_BODY + 3, outline=False),
    ])


# ---- movers --------------------------------------------------------------------------------------

def spiked_ball(name, radius):
    spikes = []
    for i in range(8):
        spikes.append(poly("Spike%d" % i, (0, 0), [(-0.09, radius * 0.8), (0.09, radius * 0.8), (0, radius * 1.35)],
                           STEEL, ORDER_BODY, rot=i * 45))
    return entity(name, components=[
        body(),
        polygon_trigger([(radius * 1.1 * math.cos(math.radians(a)), radius * 1.1 * math.sin(math.radians(a)))
                         for a in range(0, 360, 30)]),
        always_deadly(),
        {"type": "Rotate", "rotateSpeed": 90, "rorateDirection": "Right"},
    ], children=spikes + [
        circle("Ball", (0, 0), radius * 2, "hazard", ORDER_BODY + 1),
        rect("Stripe", (0, 0), (radius * 1.4, radius * 0.3), "hazardStripe", ORDER_BODY + 2, rot=35, outline=False),
    ])


def mover(name, path_type, loop, points, visual, **settings):
    fields = {"type": "MoveAlongPath", "path": [{"ref": n} for n, _ in points], "pathType": path_type,
              "movementLoop": loop, "startAtBegin": True, "drawPath": True, "pathColor": "hazardStripe"}
    fields.update(settings)
    return entity(name, tag=TRAP_TAG, components=[fields],
                  children=[visual] + [entity(n, p) for n, p in points])


def mover_line():
    return mover("MoverLine", "line", "moveToStartPos", [("PointA", (-2, 0)), ("PointB", (2, 0))],
                 saw("Saw", 0.4, 240), moveSpeed=2.0)


def mover_arch():
    return mover("MoverArch", "arch", "moveBackToStartPos",
                 [("PointA", (-2, 0)), ("Control", (0, 2.4)), ("PointB", (2, 0))],
                 spiked_ball("Ball", 0.3), moveSpeed=2.5, debugLineNumber=20,
                 # Slow at the ends of the swing, fast through the middle.
                 speedCurve=[[0, 0.5], [0.5, 1.6], [1, 0.5]])


def mover_circle():
    return mover("MoverCircle", "circle", "moveToStartPos", [("Centre", (0, 0)), ("Rim", (1.5, 0))],
                 saw("Saw", 0.35, 300, "Right"), moveSpeed=2.0, debugLineNumber=36)


# ---- the showcase --------------------------------------------------------------------------------

def solid_slab(width, height):
    # Solid ground is a polygon, as in the ground block template: a rope bends around it.
    w, h = width / 2, height / 2
    return {"type": "PolygonCollider2D", "points": [vec(p) for p in [(-w, -h), (w, -h), (w, h), (-w, h)]]}


def showcase():
    """Every hazard at work in one view. The hazards sit inside 16 x 9 units around the origin;
    sky, ground and ceiling reach further, so the scene still fills a wider or taller view."""
    def soldier(name, x, y):
        return {"template": SWORDMAN, "name": name, "position": [x, y]}

    ground_y = -3.6
    ground = {"name": "Ground", "layer": "SolidGround", "position": [0, ground_y - 1.5], "components": [
        {"type": "SpriteRenderer", "shape": "Rect", "size": [26, 3.0], "color": "earth", "outline": True,
         "sortingOrder": -10},
        solid_slab(26, 3.0)],
        "children": [{"name": "Grass", "position": [0, 1.5], "components": [
            {"type": "SpriteRenderer", "shape": "Rect", "size": [26, 0.2], "color": "grass", "sortingOrder": -9}]}]}
    ceiling = {"name": "Ceiling", "layer": "SolidGround", "position": [0, 5.6], "components": [
        {"type": "SpriteRenderer", "shape": "Rect", "size": [26, 3.0], "color": "stone", "outline": True,
         "sortingOrder": -10},
        solid_slab(26, 3.0)]}
    return {"entities": [
        {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
         "components": [{"type": "Camera", "orthographicSize": 4.5, "backgroundColor": "skyBottom"}]},
        {"name": "Sky", "components": [{"type": "SpriteRenderer", "size": [26, 14], "color": "skyTop",
                                        "gradientColor": "skyBottom", "sortingOrder": -100}]},
        ground, ceiling,
        # On the ground, left to right. Two timed traps out of step: one deadly while the other rests.
        {"template": "Prefabs/Hazards/TimedTrap", "name": "Timed trap", "position": [-7.0, ground_y]},
        soldier("Soldier on the spikes", -7.0, ground_y),
        {"template": "Prefabs/Hazards/TimedTrap", "name": "Resting timed trap", "position": [-5.3, ground_y],
         "components": [{"type": "Trap", "restTime": 2.0}]},
        # The laser shoots to the right and its beam ends on the first soldier.
        {"template": "Prefabs/Hazards/Laser", "name": "Laser", "position": [-4.1, ground_y + 0.45], "rotation": -90},
        soldier("Soldier in the beam", -2.5, ground_y),
        # An armed spawn trap, and one a soldier has set off: grey, open, its goblin out.
        {"template": "Prefabs/Hazards/SpawnTrap", "name": "Spawn trap", "position": [-0.9, ground_y]},
        {"template": "Prefabs/Hazards/SpawnTrap", "name": "Fired spawn trap", "position": [1.0, ground_y],
         "components": [{"type": "SpawnObjectsTrap", "objectsToSpawn": [GOBLIN]}]},
        soldier("Soldier who set it off", 1.5, ground_y),
        # The turret fires down the slope at a soldier.
        {"template": "Prefabs/Hazards/Turret", "name": "Turret", "position": [3.4, -2.0], "rotation": -12,
         "components": [{"type": "BulletsThower", "delayTime": 1.2}]},
        soldier("Soldier under fire", 7.0, ground_y),
        # In the air: the movers, the blade trap and the spinner.
        {"template": "Prefabs/Hazards/MoverLine", "name": "Line mover", "position": [-5.0, -0.4],
         "overrides": {"PointA": {"position": [-2.4, 0]}, "PointB": {"position": [1.6, 0]}}},
        {"template": "Prefabs/Hazards/MoverArch", "name": "Arch mover", "position": [-5.0, 0.9],
         "overrides": {"PointA": {"position": [-2.4, 0]}, "Control": {"position": [0, 2.6]},
                       "PointB": {"position": [2.4, 0]}}},
        {"template": "Prefabs/Hazards/BladeTrap", "name": "Blade trap", "position": [0.6, 1.5]},
        {"template": "Prefabs/Hazards/Spinner", "name": "Spinner", "position": [5.7, 2.6]},
        {"template": "Prefabs/Hazards/MoverCircle", "name": "Circle mover", "position": [5.2, -0.1],
         "overrides": {"Rim": {"position": [1.3, 0]}}},
    ]}


def hazard_level():
    """A level of one puzzle phase whose rope, already lying on the checkpoint, crosses a chasm
    past every kind of hazard: hold the finger anywhere and the soldiers walk into them."""
    import make_puzzle as mp

    start, hook = (-7.4, mp.GROUND_TOP), (9.2, -0.55)

    def rope_y(x):  # the straight rope's height at x, where the soldiers' feet go
        return start[1] + (hook[1] - start[1]) * (x - start[0]) / (hook[0] - start[0])

    def hazard(template, name, pos, rot=0.0, **more):
        e = {"template": "Prefabs/Hazards/" + template, "name": name, "position": vec(pos)}
        if rot:
            e["rotation"] = rot
        e.update(more)
        return e

    step_top = rope_y(-5.6) - 0.02
    phase = mp.puzzle_phase("Phase 1", 0, [
        mp.block("Left Cliff", -11, -7), mp.grass("Left Grass", -11, -7),
        mp.block("Right Cliff", 7, 11), mp.grass("Right Grass", 7, 11),
        mp.block("Chasm Floor", -7, 7, top=-5.2), mp.grass("Chasm Grass", -7, 7, top=-5.2),
        # Spikes on a stepping stone right under the rope.
        mp.block("Stepping Stone", -6.1, -5.1, top=step_top, bottom=-5.2),
        hazard("TimedTrap", "Timed trap", (-5.6, step_top)),
        # From above: a laser shooting straight down through the rope, a turret firing down.
        # A laser turning like a lighthouse: its beam sweeps over the rope now and then, ending on
        # the first soldier in its way, else on the ground or the walls around the view.
        hazard("Laser", "Laser", (-3.6, 5.2), 180.0, components=[{"type": "Rotate", "rotateSpeed": 80}]),
        hazard("Turret", "Turret", (-1.0, 5.0), -90.0, components=[{"type": "BulletsThower", "delayTime": 2.0}]),
        # Across the rope: a saw going up and down, the blade trap, the spinner, a saw on a circle,
        # a spiked ball swinging down through the rope on an arch.
        hazard("MoverLine", "Line mover", (-2.5, rope_y(-2.5)),
               components=[{"type": "MoveAlongPath", "moveSpeed": 6.0, "movementLoop": "moveBackToStartPos"}],
               overrides={"PointA": {"position": [0, -3.0]}, "PointB": {"position": [0, 4.0]}}),
        hazard("BladeTrap", "Blade trap", (1.0, rope_y(1.0) + 2.6)),
        hazard("Spinner", "Spinner", (3.0, rope_y(3.0) + 1.5)),
        hazard("MoverCircle", "Circle mover", (5.2, rope_y(5.2) + 1.0), overrides={"Rim": {"position": [1.0, 0]}}),
        hazard("MoverArch", "Arch mover", (4.0, 3.6),
               overrides={"PointA": {"position": [-2.2, 0]}, "Control": {"position": [0, -8.4]},
                          "PointB": {"position": [2.2, 0]}}),
        # Where the rope reaches the far cliff: goblins jump out when a soldier steps on it.
        hazard("SpawnTrap", "Spawn trap", (7.8, mp.GROUND_TOP)),
        mp.rope_at(start, hook),
        # Far enough from the right edge that a full army of five lines up inside the view: the
        # line grows leftwards from the gathering point 1.1 right of the checkpoint.
        {"template": "Prefabs/Puzzle/CheckpointArea", "name": "Checkpoint", "position": [9.1, mp.GROUND_TOP]},
    ])
    return {"entities": [
        {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
         "components": [{"type": "Camera", "orthographicSize": 6, "backgroundColor": "skyBottom"}],
         "children": [{"name": "SceneBounds", "components": [{"type": "CameraSceneCollider"}]}]},
        {"name": "Sky", "components": [{"type": "SpriteRenderer", "size": [30, 14], "color": "skyTop",
                                        "gradientColor": "skyBottom", "sortingOrder": -100}]},
        phase,
    ]}


# ---- checks --------------------------------------------------------------------------------------

def check_trap_parts(path, t):
    check_entity_shape(t, path)
    if t.get("tag") != TRAP_TAG:
        raise CheckError("%s: the hazard root is tagged %r" % (path, TRAP_TAG))


def check_all(templates):
    for path, t in templates.items():
        if path.endswith("TurretBullet"):
            check_entity_shape(t, path)
            continue
        check_trap_parts(path, t)
    tt = templates["Prefabs/Hazards/TimedTrap"]
    if not components(tt, "PolygonCollider2D") or not components(tt, "PolygonCollider2D")[0]["isTrigger"]:
        raise CheckError("TimedTrap: its own polygon trigger")
    check_animations(find(tt, "Armature"), "TimedTrap/Armature", ["Idle", "Active"])
    lz = templates["Prefabs/Hazards/Laser"]
    if find(lz, "LaserHitFX") is None or not components(lz, "LineRenderer"):
        raise CheckError("Laser: a beam and \"LaserHitFX\"")
    bt = templates["Prefabs/Hazards/BladeTrap"]
    for i in range(1, 5):
        b = find(bt, "Blade%d" % i)
        if b is None or not components(b, "PolygonCollider2D") or not components(b, "Trap"):
            raise CheckError("BladeTrap: Blade%d with its deadly trigger" % i)
    tu = templates["Prefabs/Hazards/Turret"]
    if find(tu, "BulletSpawn") is None or find(tu, "BulletDirection") is None:
        raise CheckError("Turret: \"BulletSpawn\" and \"BulletDirection\"")
    st = templates["Prefabs/Hazards/SpawnTrap"]
    check_animations(find(st, "Armature"), "SpawnTrap/Armature", ["Armed", "Fired"])


# ---- main ----------------------------------------------------------------------------------------

def build_all():
    return {
        "Prefabs/Hazards/TimedTrap": timed_trap(),
        "Prefabs/Hazards/Laser": laser(),
        "Prefabs/Hazards/BladeTrap": blade_trap(),
        "Prefabs/Hazards/SpawnTrap": spawn_trap(),
        "Prefabs/Hazards/Turret": turret(),
        "Prefabs/Hazards/TurretBullet": turret_bullet(),
        "Prefabs/Hazards/Spinner": spinner(),
        "Prefabs/Hazards/MoverLine": mover_line(),
        "Prefabs/Hazards/MoverArch": mover_arch(),
        "Prefabs/Hazards/MoverCircle": mover_circle(),
    }


def main(argv):
    def write_more():
        fixtures = os.path.join(ROOT, "tests", "fixtures", "hazards")
        write_json(os.path.join(fixtures, "HazardShowcase.json"), showcase())
        write_json(os.path.join(fixtures, "HazardLevel.json"), hazard_level())

    templates = build_all()
    return run_tool("make_hazards", argv, templates, lambda: check_all(templates), write_more,
                    ", the showcase and the hazard level")


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
