#!/usr/bin/env bash
# End-to-end: the windows keep their own look whatever style the desktop asks Qt for. The real
# program under its own Xvfb server, started as it is and again with another style asked for
# through QT_STYLE_OVERRIDE; the main window must come out the same to the pixel, the spin
# edit's buttons, the plates and the lists' colours above all.
#
#   window_style_test.sh <program>
#
# Exits 77 (skipped) when the X tools or ImageMagick are missing.
set -euo pipefail

program=${1:?usage: window_style_test.sh <program>}

for tool in Xvfb xdotool import compare; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool is not installed (scripts/setup.sh test docs installs it)"
    exit 77
  fi
done

# shellcheck source=../../scripts/x_session.sh
source "$(dirname "$0")/../../scripts/x_session.sh"
# shellcheck source=tests/e2e/prelude.sh
source "$(dirname "$0")/prelude.sh" style
xvfb_pid=''
app_pid=''

on_exit() {
  stop "$app_pid"
  stop "$xvfb_pid"
  if [ "$1" -ne 0 ] && [ -s "$work/app.log" ]; then
    echo "--- app output:"
    tail -n 40 "$work/app.log"
  fi
}

# Four models, two of them pre-selected, so that both lists show entries.
game="$work/game"
players="$game/baseq2/players"
mkdir -p "$players/male" "$players/cyborg" "$players/ogre" "$players/knight" "$game/tool"
for skin in male/brick.pcx cyborg/Gear.pcx ogre/club.pcx knight/steel.pcx; do
  printf 'fixture image\n' >"$players/$skin"
done
printf 'Alpha Wolf\r\n' >"$game/tool/botnames.dat"
cp "$program" "$game/tool/yarrowin"

if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  export XDG_RUNTIME_DIR="$work/runtime"
  mkdir -m 700 "$XDG_RUNTIME_DIR"
fi
start_xvfb "$work" 1024x768
# The pointer stays in a corner, off every control. No window manager runs, so no window gets
# the keyboard and no caret blinks.
xdotool mousemove 0 0

capture() { import -window "$1" -define png:exclude-chunks=date,time "png:$2" 2>/dev/null; }
same() { [ "$(compare -metric AE "$1" "$2" null: 2>&1)" = 0 ]; }

# shot <name> [VAR=value ...]: the main window of a program started with that environment, once
# two captures in a row are the same (it has painted all it shows), in $work/<name>.png.
shot() {
  local name=$1
  shift
  env "$@" QT_QPA_PLATFORM=xcb "$game/tool/yarrowin" >"$work/app.log" 2>&1 &
  app_pid=$!
  wait_for 30 "the main window ($name)" visible '^Yarrowin v0\.2\.1'
  local main
  main=$(find_visible '^Yarrowin v0\.2\.1')
  settled() {
    capture "$main" "$work/$name.png" && sleep 0.2 && capture "$main" "$work/$name.again.png" &&
      same "$work/$name.png" "$work/$name.again.png"
  }
  wait_for 30 "the main window to be painted ($name)" settled
  stop "$app_pid"
  app_pid=''
}

shot default
shot windows-style QT_STYLE_OVERRIDE=windows

# The parts the design draws in its own way, named where they differ: left, top, width, height
# within the window (the spin edit's buttons; the "Filename" plate and the list file's plate;
# the available models; the disabled profiles).
if ! same "$work/default.png" "$work/windows-style.png"; then
  differ=''
  while read -r part x y w h; do
    for shot_name in default windows-style; do
      convert "$work/$shot_name.png" -crop "${w}x${h}+${x}+${y}" +repage "$work/$part-$shot_name.png"
    done
    same "$work/$part-default.png" "$work/$part-windows-style.png" || differ+=" $part"
  done <<'PARTS'
spin-buttons 240 28 17 23
plates 24 64 193 25
available-models 24 152 97 145
profiles 384 200 153 97
PARTS
  fail "under QT_STYLE_OVERRIDE=windows the main window looks other than as it is (differs in:${differ:- other parts})"
fi
echo "PASS: the main window looks the same under another style"
