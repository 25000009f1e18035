#!/usr/bin/env bash
# The window's own OpenGL draws what the software renderer draws. Under a private Xvfb server the
# program plays the same frames of a level twice, in a window (its first frames in software, then
# through its OpenGL context) and headless (SDL's software renderer over a picture), and the two
# screenshots must agree but for the edges of shapes, which the two rasterisers place a pixel
# apart. Then once more on an X server without OpenGL (Xvfb -extension GLX): the window must say
# it draws through SDL's renderer instead, and show the same picture.
#
#   tests/smoke/opengl-draws-as-software.sh PROGRAM [OUTPUT_DIR]
#
# Exit codes: 0 passed, 1 failed, 77 skipped (no Xvfb or ImageMagick; or an X server whose OpenGL
# cannot draw to a window, where there is nothing to compare).
set -euo pipefail

program=${1:?usage: opengl-draws-as-software.sh PROGRAM [OUTPUT_DIR]}
program=$(cd "$(dirname "$program")" && pwd)/$(basename "$program")
screen_size=1280x720

for tool in Xvfb compare convert; do
  if ! command -v "$tool" >/dev/null; then
    echo "OpenGL picture test SKIPPED: $tool is not installed (packages xvfb, imagemagick)" >&2
    exit 77
  fi
done

keep_out=
if [ -n "${2:-}" ]; then
  out=$2
  keep_out=yes
  mkdir -p "$out"
else
  out=$(mktemp -d "${TMPDIR:-/tmp}/hookbridge-gl.XXXXXX")
fi
data=$(mktemp -d "${TMPDIR:-/tmp}/hookbridge-gl-data.XXXXXX")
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
  echo "OpenGL picture test FAILED: $*" >&2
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

start_xvfb "$out"
SDL_AUDIODRIVER=dummy "$program" "${frames[@]}" --screenshot "$out/opengl.png" >"$out/window.log" 2>&1 ||
  failed "the windowed run failed"
stop_xvfb
if ! grep -q '^\[info\] Drawing with OpenGL (' "$out/window.log"; then
  reason=$(grep -o 'No OpenGL of the window.s own (.*)' "$out/window.log" || echo "it never said how it drew")
  echo "OpenGL picture test SKIPPED: this X server's OpenGL does not draw the window: $reason" >&2
  exit 77
fi
pixels=$((1280 * 720))
# Edges land a pixel apart between the two rasterisers (about 1 % of this picture); colours,
# blending, text, pictures and their placement must agree everywhere else. Differences that are
# more than a line a pixel wide (what is left of the difference after eroding it by a pixel: a
# picture in the wrong colours, a misplaced text) are not edges.
edges=$(differing "$out/software.png" "$out/opengl.png" 10%)
[ "$edges" -le $((pixels * 3 / 100)) ] ||
  failed "OpenGL's picture differs from the software one in $edges of $pixels pixels (see $out)"
blobs=$(convert "$out/software.png" "$out/opengl.png" -compose difference -composite -colorspace gray \
  -threshold 10% -morphology Erode Square:1 -format '%[fx:int(mean*w*h+0.5)]' info:)
[ "$blobs" -le 25 ] ||
  failed "OpenGL's picture differs from the software one in areas, not only along edges ($blobs pixels; see $out)"

start_xvfb "$out" -extension GLX
SDL_AUDIODRIVER=dummy "$program" "${frames[@]}" --screenshot "$out/without-opengl.png" >"$out/no-glx.log" 2>&1 ||
  failed "the windowed run without OpenGL failed"
stop_xvfb
grep -q '^\[info\] No OpenGL of the window.s own (.*): SDL.s renderer draws' "$out/no-glx.log" ||
  failed "without OpenGL the window did not say that SDL's renderer draws"
grep -q '^\[error\]' "$out/no-glx.log" && failed "the run without OpenGL logged errors"
apart=$(differing "$out/software.png" "$out/without-opengl.png" 2%)
[ "$apart" -le $((pixels / 100)) ] ||
  failed "without OpenGL the window's picture differs from the software one in $apart of $pixels pixels"

echo "OpenGL picture test passed: $edges of $pixels pixels differ from the software renderer's" \
  "(edges); without OpenGL SDL's renderer drew it ($apart differ)"
