#!/usr/bin/env python3
"""Pictures of the campaign as a player sees it, taken with the built game from the recorded
replays: each puzzle phase a second after its soldiers start across.

    python3 tools/level_shots.py [N ...]   # writes /tmp/level-shots/level-N-pM.png
    python3 tools/level_shots.py --sheet   # and docs/screens/contact-sheet.png (ImageMagick's montage)
    python3 tools/level_shots.py --themes  # and docs/screens/theme-<land>.png, one level of each land

The pictures are not generated sources: they are looked at, and kept in docs/ only as pictures.
"""

import json
import os
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BINARY = os.path.join(ROOT, "build", "debug", "hookbridge")
REPLAYS = os.path.join(ROOT, "tests", "replays")
OUT = "/tmp/level-shots"
SCREENS = os.path.join(ROOT, "docs", "screens")


def shot_times(doc):
    """A second after each first press of a sending, per phase (the press after a drag's release)."""
    times, ev = [], doc["events"]
    for a, b in zip(ev, ev[1:]):
        if a.get("pointer") == "up" and b.get("pointer") == "down" and b["t"] - a["t"] < 5.0 and \
                (not times or b["t"] - times[-1] > 3.0):
            times.append(b["t"] + 1.0)
    return times


def shoot(n, size="1280x720"):
    with open(os.path.join(REPLAYS, "level-%d.json" % n), encoding="utf-8") as f:
        doc = json.load(f)
    files = []
    for i, t in enumerate(shot_times(doc)):
        with tempfile.TemporaryDirectory() as tmp:
            data = os.path.join(tmp, "d")
            shutil.copytree(os.path.join(REPLAYS, doc["save"]), data)
            out = os.path.join(OUT, "level-%d-p%d.png" % (n, i + 1))
            subprocess.run([BINARY, "--headless", "--data-dir", data, "--level", str(n), "--input",
                            os.path.join(REPLAYS, "level-%d.json" % n), "--seconds", "%.3f" % t,
                            "--window", size, "--screenshot", out], capture_output=True, timeout=120)
            files.append(out)
    return files


def main(argv):
    os.makedirs(OUT, exist_ok=True)
    levels = [int(a) for a in argv if a.isdigit()]
    if not levels:
        levels = sorted(int(f[6:-5]) for f in os.listdir(REPLAYS) if f.startswith("level-") and f.endswith(".json"))
    from concurrent.futures import ThreadPoolExecutor
    with ThreadPoolExecutor(max_workers=4) as pool:
        shots = dict(zip(levels, pool.map(shoot, levels)))
    if "--sheet" in argv:
        os.makedirs(SCREENS, exist_ok=True)
        args = ["montage"]
        for n in levels:
            if shots[n]:
                args += ["-label", "Level %d" % n, shots[n][0]]
        args += ["-tile", "5x", "-geometry", "288x162+3+3", "-pointsize", "13", "-depth", "8",
                 "PNG8:" + os.path.join(SCREENS, "contact-sheet.png")]
        subprocess.run(args, check=True)
    if "--themes" in argv:
        for land, n in (("meadow", 6), ("desert", 16), ("snow", 23), ("marsh", 33), ("ember", 45)):
            if n in shots and shots[n]:
                subprocess.run(["convert", shots[n][0], "-resize", "640x360", os.path.join(SCREENS, "theme-%s.png" % land)],
                               check=True)
    for n in levels:
        print(n, " ".join(shots[n]))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
