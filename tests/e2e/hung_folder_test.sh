#!/usr/bin/env bash
# End-to-end: model folders that hang, as on a dead network mount, through the real program
# and a user-space file system of the test's own (tests/e2e/hanging_fs.c):
#
#   hung_folder_test.sh <program> <hanging_fs>
#
# A folder that hangs holds no run that does not draw its model; a stop while a drawn model's
# folder hangs ends the run by the signal, drawing in turn and drawing ahead, with the earlier
# list kept. Needs root and /dev/fuse (exits 77, skipped, without them). Every wait is bounded.
set -euo pipefail

program=${1:?usage: hung_folder_test.sh <program> <hanging_fs>}
hanging_fs=${2:?usage: hung_folder_test.sh <program> <hanging_fs>}

if [ "$(id -u)" -ne 0 ] || [ ! -c /dev/fuse ]; then
  echo "SKIP: a user-space file system needs root and /dev/fuse"
  exit 77
fi

# shellcheck source=tests/e2e/prelude.sh
source "$(dirname "${BASH_SOURCE[0]}")/prelude.sh" hung
game=$work/game
tool_dir=$game/tool
players=$game/baseq2/players
source_dir=$work/players
release=$work/release
fs_pid=''
bg_pid=''

on_exit() {
  if [ -n "$bg_pid" ]; then kill -KILL "$bg_pid" 2>/dev/null || true; fi
  # Whatever still waits in the file system is let go before it is taken down.
  touch "$release"
  if [ -n "$fs_pid" ]; then
    umount "$players" 2>/dev/null || umount -l "$players" 2>/dev/null || true
    wait "$fs_pid" 2>/dev/null || true
  fi
}

expect_status() { [ "$status" -eq "$1" ] || fail "status $status, expected $1"; }
expect_err() { [ "$(cat "$work/err")" = "$1" ] || fail "standard error differs from: $1"; }
run() { "$tool_dir/yarrowin" "$@" >"$work/out" 2>"$work/err" </dev/null; }

# --- 256 models of one skin each, and names.
mkdir -p "$source_dir" "$players" "$tool_dir"
for m in $(seq 100 355); do
  mkdir "$source_dir/model$m"
  printf 'PCX' >"$source_dir/model$m/skin.pcx"
done
printf 'Alpha\r\nBravo\r\nCharlie\r\n' >"$tool_dir/botnames.dat"
cp "$program" "$tool_dir/yarrowin"

# The players folder as the file system serves it, its folders of `name` hanging until the
# release file is made.
mount_hanging() {
  rm -f "$release" "$release.waits"
  "$hanging_fs" "$source_dir" "$players" "$1" "$release" -o allow_other >"$work/fs.log" 2>&1 &
  fs_pid=$!
  for _ in $(seq 1 300); do
    [ -d "$players/model100" ] && return 0
    kill -0 "$fs_pid" 2>/dev/null || break
    sleep 0.05
  done
  echo "SKIP: the user-space file system did not come up: $(cat "$work/fs.log")"
  exit 77
}
unmount_hanging() {
  touch "$release"
  umount "$players"
  wait "$fs_pid" 2>/dev/null || true
  fs_pid=''
}
waiting() { [ -s "$release.waits" ]; }
# ended_within <seconds>: the background run ended by then; its status in $status.
ended_within() {
  local _
  for _ in $(seq 1 $(($1 * 20))); do
    kill -0 "$bg_pid" 2>/dev/null || break
    sleep 0.05
  done
  if kill -0 "$bg_pid" 2>/dev/null; then fail "the run did not end within $1 s"; fi
  status=0
  wait "$bg_pid" || status=$?
  bg_pid=''
}

# --- A folder that hangs holds no run that does not draw its model. The model is one that
# the seed's run never draws, found from the same run over folders that do not hang.
case_name='a folder that hangs, of a model never drawn'
mount --bind "$source_dir" "$players"
status=0
run --create --all-models --count 300 --seed 2 --list reference || status=$?
expect_status 0
umount "$players"
never_drawn=''
for m in $(seq 100 355); do
  if ! grep -q "\"model$m/" "$tool_dir/reference.txt"; then never_drawn=model$m; break; fi
done
[ -n "$never_drawn" ] || fail 'the seed draws every model'
mount_hanging "$never_drawn"
run --create --all-models --count 300 --seed 2 --list hung &
bg_pid=$!
ended_within 60
expect_status 0
cmp -s "$tool_dir/reference.txt" "$tool_dir/hung.txt" || fail 'the list differs from the one without the hanging folder'
unmount_hanging

# --- A stop while a drawn model's folder hangs ends the run by the signal, and keeps the
# earlier list: drawing in turn (a short run) and drawing ahead (a long one).
mount_hanging model100
for bots in 30 100000; do
  case_name="TERM while a drawn model's folder hangs, $bots bots"
  printf 'old list\r\n' >"$tool_dir/bots2.txt"
  rm -f "$release.waits"
  # A background job of a script starts with SIGINT ignored; the default stands for a
  # terminal's.
  env --default-signal=INT "$tool_dir/yarrowin" --create --models model100,model101 \
    --count "$bots" >"$work/out" 2>"$work/err" </dev/null &
  bg_pid=$!
  for _ in $(seq 1 600); do
    waiting && break
    sleep 0.05
  done
  waiting || fail 'the run never came to the hanging folder'
  kill -TERM "$bg_pid"
  ended_within 30
  expect_status 143
  expect_err 'yarrowin: stopped; the list file was left as it was'
  [ "$(cat "$tool_dir/bots2.txt")" = $'old list\r' ] || fail 'the stopped run changed the list file'
done
unmount_hanging
echo "PASS"
