#!/usr/bin/env bash
# The browser test (tests/web/browser-test.mjs): serves the web build on localhost and drives it
# in a real headless Chromium through puppeteer-core.
#
#   tests/web/run.sh [SITE_DIR] [OUT_DIR]     (defaults: build/web/site, build/web/browser-test)
#
# puppeteer-core is installed by this script into the build folder (build/web/node), from the
# committed package.json and package-lock.json; it drives the Chromium found on PATH (or named by
# $CHROMIUM) and downloads no browser of its own. Exit codes: 0 passed, 1 failed, 77 skipped
# because Chromium, node or npm is missing (scripts/setup-web-deps installs them); the skip says
# so on stderr and is never a pass.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
site=$(realpath -m "${1:-$repo/build/web/site}")
out=$(realpath -m "${2:-$repo/build/web/browser-test}")

chromium=${CHROMIUM:-}
if [ -z "$chromium" ]; then
  for name in chromium chromium-browser google-chrome; do
    chromium=$(command -v "$name" || true)
    [ -n "$chromium" ] && break
  done
fi
if [ -z "$chromium" ] || [ ! -x "$chromium" ]; then
  echo "browser test SKIPPED: no Chromium on PATH (package chromium; or set CHROMIUM)" >&2
  exit 77
fi
for tool in node npm python3; do
  if ! command -v "$tool" >/dev/null; then
    echo "browser test SKIPPED: $tool is not installed" >&2
    exit 77
  fi
done
if [ ! -f "$site/index.html" ] || [ ! -f "$site/hookbridge.wasm" ]; then
  echo "browser test FAILED: no web build in $site (make web)" >&2
  exit 1
fi

# puppeteer-core, as the lock file pins it, in the build folder (never in the source tree).
node_dir=$repo/build/web/node
if ! cmp -s "$here/package-lock.json" "$node_dir/package-lock.json" || [ ! -d "$node_dir/node_modules/puppeteer-core" ]; then
  mkdir -p "$node_dir"
  cp "$here/package.json" "$here/package-lock.json" "$node_dir/"
  (cd "$node_dir" && npm ci --no-audit --no-fund --loglevel=error >/dev/null)
fi
ln -sf "$here/browser-test.mjs" "$node_dir/browser-test.mjs"

mkdir -p "$out"
rm -f "$out"/*.png "$out"/page.log "$out"/server.log
server_pid=
cleanup() {
  # Only the server this script started, by its id.
  if [ -n "$server_pid" ]; then kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null || true; fi
  return 0
}
trap cleanup EXIT
trap "exit 130" INT TERM

# A free port on the loopback, then the page served from it.
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1]); s.close()')
python3 -m http.server "$port" --bind 127.0.0.1 --directory "$site" >"$out/server.log" 2>&1 &
server_pid=$!
for _ in $(seq 50); do
  python3 -c "import urllib.request; urllib.request.urlopen('http://127.0.0.1:$port/index.html')" 2>/dev/null && break
  sleep 0.1
done

# Node resolves puppeteer-core from the script's folder: the link in node_dir.
HOOKBRIDGE_SOURCE=$repo node --preserve-symlinks-main --preserve-symlinks "$node_dir/browser-test.mjs" "http://127.0.0.1:$port/index.html" "$chromium" "$out"
