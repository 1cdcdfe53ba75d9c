#!/usr/bin/env bash
# End-to-end: the windows under a real window manager, openbox on an Xvfb server of the test's
# own, driven with xdotool and wmctrl as a user would.
#
#   window_manager_test.sh <program>
#
# The main window's class is the one the desktop entry names. During a long run the progress
# window is transient for the main window (WM_TRANSIENT_FOR), centred on the screen, asks to
# stay on top, has the keyboard, and stays above the main window when that is clicked. The user minimises it and closes it from the task bar (the window
# manager's close), which ends the run; at the next run it shows again in its normal state,
# raised and with the keyboard, and Alt+C there cancels. Alt+C in the main window then ends
# the program. Exits 77 (skipped) when a tool is missing.
set -euo pipefail

program=${1:?usage: window_manager_test.sh <program>}

for tool in Xvfb xdotool xprop openbox wmctrl; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool is not installed (scripts/setup.sh test installs it)"
    exit 77
  fi
done

# shellcheck source=../../scripts/x_session.sh
source "$(dirname "$0")/../../scripts/x_session.sh"
# shellcheck source=tests/e2e/prelude.sh
source "$(dirname "$0")/prelude.sh" wm
xvfb_pid=''
wm_pid=''
app_pid=''

on_exit() {
  stop "$app_pid"
  stop "$wm_pid"
  stop "$xvfb_pid"
  if [ "$1" -ne 0 ]; then
    for log in app openbox; do
      [ -s "$work/$log.log" ] && { echo "--- $log output:"; tail -n 40 "$work/$log.log"; }
    done
  fi
}

game="$work/game"
tool_dir="$game/tool"
mkdir -p "$game/baseq2/players/male" "$tool_dir"
printf 'fixture image\n' >"$game/baseq2/players/male/brick.pcx"
printf 'Alpha Wolf\r\nBramble\r\n' >"$tool_dir/botnames.dat"
cp "$program" "$tool_dir/yarrowin"
list_file="$tool_dir/bots2.txt"

if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  export XDG_RUNTIME_DIR="$work/runtime"
  mkdir -m 700 "$XDG_RUNTIME_DIR"
fi
start_xvfb "$work" 1280x1024
# A configuration of the test's own, so that none of the machine's is read.
export XDG_CONFIG_HOME="$work/config"
mkdir -p "$XDG_CONFIG_HOME"
openbox --sm-disable >"$work/openbox.log" 2>&1 &
wm_pid=$!
wm_runs() { xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'; }
wait_for 15 "openbox to manage the screen" wm_runs

QT_QPA_PLATFORM=xcb "$tool_dir/yarrowin" >"$work/app.log" 2>&1 &
app_pid=$!
wait_for 30 "the main window" visible '^Yarrowin v0\.2\.1'
main=$(find_visible '^Yarrowin v0\.2\.1')

# prop <window> <property>: the property as xprop prints it, on one line.
prop() { xprop -id "$1" "$2" 2>/dev/null | tr -s '\n\t ' ' '; }

# A dock of X11 matches the window to the desktop entry by its window class.
entry="$(dirname "$0")/../../dist/yarrowin.desktop"
wm_class=$(sed -n 's/^StartupWMClass=//p' "$entry")
[[ $(prop "$main" WM_CLASS) == *", \"$wm_class\" "* ]] ||
  fail "the main window's class is not the desktop entry's $wm_class: $(prop "$main" WM_CLASS)"
iconic() { prop "$1" WM_STATE | grep -q 'window state: Iconic'; }
normal() { prop "$1" WM_STATE | grep -q 'window state: Normal'; }
active_is() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ]; }
# The window manager's stacking order, bottom first: whether $1 lies above $2.
above() {
  local order
  order=$(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //; s/,//g')
  awk -v a="$(printf '0x%x' "$1")" -v b="$(printf '0x%x' "$2")" '
    {for (i = 1; i <= NF; i++) {if ($i == a) ia = i; if ($i == b) ib = i}}
    END {exit !(ia && ib && ia > ib)}' <<<"$order"
}

# A long run: the count typed into the spin edit, then Create List.
wait_for 10 "the main window to take the keyboard" xdotool windowactivate --sync "$main"
xdotool mousemove --window "$main" 228 39 click 1
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 20 2147483647
xdotool mousemove 0 0
long_run() {
  wait_for 10 "the main window to take the keyboard" xdotool windowactivate --sync "$main"
  xdotool key --clearmodifiers alt+r
  wait_for 30 "the progress window ($1)" visible "^$progress_caption\$"
  progress=$(find_visible "^$progress_caption\$")
}

# check_progress_window <run>: how the progress window of a run shows.
check_progress_window() {
  local main_hex transient states hints
  main_hex=$(printf '0x%x' "$main")
  transient=$(prop "$progress" WM_TRANSIENT_FOR)
  [[ $transient == *"window id # $main_hex"* ]] ||
    fail "the progress window ($1) is not transient for the main window $main_hex: $transient"
  wait_for 10 "the progress window ($1) to be managed in the normal state" normal "$progress"
  states=$(prop "$progress" _NET_WM_STATE)
  [[ $states == *_NET_WM_STATE_ABOVE* ]] || fail "the progress window ($1) does not stay on top: $states"
  [[ $states != *_NET_WM_STATE_HIDDEN* ]] || fail "the progress window ($1) is minimised: $states"
  hints=$(prop "$progress" WM_HINTS)
  [[ $hints != *Iconic* ]] || fail "the progress window ($1) asks to be shown minimised: $hints"
  wait_for 10 "the progress window ($1) to have the keyboard" active_is "$progress"
  above "$progress" "$main" || fail "the progress window ($1) lies under the main window"
  # Centred on the screen. Qt places the window before the window manager has told it how
  # large the frame is, so the frame's middle may come out as much as the frame's height lower
  # than the screen's.
  local X Y WIDTH HEIGHT SCREEN WINDOW left right top bottom
  eval "$(xdotool getwindowgeometry --shell "$progress")"
  read -r left right top bottom <<<"$(prop "$progress" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')"
  local mid_x=$((X - left + (left + WIDTH + right) / 2)) mid_y=$((Y - top + (top + HEIGHT + bottom) / 2))
  ((mid_x >= 638 && mid_x <= 642 && mid_y >= 510 && mid_y <= 514 + top + bottom)) ||
    fail "the progress window ($1) is not centred: its frame's middle is at $mid_x,$mid_y"
}

# --- The first run: a click on the main window leaves the progress window above it.
long_run first
check_progress_window first
xdotool mousemove --window "$main" 30 330 click 1
sleep 0.5
above "$progress" "$main" || fail "a click on the main window put it over the progress window"
xdotool mousemove 0 0

# Minimised, then closed from the task bar: the run ends, the list is written.
xdotool windowminimize --sync "$progress"
wait_for 10 "the progress window to be minimised" iconic "$progress"
wmctrl -i -c "$progress"
wait_for 60 "the minimised run to end" test -s "$list_file"
wait_for 30 "the progress window to go" not_visible "^$progress_caption\$"

# --- The next run: the progress window in its normal state, raised, with the keyboard.
long_run second
check_progress_window second
xdotool key --clearmodifiers alt+c
wait_for 30 "Alt+C to cancel the second run" not_visible "^$progress_caption\$"

# --- Alt+C in the main window ends the program.
wait_for 10 "the main window to take the keyboard" xdotool windowactivate --sync "$main"
xdotool key --clearmodifiers alt+c
exited() { ! kill -0 "$app_pid" 2>/dev/null; }
wait_for 30 "the program to exit after Alt+C" exited
rc=0
wait "$app_pid" || rc=$?
app_pid=''
[ "$rc" -eq 0 ] || fail "the program exited with status $rc"
echo "PASS: progress window transient, on top, centred, back from minimised with the keyboard"
