#!/usr/bin/env bash
# Installs a build into a fresh temporary prefix, as a packager or `make install` would, and checks
# that what landed there is a complete desktop program: the installed game runs headless from
# another folder on its installed assets and font, and the desktop entry, the icons and the
# AppStream file are in place and pass their validators.
#
#   tests/install/install-test.sh BUILD_DIR
set -euo pipefail

build=${1:?usage: install-test.sh BUILD_DIR}
app_id=org.hookbridge.HookBridge
work=$(mktemp -d "${TMPDIR:-/tmp}/hookbridge-install.XXXXXX")
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
failures=0

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

cmake --install "$build" --prefix "$prefix" >"$work/install.log" || { cat "$work/install.log" >&2; exit 1; }

for file in bin/hookbridge \
  share/hookbridge/assets/scenes/build.json share/hookbridge/assets/layers.json share/hookbridge/assets/icon.png \
  share/hookbridge/assets/fonts/DejaVuSans.ttf share/hookbridge/assets/fonts/DejaVuSans-Bold.ttf \
  share/hookbridge/assets/fonts/LICENSE.txt share/doc/hookbridge/LICENSE \
  "share/applications/$app_id.desktop" "share/metainfo/$app_id.metainfo.xml"; do
  [ -f "$prefix/$file" ] || fail "not installed: $file"
done
[ -x "$prefix/bin/hookbridge" ] || fail "bin/hookbridge cannot be run"

# The installed program is stripped: no symbol table, no debug sections.
if ! command -v readelf >/dev/null; then
  fail "readelf is needed to check the installed program (package binutils)"
elif readelf -S --wide "$prefix/bin/hookbridge" | grep -E -q ' \.(symtab|debug_[a-z]+) '; then
  fail "bin/hookbridge is not stripped: $(readelf -S --wide "$prefix/bin/hookbridge" | grep -E -o '\.(symtab|debug_info)' | sort -u | tr '\n' ' ')"
fi
# SDL_mixer, SDL_ttf and SDL_image are opened at run time, once the start is under way (the runs
# below draw text, and the game's sound tests play): linked, they and the libraries they bring
# would be loaded and linked before main in every start.
if command -v readelf >/dev/null; then
  linked=$(readelf -d "$prefix/bin/hookbridge" | grep -E -o 'libSDL2_(mixer|ttf|image)[^]]*' | tr '\n' ' ' || true)
  [ -z "$linked" ] || fail "bin/hookbridge links $linked(they are opened at run time)"
fi
# The project's licence is the MIT licence, and it says the font keeps its own.
grep -q '^MIT License' "$prefix/share/doc/hookbridge/LICENSE" 2>/dev/null || fail "share/doc/hookbridge/LICENSE is not the MIT licence"
grep -q '<project_license>MIT AND Bitstream-Vera</project_license>' "$prefix/share/metainfo/$app_id.metainfo.xml" ||
  fail "the AppStream file does not name the licences"
# Its screenshots are the pictures in docs/screens, by name.
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
for shot in $(grep -o '<image>[^<]*</image>' "$prefix/share/metainfo/$app_id.metainfo.xml" | sed 's/<[^>]*>//g'); do
  [ -f "$source_dir/docs/screens/$(basename "$shot")" ] || fail "AppStream screenshot $(basename "$shot") is not in docs/screens"
done

# Each hicolor size holds a PNG of that size.
png_size() {
  python3 -c 'import struct,sys; d=open(sys.argv[1],"rb").read(24); assert d[:8]==b"\x89PNG\r\n\x1a\n"; print("%dx%d" % struct.unpack(">II", d[16:24]))' "$1"
}
for size in 16 22 24 32 48 64 128 256 512; do
  icon="$prefix/share/icons/hicolor/${size}x${size}/apps/$app_id.png"
  if [ ! -f "$icon" ]; then
    fail "no ${size}x${size} icon"
  elif [ "$(png_size "$icon")" != "${size}x${size}" ]; then
    fail "the ${size}x${size} icon is $(png_size "$icon")"
  fi
done

# The installed program, started from a folder that has nothing of the game in it.
elsewhere=$work/elsewhere
mkdir -p "$elsewhere"
run_installed() {
  (cd "$elsewhere" && SDL_AUDIODRIVER=dummy "$prefix/bin/hookbridge" --headless --data-dir "$work/data" "$@") \
    >"$work/run.log" 2>&1
}
expect_clean_run() {
  local what=$1 scene=$2
  shift 2
  if ! run_installed "$@"; then
    fail "$what: exit code $?"
    cat "$work/run.log" >&2
  elif ! grep -q "in scene \"$scene\"" "$work/run.log"; then
    fail "$what: did not end in scene $scene"
    cat "$work/run.log" >&2
  elif grep -q '^\[\(warning\|error\)\]' "$work/run.log"; then
    fail "$what: warnings or errors"
    cat "$work/run.log" >&2
  fi
}
expect_clean_run "60 headless frames" MainMenu --frames 60
# A picture draws text: the font is read from the installed assets.
expect_clean_run "a screenshot" MainMenu --frames 5 --screenshot "$work/shot.png"
[ -s "$work/shot.png" ] || fail "no screenshot written"

# The scenes come from the installed assets, not from the source tree the program was built in:
# an installed build list whose first scene is the engine showcase starts there.
build_list=$prefix/share/hookbridge/assets/scenes/build.json
python3 - "$build_list" <<'PY'
import json, sys
path = sys.argv[1]
scenes = json.load(open(path))["scenes"]
scenes.insert(0, scenes.pop(scenes.index("scenes/Sandbox.json")))
json.dump({"scenes": scenes}, open(path, "w"))
PY
expect_clean_run "the installed build list" Sandbox --frames 5

# What desktops read passes the validators.
if ! command -v desktop-file-validate >/dev/null || ! command -v appstreamcli >/dev/null; then
  fail "desktop-file-validate and appstreamcli are needed (packages desktop-file-utils, appstream: scripts/setup-deps)"
else
  desktop-file-validate "$prefix/share/applications/$app_id.desktop" || fail "desktop entry does not validate"
  appstreamcli validate --no-net --strict "$prefix/share/metainfo/$app_id.metainfo.xml" >"$work/appstream.log" 2>&1 ||
    { cat "$work/appstream.log" >&2; fail "AppStream file does not validate"; }
fi

if [ "$failures" -ne 0 ]; then
  echo "install test: $failures failure(s)" >&2
  exit 1
fi
echo "install test: installed into a temporary prefix, ran from another folder, validated"
