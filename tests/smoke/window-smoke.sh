#!/usr/bin/env bash
# The real program in a real window, driven by the pointer the way a player starts a game: under a
# private Xvfb server it opens the main menu, the pointer clicks Levels and then the first level's
# tile in the level select, and the first level must come up. It checks the log (the level's first
# phase starts; the run ends in that level's scene) and the pictures (the level select is not the
# menu, the level's screenshot is not the menu's), then stops the game and Xvfb.
#
#   tests/smoke/window-smoke.sh PROGRAM [OUTPUT_DIR]
#
# The screenshots and the game's log are kept in OUTPUT_DIR (default: a temporary folder that is
# removed). Exit codes: 0 passed, 1 failed, 77 skipped because Xvfb, xdotool or ImageMagick's
# import is not installed (scripts/setup-deps installs them); the skip says so on stderr.
set -euo pipefail

program=${1:?usage: window-smoke.sh PROGRAM [OUTPUT_DIR]}
program=$(cd "$(dirname "$program")" && pwd)/$(basename "$program")
first_level="Level 0"
screen_size=1280x720

for tool in Xvfb xdotool import compare; do
  if ! command -v "$tool" >/dev/null; then
    echo "window smoke test SKIPPED: $tool is not installed (packages xvfb, xdotool, imagemagick; see scripts/setup-deps)" >&2
    exit 77
  fi
done

keep_out=
if [ -n "${2:-}" ]; then
  out=$2
  keep_out=yes
  mkdir -p "$out"
  rm -f "$out"/menu.png "$out"/level.png "$out"/game.log
else
  out=$(mktemp -d "${TMPDIR:-/tmp}/hookbridge-smoke.XXXXXX")
fi
data=$(mktemp -d "${TMPDIR:-/tmp}/hookbridge-smoke-data.XXXXXX")
xvfb_pid=
game_pid=

cleanup() {
  # Only the two processes this script started, by their ids.
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null && wait "$game_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$data"
  [ -z "$keep_out" ] && rm -rf "$out"
  return 0
}
trap cleanup EXIT

failed() {
  echo "window smoke test FAILED: $*" >&2
  if [ -n "$game_pid" ]; then  # its last line says where it was
    kill -TERM "$game_pid" 2>/dev/null && wait "$game_pid" 2>/dev/null
    game_pid=
  fi
  if [ -f "$out/game.log" ]; then
    echo "--- the game's log:" >&2
    cat "$out/game.log" >&2
  fi
  exit 1
}

source "$(dirname "$0")/xvfb.sh"
start_xvfb "$out"

# The game as a player starts it: no size, no frame limit, a fresh saved game.
SDL_AUDIODRIVER=dummy "$program" --data-dir "$data" >"$out/game.log" 2>&1 &
game_pid=$!

window=
for _ in $(seq 200); do
  window=$(xdotool search --onlyvisible --name '^Hook Bridge$' 2>/dev/null | head -n 1 || true)
  [ -n "$window" ] && break
  kill -0 "$game_pid" 2>/dev/null || failed "the game ended before its window showed"
  sleep 0.1
done
[ -n "$window" ] || failed "no window named \"Hook Bridge\" within 20 s"
eval "$(xdotool getwindowgeometry --shell "$window")"  # WIDTH, HEIGHT of the window
xdotool windowfocus --sync "$window" 2>/dev/null || true

# Waits until the picture in the window has settled (two shots a moment apart alike), so the
# screenshots show what the game has drawn rather than a frame in between.
settle() {
  local name=$1 tries=${2:-40}
  import -window "$window" "$out/$name.png"
  for _ in $(seq "$tries"); do
    sleep 0.25
    import -window "$window" "$out/$name.next.png"
    local moved
    moved=$(compare -metric AE -fuzz 2% "$out/$name.png" "$out/$name.next.png" null: 2>&1 || true)
    mv "$out/$name.next.png" "$out/$name.png"
    [ "${moved%% *}" = 0 ] && return 0
  done
  return 0  # some scenes never hold still; the last shot stands
}

sleep 1
settle menu
grep -q '^\[error\]' "$out/game.log" && failed "the main menu logged errors"

# The interface is laid out on a 1280x720 canvas, scaled to fit the window and centred; a point
# of the canvas (x right, y up from its centre) in window pixels:
scale_milli=$(( WIDTH * 1000 / 1280 < HEIGHT * 1000 / 720 ? WIDTH * 1000 / 1280 : HEIGHT * 1000 / 720 ))
click_at() {
  xdotool mousemove --window "$window" $((WIDTH / 2 + $1 * scale_milli / 1000)) $((HEIGHT / 2 - $2 * scale_milli / 1000))
  sleep 0.2
  xdotool mousedown 1
  sleep 0.15
  xdotool mouseup 1
}
# differing A B: how many pixels of two screenshots differ.
differing() {
  local d
  d=$(compare -metric AE -fuzz 5% "$1" "$2" null: 2>&1 || true)
  d=${d%% *}
  case "$d" in '' | *[!0-9.e+]*) failed "cannot compare the screenshots: $d" ;; esac
  printf '%.0f' "$d"
}
pixels=$((WIDTH * HEIGHT))

# Levels is the middle one of the row of buttons under PLAY.
click_at 0 -122
sleep 0.5
settle levels
[ "$(differing "$out/menu.png" "$out/levels.png")" -ge $((pixels / 10)) ] ||
  failed "the level select did not open: the Levels button did nothing"
# A new player's first level is the first tile, top left of the level select's grid.
click_at -468 122

# The level is shown once its first phase has started (the screen transition comes before).
started=
for _ in $(seq 150); do
  if grep -q '^\[info\] phase ".*" started after' "$out/game.log"; then
    started=yes
    break
  fi
  kill -0 "$game_pid" 2>/dev/null || failed "the game ended after the click"
  sleep 0.1
done
[ -n "$started" ] || failed "no phase started within 15 s of clicking the first level: the tile did nothing"
sleep 1
settle level 20

# A level does not look like the menu: at least a tenth of the pixels differ.
differing=$(differing "$out/menu.png" "$out/level.png")
[ "$differing" -ge $((pixels / 10)) ] ||
  failed "the level's picture is the menu's ($differing of $pixels pixels differ)"

# Stopped the way a desktop asks a program to quit; it names the scene it ends in.
kill -TERM "$game_pid"
wait "$game_pid" || failed "the game exited with code $? when asked to stop"
game_pid=
grep -q "^\[info\] Stopped after [0-9]* frames in scene \"$first_level\"" "$out/game.log" ||
  failed "the run did not end in \"$first_level\""
grep -q '^\[error\]' "$out/game.log" && failed "the run logged errors"
# One way of drawing from the first frame to the last: SDL's renderer, named once.
renderers=$(grep -c "^\[info\] Drawing with SDL's .* renderer$" "$out/game.log" || true)
[ "$renderers" = 1 ] || failed "the window named its renderer $renderers times, not once"

echo "window smoke test passed: the pointer opened \"$first_level\" from the level select" \
  "($differing of $pixels pixels differ from the menu; pictures in $out)"
