#!/usr/bin/env bash
# Runs one Windows program under wine, headless; CTest uses it as the cross-compiling
# emulator, for test discovery and for every test.
#
#   scripts/wine-run.sh program.exe [argument ...]
#
# Programs run without a display unless YARROWIN_WINE_DISPLAY names an X display for them.
# The wine prefix is $WINEPREFIX, or a private one in the temporary directory when unset;
# scripts/test-windows.sh makes a fresh one and removes it afterwards. Whoever runs this
# by hand stops the server with:  WINEPREFIX=<prefix> wineserver -k
set -euo pipefail

export WINEPREFIX="${WINEPREFIX:-${TMPDIR:-/tmp}/yarrowin-wine-$(id -u)}"
export WINEDEBUG=-all
# No Mono or Gecko: nothing here needs them, and wine would offer to download them. No menu
# builder either: it would write desktop menu entries into the user's home.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
# Headless unless a caller hands in an X display of its own for the program's windows.
unset WAYLAND_DISPLAY
if [ -n "${YARROWIN_WINE_DISPLAY:-}" ]; then
  export DISPLAY="$YARROWIN_WINE_DISPLAY"
else
  unset DISPLAY
fi
# Wine takes the ANSI code page and the encoding of Unix file names from the locale. Without
# one (LANG unset, as on a bare machine) it cannot store a name such as "é" at all, so a UTF-8
# locale that every Debian system has is set here; it gives code page 1252.
export LC_ALL=C.UTF-8

mkdir -p "$WINEPREFIX"

# The first wine program starts wineserver and the prefix's background services, which
# keep the standard streams they inherit open for as long as they run. A caller waiting
# for those streams to close (CTest, test discovery) would wait for ever; so the server and
# the prefix are started here, under a lock, with every stream closed, and the program
# itself then finds them running. "wineserver -p" fails at once when a server already runs
# for the prefix, and succeeds when it had to start one: then the prefix is booted again.
{
  flock 9
  if wineserver -p </dev/null >/dev/null 2>&1 9>&-; then
    wine wineboot -i </dev/null >/dev/null 2>&1 9>&-
  fi
} 9>"$WINEPREFIX/.yarrowin-lock"

# A program that fails before it prints anything (seen once: a test that ended after 0.02 s
# with no output at all) would leave nothing to go on; its status and name are told here.
# Only CTest runs programs through this script, and it shows this line with the output.
status=0
wine "$@" || status=$?
if [ "$status" -ne 0 ]; then
  echo "wine-run.sh: $1 ended with status $status" >&2
fi
exit "$status"
