#!/usr/bin/env bash
# The command line through the real program, copied into a fixture game installation:
#
#   command_line_test.sh <program>
#
# Runs every option of --create, --list-models, --help and --version, the three notices, a
# failure, fixed seeds, Ctrl+C and TERM during a long run, usage errors, faults from outside
# (a names file that grows while read, a file size limit, no thread to be had, a link started
# both ways, a folder that may not be written), and the start without a display or with one
# that cannot be reached. Every run has no display, no session bus and a window system
# platform that would abort at once if the program loaded it. Every wait is bounded.
set -euo pipefail

program=${1:?usage: command_line_test.sh <program>}

# shellcheck source=tests/e2e/prelude.sh
source "$(dirname "${BASH_SOURCE[0]}")/prelude.sh" cli
game="$work/game"
tool_dir="$game/tool"
players="$game/baseq2/players"
list_file="$tool_dir/bots2.txt"
bg_pid=''

small_mount=''

on_exit() {
  if [ -n "$bg_pid" ]; then kill -KILL "$bg_pid" 2>/dev/null || true; fi
  if [ -n "$small_mount" ]; then umount "$small_mount" || true; fi
  # The folder-order case may work in a tmpfs folder outside $work.
  if [ -n "${order_root:-}" ]; then rm -rf "$order_root"; fi
}

# shellcheck source=tests/e2e/command_line_cases.sh
source "$(dirname "${BASH_SOURCE[0]}")/command_line_cases.sh"
make_fixture
# The program finds the installation from its own location, so it runs from a copy there.
cp "$program" "$tool_dir/yarrowin"

# The program with no display, no session bus, and the X11 platform asked for, which would
# end the program at once if the window toolkit started.
# set_program sets it for the program in $tool_dir.
set_program() {
  program=(env -u DISPLAY -u WAYLAND_DISPLAY -u DBUS_SESSION_BUS_ADDRESS QT_QPA_PLATFORM=xcb
    "$tool_dir/yarrowin")
}
set_program
# yarrowin <argument ...>: runs the program; its output goes to $work/out and
# $work/out.bytes (or to $out_to) and $work/err, its status to $status.
out_to=''
yarrowin() {
  status=0
  set_program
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

# --- A stop while the list goes to a pipe whose reader reads nothing: the writing waits in a
# write that would never end, and the stop ends the run all the same (a long run drawn ahead,
# whose writing has a thread of its own, and a short one drawn in turn, whose one write waits).
# in_blocked_write <pid>: a thread of the process waits in a write to standard output.
in_blocked_write() { grep -qs '^1 0x1 ' /proc/"$1"/task/*/syscall; }
for bots in 10000000 3000; do
  case_name="TERM while the list goes to a FIFO nobody reads, $bots bots"
  fifo=$work/fifo
  rm -f "$fifo"
  mkfifo "$fifo"
  # Held open, and never read.
  exec 7<>"$fifo"
  env --default-signal=INT "${program[@]}" --create --count "$bots" --list - >"$fifo" \
    2>"$work/err" </dev/null &
  bg_pid=$!
  for _ in $(seq 1 600); do
    in_blocked_write "$bg_pid" && break
    sleep 0.05
  done
  in_blocked_write "$bg_pid" || fail 'the run never waited in a write'
  kill -TERM "$bg_pid"
  for _ in $(seq 1 600); do
    kill -0 "$bg_pid" 2>/dev/null || break
    sleep 0.05
  done
  if kill -0 "$bg_pid" 2>/dev/null; then fail 'the run went on after SIGTERM'; fi
  status=0
  wait "$bg_pid" || status=$?
  bg_pid=''
  exec 7>&-
  expect_status 143
  expect_err 'yarrowin: stopped; the list file was left as it was'
done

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

# --- Another program appends to the names file while the run reads it: the run takes what
# the file held when it was opened and goes on, however long the appending lasts.
case_name='names file growing while read'
growing=$tool_dir/growing.dat
head -c 50000000 < <(yes Only) >"$growing"
env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb timeout 120 \
  "$tool_dir/yarrowin" --create --count 2000 --names growing.dat --list grown \
  >"$work/out" 2>"$work/err" </dev/null &
bg_pid=$!
# The appending starts once the program has the file open, so all of it comes after.
for _ in $(seq 1 1000); do
  if find "/proc/$bg_pid/fd" -lname "$growing" 2>/dev/null | grep -q .; then break; fi
  kill -0 "$bg_pid" 2>/dev/null || break
  sleep 0.002
done
head -c 100000000 < <(yes Late) >>"$growing"
status=0
wait "$bg_pid" || status=$?
bg_pid=''
expect_status 0
[ "$(wc -l <"$tool_dir/grown.txt")" -eq 2000 ] || fail 'the run did not write its 2000 bots'
! grep -q '"Late"' "$tool_dir/grown.txt" || fail 'names appended after the file was opened were read'
rm -f "$growing" "$tool_dir/grown.txt"

# --- A file size limit reached (ulimit -f) ends the run as a full disk does, with its text.
case_name='file size limit'
printf 'old list\r\n' >"$list_file"
status=0
(
  ulimit -f 100
  env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb timeout 120 \
    "$tool_dir/yarrowin" --create --count 1000000 >"$work/out" 2>"$work/err" </dev/null
) || status=$?
expect_status 2
expect_err 'yarrowin: bots2.txt: Disk full.'
[ "$(cat "$list_file")" = $'old list\r' ] || fail 'the run at the size limit changed the list file'
expect_no_temp

# --- Threads are only a saving: a long run that the system gives no thread (here no process
# beyond its own for a user of its own) writes the same list, drawing each line in turn.
case_name='no thread to be had'
if [ "$(id -u)" -eq 0 ] && command -v setpriv >/dev/null; then
  claim_unused_uid uid || fail 'no user id is free'
  threads_dir=$work/threads
  mkdir -p "$threads_dir/game/tool"
  cp -r "$game/baseq2" "$threads_dir/game/"
  cp "$tool_dir/yarrowin" "$tool_dir/botnames.dat" "$threads_dir/game/tool/"
  chmod -R a+rwX "$threads_dir"
  chmod a+x "$work"
  as_own_user() {
    env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb ASAN_OPTIONS=detect_leaks=0 \
      timeout 120 setpriv --reuid="$uid" --regid="$uid" --clear-groups \
      "$threads_dir/game/tool/yarrowin" --create --all-models --count 100000 --seed 41 "$@" \
      >"$work/out" 2>"$work/err" </dev/null
  }
  status=0
  as_own_user --list free || status=$?
  expect_status 0
  status=0
  (
    ulimit -u 1
    as_own_user --list limited
  ) || status=$?
  expect_status 0
  expect_err ''
  cmp -s "$threads_dir/game/tool/free.txt" "$threads_dir/game/tool/limited.txt" ||
    fail 'the run without threads wrote another list'
else
  echo "note: not root or no setpriv; the case without threads is left out"
fi

# --- A link to the program in another game's folder is that game's program, whether it is
# started by its path or found through PATH.
case_name='a link, started both ways'
mkdir -p "$work/linked/baseq2/players/Linked" "$work/linked/tool" "$work/elsewhere"
printf 'PCX' >"$work/linked/baseq2/players/Linked/skin.pcx"
ln -s "$tool_dir/yarrowin" "$work/linked/tool/yarrowin"
for started in "$work/linked/tool/yarrowin" yarrowin; do
  status=0
  (cd "$work/elsewhere" && env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb \
    PATH="$work/linked/tool:$PATH" timeout 60 "$started" --list-models) \
    >"$work/out" 2>"$work/err" </dev/null || status=$?
  expect_status 0
  expect_out $'Linked\t1'
done

# --- A list file the user may write in a folder the user may not: written in place, by a user
# that no account and no process has.
case_name='writable list in a folder that is not'
if [ "$(id -u)" -eq 0 ] && command -v setpriv >/dev/null; then
  claim_unused_uid in_place_uid || fail 'no user id is free'
  locked_dir=$work/locked
  locked_list=$locked_dir/game/tool/bots2.txt
  mkdir -p "$locked_dir/game/tool"
  cp -r "$game/baseq2" "$locked_dir/game/"
  # A model of icons only: a run of it fails at its first draw, before any line is written.
  mkdir "$locked_dir/game/baseq2/players/icons"
  printf 'PCX' >"$locked_dir/game/baseq2/players/icons/face_i.pcx"
  cp "$tool_dir/yarrowin" "$tool_dir/botnames.dat" "$locked_dir/game/tool/"
  printf 'old list\r\n' >"$locked_list"
  mkdir "$locked_dir/game/tool/small"
  chmod -R a+rX "$locked_dir"
  chmod 666 "$locked_list"
  chmod 555 "$locked_dir/game/tool"
  chmod a+x "$work"
  in_place=(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb
    setpriv --reuid="$in_place_uid" --regid="$in_place_uid" --clear-groups
    "$locked_dir/game/tool/yarrowin")
  as_other_user() {
    status=0
    timeout 120 "${in_place[@]}" "$@" >"$work/out" 2>"$work/err" </dev/null || status=$?
  }
  # The text of a run that had begun to write the list in place, after its failure.
  in_part() {
    echo "The list file $1 was written in place, as its folder takes no new file, and now holds the lines written before the $2"
  }
  expect_old_list() { [ "$(cat "$1")" = $'old list\r' ] || fail "$2 changed the list file"; }

  as_other_user --create --count 3
  expect_status 0
  expect_err ''
  [ "$(wc -l <"$locked_list")" -eq 3 ] || fail 'the list was not written in place'
  expect_bot_lines "$locked_list"
  [ "$(stat -c %U:%a "$locked_list")" = root:666 ] || fail 'the list changed owner or mode'
  # A list that is not there yet cannot be made in that folder.
  as_other_user --create --count 3 --list other
  expect_status 2
  expect_err 'yarrowin: other.txt: File access denied.'
  [ ! -e "$locked_dir/game/tool/other.txt" ] || fail 'a list was made in a folder that may not be written'

  # A run that fails before its first lines leaves the list as it was.
  printf 'old list\r\n' >"$locked_list"
  as_other_user --create --models icons
  expect_status 2
  grep -q 'None of the selected models has a usable skin' "$work/err" || fail 'not the no-skin failure'
  ! grep -q 'written in place' "$work/err" || fail 'a run that wrote nothing says it wrote'
  expect_old_list "$locked_list" 'a run that failed before its first line'

  # A run stopped after its first lines says what the list now holds: whole lines only.
  case_name='writable list in a folder that is not: stopped'
  env --default-signal=INT "${in_place[@]}" --create --count 2000000000 >"$work/out" \
    2>"$work/err" </dev/null &
  bg_pid=$!
  wait_for_writing "$bg_pid"
  # A second run at the same time is refused, and mixes none of its lines into the list.
  case_name='writable list in a folder that is not: two runs'
  as_other_user --create --count 5
  expect_status 2
  expect_err 'yarrowin: bots2.txt: Another run is writing this list file; try again once it has ended.'
  case_name='writable list in a folder that is not: stopped'
  kill -TERM "$bg_pid"
  status=0
  wait "$bg_pid" || status=$?
  bg_pid=''
  expect_status 143
  expect_err 'yarrowin: stopped; the list file bots2.txt was written in place, as its folder takes no new file, and now holds the lines written before the stop'
  [ "$(wc -l <"$locked_list")" -gt 0 ] || fail 'the stopped run wrote no line'
  expect_bot_lines "$locked_list"

  # A full disk: the lines that fitted, each of them whole, and a text that says so.
  case_name='writable list in a folder that is not: disk full'
  if mount -t tmpfs -o size=1m,mode=0755 yarrowin-in-place "$locked_dir/game/tool/small" 2>/dev/null; then
    small_mount=$locked_dir/game/tool/small
    printf 'old list\r\n' >"$locked_dir/game/tool/small/bots.txt"
    chmod 666 "$locked_dir/game/tool/small/bots.txt"
    chmod 555 "$locked_dir/game/tool/small"
    as_other_user --create --count 100000 --list small/bots
    expect_status 2
    expect_err "yarrowin: small/bots.txt: Disk full. $(in_part small/bots.txt failure.)"
    [ "$(wc -l <"$locked_dir/game/tool/small/bots.txt")" -gt 0 ] || fail 'no line fitted'
    expect_bot_lines "$locked_dir/game/tool/small/bots.txt"
    umount "$small_mount"
    small_mount=''
  else
    echo "note: no tmpfs could be mounted; the full disk of a list written in place is left out"
  fi
  chmod 755 "$locked_dir/game/tool"
else
  echo "note: not root or no setpriv; the case of the folder that may not be written is left out"
fi

case_name='no display'
status=0
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u DBUS_SESSION_BUS_ADDRESS \
  timeout 60 "$tool_dir/yarrowin" >"$work/out" 2>"$work/err" </dev/null || status=$?
expect_status 1
[ "$(wc -l <"$work/err")" -eq 1 ] || fail 'the no-display message is not one line'
grep -q -- '--create' "$work/err" || fail 'the no-display message does not name --create'
expect_out ''

# A DISPLAY that names no server that answers (one left over from an old ssh -X) is told like
# a missing one, not with the window toolkit's abort.
case_name='unreachable display'
display=''
for number in $(seq 1999 -1 1900); do
  if [ ! -e "/tmp/.X11-unix/X$number" ] && [ ! -e "/tmp/.X$number-lock" ]; then
    display=:$number
    break
  fi
done
[ -n "$display" ] || fail 'every display number from :1900 to :1999 is taken'
status=0
env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u DBUS_SESSION_BUS_ADDRESS DISPLAY="$display" \
  timeout 60 "$tool_dir/yarrowin" >"$work/out" 2>"$work/err" </dev/null || status=$?
expect_status 1
[ "$(wc -l <"$work/err")" -eq 1 ] || fail 'the unreachable-display message is not one line'
grep -q -- "$display" "$work/err" || fail 'the unreachable-display message does not name it'
grep -q -- '--create' "$work/err" || fail 'the unreachable-display message does not name --create'
expect_out ''

# A WAYLAND_DISPLAY that names no compositor that answers, with no X server to fall back on,
# is told the same way; so is a compositor that answers where Qt has no Wayland plugin.
case_name='unreachable Wayland display'
runtime_dir=$work/runtime
mkdir -m 700 "$runtime_dir"
for x_display in '-u DISPLAY' "DISPLAY=$display"; do
  status=0
  # shellcheck disable=SC2086
  env -u QT_QPA_PLATFORM -u DBUS_SESSION_BUS_ADDRESS $x_display WAYLAND_DISPLAY=yarrowin-nowhere \
    XDG_RUNTIME_DIR="$runtime_dir" timeout 60 "$tool_dir/yarrowin" >"$work/out" 2>"$work/err" \
    </dev/null || status=$?
  expect_status 1
  [ "$(wc -l <"$work/err")" -eq 1 ] || fail 'the unreachable-Wayland message is not one line'
  grep -q -- 'the Wayland display yarrowin-nowhere does not answer' "$work/err" ||
    fail 'the unreachable-Wayland message does not name it'
  grep -q -- '--create' "$work/err" || fail 'the unreachable-Wayland message does not name --create'
  expect_out ''
done
if ! ls /usr/lib/*/qt6/plugins/platforms/libqwayland* >/dev/null 2>&1; then
  case_name='Wayland display without the Qt plugin'
  # A socket that takes connections, as a compositor's does.
  perl -MIO::Socket::UNIX -e '
    my $s = IO::Socket::UNIX->new(Type => SOCK_STREAM(), Local => $ARGV[0], Listen => 5) or die $!;
    open(my $r, ">", $ARGV[1]) or die; close $r; sleep 60' \
    "$runtime_dir/wayland-7" "$work/listening" &
  bg_pid=$!
  for _ in $(seq 1 100); do [ -e "$work/listening" ] && break; sleep 0.05; done
  status=0
  env -u QT_QPA_PLATFORM -u DISPLAY -u DBUS_SESSION_BUS_ADDRESS WAYLAND_DISPLAY=wayland-7 \
    XDG_RUNTIME_DIR="$runtime_dir" timeout 60 "$tool_dir/yarrowin" >"$work/out" 2>"$work/err" \
    </dev/null || status=$?
  kill "$bg_pid" 2>/dev/null || true
  wait "$bg_pid" 2>/dev/null || true
  bg_pid=''
  expect_status 1
  expect_err "yarrowin: no display to show the windows on: Qt has no Wayland platform plugin here for the Wayland display wayland-7 (the package qt6-wayland brings it), and DISPLAY is not set; yarrowin --create writes a bot list without them"
fi

# --- On a terminal: a progress line, redrawn at most ten times a second, then removed.
# The line shows only once a run has lasted half a second, which a run of a fixed size may
# not on a fast machine: this run would take minutes, and is stopped once its line is there.
case_name='progress on a terminal'
if script --version >/dev/null 2>&1; then
  rm -f "$work/pid" "$work/tty"
  start=$(date +%s.%N)
  # The program is a background job of the command, so it is told to stop with TERM.
  env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb \
    script -qefc "'$tool_dir/yarrowin' --create --count 2000000000 --list long & echo \$! >'$work/pid'; wait" \
    "$work/tty" </dev/null >/dev/null &
  script_pid=$!
  draws=0
  for _ in $(seq 1 600); do
    draws=$(tr '\r' '\n' 2>/dev/null <"$work/tty" | grep -c ' of 2000000000 *$' || true)
    [ "$draws" -ge 2 ] && break
    kill -0 "$script_pid" 2>/dev/null || break
    sleep 0.05
  done
  [ -s "$work/pid" ] && kill -TERM "$(cat "$work/pid")" 2>/dev/null || true
  wait "$script_pid" || true
  end=$(date +%s.%N)
  [ "$draws" -ge 2 ] || fail 'no progress line redrawn on a terminal'
  draws=$(tr '\r' '\n' <"$work/tty" | grep -c ' of 2000000000 *$' || true)
  limit=$(awk -v a="$start" -v b="$end" 'BEGIN {print int((b - a) * 10) + 1}')
  [ "$draws" -le "$limit" ] || fail "$draws progress lines in $limit tenths of a second"
  # Before the program's last words the line is covered with spaces and the cursor is back at
  # its start.
  grep -q $'#*-*\] [0-9]* of 2000000000 *\r *\ryarrowin: stopped' "$work/tty" \
    || fail 'the progress line stays'
  [ ! -e "$tool_dir/long.txt" ] || fail 'a stopped run left a list file'
else
  echo "note: script(1) is missing; the terminal case is left out"
fi

echo "command line: every case passed"
