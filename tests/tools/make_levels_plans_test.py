"""The purchase plans of tools/make_levels.py: paid with the gold the levels pay, each stop at the
shop a change the battles can feel, and the army "without its stage" the one before that stop."""

import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
import make_levels as ml  # noqa: E402
import make_templates as mt  # noqa: E402


class PlanTest(unittest.TestCase):
    def test_every_plan_is_paid_by_the_levels_and_every_stop_buys_a_soldier_or_a_level(self):
        for name, plan, _, _ in ml.PLANS:
            by_level = ml.armies(plan)  # raises when a purchase costs more than the player has
            self.assertTrue(all(by_level[n][4] >= 0 for n in by_level), name)
            for k, buys in plan.items():
                # Enhancements and slots alone change no fight: soldiers fight with plain stats.
                self.assertTrue(any(b.startswith(("train", "upgrade")) for b in buys), "%s, Level %d" % (name, k))

    def test_a_purchase_beyond_the_gold_or_the_limit_is_refused(self):
        for plan, words in (({1: ["train S"]}, "costs 100"),
                            ({3: ["train S"], 6: ["train S"], 10: ["train S"], 14: ["train S"]}, "limit"),
                            ({20: ["upgrade S"]}, "enhancements first")):
            with self.assertRaises(mt.CheckError) as caught:
                ml.armies(plan)
            self.assertIn(words, str(caught.exception))

    def test_the_army_without_its_stage_is_the_army_before_the_last_stop(self):
        for name, plan, _, _ in ml.PLANS:
            by_level = ml.armies(plan)
            starts = sorted(plan)
            self.assertIsNone(ml.stage_of(plan, starts[0] - 1))
            for k, nxt in zip(starts, starts[1:]):
                before = by_level[k - 1][:4]
                for n in (k, nxt - 1):
                    self.assertEqual(ml.stage_of(plan, n), k)
                    self.assertEqual(ml.army_without_stage(plan, n)[:4], before, "%s, Level %d" % (name, n))
                    self.assertNotEqual(by_level[n][:4], before)

    def test_the_two_plans_differ_and_end_with_different_armies(self):
        (a, plan_a, file_a, _), (b, plan_b, file_b, facts_b) = ml.PLANS[:2]
        self.assertNotEqual(file_a, file_b)
        self.assertIsNotNone(facts_b, "the second plan's army is measured on its own")
        end_a, end_b = ml.armies(plan_a)[ml.LEVEL_COUNT - 1], ml.armies(plan_b)[ml.LEVEL_COUNT - 1]
        self.assertNotEqual(end_a[:4], end_b[:4])
        # Swordsmen first against archers first and more slots.
        self.assertGreater(end_a[0]["S"], end_b[0]["S"])
        self.assertGreater(end_b[0]["A"], end_a[0]["A"])
        self.assertGreater(end_b[3], end_a[3])

    def test_a_recorded_sending_is_fitted_to_another_army(self):
        rhythm = [(0.3, 0.05), (1.0, 0.05), (1.0, 0.05), (1.2, 0.05)]  # three soldiers and one to spare
        self.assertEqual(ml.fit_holds(rhythm, 3), rhythm)
        self.assertEqual(ml.fit_holds(rhythm, 1), rhythm[:2])
        self.assertEqual(ml.fit_holds(rhythm, 5), rhythm + [(1.2, 0.05)] * 2)
        self.assertIsNone(ml.fit_holds(None, 4), "one long hold stays one long hold")


if __name__ == "__main__":
    unittest.main()
