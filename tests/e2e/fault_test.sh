#!/usr/bin/env bash
# Faults from outside, through the real program under its own Xvfb server, one case a run:
#
#   fault_test.sh <case> <program> <window watch> <a11y dump>
#
#   model_dir_removed             a selected model's directory goes after start-up
#   names_file_becomes_directory  the names file is replaced by a directory between two runs
#   list_in_missing_directory     the list file name points into a directory that is not there
#   disk_full                     the file system of the program's directory fills up mid-run
#   killed_run                    the program is killed (SIGKILL) during a long run, then started
#                                 and run again
#   stop_term, stop_hup, stop_int the signal comes during a long run, and again while idle
#   x_server_gone                 the X server goes away during a long run
#   list_is_device_link           the list file is a link to a character device (made here)
#   list_is_fifo                  the list file is a FIFO
#   names_sparse_nul              the names file is a large sparse file whose text ends early
#   names_too_large               the names file does not fit in the memory the program may take
#   long_list_name                the list file name is 255 bytes long, the most a name can be
#   hung_model_folder             a drawn model's folder hangs, as on a dead network mount
#                                 (needs root, /dev/fuse and the test's file system, the fifth
#                                 argument): Cancel still ends the run
#
# Every case first writes a good list file, then brings the fault and clicks Create List
# (Alt+R), reads the box the program shows over the accessibility bus, closes it, checks that
# the earlier list file is as it was and that nothing was left behind, and finally removes the
# fault and runs again, which shows that the main window took the keyboard back and works.
# Every wait is bounded; the program, the X server and the buses are always stopped. Exits 77
# (skipped) when a tool is missing or, for disk_full, when no file system can be mounted.
set -euo pipefail

usage='usage: fault_test.sh <case> <program> <window watch> <a11y dump> [hanging_fs]'
fault=${1:?$usage}
program=${2:?$usage}
window_watch=${3:?$usage}
a11y_dump=${4:?$usage}
hanging_fs=${5:-}

for tool in Xvfb xdotool dbus-run-session /usr/libexec/at-spi-bus-launcher perl; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool is not installed (scripts/setup.sh test installs it)"
    exit 77
  fi
done

# shellcheck source=../../scripts/x_session.sh
source "$(dirname "$0")/../../scripts/x_session.sh"
# The accessibility bus is started by a session bus of the test's own.
in_own_session_bus "$0" "$@"

# shellcheck source=tests/e2e/prelude.sh
source "$(dirname "$0")/prelude.sh" fault
case_name=$fault
game="$work/game"
tool_dir="$game/tool"
players="$game/baseq2/players"
list_file="$tool_dir/bots2.txt"
mounted=''
xvfb_pid=''
watch_pid=''
app_pid=''

on_exit() {
  stop "$app_pid"
  stop "$parent_pid"
  stop "$watch_pid"
  stop "$xvfb_pid"
  if [ "$1" -ne 0 ]; then
    for log in app windows a11y; do
      [ -s "$work/$log.log" ] && { echo "--- $log:"; tail -n 40 "$work/$log.log"; }
    done
  fi
  [ -z "$mounted" ] || umount "$mounted" || true
  if [ -n "${fs_pid:-}" ]; then
    # Whatever still waits in the file system is let go before it is taken down.
    touch "$work/release"
    umount "$players" 2>/dev/null || umount -l "$players" 2>/dev/null || true
    wait "$fs_pid" 2>/dev/null || true
  fi
}

# --- The fixture installation: male and cyborg, both pre-selected, one usable skin each.
make_installation() {
  mkdir -p "$players/male" "$players/cyborg" "$tool_dir"
  printf 'fixture image\n' >"$players/male/brick.pcx"
  printf 'fixture image\n' >"$players/cyborg/Gear.PCX"
  printf 'Alpha Wolf\r\nBramble\r\n' >"$tool_dir/botnames.dat"
  # The program finds the installation from its own location, so it runs from a copy there.
  cp "$program" "$tool_dir/yarrowin"
}

# --- The X server, the window watch and the program, with accessibility on.

main_enabled() {
  dump && awk -F'\t' -v c="$main_caption" '$1 == c && $4 == c && $3 == "enabled" {f = 1}
    END {exit !f}' "$work/a11y.log"
}

# The X server and the window watch, once for the whole case.
start_display() {
  [ -z "$xvfb_pid" ] || return 0
  start_xvfb "$work" 1280x1024
  "$window_watch" >"$work/windows.log" 2>&1 &
  watch_pid=$!
  wait_for 15 "the window watch" grep -qx ready "$work/windows.log"
}

# start_program [reporting]: starts the program and waits for its main window. With
# "reporting" a small perl parent starts it and writes how it ended to $work/ended ("exit N"
# or "signal N"), which tells a clean exit after a stop from a kill; app_pid is then the
# program's own process and parent_pid the perl parent's.
parent_pid=''
start_program() {
  start_display
  if [ "${1:-}" = reporting ]; then
    rm -f "$work/ended" "$work/app.pid"
    APP_PID_FILE=$work/app.pid ENDED_FILE=$work/ended \
      QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_QPA_PLATFORM=xcb perl -e '
        my $pid = fork() // die "fork: $!";
        # A background job of a script starts with SIGINT ignored, and the program keeps
        # an ignored signal ignored; a program started from a terminal has its default.
        if ($pid == 0) { $SIG{INT} = "DEFAULT"; exec { $ARGV[0] } @ARGV or die "exec: $!" }
        open(my $p, ">", $ENV{APP_PID_FILE}) or die; print $p "$pid\n"; close $p;
        waitpid($pid, 0);
        my $how = ($? & 127) ? "signal " . ($? & 127) : "exit " . ($? >> 8);
        open(my $e, ">", $ENV{ENDED_FILE}) or die; print $e "$how\n"; close $e;' \
      "$tool_dir/yarrowin" >"$work/app.log" 2>&1 &
    parent_pid=$!
    wait_for 15 "the program's process number" test -s "$work/app.pid"
    app_pid=$(cat "$work/app.pid")
  else
    QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_QPA_PLATFORM=xcb "$tool_dir/yarrowin" \
      >"$work/app.log" 2>&1 &
    app_pid=$!
  fi
  wait_for 30 "the main window" visible "$main_caption_pattern"
  main=$(find_visible "$main_caption_pattern")
  wait_for 30 "the main window on the accessibility bus" main_enabled
}

# expect_ended <how>: the program started with "reporting" ended that way ("exit 143" ...).
expect_ended() {
  wait_for 30 "the program to end" test -s "$work/ended"
  wait "$parent_pid" 2>/dev/null || true
  parent_pid=''
  app_pid=''
  [ "$(cat "$work/ended")" = "$1" ] || fail "the program ended with '$(cat "$work/ended")', not '$1'"
}

# The size of the file the program writes beside the list (a file without a name, or a hidden
# one), 0 while it writes none.
new_file_size() {
  local fd target size=0
  for fd in /proc/"$app_pid"/fd/*; do
    target=$(readlink "$fd" 2>/dev/null) || continue
    case $target in
      "$list_file" | "$tool_dir/botnames.dat") ;;
      "$tool_dir"/*) size=$(stat -L -c %s "$fd" 2>/dev/null || echo 0) ;;
    esac
  done
  echo "$size"
}
writing_long_run() { [ "$(new_file_size)" -gt $((4 << 20)) ]; }

# Starts a run of 2147483647 bots and waits until it has written several megabytes.
start_long_run() {
  set_bot_count 2147483647
  create_list
  wait_for 60 "the progress window of the long run" visible "^$progress_caption\$"
  wait_for 60 "the long run to write" writing_long_run
}

# No window manager runs, so the test gives the window the keyboard itself.
key_in_main() {
  xdotool windowfocus --sync "$main"
  xdotool key --clearmodifiers "$@"
}

# Clicks Create List and notes where in the window log the run began.
create_list() {
  run_mark=$(wc -l <"$work/windows.log")
  key_in_main alt+r
}

progress_shown_since_mark() {
  local ids
  ids=$(sed -n "s/^name \(0x[0-9a-f]*\) $progress_caption\$/\1/p" "$work/windows.log" | sort -u)
  [ -n "$ids" ] || return 1
  tail -n +"$((run_mark + 1))" "$work/windows.log" | grep -qx -F -f <(sed 's/^/map /' <<<"$ids")
}

# expect_box <text>: the box captioned "Yarrowin" shows exactly <text> (CR and LF written as
# \r and \n); then it is closed with Return, and the main window is enabled again.
expect_box() {
  local text=$1
  wait_for 60 "the box captioned '$box_caption'" visible "^$box_caption\$"
  if ! has_object "$box_caption" label "$text"; then
    fail "the box does not show '$text'; it shows:" \
      "$(awk -F'\t' -v c="$box_caption" '$1 == c && $2 == "label" {print $4}' "$work/a11y.log")"
  fi
  local box
  box=$(find_visible "^$box_caption\$")
  xdotool windowfocus --sync "$box"
  xdotool key --clearmodifiers Return
  wait_for 30 "the box to close" not_visible "^$box_caption\$"
  wait_for 30 "the progress window to be gone" not_visible "^$progress_caption\$"
  wait_for 30 "the main window to be enabled again" main_enabled
}

# check_list <file> <lines>: a complete list file of the fixture's names and skins.
check_list() {
  local file=$1 count=$2 names=${3:-'Alpha Wolf|Bramble'}
  local lines crlfs
  lines=$(wc -l <"$file")
  [ "$lines" -eq "$count" ] || fail "$file has $lines lines, not $count"
  crlfs=$(grep -c $'\r$' "$file" || true)
  [ "$crlfs" -eq "$count" ] || fail "not every line of $file ends in CR LF ($crlfs of $count)"
  local shape="^\"gladiator\\.dll\" \"($names)\" \"(male/brick|cyborg/Gear)\" \"bots/chardemo\\.c\" \"(hunk|stud|spartacus|babe|messiah|maxine)\"\$"
  local bad
  bad=$(tr -d '\r' <"$file" | grep -Evc "$shape" || true)
  [ "$bad" -eq 0 ] || fail "$bad lines of $file are not fixture bot lines"
}

# A first good run, whose list file every fault must leave as it is.
first_run() {
  create_list
  wait_for 60 "the first list file" test -s "$list_file"
  wait_for 30 "the progress window to close" not_visible "^$progress_caption\$"
  wait_for 30 "the main window to be enabled" main_enabled
  check_list "$list_file" 50
  cp "$list_file" "$work/earlier.txt"
}

earlier_list_unchanged() {
  cmp -s "$list_file" "$work/earlier.txt" || fail "the earlier list file was changed"
}

# only_entries <dir> <name...>: nothing else was left in <dir>, such as a half-written file.
only_entries() {
  local dir=$1
  shift
  local have want
  have=$(ls -A "$dir" | sort)
  want=$(printf '%s\n' "$@" | sort)
  [ "$have" = "$want" ] || fail "$dir holds '$(tr '\n' ' ' <<<"$have")', not '$*'"
}

# A run after the fault is gone writes a new list: the main window is usable again.
run_again() {
  local file=$1 count=$2 names=${3:-}
  create_list
  wait_for 60 "a new list file $file" eval "[ -s '$file' ] && ! cmp -s '$file' '$work/earlier.txt'"
  wait_for 30 "the progress window to close" not_visible "^$progress_caption\$"
  wait_for 30 "the main window to be enabled" main_enabled
  if [ -n "$names" ]; then check_list "$file" "$count" "$names"; else check_list "$file" "$count"; fi
}

# enter_list_name <text>: types a list file name into the entry box that "..." beside it opens
# (with the name selected); the program adds ".txt".
enter_list_name() {
  xdotool mousemove --window "$main" 244 76 click 1
  wait_for 30 "the entry box" visible '^User Entry$'
  entry=$(find_visible '^User Entry$')
  xdotool windowfocus --sync "$entry"
  xdotool type --delay 2 "$1"
  xdotool key --clearmodifiers Return
  wait_for 30 "the entry box to close" not_visible '^User Entry$'
  wait_for 30 "the new list file name in the main window" \
    has_object "$main_caption" label "$1.txt"
}

# set_bot_count <n>: types the number into the spin edit, as a user would.
set_bot_count() {
  xdotool mousemove --window "$main" 228 39 click 1
  key_in_main ctrl+a
  xdotool type --delay 20 "$1"
}

# The cases: each arm below is one test (tests/e2e/CMakeLists.txt reads their names from here).
case "$fault" in
  model_dir_removed)
    make_installation
    start_program
    first_run
    # One of the two selected models goes; 50 draws reach it all but certainly.
    rm -rf "$players/male"
    create_list
    expect_box 'File not found.'
    progress_shown_since_mark || fail "the run did not show its progress window"
    earlier_list_unchanged
    only_entries "$tool_dir" botnames.dat bots2.txt yarrowin
    mkdir "$players/male"
    printf 'fixture image\n' >"$players/male/brick.pcx"
    run_again "$list_file" 50
    ;;

  names_file_becomes_directory)
    make_installation
    start_program
    first_run
    rm "$tool_dir/botnames.dat"
    mkdir "$tool_dir/botnames.dat"
    create_list
    expect_box "ERROR: Could not load Bot names list!\\n\\n$tool_dir/botnames.dat does not exist"
    ! progress_shown_since_mark || fail "a refused run showed the progress window"
    earlier_list_unchanged
    only_entries "$tool_dir" botnames.dat bots2.txt yarrowin
    # The names file is read again at every run.
    rmdir "$tool_dir/botnames.dat"
    printf 'Zed\r\n' >"$tool_dir/botnames.dat"
    run_again "$list_file" 50 'Zed'
    ;;

  list_in_missing_directory)
    make_installation
    start_program
    first_run
    enter_list_name 'nosuchdir/bots'
    create_list
    expect_box 'Invalid filename.'
    [ ! -e "$tool_dir/nosuchdir" ] || fail "the run created the missing directory"
    earlier_list_unchanged
    only_entries "$tool_dir" botnames.dat bots2.txt yarrowin
    mkdir "$tool_dir/nosuchdir"
    run_again "$tool_dir/nosuchdir/bots.txt" 50
    earlier_list_unchanged
    ;;

  disk_full)
    mkdir -p "$game"
    if ! mount -t tmpfs -o size=64m yarrowin-fault "$game" 2>"$work/mount.log"; then
      echo "SKIP: cannot mount a small file system here ($(cat "$work/mount.log"))"
      exit 77
    fi
    mounted=$game
    make_installation
    # Room for the first list and a little more, far less than a long run needs.
    used_kib=$(df --output=used -k "$game" | tail -n 1 | tr -d ' ')
    mount -o remount,size=$((used_kib + 512))k "$game"
    start_program
    first_run
    free_before=$(df --output=avail -k "$game" | tail -n 1)
    set_bot_count 100000
    create_list
    expect_box 'Disk full.'
    progress_shown_since_mark || fail "the run did not show its progress window"
    earlier_list_unchanged
    only_entries "$tool_dir" botnames.dat bots2.txt yarrowin
    free_after=$(df --output=avail -k "$game" | tail -n 1)
    [ "$free_after" -eq "$free_before" ] ||
      fail "the failed run kept $((free_before - free_after)) KiB of the file system"
    set_bot_count 20
    run_again "$list_file" 20
    ;;

  killed_run)
    make_installation
    start_program
    first_run
    start_long_run
    kill -KILL "$app_pid"
    wait "$app_pid" 2>/dev/null || true
    app_pid=''
    earlier_list_unchanged
    only_entries "$tool_dir" botnames.dat bots2.txt yarrowin
    # The next start and run leave nothing either.
    start_program
    run_again "$list_file" 50
    only_entries "$tool_dir" botnames.dat bots2.txt yarrowin
    ;;

  stop_term | stop_hup | stop_int)
    signal=${fault#stop_}
    signal=${signal^^}
    number=$(kill -l "$signal")
    make_installation
    start_program reporting
    first_run
    start_long_run
    kill -s "$signal" "$app_pid"
    # The run ends as a failed one does, without a box, and the program ends by the signal.
    expect_ended "signal $number"
    earlier_list_unchanged
    only_entries "$tool_dir" botnames.dat bots2.txt yarrowin
    # While no run is under way the signal ends the program as well.
    start_program reporting
    kill -s "$signal" "$app_pid"
    expect_ended "signal $number"
    earlier_list_unchanged
    only_entries "$tool_dir" botnames.dat bots2.txt yarrowin
    echo "PASS: $fault"
    exit 0
    ;;

  x_server_gone)
    make_installation
    start_program reporting
    first_run
    start_long_run
    kill -KILL "$xvfb_pid"
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=''
    # Qt ends the process with exit(1) when its X connection breaks.
    expect_ended "exit 1"
    earlier_list_unchanged
    only_entries "$tool_dir" botnames.dat bots2.txt yarrowin
    echo "PASS: $fault"
    exit 0
    ;;

  list_is_device_link)
    if [ "$(id -u)" -ne 0 ]; then
      echo "SKIP: making a device node needs root"
      exit 77
    fi
    make_installation
    mkdir "$work/dev"
    # A device of the test's own, the same as /dev/null.
    mknod "$work/dev/null" c 1 3
    start_program
    first_run
    rm "$list_file"
    ln -s "$work/dev/null" "$list_file"
    create_list
    expect_box 'File access denied.'
    progress_shown_since_mark || fail "the run did not show its progress window"
    [ -c "$work/dev/null" ] || fail "the device node was replaced"
    [ "$(stat -c %t:%T "$work/dev/null")" = 1:3 ] || fail "the device node changed"
    [ -L "$list_file" ] && [ "$(readlink "$list_file")" = "$work/dev/null" ] ||
      fail "the link to the device was changed"
    only_entries "$work/dev" null
    only_entries "$tool_dir" botnames.dat bots2.txt yarrowin
    rm "$list_file"
    run_again "$list_file" 50
    ;;

  list_is_fifo)
    make_installation
    start_program
    first_run
    rm "$list_file"
    mkfifo "$list_file"
    create_list
    expect_box 'File access denied.'
    [ -p "$list_file" ] || fail "the FIFO was replaced"
    only_entries "$tool_dir" botnames.dat bots2.txt yarrowin
    rm "$list_file"
    run_again "$list_file" 50
    ;;

  names_sparse_nul)
    make_installation
    start_program
    first_run
    # The text ends at the NUL after the first name; the rest of the 3 GiB is a hole.
    printf 'Zed\r\n\0Yan\r\n' >"$tool_dir/botnames.dat"
    truncate -s 3G "$tool_dir/botnames.dat"
    run_again "$list_file" 50 'Zed'
    # Reading the whole file would have taken its size in memory.
    peak_kib=$(awk '$1 == "VmHWM:" {print $2}' "/proc/$app_pid/status")
    [ "$peak_kib" -lt $((1 << 20)) ] ||
      fail "the program took $peak_kib KiB at its peak for a names text of 5 bytes"
    ;;

  names_too_large)
    make_installation
    if ldd "$tool_dir/yarrowin" | grep libasan >/dev/null; then
      # Under AddressSanitizer an address-space limit cannot be set; its own limit on one
      # request stands in, and a refused request throws std::bad_alloc as it would.
      export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}allocator_may_return_null=1:max_allocation_size_mb=64"
      start_program
    else
      start_program
      vm_kib=$(awk '$1 == "VmSize:" {print $2}' "/proc/$app_pid/status")
      prlimit --pid "$app_pid" --as=$(((vm_kib + 65536) * 1024))
    fi
    first_run
    # 96 MiB of names, more than the 64 MiB the program may take.
    { yes 'Alpha Wolf' || true; } | head -c $((96 << 20)) >"$tool_dir/botnames.dat"
    create_list
    expect_box 'Not enough memory to read the names file botnames.dat.'
    ! progress_shown_since_mark || fail "the refused run showed the progress window"
    earlier_list_unchanged
    only_entries "$tool_dir" botnames.dat bots2.txt yarrowin
    printf 'Zed\r\n' >"$tool_dir/botnames.dat"
    run_again "$list_file" 50 'Zed'
    ;;

  long_list_name)
    make_installation
    start_program
    first_run
    long_name=$(printf 'b%.0s' $(seq 251))
    enter_list_name "$long_name"
    [ "${#long_name}" -eq 251 ] || fail "the test's name is ${#long_name} bytes"
    run_again "$tool_dir/$long_name.txt" 50
    earlier_list_unchanged
    only_entries "$tool_dir" botnames.dat bots2.txt yarrowin "$long_name.txt"
    ;;

  hung_model_folder)
    if [ "$(id -u)" -ne 0 ] || [ ! -c /dev/fuse ] || [ -z "$hanging_fs" ]; then
      echo "SKIP: a user-space file system needs root, /dev/fuse and the test's own"
      exit 77
    fi
    make_installation
    # The players folder through the test's file system, where male's folder hangs while
    # there is no release file.
    mv "$players" "$work/players"
    mkdir "$players"
    touch "$work/release"
    "$hanging_fs" "$work/players" "$players" male "$work/release" -o allow_other \
      >"$work/fs.log" 2>&1 &
    fs_pid=$!
    wait_for 15 "the user-space file system" test -d "$players/cyborg"
    start_program
    first_run
    rm "$work/release"
    create_list
    wait_for 60 "the run to wait for male's folder" test -s "$work/release.waits"
    wait_for 30 "the progress window" visible "^$progress_caption\$"
    progress=$(find_visible "^$progress_caption\$")
    xdotool windowfocus --sync "$progress"
    xdotool key --clearmodifiers alt+c
    wait_for 30 "the progress window to close on Cancel" not_visible "^$progress_caption\$"
    wait_for 30 "the main window to be enabled again" main_enabled
    # The list holds the lines shown before the one that waits: of cyborg, whose folder could
    # be read, only.
    lines=$(wc -l <"$list_file")
    [ "$lines" -lt 50 ] || fail "the cancelled run wrote $lines lines"
    if [ "$lines" -gt 0 ] && grep -qv 'cyborg/Gear' "$list_file"; then
      fail "the list holds a line of the folder that hung"
    fi
    # The run after the fault must be told from this one's list, not the first run's.
    cp "$list_file" "$work/earlier.txt"
    touch "$work/release"
    run_again "$list_file" 50
    ;;

  *)
    fail "no such case: $fault"
    ;;
esac

# Alt+C closes the program normally after the fault.
key_in_main alt+c
exited() { ! kill -0 "$app_pid" 2>/dev/null; }
wait_for 30 "the program to exit after Alt+C" exited
rc=0
wait "$app_pid" || rc=$?
app_pid=''
[ "$rc" -eq 0 ] || fail "the program exited with status $rc"
echo "PASS: $fault"
