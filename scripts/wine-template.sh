#!/usr/bin/env bash
# Makes the wine prefix that every Windows end-to-end test, the Windows screenshots and the
# Windows start-up benchmark copy for themselves (a copy takes well under a second; booting a
# prefix takes several):
#
#   scripts/wine-template.sh <dir>
#
# The prefix is booted once with wineboot -i and then set up for windows driven without a
# window manager: wine draws the frames itself (X11 Driver "Managed" = "N"; without it wine
# waits about two seconds on every top-level window that goes away), and the caption buttons
# get the Marlett font wine ships, without which they are drawn as letters. The server is
# stopped at the end, so the prefix on disk is complete and can be copied.
set -euo pipefail

dir=${1:?usage: wine-template.sh <dir>}
marlett=/usr/share/wine/fonts/marlett.ttf
[ -f "$marlett" ] || { echo "wine-template.sh: no $marlett (scripts/setup.sh windows)" >&2; exit 1; }

# shellcheck source=wine_session.sh
source "$(dirname "$0")/wine_session.sh"

rm -rf "$dir"
mkdir -p "$dir"
export WINEPREFIX
WINEPREFIX=$(cd "$dir" && pwd)
unset DISPLAY WAYLAND_DISPLAY
trap 'wineserver -k >/dev/null 2>&1 || true' EXIT

wine wineboot -i </dev/null >/dev/null 2>&1
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f \
  </dev/null >/dev/null 2>&1
mkdir -p "$WINEPREFIX/drive_c/windows/Fonts"
cp "$marlett" "$WINEPREFIX/drive_c/windows/Fonts/"
# The registry reaches the disk when the server ends.
wineserver -w
grep -q '"Managed"="N"' "$WINEPREFIX/user.reg" ||
  { echo "wine-template.sh: the X11 driver setting did not reach $WINEPREFIX/user.reg" >&2; exit 1; }
trap - EXIT
