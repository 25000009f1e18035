#!/usr/bin/env python3
"""Finds goblin line-ups for the levels' battles that the economy asks for: the army each plan
of tools/make_levels.py has at a level wins there, and the same army without the purchases of its
last stop at the shop loses (so that what was bought is what wins).

    python3 tools/battle_search.py 10 14 20     # some levels (default: every level with a battle)
    python3 tools/battle_search.py -j 4 --all 10 # print every line-up tried, not only the pick

It plays each candidate with the built game (build/debug/hookbridge, or --binary), the whole
level, through the game's --probe mode: the level's puzzle phases are played with their recorded
moves and sendings (fitted to the army's size), so hurts on the way count. It writes nothing: it
prints per level the line-ups in order of strength, which armies win each, and the pick, to be
written into the level's Battle(...) in campaign_levels().

A line-up is goblins of the level's top tier and the tier below (G1 alone before Level 10; G2
from 10, G3 from 20, G4 from 30). Stronger line-ups are found by a binary search on their
strength (the sum of the squares of the tiers: a goblin of tier k has k times the attack and k
times the health of the first); a line-up between the first that both armies without their last
purchases lose and the last that both plans' armies win is picked: the one that leaves the plans' armies the most
soldiers, the hardest one for a finale.
"""

import argparse
import concurrent.futures
import json
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_levels as ml  # noqa: E402
import make_templates as mt  # noqa: E402

FINALES = (9, 19, 29, 39, 49)


def top_tier(n):
    return 1 if n < 10 else 2 if n < 20 else 3 if n < 30 else 4


def candidates(n):
    """Line-ups of level n, weakest first: (a goblins of the top tier, b of the tier below)."""
    t = top_tier(n)
    out = []
    for a in range(1, 9):
        for b in range(0, 6 if t > 1 else 1):
            if a + b <= 9:
                out.append(["GoblinSword%d" % t] * a + ["GoblinSword%d" % (t - 1)] * b)
    out.sort(key=lambda g: (sum(int(x[-1]) ** 2 for x in g), len(g)))
    return out


def probe_moves(phases, soldiers):
    """The recorded moves of each phase, timed from the phase's start, in its own coordinates:
    the plan of the game's --probe mode. A replay's phase begins one frame after the moment the
    probe counts from, so the moves come one frame earlier to land on the replay's frames."""
    plan = {}
    for i, ph in enumerate(phases):
        origin = i * ml.PHASE_SPACING
        moves = []
        for e in ml.phase_events(ph, i, 0.0, soldiers):
            t = round(e["t"] - 1.0 / ml.FPS, 4)
            if "click" in e:
                moves.append({"t": t, "start": True})
            elif e.get("pointer") == "up":
                moves.append({"t": t, "up": True})
            else:
                w = e["world"]
                moves.append({"t": t, e["pointer"]: [round(w[0] - origin, 4), w[1]]})
        plan["Phase %d" % (i + 1)] = moves
    return plan


def run(binary, n, phases, army, seconds=150.0):
    """Plays level n with these phases and this army; the probe's line as a dict."""
    scene, _ = ml.build_level(n, phases)
    with tempfile.TemporaryDirectory(prefix="battle-") as tmp:
        data = os.path.join(tmp, "data")
        ml.write_save(data, n, army)
        level_file = os.path.join(tmp, "Level %d.json" % n)
        mt.write_json(level_file, scene)
        plan_file = os.path.join(tmp, "plan.json")
        with open(plan_file, "w") as f:
            json.dump({"phases": probe_moves(phases, ml.army_size(n, army)), "seconds": seconds}, f)
        out = subprocess.run([binary, "--headless", "--data-dir", data, "--scene", level_file, "--probe", plan_file,
                              "--seconds", str(seconds + 5)], stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                             text=True, env=dict(os.environ, SDL_AUDIODRIVER="dummy"), timeout=600).stdout
    for line in out.splitlines():
        if line.startswith("probe "):
            return json.loads(line[len("probe "):])
    return {"outcome": "error", "phases": []}


def plan_phases(n, timings, facts):
    """Level n's phases with the sendings a plan's campaign makes: measured with its army (the
    facts --tune keeps in `facts`), else PLAN's."""
    _, phases = ml.build_level(n)
    own = ml.load_timings(facts) if facts else {}
    ml.apply_rhythms(n, phases, own if own.get(n, {}).get("rhythms") else timings)
    return phases


def level_armies(n, timings):
    """(label, army, must win, phases) of level n: each plan's army, and each without its last
    stage, with the phases as that plan plays them."""
    out = []
    for name, plan, _, facts in ml.PLANS:
        phases = plan_phases(n, timings, facts)
        out.append((name, ml.armies(plan)[n], True, phases))
        if ml.stage_of(plan, n) is not None:
            out.append((name + " without its last stage", ml.army_without_stage(plan, n), False, phases))
    return out


def search(n, binary, timings, pool):
    _, phases = ml.build_level(n)
    battle = phases[-1]
    if battle.kind != "BATTLE":
        return n, None, []
    cands = candidates(n)
    armies = level_armies(n, timings)
    cache = {}

    def outcomes(i):
        if i not in cache:
            b = ml.Battle(cands[i], floor=battle.floor, hills=battle.hills)
            futs = [pool.submit(run, binary, n, ph[:-1] + [b], army) for _, army, _, ph in armies]
            cache[i] = [f.result() for f in futs]
        return cache[i]

    def wins(i, must):
        return all((r["outcome"] == "victory") == must for r, (_, _, m, _) in zip(outcomes(i), armies) if m == must)

    # The last line-up both plans win, the first both armies without their last stage lose.
    lo, hi = 0, len(cands) - 1
    if not wins(0, True):
        full = -1
    else:
        while lo < hi:
            mid = (lo + hi + 1) // 2
            lo, hi = (mid, hi) if wins(mid, True) else (lo, mid - 1)
        full = lo
    has_minus = any(not m for _, _, m, _ in armies)
    lo, hi = 0, len(cands) - 1
    if has_minus:
        while lo < hi:
            mid = (lo + hi) // 2
            lo, hi = (lo, mid) if wins(mid, False) else (mid + 1, hi)
    minus = lo if has_minus else 0

    def good(i):
        return wins(i, True) and (not has_minus or wins(i, False))

    def kept(i):
        return min(r["phases"][0].get("soldiers", 0) - sum(p.get("lost", 0) for p in r["phases"])
                   for r, (_, _, m, _) in zip(outcomes(i), armies) if m)

    def beaten(i):
        return sum(1 for r, (_, _, m, _) in zip(outcomes(i), armies) if not m and r["outcome"] != "victory")

    if full < 0:
        choices = []
    elif n in FINALES:
        # A land's last battle: the hardest that does it all.
        choices = [next((i for i in range(full, minus - 1, -1) if good(i)), full)]
    else:
        # Those the plans win, the ones that beat the most armies without their stage first, then
        # the ones that leave the plans' armies the most soldiers.
        span = range(min(minus, max(0, full - 3)), full + 1)
        choices = sorted((i for i in span if wins(i, True)), key=lambda i: (-beaten(i), -kept(i), -i))
    rows = []
    for i in sorted(cache):
        rows.append((i, cands[i], [(label, r["outcome"] + ("" if r["outcome"] == "victory" or not r["phases"] or
                                                          r["phases"][-1]["type"] == "BATTLE" else " on the way"),
                                    sum(p.get("lost", 0) for p in r["phases"]))
                                   for r, (label, _, _, _) in zip(cache[i], armies)]))
    options = [(i, cands[i], good(i), beaten(i), kept(i)) for i in choices]
    return n, (options, full, minus), rows


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("levels", type=int, nargs="*")
    ap.add_argument("-j", "--jobs", type=int, default=4)
    ap.add_argument("--all", action="store_true", help="print every line-up tried")
    ap.add_argument("--binary", default=ml.BINARY)
    args = ap.parse_args(argv)
    if not os.access(args.binary, os.X_OK):
        sys.exit("battle_search: no game at %s (build it: cmake --build --preset debug)" % args.binary)
    ml.ARMY.update(ml.armies())
    timings = ml.load_timings()
    levels = args.levels or [n for n in ml.LEVELS if n >= 2]
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        with concurrent.futures.ThreadPoolExecutor(max_workers=3) as levels_pool:
            futures = [levels_pool.submit(search, n, args.binary, timings, pool) for n in levels]
            last = None
            for f in futures:
                n, found, rows = f.result()
                if found is None:
                    print("Level %d: no battle" % n)
                    continue
                options, full, minus = found
                # Next to a level with the same line-up, another as good (a soldier fewer kept at
                # most) gives the ramp its mixes.
                pick = lineup = None
                ok = False
                if options:
                    best = options[0]
                    other = next((o for o in options[1:] if o[1] != last and o[2] == best[2] and o[3] == best[3]
                                  and o[4] >= best[4] - 1), None)
                    pick, lineup, ok = (other or best)[:3] if best[1] == last else best[:3]
                last = lineup
                short = "[%s]" % ", ".join("G" + g[-1] for g in lineup) if lineup else "none"
                print("Level %d: pick %s (index %s; plans win up to %d, armies without their last stage lose "
                      "from %d)%s" % (n, short, pick, full, minus, "" if ok else "  NOT ALL GOALS"))
                rows = [row for row in rows if args.all or row[0] == pick]
                for i, lu, res in rows:
                    print("   %2d [%s]: %s" % (i, ", ".join("G" + g[-1] for g in lu),
                                               "; ".join("%s %s (lost %d)" % r for r in res)))
                sys.stdout.flush()
    return 0


if __name__ == "__main__":
    sys.exit(main())
