#!/usr/bin/env bash
# Builds Yarrowin, places it in a demo game installation and starts it. This is the README's
# run command.
#
#   scripts/run.sh
#
# The demo installation lies in build/release/demo: a few player models with skin images in
# baseq2/players, and the program folder yarrowin/ with a names file. The bot list that
# Create List writes lands in that program folder (bots2.txt).
set -euo pipefail
cd "$(dirname "$0")/.."

# Qt aborts without a display, after the whole build; say so before any of that.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  cat >&2 <<'MSG'
run.sh: there is no display (neither DISPLAY nor WAYLAND_DISPLAY is set).
Yarrowin is a desktop program and needs one. Either
  - run this command from a terminal of a desktop session, or over ssh -X, or
  - start it under a virtual X server (Debian package xvfb):  xvfb-run -a scripts/run.sh
    (the program then runs where nobody sees it; scripts/screenshots.sh shows how to capture it).
MSG
  exit 1
fi

scripts/setup.sh core ui

# Qt wants a private runtime directory; root shells often have none.
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  XDG_RUNTIME_DIR=$(mktemp -d /tmp/yarrowin-runtime.XXXXXX)
  chmod 700 "$XDG_RUNTIME_DIR"
  export XDG_RUNTIME_DIR
fi

build=build/release
demo="$PWD/$build/demo"

echo "== release build"
cmake --preset release
cmake --build --preset release

echo "== demo installation in $demo"
"$build/tools/demo/yarrowin_make_demo" "$demo"
cmake --install "$build" --prefix "$demo/yarrowin"

program="$demo/yarrowin/yarrowin"
if [ ! -x "$program" ]; then
  echo "run.sh: the install step did not place the program at $program" >&2
  exit 1
fi

echo "== starting $program"
exec "$program"
