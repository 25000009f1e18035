#!/usr/bin/env bash
# The browser build against the native one on the same machine, in one run: the first frame, and
# the frames of a busy level played from its recorded solution (tests/replays/level-N.json, from
# its save), as ratios browser / native. Both sides play the same recording for the same game
# time (the recording's "seconds"), and the frames each side played are printed beside the times.
#
#   bench/web-vs-native.sh [LEVEL]     (default 29, the last and busiest level)
#
# Needs build/release/hookbridge (make build), build/web/site (make web), Chromium, Xvfb and
# puppeteer-core (tests/web/run.sh installs it into build/web/node).
#
# What is timed. Native: the windowed game under Xvfb, drawing through SDL's OpenGL renderer
# (Mesa's llvmpipe: software), with a fixed frame time so that it runs unthrottled; its frame is
# the wall time from its first present to its exit over the frames it played. Browser: headless
# Chromium, drawing through the same SDL renderer on WebGL (SwiftShader: software), at the page's
# 60 frames a second; its frame is the time of each pass of the main loop the browser calls
# (input, the world's frame, the draw calls), timed by the page. The browser's rasteriser works
# in Chromium's GPU process, outside that pass; llvmpipe's works partly in the game's own threads.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
level=${1:-29}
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
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
  return 0
}
trap cleanup EXIT
failed() { echo "web-vs-native: $*" >&2; exit 1; }
source "$repo/tests/smoke/xvfb.sh"
start_xvfb "$work"

export SDL_AUDIODRIVER=dummy SDL_RENDER_DRIVER=opengl
# Native first frame: the main menu, as bench/startup_bench starts it (median of 5).
native_first=()
for _ in 1 2 3 4 5; do
  rm -rf "$work/first" && mkdir "$work/first"
  line=$("$program" --data-dir "$work/first" --frames 1 --report-first-frame 2>/dev/null | grep '^First frame')
  native_first+=("$(sed -E 's/.*, ([0-9]+) ms after.*/\1/' <<<"$line")")
done
native_first_ms=$(printf '%s\n' "${native_first[@]}" | sort -n | sed -n 3p)

# Native level: from the first present to the exit.
cp -r "$repo/tests/replays/$save" "$work/save"
"$program" --data-dir "$work/save" --level "$level" --input "$replay" --seconds "$seconds" --fixed-dt 0.0166666667 \
  --report-first-frame >"$work/native.out" 2>"$work/native.log"
end=$(python3 -c 'import time; print(time.monotonic())')
first_at=$(sed -nE 's/^First frame presented at ([0-9.]+) s.*/\1/p' "$work/native.out")
[ -n "$first_at" ] || failed "the native run presented no frame (a display?): $(tail -n 3 "$work/native.log")"
native_frames=$(sed -nE 's/.*Stopped after ([0-9]+) frames.*/\1/p' "$work/native.log")
native_outcome=$(sed -nE 's/^\[info\] (level ".*" ended: .*)/\1/p' "$work/native.log")
native_mean=$(python3 -c "print(($end - $first_at) * 1000 / ($native_frames - 1))")

# The browser: the page served here, the same level and recording.
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1]); s.close()')
python3 -m http.server "$port" --bind 127.0.0.1 --directory "$site" >"$work/server.log" 2>&1 &
server_pid=$!
sleep 0.5
ln -sf "$repo/bench/web_frames.mjs" "$node_dir/web_frames.mjs"
web=$(HOOKBRIDGE_SOURCE=$repo node --preserve-symlinks-main --preserve-symlinks "$node_dir/web_frames.mjs" \
  "http://127.0.0.1:$port/index.html" "$chromium" "$level")

python3 - "$web" "$native_first_ms" "$native_frames" "$native_mean" "$native_outcome" "$level" "$seconds" <<'PY'
import json, sys
web = json.loads(sys.argv[1])
native_first, native_frames, native_mean = float(sys.argv[2]), int(sys.argv[3]), float(sys.argv[4])
print(f"Level {sys.argv[6]}, its recording for {sys.argv[7]} s of game time")
print(f"  native:  {native_frames} frames, {native_mean:.2f} ms a frame; {sys.argv[5]}")
print(f"  browser: {web['frames']} frames, {web['meanMs']:.2f} ms a frame (median {web['medianMs']:.2f}, "
      f"95th percentile {web['p95Ms']:.2f}); {web['outcome']}")
print(f"  frame, browser / native: {web['meanMs'] / native_mean:.2f}x")
print(f"First frame: native {native_first:.0f} ms after the process started (main menu, median of 5); "
      f"browser {web['coldFirstFrameMs']:.0f} ms after the page was asked for in a new browser, "
      f"{web['firstFrameMs']:.0f} ms on a reload")
print(f"  first frame, browser / native: {web['coldFirstFrameMs'] / native_first:.1f}x (new browser), "
      f"{web['firstFrameMs'] / native_first:.1f}x (reload)")
PY
