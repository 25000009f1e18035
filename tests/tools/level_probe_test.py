"""What the level probe computes without the game: the variants it plays, the geometry it
compares, the goals it checks and the page it writes. Run: python3 -m unittest discover -s
tests/tools -p '*_test.py'."""

import math
import os
import random
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
import level_probe as lp  # noqa: E402

# A puzzle phase: hook on the left cliff, a rock in the middle, the lit zone on the right.
ROCK = [[-1.0, -6.0], [1.0, -6.0], [0.0, 1.5]]
PHASE = {"name": "Phase 1", "type": "PUZZLE", "centre": [0, 0], "anchor": [-5.3, -1.0], "hook": [-4.1, -0.55],
         "checkpoint": [6.0, -1.0], "zone": [[4.4, -1.0], [7.6, -1.0], [7.6, 1.4], [4.4, 1.4]],
         "solids": [[[-11.5, -7.0], [-5.0, -7.0], [-5.0, -1.0], [-11.5, -1.0]], ROCK], "hazards": []}
# Recorded: a drag over the rock, then a hold of 2 s.
RECORDED = lp.drag_along([[-4.1, -0.55], [0.0, 2.5], [5.4, -0.3]], 0.6)[0] + [
    {"t": 4.0, "down": [0.0, -4.5]}, {"t": 6.0, "up": True}]


def points_of(moves):
    return [m.get("down") or m.get("move") for m in moves if "down" in m or "move" in m]


class VariantTest(unittest.TestCase):
    def test_a_drag_moves_in_small_steps_from_its_first_to_its_last_point(self):
        moves, end = lp.drag_along([[0, 0], [3, 4]], 1.0)
        pts = points_of(moves)
        self.assertEqual(moves[0], {"t": 1.0, "down": [0, 0]})
        self.assertEqual(pts[-1], [3.0, 4.0])
        self.assertIn("up", moves[-1])
        self.assertAlmostEqual(moves[-1]["t"], end, places=3)
        for a, b in zip(pts, pts[1:]):
            self.assertLessEqual(math.hypot(b[0] - a[0], b[1] - a[1]), lp.DRAG_SPEED * lp.DRAG_STEP + 1e-6)
        self.assertEqual([m["t"] for m in moves], sorted(m["t"] for m in moves))

    def test_naive_play_drags_straight_then_holds_for_good(self):
        naive = lp.naive_phase(RECORDED)
        pts = points_of(naive)
        self.assertEqual(pts[0], [-4.1, -0.55])
        self.assertEqual(pts[-2], [5.4, -0.3], "the drag ends where the recorded one did")
        for p in pts[:-1]:  # on the straight line between the two ends
            t = (p[0] + 4.1) / 9.5
            self.assertAlmostEqual(p[1], -0.55 + t * 0.25, places=3)
        self.assertEqual(naive[-1]["down"], [0.0, -4.5], "held at the recorded send point")
        self.assertEqual(sum("up" in m for m in naive), 1, "and never lifted after the drag")

    def test_a_long_hold_is_the_recorded_drag_and_a_finger_that_never_lifts(self):
        hold = lp.long_hold(RECORDED)
        self.assertEqual(hold[:-1], lp.split_puzzle_moves(RECORDED)[0])
        self.assertEqual(hold[-1], {"t": 4.0, "down": [0.0, -4.5]})

    def test_sampled_drags_are_seeded_end_in_the_lit_zone_and_keep_clear_of_the_rock(self):
        first = [lp.sampled_drag(RECORDED, PHASE, random.Random(3)) for _ in range(2)]
        self.assertEqual(first[0], first[1], "the same seed, the same drag")
        rng = random.Random(5)
        drags = [lp.sampled_path(PHASE, rng) for _ in range(40)]
        self.assertGreater(len({tuple(map(tuple, d)) for d in drags}), 30)
        for points in drags:
            self.assertEqual(points[0], PHASE["hook"])
            x, y = points[-1]
            self.assertTrue(4.4 < x < 7.6 and -1.0 < y < 1.4, points[-1])
            self.assertTrue(lp.path_clear(points[1:], [ROCK]), points)
        self.assertFalse(lp.path_clear([[-4, 0], [5, 0]], [ROCK]), "a straight line through the rock")
        self.assertTrue(lp.path_clear([[-4, 2.5], [5, 2.5]], [ROCK]), "a line over it")

    def test_a_sampled_drag_keeps_the_recorded_send_after_it(self):
        moves = lp.sampled_drag(RECORDED, PHASE, random.Random(1))
        drag, send = lp.split_puzzle_moves(moves)
        self.assertEqual([list(m) for m in send], [["t", "down"], ["t", "up"]])
        self.assertAlmostEqual(send[1]["t"] - send[0]["t"], 2.0, places=3)
        self.assertGreater(send[0]["t"], drag[-1]["t"])

    def test_rhythms_alternate_holds_and_pauses_after_the_recorded_drag(self):
        moves = lp.sampled_rhythm(RECORDED, random.Random(2), seconds=20)
        drag, send = lp.split_puzzle_moves(moves)
        self.assertEqual(drag, lp.split_puzzle_moves(RECORDED)[0])
        kinds = ["down" if "down" in m else "up" for m in send]
        self.assertEqual(kinds, ["down", "up"] * (len(kinds) // 2))
        for down, up in zip(send[::2], send[1::2]):
            self.assertTrue(0.05 - 1e-6 <= up["t"] - down["t"] <= 1.2 + 1e-6)
        self.assertNotEqual(moves, lp.sampled_rhythm(RECORDED, random.Random(3), seconds=20))

    def test_a_rhythm_whose_send_starts_as_the_drag_lets_go_stays_in_time_order(self):
        drag = [{"t": 0.1, "down": [0, 0]}, {"t": 2.12344321, "up": True}]
        moves = drag + [{"t": 2.12344321, "down": [0, -4.5]}, {"t": 2.2, "up": True}]
        for seed in range(20):
            times = [m["t"] for m in lp.sampled_rhythm(moves, random.Random(seed), seconds=5)]
            self.assertEqual(times, sorted(times))

    def test_a_larger_army_gets_the_recorded_send_again_and_again(self):
        moves = lp.repeated_send(RECORDED, times=2)
        downs = [m["t"] for m in moves if "down" in m][1:]
        self.assertEqual(downs, [4.0, 6.5, 9.0])

    def test_the_replay_is_cut_into_phases_relative_to_their_start_and_centre(self):
        replay = {"events": [{"t": 0.6, "pointer": "down", "world": [-4.1, -0.55]},
                             {"t": 3.0, "pointer": "up"},
                             {"t": 12.0, "pointer": "down", "world": [19.9, -0.55]},
                             {"t": 20.0, "click": "Phase 3/BattlePopup/Canvas/Start"}]}
        geometry = [{"name": "Phase 1", "centre": [0, 0]}, {"name": "Phase 2", "centre": [24, 0]},
                    {"name": "Phase 3", "centre": [48, 0]}]
        moves = lp.recorded_moves(replay, geometry, {"Phase 1": 0.05, "Phase 2": 10.0, "Phase 3": 18.5})
        self.assertEqual(moves["Phase 1"], [{"t": 0.55, "down": [-4.1, -0.55]}, {"t": 2.95, "up": True}])
        self.assertEqual(moves["Phase 2"], [{"t": 2.0, "down": [-4.1, -0.55]}])
        self.assertEqual(moves["Phase 3"], [{"t": 1.5, "start": True}])


class TimingsTest(unittest.TestCase):
    def test_the_recorded_phase_starts_read_in_either_form_of_the_timings_file(self):
        with tempfile.TemporaryDirectory() as tmp:
            os.makedirs(os.path.join(tmp, "tools"))
            with open(os.path.join(tmp, "tools", "level_timings.json"), "w") as f:
                f.write('{"3": [1, 600, 1200], "4": {"begins": [1, 633], "rhythms": {}}, "5": "junk"}')
            root, lp.ROOT = lp.ROOT, tmp
            try:
                self.assertEqual(lp.recorded_starts(3), [1, 600, 1200])
                self.assertEqual(lp.recorded_starts(4), [1, 633])
                self.assertEqual(lp.recorded_starts(5), [])
                self.assertEqual(lp.recorded_starts(6), [])
            finally:
                lp.ROOT = root


class GeometryTest(unittest.TestCase):
    def moved(self, dx=0.0, dy=0.0, solid=None):
        g = dict(PHASE)
        g["anchor"] = [PHASE["anchor"][0] + dx, PHASE["anchor"][1] + dy]
        g["solids"] = list(reversed(PHASE["solids"])) if solid is None else solid
        return g

    def test_phases_within_a_quarter_unit_share_their_geometry(self):
        self.assertTrue(lp.same_geometry(PHASE, self.moved(0.2, 0.1)), "solids in another order, anchor close")
        self.assertFalse(lp.same_geometry(PHASE, self.moved(0.3)), "the anchor 0.3 away")
        shifted_rock = [[x + 0.4, y] for x, y in ROCK]
        self.assertFalse(lp.same_geometry(PHASE, self.moved(solid=[PHASE["solids"][0], shifted_rock])))
        self.assertFalse(lp.same_geometry(PHASE, self.moved(solid=[PHASE["solids"][0]])), "one rock fewer")
        pairs = lp.shared_geometry([("A", PHASE), ("B", self.moved(0.6)), ("C", self.moved(0.1))])
        self.assertEqual(pairs, [("A", "C")])


PLAN_NAMES = [name for name, _, _, _ in lp.level_tool().PLANS]


def level(n, naive="defeat", new_player="victory", unupgraded="defeat", phases=None, geometry=None, plans=None):
    # Each plan's army wins, and loses without the purchases of its stage.
    won = {name: "victory" for name in PLAN_NAMES}
    won.update({name + " without its stage": "defeat" for name in PLAN_NAMES})
    return {"level": n, "naive": naive, "newPlayer": new_player, "strongestUnupgraded": unupgraded,
            "phases": phases or [], "geometry": geometry or [], "replay": "victory", "naiveLost": 0,
            "replayLost": 0, "armyNeeded": "1S+1A L1", "armyNeededRung": 0, "recorded": "victory", "armies": {},
            "plans": dict(won, **(plans or {}))}


def puzzle(name="Phase 1", hazards=("Saw",), naive_lost=1, clean_drags=5, drags=20, replay_lost=0, untouched=()):
    return {"name": name, "type": "PUZZLE", "hazards": list(hazards), "untouched": list(untouched),
            "naive": {"lost": naive_lost, "outcome": "completed"}, "dragsClean": clean_drags, "drags": drags,
            "rhythmsClean": 1, "rhythms": 2, "replay": {"outcome": "completed", "lost": replay_lost}}


class GoalTest(unittest.TestCase):
    def goals(self, results):
        return {name.split(" (")[0]: held for name, held, _ in lp.check_goals(results)}

    def test_goals_hold_on_a_campaign_built_to_meet_them_and_fail_one_by_one(self):
        good = [level(n, new_player="defeat" if n == 8 else "victory",
                      phases=[puzzle()], geometry=[dict(PHASE, anchor=[n, -1.0])]) for n in range(0, 50)]
        held = self.goals(good)
        self.assertTrue(all(held.values()), held)

        bad = [dict(r) for r in good]
        bad[12]["phases"] = [puzzle(clean_drags=11)]
        bad[20]["phases"] = [puzzle(untouched=["Saw"])]
        bad[30]["phases"] = [puzzle(replay_lost=1)]
        bad[8]["newPlayer"] = "victory"
        bad[45]["strongestUnupgraded"] = "victory"
        bad[46]["geometry"] = [dict(PHASE, anchor=[45.1, -1.0])]
        held = self.goals(bad)
        self.assertFalse(held["every hazard touches a soldier in some variant"])
        self.assertFalse(held["from Level 10 at most half of the sampled drags cross a puzzle phase without loss"])
        self.assertFalse(held["every hazard phase has a recorded rhythm crossing without loss"])
        self.assertFalse(held["a no-purchase army"])
        self.assertFalse(held["no plan wins Levels 40-49 without an upgraded army"])
        self.assertFalse(held["no two puzzle phases share geometry"])
        self.assertTrue(held["from Level 5 naive play loses the level in >=60% of levels"])
        self.assertTrue(held["income grows with the level"], "the levels' income is the level tool's")

    def test_a_plan_losing_a_level_or_a_stage_won_without_its_purchases_fails_its_goal(self):
        tool = lp.level_tool()
        name, plan = tool.PLANS[1][0], tool.PLANS[1][1]
        starts = sorted(k for k in plan if plan[k])
        first, second = starts[0], starts[1]
        results = [level(n, new_player="defeat" if n == 8 else "victory") for n in range(0, 50)]
        held = self.goals(results)
        self.assertTrue(held["%d purchase plans" % len(PLAN_NAMES)])
        self.assertTrue(held["purchases change outcomes at every stage: the plan's army without the stage's "
                             "purchases loses a level of it"])
        # Every level of the plan's first stage won without its purchases: that stage is idle.
        for n in range(first, second):
            results[n]["plans"][name + " without its stage"] = "victory"
        results[30]["plans"][name] = "defeat"
        figures = {g.split(" (")[0]: (h, f) for g, h, f in lp.check_goals(results)}
        held, f = figures["purchases change outcomes at every stage: the plan's army without the stage's "
                          "purchases loses a level of it"]
        self.assertFalse(held)
        self.assertIn("%s L%d-%d" % (name, first, second - 1), f)
        held, f = figures["%d purchase plans" % len(PLAN_NAMES)]
        self.assertFalse(held)
        self.assertIn("L30 %s" % name, f)

    def test_the_naive_shares_count_from_level_5(self):
        results = [level(n, naive="victory" if n >= 5 and n % 2 else "defeat",
                         phases=[puzzle(naive_lost=0 if n % 3 else 1)]) for n in range(0, 15)]
        figures = {name.split(" (")[0]: (held, f) for name, held, f in lp.check_goals(results)}
        held, f = figures["from Level 5 naive play loses the level in >=60% of levels"]
        self.assertFalse(held)
        self.assertTrue(f.startswith("5 of 10 (50%)"), f)
        held, f = figures["from Level 5 naive play loses >=1 soldier in >=80% of hazard puzzle phases"]
        self.assertFalse(held)
        self.assertTrue(f.startswith("3 of 10 (30%)"), f)  # levels 6, 9 and 12


class PageTest(unittest.TestCase):
    def test_the_table_goes_between_its_markers_and_the_rest_of_the_page_stays(self):
        with tempfile.TemporaryDirectory() as tmp:
            doc = os.path.join(tmp, "levels.md")
            with open(doc, "w") as f:
                f.write("# Levels\n\nbefore\n\n%s\nold table\n%s\n\nafter\n" % (lp.TABLE_BEGIN, lp.TABLE_END))
            results = [level(3, phases=[puzzle()])]
            for _ in range(2):
                lp.write_table(results, lp.check_goals(results), doc)
            with open(doc) as f:
                text = f.read()
        self.assertTrue(text.startswith("# Levels\n\nbefore\n\n" + lp.TABLE_BEGIN))
        self.assertTrue(text.endswith(lp.TABLE_END + "\n\nafter\n"))
        self.assertNotIn("old table", text)
        self.assertEqual(text.count(lp.TABLE_BEGIN), 1)
        self.assertIn("| 3 | P | victory | defeat |", text)
        self.assertIn("| 1/2 | 0/0 | victory | 1S+1A L1 | won / won | lost / lost | - |", text)

    def test_the_chart_is_a_png(self):
        with tempfile.TemporaryDirectory() as tmp:
            path = os.path.join(tmp, "chart.png")
            lp.chart([level(n, phases=[puzzle()]) for n in range(3)], path)
            with open(path, "rb") as f:
                self.assertEqual(f.read(8), b"\x89PNG\r\n\x1a\n")


if __name__ == "__main__":
    unittest.main()
