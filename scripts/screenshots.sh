#!/usr/bin/env bash
# Makes the README's screenshots of both windows under a virtual X server:
#
#   scripts/screenshots.sh          writes docs/main-window.png, docs/model-tooltip.png,
#                                   docs/progress-window.png and docs/run.png (the main
#                                   window under the progress window during a run), then
#                                   docs/main-window-openbox.png (the main window with its
#                                   title bar under the openbox window manager)
#   scripts/screenshots.sh windows  writes docs/win32-main-window.png,
#                                   docs/win32-model-tooltip.png and
#                                   docs/win32-progress-window.png (yarrowin.exe under wine)
#
# Builds the release program, places it in a fresh demo installation, starts it under its own
# Xvfb and drives it with xdotool as a user would: the main window as it first shows, the
# tooltip of a model while the pointer rests on its entry, then a run of tens of millions of
# bots so the progress window stays up long enough to be captured, cancelled once the picture
# is taken. No window manager runs, so these pictures show the
# client areas without title bars; the last one is taken with openbox running.
set -euo pipefail
cd "$(dirname "$0")/.."

mode=${1:-linux}
case "$mode" in
  linux) scripts/setup.sh core ui test docs ;;  # the test group brings openbox
  windows) scripts/setup.sh core ui test docs windows ;;
  *) echo "usage: screenshots.sh [windows]" >&2; exit 2 ;;
esac

build=build/release
cmake --preset release
# The Windows pictures need only the demo maker of the native build.
if [ "$mode" = windows ]; then
  cmake --build --preset release --target yarrowin_make_demo
else
  cmake --build --preset release
fi

# shellcheck source=x_session.sh
source scripts/x_session.sh

work=$(mktemp -d /tmp/yarrowin-shots.XXXXXX)
xvfb_pid=''
app_pid=''
wm_pid=''
cleanup() {
  stop "$app_pid"
  stop "$wm_pid"
  stop "$xvfb_pid"
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 143' TERM INT

fail() {
  echo "screenshots.sh: $*" >&2
  [ -s "$work/app.log" ] && tail -n 20 "$work/app.log" >&2
  exit 1
}
# Leaves out the time chunks, so an unchanged window gives an unchanged file.
capture() { import -window "$1" -define png:exclude-chunks=date,time "png:$2"; }

# The Windows windows: yarrowin.exe in the demo installation, under wine in a prefix of its
# own that draws the window frames itself (no window manager runs), so the pictures show the
# title bars as Windows draws them. The probe of the tests reads and drives the controls.
windows_screenshots() {
  # shellcheck source=wine_session.sh
  source scripts/wine_session.sh
  cmake --preset windows >/dev/null
  cmake --build --preset windows --target yarrowin yarrowin_win32_probe
  local exe=build/windows/app/yarrowin.exe
  local probe_exe=build/windows/tests/e2e/win32/yarrowin_win32_probe.exe
  probe() { wine "$probe_exe" "$@"; }
  local caption=$main_caption
  cp "$exe" "$demo/yarrowin/yarrowin.exe"
  scripts/wine-template.sh "$work/template"
  trap 'end_wine_session; cleanup' EXIT
  # At 100 %, then at 150 % (144 pixels per inch, wine's LogPixels), beside the first.
  local dpi suffix
  for dpi in 96 144; do
  suffix=''
  [ "$dpi" -eq 96 ] || suffix="-$((dpi * 100 / 96))"
  rm -rf "$work/prefix"
  new_prefix "$work/template" "$work/prefix"
  wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f \
    </dev/null >/dev/null 2>&1
  start_xvfb "$work" 1280x1024

  wine "$demo/yarrowin/yarrowin.exe" >"$work/app.log" 2>&1 &
  app_pid=$!
  probe wait "$caption" 60 >/dev/null || fail "the main window did not show"
  wait_for 30 "the main window" visible '^Yarrowin v0\.2\.1'
  local main progress
  main=$(find_visible '^Yarrowin v0\.2\.1')
  mkdir -p docs
  xdotool mousemove 0 0
  sleep 1
  capture "$main" "docs/win32-main-window$suffix.png"

  # The pointer rests on "male", the fourth entry of ListBox1 (id 1011; rows 14 pixels high
  # at 100 %), until its tooltip, a popup window of its own, shows over the main window.
  local x y
  read -r x y < <(probe screen "$caption" 1011 $((30 * dpi / 96)) $((49 * dpi / 96)))
  xdotool mousemove $((x - 4)) $((y - 6))
  sleep 0.3
  xdotool mousemove "$x" "$y"
  sleep 2
  local X Y WIDTH HEIGHT SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$main")"
  import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage \
    -define png:exclude-chunks=date,time "png:docs/win32-model-tooltip$suffix.png"
  xdotool mousemove 0 0
  # The picture must show more than the main window alone.
  [ "$(compare -metric AE "docs/win32-main-window$suffix.png" "docs/win32-model-tooltip$suffix.png" null: 2>&1)" != 0 ] ||
    fail "the model tooltip did not show"

  # A run long enough to be caught: the count typed into SpinEdit1, then Create List.
  probe settext "$caption" 1003 50000000
  wait_for 10 "the main window to take the keyboard" timeout 2 xdotool windowfocus --sync "$main"
  xdotool key --clearmodifiers alt+r
  probe wait 'Bot Creation' 30 >/dev/null || fail "the progress window did not show"
  wait_for 30 "the progress window" visible '^Bot Creation$'
  progress=$(find_visible '^Bot Creation$')
  sleep 1
  capture "$progress" "docs/win32-progress-window$suffix.png"

  wait_for 10 "the progress window to take the keyboard" timeout 2 xdotool windowfocus --sync "$progress"
  xdotool key --clearmodifiers alt+c
  probe gone 'Bot Creation' 30 || fail "the progress window did not close"
  probe close "$caption"
  exited() { ! kill -0 "$app_pid" 2>/dev/null; }
  wait_for 30 "the program to exit" exited
  app_pid=''
  end_wine_session
  stop "$xvfb_pid"
  xvfb_pid=''
  done
  identify docs/win32-main-window*.png docs/win32-model-tooltip*.png docs/win32-progress-window*.png
}

demo="$work/game"
"$build/tools/demo/yarrowin_make_demo" "$demo"

if [ "$mode" = windows ]; then
  windows_screenshots
  exit 0
fi

cmake --install "$build" --prefix "$demo/yarrowin" >/dev/null

start_xvfb "$work" 1024x768
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"

QT_QPA_PLATFORM=xcb "$demo/yarrowin/yarrowin" >"$work/app.log" 2>&1 &
app_pid=$!
wait_for 30 "the main window" visible '^Yarrowin v0\.2\.1'
main=$(find_visible '^Yarrowin v0\.2\.1')

mkdir -p docs
# The pointer goes to a corner so that no button shows its hover state or hint.
xdotool mousemove 0 0
sleep 1
capture "$main" docs/main-window.png

# The pointer rests on "male", the fourth entry of ListBox1 (GroupBox2 at 8,112, Panel7 at
# 16,40 in it, rows 14 pixels high) until its tooltip shows. The tooltip is a window of its
# own over the main window, so the picture is cut from the screen at the main window's place.
windows_shown() { xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null | wc -l; }
shown_before=$(windows_shown)
wait_for 10 "the main window to take the keyboard" timeout 2 xdotool windowfocus --sync "$main"
xdotool mousemove --window "$main" 50 190
sleep 0.3
xdotool mousemove --window "$main" 52 200
more_shown() { [ "$(windows_shown)" -gt "$shown_before" ]; }
wait_for 10 "the model tooltip" more_shown
sleep 0.5
eval "$(xdotool getwindowgeometry --shell "$main")"
import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage \
  -define png:exclude-chunks=date,time png:docs/model-tooltip.png
xdotool mousemove 0 0
not_more_shown() { ! more_shown; }
wait_for 10 "the model tooltip to go" not_more_shown

# The bot count: click into SpinEdit1 (GroupBox1 at 8,8, the spin edit at 192,20 in it),
# replace its text, then Create List.
xdotool mousemove --window "$main" 228 39 click 1
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 20 50000000
xdotool mousemove 0 0
wait_for 10 "the main window to take the keyboard" timeout 2 xdotool windowfocus --sync "$main"
xdotool key --clearmodifiers alt+r
wait_for 30 "the progress window" visible '^Bot Creation$'
progress=$(find_visible '^Bot Creation$')
sleep 1
capture "$progress" docs/progress-window.png
# The main window during the run, as it looks under the progress window: input is turned
# away, but nothing is greyed.
eval "$(xdotool getwindowgeometry --shell "$main")"
import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage \
  -define png:exclude-chunks=date,time png:docs/run.png

# Cancel, then close the program.
wait_for 10 "the progress window to take the keyboard" timeout 2 xdotool windowfocus --sync "$progress"
xdotool key --clearmodifiers alt+c
wait_for 30 "the progress window to close" not_visible '^Bot Creation$'
wait_for 10 "the main window to take the keyboard" timeout 2 xdotool windowfocus --sync "$main"
xdotool key --clearmodifiers alt+c
exited() { ! kill -0 "$app_pid" 2>/dev/null; }
wait_for 30 "the program to exit" exited
app_pid=''

# The main window under a real window manager, with the title bar and frame it draws; a
# configuration of the script's own, so that the picture does not depend on the machine's.
export XDG_CONFIG_HOME="$work/config"
mkdir -p "$XDG_CONFIG_HOME"
openbox --sm-disable >"$work/openbox.log" 2>&1 &
wm_pid=$!
wm_runs() { xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'; }
wait_for 15 "openbox to manage the screen" wm_runs
QT_QPA_PLATFORM=xcb "$demo/yarrowin/yarrowin" >"$work/app.log" 2>&1 &
app_pid=$!
wait_for 30 "the main window" visible '^Yarrowin v0\.2\.1'
main=$(find_visible '^Yarrowin v0\.2\.1')
# The keyboard goes to the window at its start, as on a desktop; the pointer to a corner.
xdotool mousemove 0 0
sleep 1
import -frame -window "$main" -define png:exclude-chunks=date,time png:docs/main-window-openbox.png
wait_for 10 "the main window to take the keyboard" xdotool windowactivate --sync "$main"
xdotool key --clearmodifiers alt+c
wait_for 30 "the program to exit" exited
app_pid=''

identify docs/main-window.png docs/model-tooltip.png docs/progress-window.png docs/run.png \
  docs/main-window-openbox.png
