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

# The program with no display, no session bus, and the X11 platform asked for, which would
# end the program at once if the window toolkit started.
program=(env -u DISPLAY -u WAYLAND_DISPLAY -u DBUS_SESSION_BUS_ADDRESS QT_QPA_PLATFORM=xcb
  "$tool_dir/yarrowin")
# yarrowin <argument ...>: runs the program; its output goes to $work/out and
# $work/out.bytes (or to $out_to) and $work/err, its status to $status.
out_to=''
yarrowin() {
  status=0
  timeout 120 "${program[@]}" "$@" >"${out_to:-$work/out.bytes}" 2>"$work/err" </dev/null ||
    status=$?
  if [ -z "$out_to" ]; then cp "$work/out.bytes" "$work/out"; else : >"$work/out"; fi
}
expect_no_temp() {
  local left
  left=$(find "$tool_dir" -name '.*' -newer "$tool_dir/yarrowin" | head -n 3)
  [ -z "$left" ] || fail "left behind: $left"
}

sep=/
shown_dir=$tool_dir
notice_dir=$tool_dir
models_dir=$players
run_shared_cases

# --- A stop asked for by a signal while a long run is under way.
# wait_for_writing <pid> [bytes]: waits until the process has written that many bytes (4 MB
# unless told; its new file may have no name until the run ends, so its writing is read
# from the system); prints the number written.
written_by() { awk '$1 == "wchar:" {print $2}' "/proc/$1/io" 2>/dev/null || echo 0; }
wait_for_writing() {
  local written=0 least=$((${2:-4000000} + $(written_by "$1")))
  for _ in $(seq 1 600); do
    written=$(written_by "$1")
    [ "${written:-0}" -ge "$least" ] && return 0
    kill -0 "$1" 2>/dev/null || break
    sleep 0.05
  done
  fail 'the long run wrote nothing'
}
stop_during_run() {
  local signal=$1
  # A background job of a script starts with SIGINT ignored, as a program started from a
  # terminal does not; the default action stands for the terminal's.
  env --default-signal=INT "${program[@]}" --create --count 2000000000 >"$work/out" \
    2>"$work/err" </dev/null &
  bg_pid=$!
  wait_for_writing "$bg_pid"
  kill -"$signal" "$bg_pid"
  status=0
  for _ in $(seq 1 600); do
    kill -0 "$bg_pid" 2>/dev/null || break
    sleep 0.05
  done
  if kill -0 "$bg_pid" 2>/dev/null; then fail "the run went on after SIG$signal"; fi
  wait "$bg_pid" || status=$?
  bg_pid=''
  # The program ends by the signal after its clean-up: the shell shows 128 + its number.
  expect_status $((128 + $(kill -l "$signal")))
  expect_err 'yarrowin: stopped; the list file was left as it was'
  [ "$(cat "$list_file")" = $'old list\r' ] || fail 'a stopped run changed the list file'
  expect_no_temp
}
case_name='Ctrl+C'
stop_during_run INT
case_name='TERM'
stop_during_run TERM
case_name='HUP'
stop_during_run HUP

# --- Under nohup a hang-up does not stop the run; TERM still does.
case_name='nohup'
nohup "${program[@]}" --create --count 2000000000 >"$work/out" 2>"$work/err" </dev/null &
bg_pid=$!
wait_for_writing "$bg_pid"
kill -HUP "$bg_pid"
# Still writing well after the hang-up.
wait_for_writing "$bg_pid" 20000000
kill -TERM "$bg_pid"
status=0
wait "$bg_pid" || status=$?
bg_pid=''
expect_status 143
expect_err 'yarrowin: stopped; the list file was left as it was'
[ "$(cat "$list_file")" = $'old list\r' ] || fail 'a stopped run changed the list file'
expect_no_temp

# --- Ctrl+C in a loop of runs: the terminal's interrupt goes to the whole process group, the
# program ends by it, and the shell running the loop ends with it instead of going on.
case_name='Ctrl+C in a loop'
env --default-signal=INT setsid bash -c \
  'for i in 1 2 3; do "$@" --create --count 2000000000 --list loop; echo "after run $i"; done' \
  loop "${program[@]}" >"$work/out" 2>"$work/err" </dev/null &
bg_pid=$!
child=''
for _ in $(seq 1 600); do
  child=$(cat "/proc/$bg_pid/task/$bg_pid/children" 2>/dev/null || true)
  # The program itself, once env has made way for it.
  [ -n "$child" ] && [ "$(readlink "/proc/${child%% *}/exe" 2>/dev/null)" = "$tool_dir/yarrowin" ] &&
    break
  sleep 0.05
done
child=${child%% *}
[ -n "$child" ] || fail 'the loop started no run'
wait_for_writing "$child"
kill -INT -- "-$bg_pid"
for _ in $(seq 1 600); do
  kill -0 "$bg_pid" 2>/dev/null || break
  sleep 0.05
done
if kill -0 "$bg_pid" 2>/dev/null; then
  kill -KILL -- "-$bg_pid"
  fail 'the loop went on after Ctrl+C'
fi
status=0
wait "$bg_pid" || status=$?
bg_pid=''
expect_status 130
expect_out ''
[ ! -e "$tool_dir/loop.txt" ] || fail 'the stopped run wrote its list'
expect_no_temp

# --- A model folder that cannot be read, as a user who may not enter it sees it.
case_name='unreadable model'
mkdir "$players/female"
printf 'PCX' >"$players/female/athena.pcx"
chmod 000 "$players/female"
as_user=()
if [ "$(id -u)" -eq 0 ]; then
  # root reads every folder: the program runs as nobody, in a fixture nobody may read.
  chmod -R a+rX "$work"
  chmod 000 "$players/female"
  chmod a+w "$tool_dir" "$list_file"
  as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
fi
status=0
"${as_user[@]}" "${program[@]}" --list-models >"$work/out" 2>"$work/err" </dev/null || status=$?
expect_status 1
expect_out $'crakhor\t0\ncyborg\t1\nmale\t2\nNinja\t2'
expect_err 'yarrowin: female: File access denied.'
status=0
"${as_user[@]}" "${program[@]}" --create --models female >"$work/out" 2>"$work/err" </dev/null ||
  status=$?
expect_status 2
expect_err 'yarrowin: female: File access denied.'
[ "$(cat "$list_file")" = $'old list\r' ] || fail 'a failed run changed the list file'
chmod 755 "$players/female"
rm -rf "$players/female"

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
