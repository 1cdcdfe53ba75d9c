#!/usr/bin/env bash
# Cross-builds yarrowin.exe, the core and the GoogleTest suites for Windows and runs the suites
# under wine, in a wine prefix of its own that is removed afterwards (the suite of the Win32
# windows on an Xvfb display of its own), then the end-to-end tests of yarrowin.exe, each on an
# Xvfb server and in a wine prefix of its own copied from one made for the run
# (tests/e2e/win32). scripts/test.sh calls it.
set -euo pipefail
cd "$(dirname "$0")/.."

WINEPREFIX=$(mktemp -d "${TMPDIR:-/tmp}/yarrowin-wine.XXXXXX")
export WINEPREFIX
full_dir=""

# The server and the prefix's services outlive every test; stop them whatever happens.
clean_up() {
  WINEDEBUG=-all wineserver -k >/dev/null 2>&1 || true
  WINEDEBUG=-all wineserver -w >/dev/null 2>&1 || true
  rm -rf "$WINEPREFIX"
  if [ -n "$full_dir" ]; then
    umount "$full_dir" || true
    rmdir "$full_dir" || true
  fi
}
trap clean_up EXIT

# A file system small enough for the disk-full test to fill. Mounting needs root; without
# it that one test is skipped and says why.
if [ "$(id -u)" -eq 0 ]; then
  full_dir=$(mktemp -d "${TMPDIR:-/tmp}/yarrowin-full.XXXXXX")
  if mount -t tmpfs -o size=64k,mode=0777 tmpfs "$full_dir" 2>/dev/null; then
    # Wine shows the root of the POSIX tree as drive Z:.
    YARROWIN_TEST_FULL_DIR="Z:${full_dir//\//\\}"
    export YARROWIN_TEST_FULL_DIR
  else
    rmdir "$full_dir"
    full_dir=""
  fi
fi

cmake --preset windows
cmake --build --preset windows -j6
ctest --preset windows
