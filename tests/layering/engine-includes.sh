#!/usr/bin/env bash
# The engine under src/platform knows nothing of the game. With one include root (src) the
# compiler would let an engine file include a game header, so this check stands guard: every
# quoted include of the engine must name a header of the engine ("platform/...").
# Usage: engine-includes.sh <source root>
set -euo pipefail
root="${1:?usage: engine-includes.sh <source root>}"
found=$(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$root/src/platform" \
          --include='*.h' --include='*.cpp' | grep -vE '#[[:space:]]*include[[:space:]]*"platform/' || true)
if [[ -n "$found" ]]; then
    echo "The engine includes something outside it (every quoted include under src/platform must be \"platform/...\"):"
    echo "$found"
    exit 1
fi
echo "engine includes: all within the engine"
