#!/usr/bin/env bash
# The harness of the Windows end-to-end tests on a stand-in program of the tests (not the real
# program): a prefix copied from the template, an X server of its own, the probe finding the
# window, reading texts, rectangles and states, highlighting a list row, typing into an edit,
# pressing a button by message and by a mouse click at the screen point it reports, reading
# the message box that shows, and closing the window.
#
#   harness_test.sh <stand-in.exe> <probe.exe> <prefix template>
#
# Exits 77 (skipped) when Xvfb, xdotool or wine is missing.
set -euo pipefail

usage='usage: harness_test.sh <stand-in.exe> <probe.exe> <prefix template>'
stand_in=${1:?$usage}
probe_exe=${2:?$usage}
template=${3:?$usage}

for tool in Xvfb xdotool wine wineserver; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool is not installed (scripts/setup.sh test windows installs it)"
    exit 77
  fi
done

here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../../../scripts/x_session.sh
source "$here/../../../scripts/x_session.sh"
# shellcheck source=../../../scripts/wine_session.sh
source "$here/../../../scripts/wine_session.sh"

# shellcheck source=tests/e2e/prelude.sh
source "$here/../prelude.sh" harness
xvfb_pid=''
app_pid=''
on_exit() {
  end_wine_session
  stop "$app_pid"
  stop "$xvfb_pid"
  [ "$1" -eq 0 ] || { [ -s "$work/probe.log" ] && tail -n 20 "$work/probe.log"; }
}
# A command that fails outside a check ends the test: say which.
set -E
trap 'echo "FAIL: line $LINENO: \"$BASH_COMMAND\" failed" >&2' ERR
probe() { wine "$probe_exe" "$@" 2>>"$work/probe.log"; }
expect() {
  local what=$1 wanted=$2 found
  shift 2
  found=$("$@") || fail "$what: '$*' failed"
  [ "$found" = "$wanted" ] || fail "$what is '$found', not '$wanted'"
}

new_prefix "$template" "$work/prefix"
grep -q '"Managed"="N"' "$WINEPREFIX/user.reg" || fail "the prefix lets a window manager frame windows"
[ -f "$WINEPREFIX/drive_c/windows/Fonts/marlett.ttf" ] || fail "the prefix has no Marlett font"
start_xvfb "$work" 800x600
wine "$stand_in" >"$work/app.log" 2>&1 &
app_pid=$!
window='Probe Stand-in'
probe wait "$window" 30 >/dev/null || fail "the window did not show"
! probe wait "Probe" 0 >/dev/null || fail "a caption matched on part of it"

expect "the label" "Label text" probe text "$window" 101
expect "the label's rectangle" "10 12 120 14" probe rect "$window" 101
expect "the window's client area" "0 0 300 200" probe rect "$window" 0
expect "the edit's state" "disabled visible" probe state "$window" 103
expect "the button's state" "enabled visible" probe state "$window" 102
expect "the list" "$(printf 'alpha\nbeta\ngamma')" probe items "$window" 104
expect "the list's highlighted row" -1 probe cursel "$window" 104
expect "the first edit by class" start probe text "$window" class:edit
probe settext "$window" 103 'typed text'
expect "the edit after settext" "typed text" probe text "$window" 103
expect "the edit's selection and limit" "0 0 30000" probe selection "$window" 103
probe rect "$window" 999 >/dev/null 2>&1 && fail "a control that does not exist was found"

# A button pressed by message; the box shows the highlighted row.
probe select "$window" 104 1
expect "the list's highlighted row" 1 probe cursel "$window" 104
probe click "$window" 102
handle=$(probe wait box:Stand-in 30) || fail "no box after the button was pressed"
expect "the box's text" $'Stand-in box\rrow: beta' probe text box:Stand-in 0xFFFF
expect "the box's buttons" "1 OK" probe buttons box:Stand-in
probe icon box:Stand-in || fail "the error icon of the box is not seen"
expect "the box's owner" "$window" probe owner box:Stand-in
expect "the window under the box" "disabled visible" probe state "$window" 0
probe click box:Stand-in 1
probe closed "$handle" 30 || fail "the box did not close on OK"
expect "the window after the box" "enabled visible" probe state "$window" 0

# The same button clicked with the mouse at the screen point the probe gives.
wait_for 30 "the X window" visible "^$window\$"
# shellcheck disable=SC2046
xdotool mousemove $(probe screen "$window" 102) click 1
probe wait box:Stand-in 30 >/dev/null || fail "no box after a mouse click on the button"
probe click box:Stand-in 1
probe gone box:Stand-in 30 || fail "the box did not close on OK"

probe close "$window"
probe gone "$window" 30 || fail "the window did not close"
rc=0
wait "$app_pid" || rc=$?
app_pid=''
[ "$rc" -eq 0 ] || fail "the stand-in exited with status $rc"
echo "PASS: the harness finds, reads and drives a Windows program"
