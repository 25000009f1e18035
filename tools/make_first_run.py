#!/usr/bin/env python3
"""Writes tests/replays/first-run.json, a new player's first session, from Level 0's recorded
solution (tests/replays/level-0.json): run it again whenever Level 0 or its recording changes.

    python3 tools/make_first_run.py

The session: the main menu's two tutorial cards are dismissed, PLAY is pressed (Level 0 loads
about LEVEL_START seconds into the run), the level's two hint cards are dismissed before the
recorded moves begin, the moves play shifted by LEVEL_START, the video offer is passed by
("No thanks"), the victory menu's Next loads Level 1, and the window is closed there.
"""

import json
import os

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
REPLAYS = os.path.join(ROOT, "tests", "replays")
LEVEL_START = 1.5   # the press of PLAY; the level loads in the same frame
AFTER_LEVEL = 6.5   # from the last recorded move to the video offer, with the soldiers' celebration


def main():
    with open(os.path.join(REPLAYS, "level-0.json"), encoding="utf-8") as f:
        level = json.load(f)
    events = [
        {"t": 0.5, "click": "MainMenuUI/Tutorial_mainmenu_1/tutorial_image/submitButton"},
        {"t": 1.0, "click": "MainMenuUI/Tutorial_mainmenu_2/tutorial_image/submitButton"},
        {"t": LEVEL_START, "click": "MainMenuUI/PlayButton"},
        {"t": LEVEL_START + 0.25, "click": "UI/IngameMenu/LevelControls/Tutorial_ingame_1/tutorial_image/submitButton"},
        {"t": LEVEL_START + 0.47, "click": "UI/IngameMenu/LevelControls/Tutorial_ingame_2/tutorial_image/submitButton"},
    ]
    first_move = min(e["t"] for e in level["events"])
    if first_move < 0.47 + 0.1:
        raise SystemExit("make_first_run: Level 0's first move comes before its hint cards are dismissed")
    for e in level["events"]:
        e = dict(e)
        e["t"] = round(e["t"] + LEVEL_START, 4)
        events.append(e)
    end = max(e["t"] for e in events) + AFTER_LEVEL
    events += [
        {"t": round(end, 4), "click": "UI/AdsPopup/Buttons/SkipButton"},
        {"t": round(end + 2.0, 4), "click": "UI/EngameMenu/buttons/Next"},
        {"t": round(end + 5.0, 4), "quit": True},
    ]
    text = '{"events": [\n ' + ",\n ".join(json.dumps(e) for e in events) + "\n]}\n"
    with open(os.path.join(REPLAYS, "first-run.json"), "w", encoding="utf-8") as f:
        f.write(text)
    print("make_first_run: wrote tests/replays/first-run.json (%d events)" % len(events))


if __name__ == "__main__":
    main()
