#!/usr/bin/env bash
# Runs a Windows test program under wine with an Xvfb display and a wine prefix of its own:
#
#   run_with_display.sh <wine-run.sh> <program.exe> [argument ...]
#
# The prefix is its own because wine's desktop process serves every program of a prefix with
# the display it was started with: one started by a headless program (the other suites) has
# none, and then no window can be made. Without a window manager wine waits about 2 seconds
# for every top-level window it destroys unless the prefix lets it manage the windows itself
# (X11 Driver, Managed = N); the key is set first. Exits 77 (skipped) when Xvfb is missing.
set -euo pipefail

wine_run=$1
shift
if ! command -v Xvfb >/dev/null; then
  echo "run_with_display.sh: Xvfb is missing (scripts/setup.sh test installs it)" >&2
  exit 77
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/yarrowin-xvfb.XXXXXX")
export WINEPREFIX="$work/prefix"
xvfb_pid=''
clean_up() {
  # The prefix's server and services go first, so that nothing of wine loses its display.
  WINEDEBUG=-all wineserver -k >/dev/null 2>&1 || true
  WINEDEBUG=-all wineserver -w >/dev/null 2>&1 || true
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap clean_up EXIT

# Xvfb writes its display number once it accepts clients.
mkfifo "$work/display"
# -noreset, as in scripts/x_session.sh: a program that connects while the server resets after
# its last client (here the reg command below) is turned away.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/display" \
  2>"$work/xvfb.log" &
xvfb_pid=$!
read -r number <"$work/display"
export YARROWIN_WINE_DISPLAY=":$number"

"$wine_run" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null
"$wine_run" "$@"
