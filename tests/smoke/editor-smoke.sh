#!/usr/bin/env bash
# The level editor in a real window, used with the pointer as a person would: under a private
# Xvfb server the main menu's Editor button opens a new level; ground, a rock, a chest, a laser,
# the rope (its anchor, then the hook's start by its handle) and the checkpoint are taken from the
# palette and dragged into place; Play test-plays it, the hook is dragged onto the flag and the
# soldiers sent across; the win verifies the level; Save keeps it; the game is quit through its
# Quit? popup. Started again, My levels lists the level as verified, Play runs it as a level of its
# own and the same moves win it.
#
#   tests/smoke/editor-smoke.sh PROGRAM [OUTPUT_DIR]
#
# OUTPUT_DIR keeps the screenshots and the logs (default: a temporary folder that is removed).
# Exit codes: 0 passed, 1 failed, 77 skipped because Xvfb, xdotool or ImageMagick is missing.
set -euo pipefail

program=${1:?usage: editor-smoke.sh PROGRAM [OUTPUT_DIR]}
program=$(cd "$(dirname "$program")" && pwd)/$(basename "$program")
screen_size=1280x720

for tool in Xvfb xdotool import; do
  if ! command -v "$tool" >/dev/null; then
    echo "editor smoke test SKIPPED: $tool is not installed (packages xvfb, xdotool, imagemagick; see scripts/setup-deps)" >&2
    exit 77
  fi
done

keep_out=
if [ -n "${2:-}" ]; then
  out=$2
  keep_out=yes
  mkdir -p "$out"
  rm -f "$out"/editor-*.png "$out"/game*.log
else
  out=$(mktemp -d "${TMPDIR:-/tmp}/hookbridge-editor-smoke.XXXXXX")
fi
data=$(mktemp -d "${TMPDIR:-/tmp}/hookbridge-editor-data.XXXXXX")
xvfb_pid=
game_pid=
log=

cleanup() {
  # Only the processes this script started, by their ids.
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null && wait "$game_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$data"
  [ -z "$keep_out" ] && rm -rf "$out"
  return 0
}
trap cleanup EXIT

failed() {
  echo "editor smoke test FAILED: $*" >&2
  if [ -n "$game_pid" ]; then
    kill -TERM "$game_pid" 2>/dev/null && wait "$game_pid" 2>/dev/null
    game_pid=
  fi
  if [ -n "$log" ] && [ -f "$log" ]; then
    echo "--- the game's log:" >&2
    tail -n 40 "$log" >&2
  fi
  exit 1
}

source "$(dirname "$0")/xvfb.sh"
start_xvfb "$out"

window=
start_game() {
  log=$1
  SDL_AUDIODRIVER=dummy "$program" --data-dir "$data" >"$log" 2>&1 &
  game_pid=$!
  window=
  for _ in $(seq 200); do
    window=$(xdotool search --onlyvisible --name '^Hook Bridge$' 2>/dev/null | head -n 1 || true)
    [ -n "$window" ] && break
    kill -0 "$game_pid" 2>/dev/null || failed "the game ended before its window showed"
    sleep 0.1
  done
  [ -n "$window" ] || failed "no window named \"Hook Bridge\" within 20 s"
  eval "$(xdotool getwindowgeometry --shell "$window")"  # WIDTH, HEIGHT
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  sleep 1.5
}

# Where a point of the interface's 1280x720 layout is in the window (letterboxed to its size),
# and where a point of the level is (the camera on the phase, 12 units high).
ui() { awk -v x="$1" -v y="$2" -v W="$WIDTH" -v H="$HEIGHT" \
  'BEGIN { s = (W / 1280 < H / 720) ? W / 1280 : H / 720; printf "%d %d", (W - 1280 * s) / 2 + x * s, (H - 720 * s) / 2 + y * s }'; }
world() { awk -v x="$1" -v y="$2" -v W="$WIDTH" -v H="$HEIGHT" \
  'BEGIN { u = H / 12; printf "%d %d", W / 2 + x * u, H / 2 - y * u }'; }

# shellcheck disable=SC2046  # the two numbers of a point go as two words
at_ui() { xdotool mousemove --window "$window" $(ui "$1" "$2"); }
at_world() { xdotool mousemove --window "$window" $(world "$1" "$2"); }
tap() {
  at_ui "$1" "$2"
  sleep 0.15
  xdotool mousedown 1
  sleep 0.1
  xdotool mouseup 1
  sleep 0.4
}
# A drag in the level from one point to another, in steps a finger would make.
drag() {
  local ax=$1 ay=$2 bx=$3 by=$4 steps=${5:-8}
  at_world "$ax" "$ay"
  sleep 0.1
  xdotool mousedown 1
  sleep 0.1
  for i in $(seq "$steps"); do
    at_world "$(awk -v a="$ax" -v b="$bx" -v i="$i" -v n="$steps" 'BEGIN { print a + (b - a) * i / n }')" \
             "$(awk -v a="$ay" -v b="$by" -v i="$i" -v n="$steps" 'BEGIN { print a + (b - a) * i / n }')"
    sleep 0.04
  done
  sleep 0.1
  xdotool mouseup 1
  sleep 0.4
}
shot() { import -window "$window" "$out/editor-$1.png"; }
wait_for() {  # PATTERN SECONDS WHAT
  for _ in $(seq $(($2 * 10))); do
    grep -q "$1" "$log" && return 0
    kill -0 "$game_pid" 2>/dev/null || failed "the game ended while waiting for $3"
    sleep 0.1
  done
  failed "no $3 within $2 s"
}

# The hook's way onto the flag around the boulder (the recorded solution of the boulder levels),
# then a finger held away from the hook while the soldiers leave.
solve() {
  local path=(-3.8889,-0.2111 -3.6778,0.1278 -3.4667,0.4667 -3.2556,0.8056 -3.0444,1.1444 -2.8333,1.4833
              -2.6222,1.8222 -2.4111,2.1611 -2.2,2.5 -1.8,2.5 -1.4,2.5 -1,2.5 -0.6,2.5 -0.2,2.5 0.2,2.5 0.6,2.5
              1,2.5 1.4,2.5 1.8,2.5 2.2,2.5 2.4909,2.2455 2.7818,1.9909 3.0727,1.7364 3.3636,1.4818 3.6545,1.2273
              3.9455,0.9727 4.2364,0.7182 4.5273,0.4636 4.8182,0.2091 5.1091,-0.0455 5.4,-0.3)
  at_world -4.0 -0.5
  sleep 0.1
  xdotool mousedown 1
  sleep 0.1
  for p in "${path[@]}"; do
    # Small steps: the hook lets go when the finger runs far ahead of it.
    local x=${p%,*} y=${p#*,}
    at_world "$x" "$y"
    sleep 0.07
  done
  sleep 0.6
  xdotool mouseup 1
  sleep 0.3
  at_world 0 -4.5
  xdotool mousedown 1
  sleep 3.5
  xdotool mouseup 1
}

# ---- a new level, made, test-played and saved
start_game "$out/game-1.log"
tap 134 56    # Editor
sleep 1.5
shot empty
palette() { tap 116 $((133 + 38 * $1)); }  # the palette's buttons of a puzzle phase, in table order
palette 0; drag 0 0 -8 -4          # ground under the rope's side
palette 0; drag 0 0 8 -4           # ground under the checkpoint
palette 2; drag 0 0 0 -0.25        # a boulder: the rock the rope wraps around
palette 6; drag 0 0 0 -4.5         # a laser under it
palette 5; drag 0 0 -2.25 0.75     # a chest on the way
palette 3; drag 0 0 -5.25 -1       # the rope's anchor
drag -2.25 -0.6 -4 -0.5            # the hook's start, by its handle
palette 4; drag 0 0 6 -1           # the checkpoint
sleep 0.5
shot made
grep -q '^\[error\]' "$log" && failed "the editor logged errors"

tap 484 30  # Play
wait_for 'phase "Phase 1" started' 15 "test-play"
sleep 1.5
solve
wait_for 'test-play ended: victory, the level is verified' 25 "victory in test-play"
sleep 1
shot won
tap 640 434  # Back to editor
sleep 1.8
tap 570 30   # Save
sleep 0.5
shot verified
[ -f "$data/levels/My level.json" ] || failed "Save wrote no level"
grep -q '"verified": true' "$data/levels/My level.replay.json" 2>/dev/null || failed "the saved level is not verified"

tap 50 30    # Menu
sleep 2
xdotool key --window "$window" Escape
sleep 0.6
tap 760 426  # Quit? Yes
for _ in $(seq 100); do
  kill -0 "$game_pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$game_pid" 2>/dev/null && failed "the game did not quit from its Quit? popup"
wait "$game_pid" 2>/dev/null || true
game_pid=

# ---- started again: My levels, play it, win
start_game "$out/game-2.log"
tap 134 128   # My levels
sleep 1.8
shot my-levels
tap 777 138   # Play, on the first row
wait_for 'phase "Phase 1" started' 15 "the level from My levels"
sleep 1.5
solve
wait_for 'level "My level" ended: victory' 25 "victory in the level from My levels"
sleep 1.5
shot victory
echo "editor smoke test passed: made, verified, saved, played again and won (screenshots in $out)"
