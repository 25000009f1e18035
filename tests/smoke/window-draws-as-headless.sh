#!/usr/bin/env bash
# A window draws what a headless screenshot draws. Under a private Xvfb server the program plays
# the same frames of a level twice, in a window (through SDL's renderer, which SDL picks: OpenGL
# where the X server has it) and headless (SDL's software renderer over a picture), and the two
# screenshots must agree but for the edges of shapes, which two rasterisers may place a pixel
# apart. Then once more on an X server without OpenGL (Xvfb -extension GLX): SDL must pick another
# of its renderers, say so, log no error and show the same picture.
#
#   tests/smoke/window-draws-as-headless.sh PROGRAM [OUTPUT_DIR]
#
# Exit codes: 0 passed, 1 failed, 77 skipped (no Xvfb or ImageMagick).
set -euo pipefail

program=${1:?usage: window-draws-as-headless.sh PROGRAM [OUTPUT_DIR]}
program=$(cd "$(dirname "$program")" && pwd)/$(basename "$program")
screen_size=1280x720

for tool in Xvfb compare convert; do
  if ! command -v "$tool" >/dev/null; then
    echo "window picture test SKIPPED: $tool is not installed (packages xvfb, imagemagick)" >&2
    exit 77
  fi
done

keep_out=
if [ -n "${2:-}" ]; then
  out=$2
  keep_out=yes
  mkdir -p "$out"
else
  out=$(mktemp -d "${TMPDIR:-/tmp}/hookbridge-picture.XXXXXX")
fi
data=$(mktemp -d "${TMPDIR:-/tmp}/hookbridge-picture-data.XXXXXX")
xvfb_pid=

stop_xvfb() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  xvfb_pid=
  return 0
}
cleanup() {
  stop_xvfb
  rm -rf "$data"
  [ -z "$keep_out" ] && rm -rf "$out"
  return 0
}
trap cleanup EXIT

failed() {
  echo "window picture test FAILED: $*" >&2
  for log in "$out"/*.log; do
    [ -f "$log" ] && { echo "--- $log:" >&2; cat "$log" >&2; }
  done
  exit 1
}

source "$(dirname "$0")/xvfb.sh"

# Level 12 after two seconds of fixed frames: a desert, a tutorial card with text, characters,
# a laser and its turret, with edges of every kind.
frames=(--level 12 --fixed-dt 0.0166667 --frames 120 --window "$screen_size" --data-dir "$data")

# How many pixels of two pictures differ by more than the given fuzz.
differing() {
  local count
  count=$(compare -metric AE -fuzz "$3" "$1" "$2" null: 2>&1 || true)
  count=${count%% *}
  case "$count" in '' | *[!0-9.e+]*) failed "cannot compare $1 and $2: $count" ;; esac
  printf '%.0f' "$count"
}

SDL_AUDIODRIVER=dummy "$program" --headless "${frames[@]}" --screenshot "$out/software.png" >"$out/headless.log" 2>&1 ||
  failed "the headless run failed"

# Which of SDL's renderers drew the window, from its log line.
renderer_of() {
  local name
  name=$(sed -n "s/^\[info\] Drawing with SDL's \(.*\) renderer$/\1/p" "$1")
  [ "$(printf '%s\n' "$name" | grep -c .)" = 1 ] || failed "the window did not say once which renderer draws ($1)"
  printf '%s' "$name"
}

start_xvfb "$out"
SDL_AUDIODRIVER=dummy "$program" "${frames[@]}" --screenshot "$out/window.png" >"$out/window.log" 2>&1 ||
  failed "the windowed run failed"
stop_xvfb
grep -q '^\[error\]' "$out/window.log" && failed "the windowed run logged errors"
with_gl=$(renderer_of "$out/window.log")
pixels=$((1280 * 720))
# Edges land a pixel apart between two rasterisers (about 1 % of this picture); colours,
# blending, text, pictures and their placement must agree everywhere else. Differences that are
# more than a line a pixel wide (what is left of the difference after eroding it by a pixel: a
# picture in the wrong colours, a misplaced text, thousands of pixels) are not edges; a small
# pixel-art picture drawn smaller than its pixels (the chest) may pick its texels half a texel
# apart, a few dozen.
edges=$(differing "$out/software.png" "$out/window.png" 10%)
[ "$edges" -le $((pixels * 3 / 100)) ] ||
  failed "the window's picture ($with_gl) differs from the headless one in $edges of $pixels pixels (see $out)"
blobs=$(convert "$out/software.png" "$out/window.png" -compose difference -composite -colorspace gray \
  -threshold 10% -morphology Erode Square:1 -format '%[fx:int(mean*w*h+0.5)]' info:)
[ "$blobs" -le 100 ] ||
  failed "the window's picture ($with_gl) differs from the headless one in areas, not only along edges ($blobs pixels; see $out)"

start_xvfb "$out" -extension GLX
SDL_AUDIODRIVER=dummy "$program" "${frames[@]}" --screenshot "$out/without-opengl.png" >"$out/no-glx.log" 2>&1 ||
  failed "the windowed run without OpenGL failed"
stop_xvfb
grep -q '^\[error\]' "$out/no-glx.log" && failed "the run without OpenGL logged errors"
without_gl=$(renderer_of "$out/no-glx.log")
[ "$without_gl" != opengl ] || failed "SDL claims its OpenGL renderer on an X server without OpenGL"
apart=$(differing "$out/software.png" "$out/without-opengl.png" 10%)
[ "$apart" -le $((pixels * 3 / 100)) ] ||
  failed "without OpenGL the window's picture ($without_gl) differs from the headless one in $apart of $pixels pixels"

echo "window picture test passed: SDL's $with_gl renderer drew the window ($edges of $pixels pixels" \
  "differ from the headless picture, at edges); without OpenGL its $without_gl renderer ($apart differ)"
