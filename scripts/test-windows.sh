#!/usr/bin/env bash
# Cross-builds the core and its GoogleTest suite for Windows and runs the suite under wine,
# in a wine prefix of its own that is removed afterwards. scripts/test.sh calls it.
set -euo pipefail
cd "$(dirname "$0")/.."

WINEPREFIX=$(mktemp -d "${TMPDIR:-/tmp}/yarrowin-wine.XXXXXX")
export WINEPREFIX

# The server and the prefix's services outlive every test; stop them whatever happens.
stop_wine() {
  WINEDEBUG=-all wineserver -k >/dev/null 2>&1 || true
  WINEDEBUG=-all wineserver -w >/dev/null 2>&1 || true
  rm -rf "$WINEPREFIX"
}
trap stop_wine EXIT

cmake --preset windows
cmake --build --preset windows -j6
ctest --preset windows
