#!/usr/bin/env bash
# The window smoke test must catch a level select whose levels do not open. This installs the
# build into a temporary prefix, takes the click message off the installed level tile (so the
# tiles still show and press, but start nothing), and runs the smoke test on the installed
# program: it has to fail, and for that reason.
#
#   tests/smoke/play-does-nothing.sh BUILD_DIR
# Exit codes: 0 the smoke test failed as it should, 1 it passed or failed for another reason,
# 77 skipped (as the smoke test skips: no Xvfb).
set -euo pipefail

build=${1:?usage: play-does-nothing.sh BUILD_DIR}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/hookbridge-dead-play.XXXXXX")
trap 'rm -rf "$work"' EXIT

cmake --install "$build" --prefix "$work/prefix" >/dev/null
python3 - "$work/prefix/share/hookbridge/assets/resources" <<'PY'
import json, os, sys

def strip(entity):
    """Drops the click message of every entity named LevelTile; returns how many it dropped."""
    dropped = 0
    if entity.get("name") == "LevelTile":
        kept = [c for c in entity.get("components", []) if c.get("type") != "ClickMessage"]
        dropped += len(entity.get("components", [])) - len(kept)
        entity["components"] = kept
    for child in entity.get("children", []):
        dropped += strip(child)
    return dropped

total = 0
for folder, _, files in os.walk(sys.argv[1]):
    for name in files:
        if not name.endswith(".json"):
            continue
        path = os.path.join(folder, name)
        with open(path) as f:
            doc = json.load(f)
        if not isinstance(doc, dict):
            continue
        dropped = strip(doc)
        if dropped:
            with open(path, "w") as f:
                json.dump(doc, f)
            total += dropped
if total == 0:
    sys.exit("play-does-nothing: no LevelTile with a ClickMessage in the installed templates")
PY

code=0
"$here/window-smoke.sh" "$work/prefix/bin/hookbridge" "$work/out" 2>"$work/smoke.err" || code=$?
case "$code" in
  77) cat "$work/smoke.err" >&2; exit 77 ;;
  0) echo "play-does-nothing FAILED: the smoke test passed although the level tiles start nothing" >&2; exit 1 ;;
esac
if ! grep -q "the tile did nothing" "$work/smoke.err"; then
  echo "play-does-nothing FAILED: the smoke test failed, but not for the dead tile:" >&2
  cat "$work/smoke.err" >&2
  exit 1
fi
echo "play-does-nothing passed: with the level tile's click message taken away the smoke test fails"
