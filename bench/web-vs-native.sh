#!/usr/bin/env bash
# The browser build against the native one on the same machine, in one run: the first frame, and
# the frames of a busy level played from its recorded solution (tests/replays/level-N.json, from
# its save), as ratios browser / native. Both sides play the same recording for the same game
# time (the recording's "seconds"), and the frames each side played are printed beside the times.
#
#   bench/web-vs-native.sh [LEVEL]     (default 49, the last level)
#
# Needs build/release/hookbridge (make build), build/web/site (make web), Chromium, Xvfb and
# puppeteer-core (tests/web/run.sh installs it into build/web/node).
#
# What is timed. Native: the windowed game under Xvfb, drawing through SDL's OpenGL renderer
# (Mesa's llvmpipe: software) without vsync, with a fixed frame time so that it runs unthrottled;
# its frame is the wall time from its first present to its exit over the frames it played. The
# same headless (no drawing at all) is the floor of what the game's own frame costs. The pair
# that does the same work on both sides is the last: SDL's software renderer (the same C code,
# native and WebAssembly) drawing each frame on the game's own thread, into the window's surface
# natively and into the page's canvas in the browser. Browser: headless
# Chromium, drawing through the same SDL renderer on WebGL (SwiftShader: software), at the page's
# 60 frames a second; its frame is the time of each pass of the main loop the browser calls
# (input, the world's frame, the draw calls), timed by the page. The browser's rasteriser works
# in Chromium's GPU process, outside that pass; llvmpipe's works partly in the game's own threads.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
level=${1:-49}
program=$repo/build/release/hookbridge
site=$repo/build/web/site
node_dir=$repo/build/web/node
replay=$repo/tests/replays/level-$level.json
chromium=${CHROMIUM:-$(command -v chromium || true)}
for need in "$program" "$site/hookbridge.wasm" "$node_dir/node_modules/puppeteer-core" "$replay"; do
  [ -e "$need" ] || { echo "web-vs-native: $need is missing (see the header of this script)" >&2; exit 1; }
done
[ -n "$chromium" ] || { echo "web-vs-native: no Chromium on PATH" >&2; exit 1; }
command -v Xvfb >/dev/null || { echo "web-vs-native: no Xvfb" >&2; exit 1; }
seconds=$(python3 -c "import json, sys; print(json.load(open(sys.argv[1]))['seconds'])" "$replay")
save=$(python3 -c "import json, sys; print(json.load(open(sys.argv[1]))['save'])" "$replay")

work=$(mktemp -d "${TMPDIR:-/tmp}/hookbridge-web-bench.XXXXXX")
xvfb_pid= server_pid=
cleanup() {
  [ -n "$server_pid" ] && { kill "$server_pid" 2>/dev/null; wait "$server_pid" 2>/dev/null; } || true
  [ -n "$xvfb_pid" ] && { kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null; } || true
  rm -rf "$work"
  return 0
}
trap cleanup EXIT
trap "exit 130" INT TERM
failed() { echo "web-vs-native: $*" >&2; exit 1; }
source "$repo/tests/smoke/xvfb.sh"
start_xvfb "$work"

# No vsync natively: the fixed frame time then runs the frames back to back, each as long as it
# costs (with vsync, Xvfb's 60 Hz would set the pace).
export SDL_AUDIODRIVER=dummy SDL_RENDER_DRIVER=opengl SDL_RENDER_VSYNC=0
# Native first frame: the main menu, as bench/startup_bench starts it (median of 5).
native_first=()
for _ in 1 2 3 4 5; do
  rm -rf "$work/first" && mkdir "$work/first"
  line=$("$program" --data-dir "$work/first" --frames 1 --report-first-frame 2>/dev/null | grep '^First frame')
  native_first+=("$(sed -E 's/.*, ([0-9]+) ms after.*/\1/' <<<"$line")")
done
native_first_ms=$(printf '%s\n' "${native_first[@]}" | sort -n | sed -n 3p)

# Native level, windowed and headless (the same frames, nothing drawn): from the first frame to
# the exit, over the frames played. Prints "FRAMES MEAN_MS OUTCOME".
native_level() {
  local name=$1
  shift
  rm -rf "$work/$name" && cp -r "$repo/tests/replays/$save" "$work/$name"
  "$program" "$@" --data-dir "$work/$name" --level "$level" --input "$replay" --seconds "$seconds" \
    --fixed-dt 0.0166666667 --report-first-frame >"$work/$name.out" 2>"$work/$name.log"
  local end first_at frames outcome
  end=$(python3 -c 'import time; print(time.monotonic())')
  first_at=$(sed -nE 's/^First frame [a-z ]+ at ([0-9.]+) s.*/\1/p' "$work/$name.out")
  [ -n "$first_at" ] || failed "the native run ($name) showed no frame: $(tail -n 3 "$work/$name.log")"
  frames=$(sed -nE 's/.*Stopped after ([0-9]+) frames.*/\1/p' "$work/$name.log")
  outcome=$(sed -nE 's/^\[info\] (level ".*" ended: .*)/\1/p' "$work/$name.log")
  echo "$frames $(python3 -c "print(($end - $first_at) * 1000 / ($frames - 1))") $outcome"
}
read -r native_frames native_mean native_outcome < <(native_level windowed)
read -r headless_frames headless_mean headless_outcome < <(native_level headless --headless)
read -r soft_frames soft_mean soft_outcome < <(SDL_RENDER_DRIVER=software native_level software)

# The browser: the page served here, the same level and recording.
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1]); s.close()')
python3 -m http.server "$port" --bind 127.0.0.1 --directory "$site" >"$work/server.log" 2>&1 &
server_pid=$!
sleep 0.5
ln -sf "$repo/bench/web_frames.mjs" "$node_dir/web_frames.mjs"
web=$(HOOKBRIDGE_SOURCE=$repo node --preserve-symlinks-main --preserve-symlinks "$node_dir/web_frames.mjs" \
  "http://127.0.0.1:$port/index.html" "$chromium" "$level")
web_soft=$(HOOKBRIDGE_SOURCE=$repo node --preserve-symlinks-main --preserve-symlinks "$node_dir/web_frames.mjs" \
  "http://127.0.0.1:$port/index.html" "$chromium" "$level" software)

python3 - "$web" "$native_first_ms" "$native_frames" "$native_mean" "$native_outcome" "$level" "$seconds" \
  "$headless_frames" "$headless_mean" "$headless_outcome" "$web_soft" "$soft_frames" "$soft_mean" "$soft_outcome" <<'PY'
import json, sys
web = json.loads(sys.argv[1])
web_soft, soft_frames, soft_mean = json.loads(sys.argv[11]), int(sys.argv[12]), float(sys.argv[13])
native_first, native_frames, native_mean = float(sys.argv[2]), int(sys.argv[3]), float(sys.argv[4])
headless_frames, headless_mean = int(sys.argv[8]), float(sys.argv[9])
print(f"Level {sys.argv[6]}, its recording for {sys.argv[7]} s of game time")
print(f"  native, windowed: {native_frames} frames, {native_mean:.2f} ms a frame; {sys.argv[5]}")
print(f"  native, headless: {headless_frames} frames, {headless_mean:.2f} ms a frame; {sys.argv[10]}")
print(f"  browser: {web['playedFrames']} frames ({web['frames']} timed), {web['meanMs']:.2f} ms a frame (median {web['medianMs']:.2f}, "
      f"95th percentile {web['p95Ms']:.2f}); {web['outcome']}")
print(f"  frame, browser / native windowed: {web['meanMs'] / native_mean:.2f}x; "
      f"browser / native headless (which draws nothing): {web['meanMs'] / headless_mean:.2f}x")
print("The same work on both sides: SDL's software renderer drawing every frame on the game's own thread")
print(f"  native:  {soft_frames} frames, {soft_mean:.2f} ms a frame; {sys.argv[14]}")
print(f"  browser: {web_soft['playedFrames']} frames ({web_soft['frames']} timed), {web_soft['meanMs']:.2f} ms a frame "
      f"(median {web_soft['medianMs']:.2f}, 95th percentile {web_soft['p95Ms']:.2f}); {web_soft['outcome']}")
print(f"  frame, browser / native: {web_soft['meanMs'] / soft_mean:.2f}x")
print(f"First frame: native {native_first:.0f} ms after the process started (main menu, median of 5); "
      f"browser {web['coldFirstFrameMs']:.0f} ms after the page was asked for in a new browser, "
      f"{web['firstFrameMs']:.0f} ms on a reload")
print(f"  first frame, browser / native: {web['coldFirstFrameMs'] / native_first:.1f}x (new browser), "
      f"{web['firstFrameMs'] / native_first:.1f}x (reload)")
PY
