#!/usr/bin/env bash
# The command line through the real program, copied into a fixture game installation:
#
#   command_line_test.sh <program>
#
# Runs every option of --create, --list-models, --help and --version, the three notices, a
# failure, fixed seeds, Ctrl+C and TERM during a long run, usage errors, and the start
# without a display. Every run has no display, no session bus and a window system platform
# that would abort at once if the program loaded it. Every wait is bounded.
set -euo pipefail

program=${1:?usage: command_line_test.sh <program>}

# shellcheck source=tests/e2e/prelude.sh
source "$(dirname "${BASH_SOURCE[0]}")/prelude.sh" cli
game="$work/game"
tool_dir="$game/tool"
players="$game/baseq2/players"
list_file="$tool_dir/bots2.txt"
bg_pid=''

on_exit() {
  if [ -n "$bg_pid" ]; then kill -KILL "$bg_pid" 2>/dev/null || true; fi
}

# shellcheck source=tests/e2e/command_line_cases.sh
source "$(dirname "${BASH_SOURCE[0]}")/command_line_cases.sh"
make_fixture
# The program finds the installation from its own location, so it runs from a copy there.
cp "$program" "$tool_dir/yarrowin"

# yarrowin <argument ...>: runs the program with no display, no session bus, and the X11
# platform asked for, which would end the program at once if the window toolkit started;
# its output goes to $work/out and $work/err and its status to $status.
yarrowin() {
  status=0
  env -u DISPLAY -u WAYLAND_DISPLAY -u DBUS_SESSION_BUS_ADDRESS QT_QPA_PLATFORM=xcb \
    timeout 120 "$tool_dir/yarrowin" "$@" >"$work/out" 2>"$work/err" </dev/null || status=$?
}
expect_no_temp() {
  local left
  left=$(find "$tool_dir" -name '.*' -newer "$tool_dir/yarrowin" | head -n 3)
  [ -z "$left" ] || fail "left behind: $left"
}

sep=/
shown_dir=$tool_dir
notice_dir=$tool_dir
run_shared_cases

# --- A stop asked for by a signal while a long run is under way.
stop_during_run() {
  local signal=$1 written=0
  env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb \
    "$tool_dir/yarrowin" --create --count 2000000000 >"$work/out" 2>"$work/err" </dev/null &
  bg_pid=$!
  # The run is under way once the program has written a few blocks of lines (its new file
  # may have no name until the run ends, so its writing is read from the system).
  for _ in $(seq 1 600); do
    written=$(awk '$1 == "wchar:" {print $2}' "/proc/$bg_pid/io" 2>/dev/null || echo 0)
    [ "${written:-0}" -ge 4000000 ] && break
    kill -0 "$bg_pid" 2>/dev/null || break
    sleep 0.05
  done
  [ "${written:-0}" -ge 4000000 ] || fail 'the long run wrote nothing'
  kill -"$signal" "$bg_pid"
  status=0
  for _ in $(seq 1 600); do
    kill -0 "$bg_pid" 2>/dev/null || break
    sleep 0.05
  done
  if kill -0 "$bg_pid" 2>/dev/null; then fail "the run went on after SIG$signal"; fi
  wait "$bg_pid" || status=$?
  bg_pid=''
  expect_status 130
  expect_err 'Stopped: the list file was left as it was.'
  [ "$(cat "$list_file")" = $'old list\r' ] || fail 'a stopped run changed the list file'
  expect_no_temp
}
case_name='Ctrl+C'
stop_during_run INT
case_name='TERM'
stop_during_run TERM

case_name='no display'
status=0
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u DBUS_SESSION_BUS_ADDRESS \
  timeout 60 "$tool_dir/yarrowin" >"$work/out" 2>"$work/err" </dev/null || status=$?
expect_status 1
[ "$(wc -l <"$work/err")" -eq 1 ] || fail 'the no-display message is not one line'
grep -q -- '--create' "$work/err" || fail 'the no-display message does not name --create'
expect_out ''

# --- On a terminal: a progress line, redrawn at most ten times a second, then removed.
case_name='progress on a terminal'
if script --version >/dev/null 2>&1; then
  start=$(date +%s.%N)
  env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb \
    script -qec "'$tool_dir/yarrowin' --create --count 3000000 --list long" /dev/null \
    >"$work/tty" </dev/null || fail 'the run on a terminal failed'
  end=$(date +%s.%N)
  draws=$(tr '\r' '\n' <"$work/tty" | grep -c ' of 3000000$' || true)
  [ "$draws" -ge 1 ] || fail 'no progress line on a terminal'
  limit=$(awk -v a="$start" -v b="$end" 'BEGIN {print int((b - a) * 10) + 1}')
  [ "$draws" -le "$limit" ] || fail "$draws progress lines in $limit tenths of a second"
  [ "$(tail -c 1 "$work/tty" | od -An -c | tr -d ' ')" = '\r' ] || fail 'the progress line stays'
  [ "$(wc -l <"$tool_dir/long.txt")" -eq 3000000 ] || fail 'the run on a terminal is incomplete'
  rm -f "$tool_dir/long.txt"
else
  echo "note: script(1) is missing; the terminal case is left out"
fi

echo "command line: every case passed"
