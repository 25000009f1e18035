#!/usr/bin/env python3
"""The level probe: plays every level of the build (or some) headless with the built game, its
recorded replay and variants of it, and says per phase what happened.

    python3 tools/level_probe.py                    # every level, writes docs/levels.md's table
                                                    # and docs/level-probe.png, checks the goals
    python3 tools/level_probe.py --level 14         # one level (repeat --level for more): prints
                                                    # its phases, writes nothing
    python3 tools/level_probe.py -j 8 --drags 20 --rhythms 8 --seed 1
    python3 tools/level_probe.py --level 5 --json /tmp/probe.json   # everything measured, as JSON

It needs the built game (build/debug/hookbridge, or --binary; the release build is faster). The
game plays each variant through its `--probe PLAN` mode: an in-game player that makes the moves
of each phase timed from that phase's start, in the phase's own coordinates, so a variant of one
phase holds however long the phases before it took.

What it plays, per level:
- replay: tests/replays/level-N.json from its save, as recorded (the input script itself);
- recorded: the same moves through the in-game player (checks the moves were read right);
- naive, whole level: every puzzle phase dragged in a straight line from the drag's first to its
  last point, then one long hold (the finger never lifts until the phase is over);
- per puzzle phase (the phases before it recorded, the run stops after it):
  naive; --drags sampled drags from the hook's start to a point of the checkpoint's lit zone
  through 0 to 2 random waypoints (seeded), sent as recorded; and, where the phase holds a
  hazard, --rhythms sampled send rhythms (holds of 0.05-1.2 s between pauses of 0.2-2.5 s);
- armies: the recorded moves with other armies: the one of a new player who bought nothing, and
  a ladder of planned armies from weak to strong; "army needed" is the first rung that wins.

Per phase it reports: victory or defeat, soldiers lost, chests taken and which hazards touched a
soldier (by phase and entity name). The goals it checks are printed as held / not held, with
their figures.
"""

import argparse
import concurrent.futures
import json
import math
import os
import random
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ASSETS = os.path.join(ROOT, "assets")
REPLAYS = os.path.join(ROOT, "tests", "replays")
DOC = os.path.join(ROOT, "docs", "levels.md")
CHART = os.path.join(ROOT, "docs", "level-probe.png")
FPS = 60.0
DRAG_SPEED = 6.0        # world units per second, as the recorded drags
DRAG_STEP = 1.0 / 30.0  # seconds between two moves of a drag
TABLE_BEGIN = "<!-- level-probe table: written by tools/level_probe.py -->"
TABLE_END = "<!-- level-probe table end -->"
# An input script's clock starts at the game's first frame, when the run's clock (the unscaled
# time, the sum of the frame times) already reads one frame time.
FIRST_FRAME_CLOCK = struct.unpack("f", struct.pack("f", 1.0 / FPS))[0]
SAME_GEOMETRY = 0.25    # two phases within this many units everywhere share their geometry

# Armies, weakest first: (swordsmen, archers, soldier level, enhancements). The first is a new
# player's, who bought nothing; the last un-upgraded rung is the strongest army without upgrades.
NEW_PLAYER = (1, 1, 1, 0)
LADDER = [NEW_PLAYER, (2, 1, 1, 0), (3, 1, 1, 0), (3, 2, 1, 0), (4, 2, 1, 0), (4, 2, 1, 3), (4, 2, 2, 0),
          (4, 2, 2, 3), (4, 2, 3, 0), (4, 2, 3, 3), (4, 2, 4, 3)]
STRONGEST_UNUPGRADED = (4, 2, 1, 0)


def army_name(army):
    s, a, level, enh = army
    return "%dS+%dA L%d%s" % (s, a, level, " +%d" % enh if enh else "")


def upgraded(army):
    return army[2] > 1 or army[3] > 0


# ---- the levels ---------------------------------------------------------------------------------

def build_levels():
    """The level numbers of the build, in build order: scenes named "Level N"."""
    with open(os.path.join(ASSETS, "scenes", "build.json")) as f:
        scenes = json.load(f)["scenes"]
    levels = []
    for path in scenes[1:]:
        m = re.match(r"^Level (\d+)$", os.path.splitext(os.path.basename(path))[0])
        if m:
            levels.append(int(m.group(1)))
    return levels


def load_replay(level):
    with open(os.path.join(REPLAYS, "level-%d.json" % level)) as f:
        return json.load(f)


def recorded_starts(level):
    """The frames (from the level's start) at which its phases began when its replay was recorded,
    as tools/level_timings.json keeps them; [] without."""
    try:
        with open(os.path.join(ROOT, "tools", "level_timings.json")) as f:
            entry = json.load(f).get(str(level), [])
    except (OSError, ValueError):
        return []
    # A list of frames, or {"begins": [frames], ...}.
    frames = entry.get("begins", []) if isinstance(entry, dict) else entry
    return [f for f in frames if isinstance(f, (int, float))] if isinstance(frames, list) else []


def recorded_moves(replay, geometry, phase_starts):
    """The replay's events cut into phases by the moments the phases started (seconds since the
    game started), as moves relative to their phase's start and centre."""
    names = [g["name"] for g in geometry]
    centres = {g["name"]: g["centre"] for g in geometry}
    moves = {}
    for e in replay["events"]:
        t = e["t"]
        phase = None
        for name in names:
            if name in phase_starts and phase_starts[name] <= t + 1e-9:
                phase = name
        if phase is None:
            continue
        rel = round(t - phase_starts[phase], 9)
        c = centres[phase]
        if "pointer" in e:
            if e["pointer"] == "up":
                m = {"t": rel, "up": True}
            else:
                w = e["world"]
                m = {"t": rel, e["pointer"]: [round(w[0] - c[0], 4), round(w[1] - c[1], 4)]}
        elif "click" in e and "BattlePopup" in e["click"]:
            m = {"t": rel, "start": True}
        else:
            continue
        moves.setdefault(phase, []).append(m)
    return moves


def split_puzzle_moves(moves):
    """(drag, send) of a puzzle phase's moves: the drag from the first down to its up, the rest."""
    ups = [i for i, m in enumerate(moves) if "up" in m]
    if not moves or "down" not in moves[0] or not ups:
        return moves, []
    return moves[:ups[0] + 1], moves[ups[0] + 1:]


# ---- variants -----------------------------------------------------------------------------------

def drag_along(points, t0, speed=DRAG_SPEED, step=DRAG_STEP):
    """A drag through the points at a steady speed: down on the first, moves at most speed*step
    apart, up on the last. Returns (moves, end time)."""
    moves = [{"t": round(t0, 4), "down": [round(points[0][0], 4), round(points[0][1], 4)]}]
    t = t0
    for a, b in zip(points, points[1:]):
        d = math.hypot(b[0] - a[0], b[1] - a[1])
        n = max(1, int(math.ceil(d / (speed * step))))
        for i in range(1, n + 1):
            t += step
            moves.append({"t": round(t, 4), "move": [round(a[0] + (b[0] - a[0]) * i / n, 4),
                                                      round(a[1] + (b[1] - a[1]) * i / n, 4)]})
    t += 0.3  # the hook eases after the finger: let it settle before letting go
    moves.append({"t": round(t, 4), "up": True})
    return moves, t


def drag_points(drag):
    return [m.get("down") or m.get("move") for m in drag if "down" in m or "move" in m]


def shifted(moves, dt):
    return [dict(m, t=round(m["t"] + dt, 4)) for m in moves]


def repeated_send(moves, times=4):
    """The recorded moves with the send (after the drag) played again `times` more times, one
    after the other: an army larger than the recorded one needs longer to leave, in the same
    rhythm. Moves after the phase is over are not played."""
    drag, send = split_puzzle_moves(moves)
    if not send or "down" not in send[0]:
        return moves
    period = send[-1]["t"] - send[0]["t"] + 0.5
    out = list(drag) + list(send)
    for k in range(1, times + 1):
        out += shifted(send, k * period)
    return out


def naive_phase(moves):
    """The straight drag from the recorded drag's first to its last point, then the finger held
    at the recorded send point until the phase is over."""
    drag, send = split_puzzle_moves(moves)
    points = drag_points(drag)
    if len(points) < 2:
        return moves
    straight, end = drag_along([points[0], points[-1]], drag[0]["t"])
    downs = [m for m in send if "down" in m]
    hold_at = downs[0]["down"] if downs else [0.0, -4.5]
    return straight + [{"t": round(end + 0.2, 4), "down": hold_at}]


def long_hold(moves):
    """The recorded drag, then the finger held at the recorded send point until the phase is over:
    what the send prompt asks for, without the recorded rhythm."""
    drag, send = split_puzzle_moves(moves)
    downs = [m for m in send if "down" in m]
    if not drag or not downs:
        return moves
    return list(drag) + [downs[0]]


def zone_box(geometry_phase):
    xs = [p[0] for p in geometry_phase["zone"]]
    ys = [p[1] for p in geometry_phase["zone"]]
    return min(xs), min(ys), max(xs), max(ys)


def _segments_cross(a, b, c, d):
    def orient(p, q, r):
        return (q[0] - p[0]) * (r[1] - p[1]) - (q[1] - p[1]) * (r[0] - p[0])
    d1, d2, d3, d4 = orient(c, d, a), orient(c, d, b), orient(a, b, c), orient(a, b, d)
    return (d1 > 0) != (d2 > 0) and (d3 > 0) != (d4 > 0)


def _point_segment(p, a, b):
    dx, dy = b[0] - a[0], b[1] - a[1]
    length = dx * dx + dy * dy
    k = 0.0 if length == 0 else max(0.0, min(1.0, ((p[0] - a[0]) * dx + (p[1] - a[1]) * dy) / length))
    return math.hypot(p[0] - a[0] - k * dx, p[1] - a[1] - k * dy)


def _inside(p, outline):
    inside = False
    for (x1, y1), (x2, y2) in zip(outline, outline[1:] + outline[:1]):
        if (y1 > p[1]) != (y2 > p[1]) and p[0] < x1 + (p[1] - y1) * (x2 - x1) / (y2 - y1):
            inside = not inside
    return inside


def path_clear(points, solids, clearance=0.35):
    """Whether a path of points keeps `clearance` from every solid outline (the hook is a body
    that solid ground stops, so a drag through a rock is no drag a player can make)."""
    for a, b in zip(points, points[1:]):
        for outline in solids:
            if _inside(a, outline) or _inside(b, outline):
                return False
            edges = list(zip(outline, outline[1:] + outline[:1]))
            for c, d in edges:
                if _segments_cross(a, b, c, d) or min(_point_segment(c, a, b), _point_segment(d, a, b),
                                                       _point_segment(a, c, d), _point_segment(b, c, d)) < clearance:
                    return False
    return True


def sampled_path(geometry_phase, rng, tries=60):
    """The points of a drag from the hook's start through 0 to 2 random waypoints of the view to a
    random point of the checkpoint's lit zone, clear of the solid ground (the last try when none
    of `tries` is)."""
    hook = geometry_phase["hook"]
    x0, y0, x1, y1 = zone_box(geometry_phase)
    inset = 0.25
    points = None
    for _ in range(tries):
        target = [rng.uniform(x0 + inset, x1 - inset), rng.uniform(y0 + inset, y1 - inset)]
        way = [[rng.uniform(min(hook[0], target[0]), max(hook[0], target[0])), rng.uniform(-4.5, 4.5)]
               for _ in range(rng.randint(0, 2))]
        way.sort(key=lambda p: p[0])
        points = [list(hook)] + way + [target]
        # The hook starts resting on the ground: its first step may graze it.
        if path_clear(points[1:], geometry_phase.get("solids", [])) and \
                path_clear(points[:2], geometry_phase.get("solids", []), clearance=0.0):
            break
    return points


def sampled_drag(moves, geometry_phase, rng):
    """A sampled path (sampled_path) dragged at the recorded speed, then the recorded send moved to
    after it."""
    drag, send = split_puzzle_moves(moves)
    points = sampled_path(geometry_phase, rng)
    hook, way, target = points[0], points[1:-1], points[-1]
    t0 = drag[0]["t"] if drag else 0.6
    new_drag, end = drag_along([hook] + way + [target], t0)
    old_end = drag[-1]["t"] if drag else t0
    return new_drag + shifted(send, end - old_end)


def sampled_rhythm(moves, rng, seconds=60.0):
    """The recorded drag, then the finger held and lifted at random: holds of 0.05-1.2 s between
    pauses of 0.2-2.5 s, at the recorded send point."""
    drag, send = split_puzzle_moves(moves)
    downs = [m for m in send if "down" in m]
    at = downs[0]["down"] if downs else [0.0, -4.5]
    t = (downs[0]["t"] if downs else (drag[-1]["t"] + 0.2 if drag else 1.0))
    # The send may start on the very frame the drag's finger lifts: never before it.
    t = max(t, drag[-1]["t"] if drag else 0.0)
    out = list(drag)
    end = t + seconds
    while t < end:
        out.append({"t": round(t, 9), "down": at})
        t += rng.uniform(0.05, 1.2)
        out.append({"t": round(t, 9), "up": True})
        t += rng.uniform(0.2, 2.5)
    return out


# ---- geometry -----------------------------------------------------------------------------------

def _close(a, b, tol):
    return a is not None and b is not None and math.hypot(a[0] - b[0], a[1] - b[1]) <= tol


def _outline_close(a, b, tol):
    """Two outlines within tol: every point of each within tol of a point of the other."""
    def near(p, pts):
        return any(math.hypot(p[0] - q[0], p[1] - q[1]) <= tol for q in pts)
    return all(near(p, b) for p in a) and all(near(q, a) for q in b)


def same_geometry(g1, g2, tol=SAME_GEOMETRY):
    """Whether two puzzle phases share their geometry: anchor, hook start, checkpoint and every
    solid outline within tol of the other's, relative to their phases."""
    for key in ("anchor", "hook", "checkpoint"):
        if not _close(g1.get(key), g2.get(key), tol):
            return False
    s1, s2 = g1.get("solids", []), g2.get("solids", [])
    if len(s1) != len(s2):
        return False
    unmatched = list(s2)
    for outline in s1:
        match = next((o for o in unmatched if _outline_close(outline, o, tol)), None)
        if match is None:
            return False
        unmatched.remove(match)
    return True


def shared_geometry(phases):
    """Pairs of (label, geometry) puzzle phases that share their geometry."""
    pairs = []
    for i in range(len(phases)):
        for j in range(i + 1, len(phases)):
            if same_geometry(phases[i][1], phases[j][1]):
                pairs.append((phases[i][0], phases[j][0]))
    return pairs


# ---- running the game ---------------------------------------------------------------------------

def write_save(folder, level, army=None, source=None):
    """A save for playing `level`: a copy of `source`, or a profile at `level` with `army`."""
    if source:
        shutil.copytree(source, folder, dirs_exist_ok=True)
        return
    s, a, soldier_level, enh = army
    os.makedirs(folder, exist_ok=True)
    files = {
        "player.dat": {"level": level, "gold": 0, "armyLimit": max(5, s + a), "music": False, "sound": False,
                       "watchedTutorial": list(range(7))},
        "armyTrainedSwordman.dat": {"amount": s},
        "armyTrainedArcher.dat": {"amount": a},
        "armyUpgradedSwordman.dat": {"type": 1, "upgradeLevel": soldier_level, "enhanceUpgradeLevel": enh},
        "armyUpgradedArcher.dat": {"type": 2, "upgradeLevel": soldier_level, "enhanceUpgradeLevel": enh},
    }
    for name, doc in files.items():
        with open(os.path.join(folder, name), "w") as f:
            json.dump(doc, f)


def play(binary, level, plan, army=None, save=None, script=None, seconds=120.0):
    """One run of the game; the probe's line as a dict (outcome "error" when there is none)."""
    with tempfile.TemporaryDirectory(prefix="probe-") as tmp:
        data = os.path.join(tmp, "data")
        write_save(data, level, army=army, source=save)
        plan_file = os.path.join(tmp, "plan.json")
        with open(plan_file, "w") as f:
            json.dump(dict(plan, seconds=seconds), f)
        cmd = [binary, "--headless", "--data-dir", data, "--level", str(level), "--probe", plan_file,
               "--seconds", str(seconds + 5)]
        if script:
            cmd += ["--input", script]
        env = dict(os.environ, SDL_AUDIODRIVER="dummy")
        out = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, env=env,
                             timeout=600).stdout
    for line in out.splitlines():
        if line.startswith("probe "):
            return json.loads(line[len("probe "):])
    return {"outcome": "error", "phases": [], "geometry": [], "output": out[-2000:]}


# ---- the economy: the armies of the campaign's purchase plans ------------------------------------

_LEVEL_TOOL = None


def level_tool():
    """tools/make_levels.py, which holds the purchase plans, the prices and the levels' income."""
    global _LEVEL_TOOL
    if _LEVEL_TOOL is None:
        sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
        import make_levels
        make_levels.ARMY.update(make_levels.armies())
        _LEVEL_TOOL = make_levels
    return _LEVEL_TOOL


def plan_armies(level):
    """(label, army, must win) at this level: the army each purchase plan has there, and the same
    army without the purchases of its stage (its last stop at the shop), which should lose."""
    ml = level_tool()
    out = []
    for name, plan, _, _ in ml.PLANS:
        if level >= ml.LEVEL_COUNT:
            continue
        out.append((name, ml.armies(plan)[level], True))
        if ml.stage_of(plan, level) is not None:
            out.append((name + " without its stage", ml.army_without_stage(plan, level), False))
    return out


def play_plan(binary, level, army, plan_name, seconds):
    """The level played with a plan's army and the moves that plan's campaign replay makes: the
    recorded drags, the sendings measured with that army (fitted to its size)."""
    import battle_search
    ml = level_tool()
    facts = next(f for name, _, _, f in ml.PLANS if name == plan_name)
    phases = battle_search.plan_phases(level, ml.load_timings(), facts)
    with tempfile.TemporaryDirectory(prefix="probe-") as tmp:
        data = os.path.join(tmp, "data")
        ml.write_save(data, level, army)
        plan_file = os.path.join(tmp, "plan.json")
        with open(plan_file, "w") as f:
            json.dump({"phases": battle_search.probe_moves(phases, ml.army_size(level, army)), "seconds": seconds}, f)
        out = subprocess.run([binary, "--headless", "--data-dir", data, "--level", str(level), "--probe", plan_file,
                              "--seconds", str(seconds + 5)], stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                             text=True, env=dict(os.environ, SDL_AUDIODRIVER="dummy"), timeout=600).stdout
    for line in out.splitlines():
        if line.startswith("probe "):
            return json.loads(line[len("probe "):])
    return {"outcome": "error", "phases": [], "geometry": [], "output": out[-2000:]}


def phase_of(result, name):
    return next((p for p in result.get("phases", []) if p["name"] == name), None)


def clean(result, name):
    p = phase_of(result, name)
    return bool(p) and p["outcome"] == "completed" and p["lost"] == 0


def lossy(result, name):
    p = phase_of(result, name)
    return bool(p) and (p["lost"] > 0 or p["outcome"] == "lost")


def probe_level(level, binary, drags, rhythms, seed, pool):
    """Everything measured of one level."""
    replay_file = os.path.join(REPLAYS, "level-%d.json" % level)
    save = os.path.join(REPLAYS, "level-%d.save" % level)
    replay = load_replay(level)
    seconds = float(replay.get("seconds", 60)) + 30.0
    base = play(binary, level, {}, save=save, script=replay_file, seconds=seconds)
    # The replay's test plays it for its "seconds": a win after that is no win there.
    if base.get("outcome") == "victory" and base.get("frames", 0) > float(replay.get("seconds", 60)) * FPS:
        base["outcome"] = "late victory"
    geometry = base.get("geometry", [])
    # The input script's time runs from the game's first frame; the probe tells the run's clock.
    offset = base.get("levelStartFrame", 0)
    starts = {p["name"]: p["startClock"] - FIRST_FRAME_CLOCK for p in base.get("phases", [])}
    # A replay that no longer reaches a phase (it loses before) leaves the phase's start to the
    # frames measured when it was recorded, if the level tool kept them.
    for name, frame in zip([g["name"] for g in geometry], recorded_starts(level)):
        starts.setdefault(name, (frame + offset - 1) * FIRST_FRAME_CLOCK)
    moves = recorded_moves(replay, geometry, starts)
    puzzles = [g for g in geometry if g["type"] == "PUZZLE"]
    rng = random.Random("%s-%d" % (seed, level))

    jobs = {}

    def submit(key, plan, **kw):
        # A phase whose hook has not reached the checkpoint 3 s after its drag ended is stuck.
        stuck = {}
        for g in puzzles:
            drag, _ = split_puzzle_moves(plan["phases"].get(g["name"], []))
            if drag:
                stuck[g["name"]] = drag[-1]["t"] + 3.0
        jobs[key] = pool.submit(play, binary, level, dict(plan, stuckAfter=stuck), seconds=seconds, **kw)

    submit("recorded", {"phases": moves}, save=save)
    naive_all = {name: (naive_phase(m) if any(g["name"] == name for g in puzzles) else m) for name, m in moves.items()}
    submit("naive", {"phases": naive_all}, save=save)
    for g in puzzles:
        name = g["name"]
        if name not in moves:
            continue
        before = {n: m for n, m in moves.items() if n != name}
        submit(("naive", name), {"phases": dict(before, **{name: naive_phase(moves[name])}), "stopAfter": name},
               save=save)
        for k in range(drags):
            submit(("drag", name, k), {"phases": dict(before, **{name: sampled_drag(moves[name], g, rng)}),
                                       "stopAfter": name}, save=save)
        if g["hazards"]:
            submit(("hold", name), {"phases": dict(before, **{name: long_hold(moves[name])}), "stopAfter": name},
                   save=save)
            for k in range(rhythms):
                submit(("rhythm", name, k), {"phases": dict(before, **{name: sampled_rhythm(moves[name], rng)}),
                                             "stopAfter": name}, save=save)
    for label, army, must_win in plan_armies(level):
        jobs[("plan", label)] = pool.submit(play_plan, binary, level, army, label.split(" ")[0], seconds)
    armies = list(dict.fromkeys(LADDER + [STRONGEST_UNUPGRADED]))
    army_moves = {n: (repeated_send(m) if any(g["name"] == n for g in puzzles) else m) for n, m in moves.items()}
    for army in armies:
        submit(("army", army), {"phases": army_moves}, army=army)
    runs = {key: f.result() for key, f in jobs.items()}
    return summarise(level, base, runs, geometry, puzzles, drags, rhythms, armies)


def summarise(level, base, runs, geometry, puzzles, drags, rhythms, armies):
    touched = set()
    for r in [base] + list(runs.values()):
        for p in r.get("phases", []):
            touched.update(p["hazards"].keys())
    phases = []
    for g in geometry:
        name = g["name"]
        row = {"name": name, "type": g["type"], "hazards": [h["name"] for h in g["hazards"]]}
        rp = phase_of(base, name)
        row["replay"] = rp
        if g["type"] == "PUZZLE":
            row["naive"] = phase_of(runs.get(("naive", name), {}), name)
            row["hold"] = phase_of(runs.get(("hold", name), {}), name)
            row["dragsClean"] = sum(clean(runs[("drag", name, k)], name) for k in range(drags)
                                    if ("drag", name, k) in runs)
            row["drags"] = sum(1 for k in range(drags) if ("drag", name, k) in runs)
            row["rhythmsClean"] = sum(clean(runs[("rhythm", name, k)], name) for k in range(rhythms)
                                      if ("rhythm", name, k) in runs)
            row["rhythms"] = sum(1 for k in range(rhythms) if ("rhythm", name, k) in runs)
            row["untouched"] = [h for h in row["hazards"] if "%s/%s" % (name, h) not in touched]
        phases.append(row)
    army_results = {army_name(a): runs[("army", a)]["outcome"] for a in armies}
    plans = {key[1]: r["outcome"] for key, r in runs.items() if key[0] == "plan"}
    needed = next((army_name(a) for a in LADDER if runs[("army", a)]["outcome"] == "victory"), None)
    needed_rung = next((i for i, a in enumerate(LADDER) if runs[("army", a)]["outcome"] == "victory"), None)
    errors = ["%s: %s" % (key, r.get("output", "")[-300:]) for key, r in runs.items() if r.get("outcome") == "error"]
    if base.get("outcome") == "error":
        errors.insert(0, "replay: %s" % base.get("output", "")[-300:])
    return {
        "level": level,
        "errors": errors,
        "replay": base.get("outcome"),
        "replayFrames": base.get("frames"),
        "recordedFrames": runs["recorded"].get("frames"),
        "recorded": runs["recorded"].get("outcome"),
        "naive": runs["naive"].get("outcome"),
        "naiveLost": sum(p["lost"] for p in runs["naive"].get("phases", [])),
        "replayLost": sum(p["lost"] for p in base.get("phases", [])),
        "chests": sum(p["chests"] for p in base.get("phases", [])),
        "geometry": geometry,
        "phases": phases,
        "armies": army_results,
        "newPlayer": army_results[army_name(NEW_PLAYER)],
        "strongestUnupgraded": army_results[army_name(STRONGEST_UNUPGRADED)],
        "armyNeeded": needed,
        "armyNeededRung": needed_rung,
        "plans": plans,
    }


# ---- the goals ----------------------------------------------------------------------------------

def check_goals(results):
    """[(goal, held, figures)] over the measured levels."""
    goals = []
    by_level = sorted(results, key=lambda r: r["level"])

    hazards = untouched = 0
    missing = []
    for r in by_level:
        for p in r["phases"]:
            if p["type"] != "PUZZLE":
                continue
            hazards += len(p["hazards"])
            untouched += len(p["untouched"])
            missing += ["L%d %s/%s" % (r["level"], p["name"], h) for h in p["untouched"]]
    goals.append(("every hazard touches a soldier in some variant", untouched == 0,
                  "%d of %d hazards touched%s" % (hazards - untouched, hazards,
                                                  "; never: " + ", ".join(missing[:12]) +
                                                  (" ..." if len(missing) > 12 else "") if missing else "")))

    from5 = [r for r in by_level if r["level"] >= 5]
    hz_phases = [(r, p) for r in from5 for p in r["phases"] if p["type"] == "PUZZLE" and p["hazards"]]
    naive_hurt = sum(1 for _, p in hz_phases if p.get("naive") and (p["naive"]["lost"] > 0 or
                                                                     p["naive"]["outcome"] == "lost"))
    naive_stuck = sum(1 for _, p in hz_phases if p.get("naive") and p["naive"]["outcome"] == "stuck")
    hold_hurt = sum(1 for _, p in hz_phases if p.get("hold") and (p["hold"]["lost"] > 0 or
                                                                   p["hold"]["outcome"] == "lost"))
    share = naive_hurt / len(hz_phases) if hz_phases else 0.0
    goals.append(("from Level 5 naive play loses >=1 soldier in >=80% of hazard puzzle phases",
                  bool(hz_phases) and share >= 0.8,
                  "%d of %d (%.0f%%); in %d more the straight drag is stopped by the ground before the "
                  "checkpoint (stuck); the recorded drag with one long hold loses a soldier in %d" % (
                      naive_hurt, len(hz_phases), 100 * share, naive_stuck, hold_hurt)))
    lost_levels = sum(1 for r in from5 if r["naive"] != "victory")
    stuck_levels = sum(1 for r in from5 if r["naive"] == "stuck")
    share = lost_levels / len(from5) if from5 else 0.0
    goals.append(("from Level 5 naive play loses the level in >=60% of levels", bool(from5) and share >= 0.6,
                  "%d of %d (%.0f%%), of them %d stuck on a straight drag the ground stops" % (
                      lost_levels, len(from5), 100 * share, stuck_levels)))

    all_hz = [(r, p) for r in by_level for p in r["phases"] if p["type"] == "PUZZLE" and p["hazards"]]
    recorded_clean = [(r, p) for r, p in all_hz if p["replay"] and p["replay"]["outcome"] == "completed"
                      and p["replay"]["lost"] == 0]
    bad = ["L%d %s" % (r["level"], p["name"]) for r, p in all_hz if (r, p) not in recorded_clean]
    goals.append(("every hazard phase has a recorded rhythm crossing without loss", len(recorded_clean) == len(all_hz),
                  "%d of %d%s" % (len(recorded_clean), len(all_hz), "; not: " + ", ".join(bad) if bad else "")))

    from10 = [(r, p) for r in by_level if r["level"] >= 10 for p in r["phases"] if p["type"] == "PUZZLE"]
    hard = [(r, p) for r, p in from10 if p["drags"] and p["dragsClean"] * 2 <= p["drags"]]
    goals.append(("from Level 10 at most half of the sampled drags cross a puzzle phase without loss",
                  bool(from10) and len(hard) == len(from10),
                  "%d of %d phases (drags per phase: %s)" % (len(hard), len(from10),
                                                             max((p["drags"] for _, p in from10), default=0))))

    puzzle_geo = [("L%d %s" % (r["level"], g["name"]), g) for r in by_level for g in r["geometry"]
                  if g["type"] == "PUZZLE"]
    pairs = shared_geometry(puzzle_geo)
    goals.append(("no two puzzle phases share geometry (within %.2f units)" % SAME_GEOMETRY, not pairs,
                  "%d pairs of %d phases share%s" % (len(pairs), len(puzzle_geo),
                                                     ": " + ", ".join("%s = %s" % p for p in pairs[:8]) +
                                                     (" ..." if len(pairs) > 8 else "") if pairs else "")))

    early = [r for r in by_level if r["level"] <= 8]
    first_loss = next((r["level"] for r in early if r["newPlayer"] != "victory"), None)
    goals.append(("a no-purchase army (%s) loses by Level 8" % army_name(NEW_PLAYER), first_loss is not None,
                  "first loss at Level %s" % first_loss if first_loss is not None else
                  "wins every level measured up to 8 (%d)" % len(early)))

    goals += economy_goals(by_level)

    late = [r for r in by_level if 40 <= r["level"] <= 49]
    won = [r["level"] for r in late if r["strongestUnupgraded"] == "victory"]
    goals.append(("no plan wins Levels 40-49 without an upgraded army (%s loses each)" %
                  army_name(STRONGEST_UNUPGRADED), bool(late) and not won,
                  "no level 40-49 measured" if not late else
                  "%d of %d lost%s" % (len(late) - len(won), len(late), "; won: %s" % won if won else "")))
    return goals


def economy_goals(by_level):
    """The purchase plans: each wins every level; at every stage (from one stop at the shop to the
    next) the plan's army without that stop's purchases loses a level; income grows."""
    ml = level_tool()
    goals = []
    measured = {r["level"]: r for r in by_level}
    names = [name for name, _, _, _ in ml.PLANS]
    lost = ["L%d %s" % (n, name) for n, r in sorted(measured.items()) for name in names
            if r["plans"].get(name) != "victory"]
    goals.append(("%d purchase plans (%s) win every level with the gold the levels pay" % (len(names), ", ".join(names)),
                  not lost and bool(measured),
                  "%d of %d plan-levels won%s" % (len(measured) * len(names) - len(lost), len(measured) * len(names),
                                                  "; not: " + ", ".join(lost[:12]) if lost else "")))
    stages = needed = 0
    idle = []
    for name, plan, _, _ in ml.PLANS:
        starts = sorted(k for k in plan if plan[k])
        for k, nxt in zip(starts, starts[1:] + [ml.LEVEL_COUNT]):
            levels = [n for n in range(k, nxt) if n in measured]
            if not levels:
                continue
            stages += 1
            if any(measured[n]["plans"].get(name + " without its stage") == "defeat" for n in levels):
                needed += 1
            else:
                idle.append("%s L%d-%d" % (name, k, nxt - 1))
    goals.append(("purchases change outcomes at every stage: the plan's army without the stage's purchases "
                  "loses a level of it", bool(stages) and not idle,
                  "%d of %d stages%s" % (needed, stages, "; not: " + ", ".join(idle) if idle else "")))
    income = [sum(ml.level_income(n) for n in range(t, t + 10)) / 10.0 for t in range(0, ml.LEVEL_COUNT, 10)]
    goals.append(("income grows with the level (mean gold a level pays, by land)",
                  all(a < b for a, b in zip(income, income[1:])), " < ".join("%.1f" % g for g in income)))
    return goals


def plans_cell(r, suffix=""):
    short = {"victory": "won", "defeat": "lost"}
    cells = [short.get(r.get("plans", {}).get(name + suffix), r.get("plans", {}).get(name + suffix) or "-")
             for name, _, _, _ in level_tool().PLANS]
    return " / ".join(cells)


# ---- the page and the chart ---------------------------------------------------------------------

def table(results):
    lines = ["| level | phases | replay | naive | soldiers lost (replay / naive) | clean sampled drags | "
             "clean sampled rhythms | long hold loses | new player | army needed | plans (%s) | "
             "plans without the stage's purchases | hazards never touched |" % " / ".join(
                 name for name, _, _, _ in level_tool().PLANS),
             "|---|---|---|---|---|---|---|---|---|---|---|---|---|"]
    for r in sorted(results, key=lambda r: r["level"]):
        kinds = "".join("P" if p["type"] == "PUZZLE" else "B" for p in r["phases"])
        puzzles = [p for p in r["phases"] if p["type"] == "PUZZLE"]
        drags = "%d/%d" % (sum(p["dragsClean"] for p in puzzles), sum(p["drags"] for p in puzzles))
        rhythms = "%d/%d" % (sum(p["rhythmsClean"] for p in puzzles), sum(p["rhythms"] for p in puzzles))
        never = ", ".join("%s/%s" % (p["name"], h) for p in puzzles for h in p["untouched"]) or "-"
        held = [p.get("hold") for p in puzzles if p.get("hold")]
        hold = "%d/%d" % (sum(1 for h in held if h["lost"] > 0 or h["outcome"] == "lost"), len(held))
        lines.append("| %d | %s | %s | %s | %d / %d | %s | %s | %s | %s | %s | %s | %s | %s |" % (
            r["level"], kinds, r["replay"], r["naive"], r["replayLost"], r["naiveLost"], drags, rhythms, hold,
            r["newPlayer"], r["armyNeeded"] or "none of the ladder", plans_cell(r), plans_cell(r, " without its stage"),
            never))
    return "\n".join(lines)


def write_table(results, goals, doc=DOC):
    with open(doc) as f:
        text = f.read()
    block = "\n\n".join([TABLE_BEGIN, table(results), "Goals, as the probe measured them:", "\n".join(
        "- %s: **%s** (%s)" % (name, "held" if held else "not held", figures) for name, held, figures in goals),
        TABLE_END])
    if TABLE_BEGIN in text and TABLE_END in text:
        head = text[:text.index(TABLE_BEGIN)]
        tail = text[text.index(TABLE_END) + len(TABLE_END):]
        text = head + block + tail
    else:
        text = text.rstrip("\n") + "\n\n## What the level probe measures\n\n" + block + "\n"
    with open(doc, "w") as f:
        f.write(text)


FONT = {  # 3x5 glyphs, rows top to bottom
    "0": "111101101101111", "1": "010110010010111", "2": "111001111100111", "3": "111001111001111",
    "4": "101101111001001", "5": "111100111001111", "6": "111100111101111", "7": "111001001001001",
    "8": "111101111101111", "9": "111101111001111", "A": "010101111101101", "B": "110101110101110",
    "C": "111100100100111", "D": "110101101101110", "E": "111100110100111", "I": "111010010010111",
    "L": "100100100100111", "M": "101111111101101", "N": "110101101101101", "O": "111101101101111",
    "P": "111101111100100", "R": "110101110101101", "S": "111100111001111", "T": "111010010010010",
    "V": "101101101101010", "W": "101101111111101", "Y": "101101010010010", "%": "101001010100101",
    " ": "000000000000000", "/": "001001010100100", "-": "000000111000000", "G": "111100101101111",
    "U": "101101101101111", "K": "101101110101101", "H": "101101111101101", "F": "111100110100100",
}


class Picture:
    def __init__(self, w, h, bg=(250, 250, 246)):
        self.w, self.h = w, h
        self.px = bytearray(bytes(bg) * (w * h))

    def rect(self, x0, y0, x1, y1, c):
        for y in range(max(0, int(y0)), min(self.h, int(y1))):
            row = y * self.w
            for x in range(max(0, int(x0)), min(self.w, int(x1))):
                self.px[3 * (row + x):3 * (row + x) + 3] = bytes(c)

    def text(self, x, y, s, c=(40, 40, 40), scale=2):
        for ch in s.upper():
            glyph = FONT.get(ch, FONT[" "])
            for i, bit in enumerate(glyph):
                if bit == "1":
                    gx, gy = i % 3, i // 3
                    self.rect(x + gx * scale, y + gy * scale, x + (gx + 1) * scale, y + (gy + 1) * scale, c)
            x += 4 * scale

    def png(self, path):
        raw = b"".join(b"\0" + bytes(self.px[3 * y * self.w:3 * (y + 1) * self.w]) for y in range(self.h))

        def chunk(kind, data):
            return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xffffffff)
        with open(path, "wb") as f:
            f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 2, 0, 0, 0)) +
                    chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def chart(results, path=CHART):
    """Five rows over the levels: naive outcome, share of clean sampled drags, soldiers lost by
    naive play, the army needed (rung of the ladder), and per purchase plan whether its army wins
    and whether it would without the purchases of its stage."""
    results = sorted(results, key=lambda r: r["level"])
    n = max(1, len(results))
    col, left, top, row_h, gap = 22, 150, 30, 110, 44
    pic = Picture(left + n * col + 20, top + 5 * (row_h + gap) + 30)
    pic.text(left, 8, "LEVEL PROBE: THE RAMP", scale=2)
    rows = [("NAIVE PLAY", None), ("CLEAN DRAGS %", 1.0), ("LOST NAIVE", None), ("ARMY NEEDED", len(LADDER)),
            ("PLANS", None)]
    plan_names = [name for name, _, _, _ in level_tool().PLANS]
    max_lost = max([r["naiveLost"] for r in results] + [1])
    legends = ["GREEN WON  RED LOST  GREY STUCK ON THE GROUND  YELLOW UNFINISHED",
               "SHARE OF SAMPLED DRAGS THAT CROSS WITHOUT LOSS  LINE 50%",
               "SOLDIERS LOST BY NAIVE PLAY  TALLEST %d" % max_lost,
               "FIRST ARMY OF THE LADDER THAT WINS  BLACK NONE  TOP %s" % army_name(LADDER[-1]).replace("+", " "),
               "PER PLAN %s: TALL GREEN WINS AND LOSES WITHOUT THE STAGE  SHORT WINS EITHER WAY  RED LOSES" %
               " THEN ".join(n.upper() for n in plan_names)]
    for k, (title, _) in enumerate(rows):
        y0 = top + k * (row_h + gap) + 16
        pic.text(8, y0 + row_h // 2 - 5, title, scale=2)
        pic.text(left, y0 - 12, legends[k], c=(110, 110, 110), scale=2)
        pic.rect(left - 2, y0 + row_h, left + n * col, y0 + row_h + 1, (120, 120, 120))
        for i, r in enumerate(results):
            x = left + i * col + 3
            puzzles = [p for p in r["phases"] if p["type"] == "PUZZLE"]
            if k == 0:
                c = {"victory": (70, 160, 80), "defeat": (210, 70, 60), "stuck": (150, 150, 150)}.get(
                    r["naive"], (230, 170, 40))
                pic.rect(x, y0 + row_h - 40, x + col - 6, y0 + row_h, c)
            elif k == 1:
                total = sum(p["drags"] for p in puzzles)
                share = sum(p["dragsClean"] for p in puzzles) / total if total else 0.0
                pic.rect(x, y0 + row_h - share * row_h, x + col - 6, y0 + row_h, (80, 120, 200))
                pic.rect(left - 2, y0 + row_h // 2, left + n * col, y0 + row_h // 2 + 1, (200, 200, 200))
            elif k == 2:
                h = r["naiveLost"] / max_lost * row_h
                pic.rect(x, y0 + row_h - h, x + col - 6, y0 + row_h, (200, 140, 60))
            elif k == 4:
                w = (col - 6) // max(1, len(plan_names))
                for j, name in enumerate(plan_names):
                    won = r.get("plans", {}).get(name) == "victory"
                    needed = r.get("plans", {}).get(name + " without its stage") == "defeat"
                    h = row_h if won and needed else row_h * 0.4 if won else row_h
                    c = ((60, 150, 90) if j == 0 else (70, 110, 190)) if won else (210, 70, 60)
                    pic.rect(x + j * w, y0 + row_h - h, x + (j + 1) * w - 1, y0 + row_h, c)
            else:
                rung = r["armyNeededRung"]
                h = ((rung + 1) / len(LADDER) * row_h) if rung is not None else row_h
                pic.rect(x, y0 + row_h - h, x + col - 6, y0 + row_h, (130, 90, 170) if rung is not None
                         else (60, 60, 60))
            if k >= 3:
                pic.text(x, y0 + row_h + 6, str(r["level"]), scale=2)
    pic.png(path)


# ---- the command line ---------------------------------------------------------------------------

def print_level(r):
    print("Level %d: replay %s (recorded moves %s), naive %s, new player %s, army needed %s" % (
        r["level"], r["replay"], r["recorded"], r["naive"], r["newPlayer"], r["armyNeeded"]))
    for p in r["phases"]:
        rp = p["replay"] or {}
        line = "  %s %s: replay %s, lost %s, chests %s, hazards touched %s" % (
            p["name"], p["type"], rp.get("outcome"), rp.get("lost"), rp.get("chests"), rp.get("hazards") or {})
        if p["type"] == "PUZZLE":
            nv = p["naive"] or {}
            hd = p.get("hold") or {}
            line += "\n    naive: %s, lost %s, touched %s; long hold: %s, lost %s; clean drags %d/%d; " \
                    "clean rhythms %d/%d%s" % (
                nv.get("outcome"), nv.get("lost"), nv.get("hazards") or {}, hd.get("outcome", "-"),
                hd.get("lost", "-"), p["dragsClean"], p["drags"],
                p["rhythmsClean"], p["rhythms"], "; never touched: %s" % p["untouched"] if p["untouched"] else "")
        print(line)
    print("  armies: " + ", ".join("%s %s" % kv for kv in r["armies"].items()))
    print("  plans: " + ", ".join("%s %s" % kv for kv in r.get("plans", {}).items()))


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--level", type=int, action="append", help="only this level (repeatable); writes nothing")
    ap.add_argument("-j", "--jobs", type=int, default=4, help="game runs at once (default 4)")
    ap.add_argument("--drags", type=int, default=20, help="sampled drags per puzzle phase (default 20)")
    ap.add_argument("--rhythms", type=int, default=8, help="sampled send rhythms per hazard phase (default 8)")
    ap.add_argument("--seed", default="1", help="seed of the sampled variants")
    ap.add_argument("--binary", default=os.path.join(ROOT, "build", "debug", "hookbridge"))
    ap.add_argument("--sample", type=int, help="only this many levels of the build: the first, the last and "
                    "evenly between (a quick look; writes nothing)")
    ap.add_argument("--check", action="store_true",
                    help="exit 1 when a run fails or the in-game player does not play a replay as the input "
                    "script does (same outcome, same frame): the probe's own test")
    ap.add_argument("--json", help="write everything measured to this file")
    ap.add_argument("--write", action="store_true", help="write the table and the chart even with --level")
    ap.add_argument("--chart", default=CHART)
    ap.add_argument("--doc", default=DOC)
    args = ap.parse_args(argv)
    if not os.access(args.binary, os.X_OK):
        sys.exit("level_probe: no game at %s (build it: cmake --build --preset debug)" % args.binary)
    levels = build_levels()
    if args.level:
        unknown = [n for n in args.level if n not in levels]
        if unknown:
            sys.exit("level_probe: no level %s in the build" % ", ".join(map(str, unknown)))
        levels = args.level
    elif args.sample:
        k = max(1, min(args.sample, len(levels)))
        levels = sorted({levels[round(i * (len(levels) - 1) / max(1, k - 1))] for i in range(k)})
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        # Each level's runs go to the shared pool; a few levels at once keep it full.
        with concurrent.futures.ThreadPoolExecutor(max_workers=3) as levels_pool:
            futures = [levels_pool.submit(probe_level, n, args.binary, args.drags, args.rhythms, args.seed, pool)
                       for n in levels]
            results = [f.result() for f in futures]
    for r in sorted(results, key=lambda r: r["level"]):
        print_level(r)
    goals = check_goals(results)
    print("\nGoals:")
    for name, held, figures in goals:
        print("  %-9s %s: %s" % ("held" if held else "NOT HELD", name, figures))
    if args.json:
        with open(args.json, "w") as f:
            json.dump({"levels": results, "goals": goals}, f, indent=1)
    if not (args.level or args.sample) or args.write:
        write_table(results, goals, args.doc)
        chart(results, args.chart)
        print("wrote %s and %s" % (os.path.relpath(args.doc, ROOT), os.path.relpath(args.chart, ROOT)))
    broken = [r["level"] for r in results if r["replay"] != "victory"]
    if broken:
        print("replays that do not win: %s" % broken)
    problems = []
    for r in sorted(results, key=lambda r: r["level"]):
        problems += ["Level %d: %s" % (r["level"], e) for e in r["errors"]]
        replayed = (r["replay"].replace("late ", ""), r["replayFrames"])
        if replayed != (r["recorded"], r["recordedFrames"]):
            problems.append("Level %d: the input script ends %s after %s frames, the in-game player's moves %s "
                            "after %s" % (r["level"], r["replay"], r["replayFrames"], r["recorded"],
                                          r["recordedFrames"]))
    for p in problems:
        print("level_probe: " + p, file=sys.stderr)
    return 1 if args.check and problems else 0


if __name__ == "__main__":
    sys.exit(main())
