#!/usr/bin/env bash
# The program under tight limits of the process, which a sanitized build cannot take (its
# runtime reserves terabytes of address space, and checks some calls with descriptors of its
# own): scripts/test.sh runs it on the release program.
#
#   limits_test.sh <program>
#
# Threads are only a saving: where the process may open only a few files or take only a
# little memory, a long run over many models (drawn ahead, its folders read ahead on threads
# of their own) ends as the same run ends without any thread (the system then gives it none:
# no process beyond its own for a user of its own), with the same status and text, and the
# same list where it succeeds. Five runs with threads for each limit, as they meet at other
# moments each time. Needs root and setpriv (exits 77, skipped, without them).
set -euo pipefail

program=${1:?usage: limits_test.sh <program>}

# shellcheck source=tests/e2e/prelude.sh
source "$(dirname "${BASH_SOURCE[0]}")/prelude.sh" limits
tool=$work/game/tool
mkdir -p "$tool" "$work/game/baseq2/players"
for m in $(seq 1 405); do
  mkdir "$work/game/baseq2/players/m$m"
  printf 'PCX' >"$work/game/baseq2/players/m$m/a.pcx"
  printf 'PCX' >"$work/game/baseq2/players/m$m/b.pcx"
done
printf 'Alpha\r\nBravo\r\nCharlie\r\n' >"$tool/botnames.dat"
cp "$program" "$tool/yarrowin"

if [ "$(id -u)" -ne 0 ] || ! command -v setpriv >/dev/null; then
  echo "SKIP: runs as a user of their own need root and setpriv"
  exit 77
fi
claim_unused_uid uid || fail 'no user id is free'
chmod -R a+rwX "$work"

# run <limit option> <limit> <threads: yes or no> <arguments...>: the run as the test's own
# user under the limit; $status and $work/err.
run() {
  local option=$1 limit=$2 threads=$3
  shift 3
  status=0
  # The streams are opened before the limits: the shell itself needs descriptors for them.
  (
    if [ "$threads" = no ]; then ulimit -u 1; fi
    ulimit "$option" "$limit"
    exec setpriv --reuid="$uid" --regid="$uid" --clear-groups \
      "$tool/yarrowin" --create --all-models --count 20000 --seed 3 "$@"
  ) >"$work/out" 2>"$work/err" </dev/null || status=$?
}

# same_outcome <what> <limit option> <limits...>
same_outcome() {
  local what=$1 option=$2
  shift 2
  local limit alone_status alone_err
  for limit in "$@"; do
    case_name="$what: $limit"
    rm -f "$tool/alone.txt"
    run "$option" "$limit" no --list alone
    alone_status=$status
    alone_err=$(cat "$work/err")
    echo "$case_name: without threads the run ended $alone_status${alone_err:+: $alone_err}"
    if [ "$alone_status" -eq 0 ]; then
      cmp -s "$tool/free.txt" "$tool/alone.txt" || fail 'the run without threads wrote another list'
    fi
    for _ in 1 2 3 4 5; do
      rm -f "$tool/long.txt"
      run "$option" "$limit" yes --list long
      [ "$status" -eq "$alone_status" ] || fail "with threads the run ended $status ($(cat "$work/err"))"
      [ "$(cat "$work/err")" = "$alone_err" ] || fail "with threads the run said '$(cat "$work/err")'"
      if [ "$status" -eq 0 ]; then
        cmp -s "$tool/free.txt" "$tool/long.txt" || fail 'the run with threads wrote another list'
      fi
    done
  done
}

case_name='no limit'
run -n 1024 yes --list free
[ "$status" -eq 0 ] || fail "the run without a limit ended $status: $(cat "$work/err")"

same_outcome 'files the process may open' -n 4 5 6 7 8 10
# In KiB: from too little to start at all to enough for every thread.
same_outcome 'address space of the process' -v 8000 12000 16000 20000 30000 40000 50000 75000
echo "PASS"
