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

work=$(mktemp -d /tmp/yarrowin-cli.XXXXXX)
game="$work/game"
tool_dir="$game/tool"
players="$game/baseq2/players"
list_file="$tool_dir/bots2.txt"
bg_pid=''

cleanup() {
  local rc=$?
  if [ -n "$bg_pid" ]; then kill -KILL "$bg_pid" 2>/dev/null || true; fi
  rm -rf "$work"
  exit "$rc"
}
trap cleanup EXIT

case_name=''
# shellcheck source=tests/e2e/case_fail.sh
source "$(dirname "${BASH_SOURCE[0]}")/case_fail.sh"

# --- The fixture installation: four models (crakhor without skins), three names.
mkdir -p "$players/male" "$players/cyborg" "$players/Ninja" "$players/crakhor" "$tool_dir"
for skin in grunt.pcx grunt_i.pcx viper.pcx; do printf 'PCX' >"$players/male/$skin"; done
for skin in oni911.pcx weapon.pcx; do printf 'PCX' >"$players/cyborg/$skin"; done
for skin in shadow.PCX Shadow_I.pcx blade.pcx; do printf 'PCX' >"$players/Ninja/$skin"; done
printf 'Alpha\r\nBravo\r\nCharlie\r\n' >"$tool_dir/botnames.dat"
# The program finds the installation from its own location, so it runs from a copy there.
cp "$program" "$tool_dir/yarrowin"

# yarrowin <argument ...>: runs the program with no display, no session bus, and the X11
# platform asked for, which would end the program at once if the window toolkit started;
# its output goes to $work/out and $work/err and its status to $status.
status=0
yarrowin() {
  status=0
  env -u DISPLAY -u WAYLAND_DISPLAY -u DBUS_SESSION_BUS_ADDRESS QT_QPA_PLATFORM=xcb \
    timeout 120 "$tool_dir/yarrowin" "$@" >"$work/out" 2>"$work/err" </dev/null || status=$?
}
expect_status() { [ "$status" -eq "$1" ] || fail "status $status, expected $1"; }
expect_err() { [ "$(cat "$work/err")" = "$1" ] || fail "standard error differs from: $1"; }
expect_out() { [ "$(cat "$work/out")" = "$1" ] || fail "standard output differs from: $1"; }
# The sorted set of model fields ("male/viper" gives male) in a list file.
models_of() { awk -F'" "' '{split($3, f, "/"); print f[1]}' "$1" | sort -u | tr '\n' ' '; }
# Fails unless every line of the file is a bot line with a CR LF.
expect_bot_lines() {
  local bad
  bad=$(LC_ALL=C grep -cv $'^"gladiator.dll" "[^"]*" "[^"/]*/[^"]*" "bots/chardemo.c" "[a-z]*"\r$' "$1" || true)
  [ "$bad" -eq 0 ] || fail "$bad lines of $1 are not bot lines"
}
expect_no_temp() {
  local left
  left=$(find "$tool_dir" -name '.*' -newer "$tool_dir/yarrowin" | head -n 3)
  [ -z "$left" ] || fail "left behind: $left"
}

no_models=$'ERROR: No Models selected!\n\nRandom Bots are generated from the list of models in the \'Use these only\' box. Please add some models to this box and retry'

case_name='defaults'
yarrowin --create
expect_status 0
expect_out ''
expect_err ''
[ "$(wc -l <"$list_file")" -eq 50 ] || fail "$(wc -l <"$list_file") lines, expected 50"
expect_bot_lines "$list_file"
[ "$(models_of "$list_file")" = 'cyborg male ' ] || fail "models: $(models_of "$list_file")"

case_name='every option'
mkdir -p "$tool_dir/lists"
printf 'Zed\n' >"$tool_dir/other.names"
yarrowin --create --count 7 --models NINJA,male --list my.list.txt --names lists/other.names \
  --seed 5 --verbose
expect_status 0
expect_err ''
expect_out "Wrote 7 bots from 2 models and 1 names to $tool_dir/my.txt"
[ "$(wc -l <"$tool_dir/my.txt")" -eq 7 ] || fail "my.txt has $(wc -l <"$tool_dir/my.txt") lines"
expect_bot_lines "$tool_dir/my.txt"
[ "$(cut -d'"' -f4 "$tool_dir/my.txt" | sort -u)" = 'Zed' ] || fail 'names not from other.names'
yarrowin --create --count=400 --all-models
expect_status 0
[ "$(models_of "$list_file")" = 'Ninja cyborg male ' ] || fail "models: $(models_of "$list_file")"
yarrowin --create --count 0
expect_status 0
[ ! -s "$list_file" ] || fail 'a count of 0 must leave an empty list file'

case_name='list models'
yarrowin --list-models
expect_status 0
expect_out $'crakhor 0\ncyborg 1\nmale 2\nNinja 2'
expect_err ''

case_name='help and version'
yarrowin --help
expect_status 0
grep -q -- '--create \[options\]' "$work/out" || fail 'the usage lacks --create'
expect_err ''
yarrowin --version
expect_status 0
expect_out 'yarrowin 0.2.1'

case_name='notices'
printf 'old list\r\n' >"$list_file"
yarrowin --create --models ''
expect_status 1
expect_err "$no_models"
: >"$tool_dir/empty.dat"
yarrowin --create --names empty.dat
expect_status 1
expect_err 'ERROR: empty.dat contains no data!'
yarrowin --create --names missing.dat
expect_status 1
expect_err $'ERROR: Could not load Bot names list!\n\n'"$tool_dir/missing.dat does not exist"
yarrowin --create --names missing.dat --models=
expect_status 1
expect_err $'ERROR: Could not load Bot names list!\n\n'"$tool_dir/missing.dat does not exist"$'\n'"$no_models"
[ "$(cat "$list_file")" = $'old list\r' ] || fail 'a refused run changed the list file'

case_name='failure'
yarrowin --create --list missing/list
expect_status 2
expect_err 'Invalid filename.'
expect_out ''
[ "$(cat "$list_file")" = $'old list\r' ] || fail 'a failed run changed the list file'
expect_no_temp

case_name='fixed seed'
yarrowin --create --all-models --count 2000 --seed 42 --list first
cp "$tool_dir/first.txt" "$work/seed42"
yarrowin --create --all-models --count 2000 --seed 42 --list second
expect_status 0
cmp -s "$work/seed42" "$tool_dir/second.txt" || fail 'the same seed gave different files'
yarrowin --create --all-models --count 2000 --seed 43 --list third
expect_status 0
! cmp -s "$work/seed42" "$tool_dir/third.txt" || fail 'another seed gave the same file'

case_name='usage errors'
for args in '--bogus' '--create --count many' '--create extra' '--count 5' \
  '--create --models male --all-models' '--list-models --create'; do
  # shellcheck disable=SC2086
  yarrowin $args
  expect_status 64
  grep -q '^yarrowin: ' "$work/err" || fail "no reason given for: $args"
  grep -q '^Usage:' "$work/err" || fail "no usage printed for: $args"
  expect_out ''
done
yarrowin --create --models male,robot
expect_status 64
grep -q "'robot'" "$work/err" || fail 'the unknown model is not named'
[ "$(cat "$list_file")" = $'old list\r' ] || fail 'a usage error changed the list file'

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
