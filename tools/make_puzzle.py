#!/usr/bin/env python3
"""Writes the rope puzzle's templates under assets/resources/Prefabs/Puzzle/ and the puzzle test
level under tests/fixtures/puzzle/. Run it again after changing anything here; it rewrites the
files it owns and nothing else:

    python3 tools/make_puzzle.py            # writes the JSON files
    python3 tools/make_puzzle.py --check    # only builds and checks them, writes nothing

The pieces
- Rope: the rope entity stands on its anchor ("StartPoint" at its origin) and draws the rope
  through its Polyline. "EndPoint" is the hook: a dynamic body without gravity on the "Hook"
  layer, so solid ground and the walls around the view stop it, with the solid circle the finger
  grabs (its trigger events tell the rope about checkpoint areas), and a faint halo showing how
  far that circle reaches. Soldiers wait left of "DeparturePoint".
- CheckpointArea: a trigger on the "Checkpoint" layer standing on the ground at its origin, with
  a flag and a lit zone, so the player sees where the hook must go; soldiers line up from
  "GartheredPoint" leftwards.
- GroundBlock: a unit square of solid ground, sized by the instance's scale; its "Sprite" child is
  sized by solidGround. Its collider is a polygon, not a box: the rope only bends around polygons,
  and it must bend around cliffs and ledges rather than run through them.
- Pillar and Boulder: polygon obstacles the rope wraps around, drawn with their collider's points.
"""

import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_templates as mt  # noqa: E402  (shares the entity helpers and the checks)

ROOT = mt.ROOT
RESOURCES = mt.RESOURCES
FIXTURES = os.path.join(ROOT, "tests", "fixtures", "puzzle")

ROPE_COLOR = "#c9a26b"
FLAG = "#e4572e"
ZONE = "#fff3b040"

entity, rect, rrect, circle, poly, vec = mt.entity, mt.rect, mt.rrect, mt.circle, mt.poly, mt.vec


# ---- templates ----------------------------------------------------------------------------------

HOOK_RADIUS = 0.4
QUEUE_SPACE = 0.6


def rope():
    hook = entity("EndPoint", (3, 0.4), layer="Hook", components=[
        {"type": "Rigidbody2D", "bodyType": "Dynamic", "gravityScale": 0, "freezeRotation": True, "mass": 1},
        {"type": "CircleCollider2D", "radius": HOOK_RADIUS},
        {"type": "EventInvoker"},
        {"type": "DragableObject", "bodyToMove": {"ref": "EndPoint", "component": "Rigidbody2D"}},
    ], children=[
        entity("Halo", components=[mt.sprite("Circle", "#ffffff38", 19, size=(2 * HOOK_RADIUS, 2 * HOOK_RADIUS),
                                             outline=False)]),
        # The rope paints this one: black while free, green while it rests on a checkpoint.
        entity("Sprite", components=[mt.sprite("Circle", "outline", 21, size=(0.46, 0.46))]),
        circle("Eye", (0, 0), 0.2, "#f4efe6", 22, thin=True),
    ])
    return entity("Rope", components=[
        # Soldiers are about half a unit wide: 0.6 apart they queue side by side, not in a heap.
        {"type": "RopeBridge", "characterSpace": QUEUE_SPACE,
         "StartPoint": {"ref": "StartPoint"},
         "EndPoint": {"ref": "EndPoint"},
         "hookCollider": {"ref": "EndPoint", "component": "CircleCollider2D"},
         "hookSprite": {"ref": "EndPoint/Sprite", "component": "SpriteRenderer"},
         "hookEvent": {"ref": "EndPoint", "component": "EventInvoker"}},
        {"type": "Polyline", "width": 0.09, "color": ROPE_COLOR, "outline": True, "sortingOrder": 18},
    ], children=[
        entity("StartPoint", children=[
            rect("Post", (0, -0.05), (0.16, 0.5), "wood", 17),
            circle("Knot", (0, 0.0), 0.2, ROPE_COLOR, 19, thin=True),
        ]),
        entity("DeparturePoint", (-0.6, 0)),
        hook,
    ])


def checkpoint_area():
    return entity("CheckpointArea", layer="Checkpoint", components=[
        {"type": "BoxCollider2D", "isTrigger": True, "size": [3.2, 2.4], "offset": [0, 1.2]},
        {"type": "CheckpointManager", "characterSpace": QUEUE_SPACE},
    ], children=[
        entity("Zone", (0, 1.2), components=[mt.sprite("RoundedRect", ZONE, -5, size=(3.2, 2.4), cornerRadius=0.3,
                                                       outline=False)]),
        entity("GartheredPoint", (1.1, 0)),
        rect("Pole", (-1.35, 0.8), (0.08, 1.6), "stoneDark", 5),
        poly("Flag", (-1.31, 1.35), [(0, 0.25), (0.6, 0.1), (0, -0.05)], FLAG, 6),
    ])


# Counter-clockwise from the bottom left; the instance's scale stretches it to the block's size.
UNIT_SQUARE = [(-0.5, -0.5), (0.5, -0.5), (0.5, 0.5), (-0.5, 0.5)]


def ground_block():
    return entity("GroundBlock", layer="SolidGround", components=[
        {"type": "PolygonCollider2D", "points": [vec(p) for p in UNIT_SQUARE]},
        {"type": "solidGround"},
    ], children=[
        # No outline: the block's own scale would stretch it into a thick band on the long sides.
        entity("Sprite", components=[mt.sprite("Rect", "earth", -20, size=(0.9, 0.9), gradientColor="earthDark",
                                               outline=False)]),
    ])


def obstacle(name, points, color="stone"):
    return entity(name, layer="SolidGround", components=[
        {"type": "PolygonCollider2D", "points": [vec(p) for p in points]},
    ], children=[
        poly("Sprite", (0, 0), points, color, -10, gradientColor="stoneDark"),
    ])


PILLAR = [(-1.0, -5.0), (1.0, -5.0), (0.0, 2.5)]


def boulder_points(radius=1.2, sides=8):
    return [(radius * math.cos(math.pi / 2 + 2 * math.pi * i / sides),
             radius * math.sin(math.pi / 2 + 2 * math.pi * i / sides)) for i in range(sides)]


TEMPLATES = {
    "Prefabs/Puzzle/Rope": rope,
    "Prefabs/Puzzle/CheckpointArea": checkpoint_area,
    "Prefabs/Puzzle/GroundBlock": ground_block,
    "Prefabs/Puzzle/Pillar": lambda: obstacle("Pillar", PILLAR),
    "Prefabs/Puzzle/Boulder": lambda: obstacle("Boulder", boulder_points()),
}


# ---- the test level -------------------------------------------------------------------------------

# Phases stand 24 units apart; the camera (orthographic size 6: 12 units high, 21.3 wide at 16:9)
# travels from one to the next.
PHASE_X = (0.0, 24.0, 48.0)
GROUND_TOP = -1.0


def block(name, x0, x1, top=GROUND_TOP, bottom=-7.0):
    return {"template": "Prefabs/Puzzle/GroundBlock", "name": name,
            "position": vec(((x0 + x1) / 2, (top + bottom) / 2)), "scale": vec((x1 - x0, top - bottom, 1))}


def grass(name, x0, x1, top=GROUND_TOP):
    return rect(name, ((x0 + x1) / 2, top - 0.06), (x1 - x0, 0.16), "grass", -19)


def chest(name, pos, size):
    return {"template": "Prefabs/Puzzle/RewardChest", "name": name, "position": vec(pos),
            "components": [{"type": "RewardChest", "size": size}]}


def spikes(name, pos, width):
    # Scenery at the bottom of the chasm; tagged as a hazard, so the phase clears it when it ends.
    n = int(width / 0.4)
    pts = [(-width / 2, 0)]
    for i in range(n):
        x0 = -width / 2 + i * width / n
        pts += [(x0 + width / n / 2, 0.45), (x0 + width / n, 0)]
    return entity(name, pos, tag="Trap", components=[mt.sprite("Polygon", "stoneDark", -12, points=pts, thin=True)])


def rope_at(start, hook):
    # The hook's place is given in level coordinates and written relative to the rope's anchor.
    return {"template": "Prefabs/Puzzle/Rope", "name": "Rope", "position": vec(start),
            "overrides": {"EndPoint": {"position": vec((hook[0] - start[0], hook[1] - start[1]))}}}


def puzzle_phase(name, x, children):
    return entity(name, (x, 0), components=[{"type": "PhaseManager", "phaseType": "PUZZLE"}], children=children)


# Phase 1: a chasm with a stone pillar in the middle; the rope must go over the pillar's peak.
P1_START = (-4.8, GROUND_TOP)
P1_HOOK = (-3.6, -0.55)
P1_PEAK = (0.0, 1.5)
# Phase 2: a boulder floats above a lower chasm; the checkpoint is on a higher ledge.
P2_START = (-4.8, GROUND_TOP)
P2_HOOK = (-3.6, -0.55)
P2_LEDGE = 2.0


def phase_one():
    x = PHASE_X[0]
    return puzzle_phase("Phase 1", x, [
        block("Left Cliff", -11, -4.5), grass("Left Grass", -11, -4.5),
        block("Right Cliff", 4.5, 11), grass("Right Grass", 4.5, 11),
        {"template": "Prefabs/Puzzle/Pillar", "name": "Pillar", "position": [0, -1]},
        rope_at(P1_START, P1_HOOK),
        {"template": "Prefabs/Puzzle/CheckpointArea", "name": "Checkpoint", "position": [7.2, GROUND_TOP]},
        spikes("Spikes", (-1.8, -5.6), 2.2),
        chest("Small Chest", (-2.4, 0.55), "SMALL"),
        chest("Medium Chest", (3.0, 0.85), "MEDIUM"),
    ])


def phase_two():
    return puzzle_phase("Phase 2", PHASE_X[1], [
        block("Left Cliff", -11, -4.5), grass("Left Grass", -11, -4.5),
        block("Ledge", 4.0, 11, top=P2_LEDGE), grass("Ledge Grass", 4.0, 11, top=P2_LEDGE),
        {"template": "Prefabs/Puzzle/Boulder", "name": "Boulder", "position": [0.5, 0.4]},
        rope_at(P2_START, P2_HOOK),
        {"template": "Prefabs/Puzzle/CheckpointArea", "name": "Checkpoint", "position": [7.0, P2_LEDGE]},
        chest("Big Chest", (-2.2, 0.55), "BIG"),
    ])


def battle_phase():
    name = "Phase 3"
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
    return entity(name, (PHASE_X[2], 0), components=[{"type": "PhaseManager", "phaseType": "BATTLE"}], children=[
        block("Ground", -11, 11, top=-3.0), grass("Grass", -11, 11, top=-3.0),
        entity("Battle", components=[
            {"type": "BattleArea", "enemyToSpawn": ["GoblinSword1"],
             "armySpawnPos": {"ref": name + "/Battle/ArmySpawn"},
             "enemySpawnPos": {"ref": name + "/Battle/EnemySpawn"}},
        ], children=[entity("ArmySpawn", (-3.5, -3.0)), entity("EnemySpawn", (3.5, -3.0))]),
        entity("BattlePopup", active=False, components=[
            {"type": "StartBattlePhasePopup",
             "startButton": {"ref": name + "/BattlePopup/Canvas/Start", "component": "UIButton"}},
        ], children=[entity("Canvas", components=[{"type": "Canvas"}], children=[button])]),
    ])


def puzzle_level():
    return {"entities": [
        entity("Main Camera", tag="MainCamera", components=[
            {"type": "Camera", "orthographicSize": 6, "backgroundColor": "skyBottom"},
        ], children=[entity("SceneBounds", components=[{"type": "CameraSceneCollider"}])]) | {"position": [0, 0, -10]},
        entity("Sky", (24, 2), components=[mt.sprite("Rect", "skyTop", -100, size=(80, 14), gradientColor="skyBottom",
                                                      outline=False)]),
        phase_one(), phase_two(), battle_phase(),
    ]}


def hook_bench():
    # One puzzle phase on flat ground, the hook already resting on the checkpoint: for trying the
    # hook and the departures without a drag first.
    return {"entities": [
        entity("Main Camera", tag="MainCamera", components=[
            {"type": "Camera", "orthographicSize": 6, "backgroundColor": "skyBottom"},
        ], children=[entity("SceneBounds", components=[{"type": "CameraSceneCollider"}])]) | {"position": [0, 0, -10]},
        puzzle_phase("Phase 1", 0, [
            block("Ground", -11, 11), grass("Grass", -11, 11),
            rope_at((-4.0, GROUND_TOP), (3.0, -0.55)),
            {"template": "Prefabs/Puzzle/CheckpointArea", "name": "Checkpoint", "position": [3.4, GROUND_TOP]},
        ]),
    ]}


# ---- the player's moves -------------------------------------------------------------------------

# The drag of phase 1, in level coordinates: from the hook over the pillar, down past it (the rope
# bends at the peak), back up (the bend goes), then down onto the checkpoint (it bends again).
P1_DRAG = [P1_HOOK, (-2.6, 3.2), (2.2, 3.2), (3.4, 0.4), (1.6, 3.4), (6.0, -0.3)]
# Where the finger is held to send the soldiers: low in the chasm, away from the hook.
P1_HOLD = (0.5, -4.5)
# Phase 1 again, the other way: down over the edge of the left cliff into the chasm (the rope bends
# at the cliff's corner, it does not run through the ground) and back up (the bend goes).
P1_CLIFF_DRAG = [P1_HOOK, (-2.6, -3.6), (-3.0, 0.5)]
# Phase 2: up over the boulder and onto the ledge.
P2_DRAG = [P2_HOOK, (-2.0, 3.4), (3.0, 3.6), (6.0, 2.6)]
P2_HOLD = (0.5, -4.5)
DRAG_SPEED = 6.0  # world units per second of the finger


def drag_script(points, hold, origin=(0.0, 0.0), t0=0.3, settle=0.6, hold_seconds=6.0, step=1 / 30):
    points = [(p[0] + origin[0], p[1] + origin[1]) for p in points]
    hold = (hold[0] + origin[0], hold[1] + origin[1])
    events = [{"t": round(t0, 4), "pointer": "down", "world": vec(points[0])}]
    t = t0
    for a, b in zip(points, points[1:]):
        n = max(1, int(math.ceil(math.dist(a, b) / (DRAG_SPEED * step))))
        for i in range(1, n + 1):
            t += step
            p = (a[0] + (b[0] - a[0]) * i / n, a[1] + (b[1] - a[1]) * i / n)
            events.append({"t": round(t, 4), "pointer": "move", "world": vec(p)})
    t += settle  # the hook eases after the finger: let it come to rest under it
    events.append({"t": round(t, 4), "pointer": "up"})
    t += 0.2
    events.append({"t": round(t, 4), "pointer": "down", "world": vec(hold)})
    events.append({"t": round(t + hold_seconds, 4), "pointer": "up"})
    return {"events": events}


def write_script(file, doc):
    # One event a line: a script is read (and edited) as a time line.
    lines = [json.dumps(e, separators=(", ", ": ")) for e in doc["events"]]
    with open(file, "w", encoding="utf-8") as f:
        f.write('{"events": [\n ' + ",\n ".join(lines) + "\n]}\n")


# ---- checks -------------------------------------------------------------------------------------

def check_all():
    for path, build in TEMPLATES.items():
        mt.check_entity_shape(build(), path)
    r = rope()
    for child in ("StartPoint", "DeparturePoint", "EndPoint", "EndPoint/Sprite"):
        if mt.find(r, child) is None:
            raise mt.CheckError("rope: no %s" % child)
    if mt.find(checkpoint_area(), "GartheredPoint") is None:
        raise mt.CheckError("checkpoint area: no GartheredPoint")
    if not mt.is_simple(PILLAR) or not mt.is_simple(boulder_points()):
        raise mt.CheckError("obstacle outlines must be simple")


def main(argv):
    def write_more():
        mt.write_json(os.path.join(FIXTURES, "PuzzleLevel.json"), puzzle_level())
        mt.write_json(os.path.join(FIXTURES, "HookBench.json"), hook_bench())
        write_script(os.path.join(FIXTURES, "rope-moves.json"), drag_script(P1_DRAG, P1_HOLD))
        write_script(os.path.join(FIXTURES, "rope-moves-2.json"), drag_script(P2_DRAG, P2_HOLD, (PHASE_X[1], 0)))
        write_script(os.path.join(FIXTURES, "rope-moves-ledge.json"),
                     drag_script(P1_CLIFF_DRAG, P1_HOLD, hold_seconds=0.5))

    templates = {path: build() for path, build in TEMPLATES.items()}
    return mt.run_tool("make_puzzle", argv, templates, check_all, write_more, ", the puzzle levels and their moves")


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
