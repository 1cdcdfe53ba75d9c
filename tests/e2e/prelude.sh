# shellcheck shell=bash
# Sourced first by the end-to-end scripts, for the folder they work in and how they fail:
#
#   source tests/e2e/prelude.sh <name>
#
# $work is a fresh folder /tmp/yarrowin-<name>.XXXXXX, removed however the script ends; a TERM
# or INT (the test runner's time limit) ends it with status 143 through the same clean-up. A
# script that starts processes or keeps logs defines `on_exit <status>`, which runs first (to
# stop the processes, and to show the logs when the status is not 0).
#
# fail <message>: names the case under way ($case_name, when one is set), shows what the
# program wrote to $work/out and $work/err, and ends the script with status 1.
#
# claim_unused_uid <variable>: sets the variable to a user id that no account and no process
# has, and that no other test run on the machine holds: a lock on /tmp/yarrowin-uid-<id>.lock,
# held by this shell until it ends. A limit on a user's processes (ulimit -u) counts every
# process of that user on the machine, so a run under one uses a user of its own; two test
# runs at once would otherwise both find the same id free.

work=$(mktemp -d "/tmp/yarrowin-${1:?usage: source prelude.sh <name>}.XXXXXX")
case_name=${case_name:-}

prelude_exit() {
  local rc=$?
  if declare -F on_exit >/dev/null; then on_exit "$rc" || true; fi
  rm -rf "$work"
  exit "$rc"
}
trap prelude_exit EXIT
trap 'exit 143' TERM INT

fail() {
  echo "FAIL${case_name:+ ($case_name)}: $*" >&2
  for stream in out err; do
    [ -s "$work/$stream" ] && { echo "--- std$stream:"; head -c 3000 "$work/$stream"; echo; }
  done
  exit 1
}

claim_unused_uid() {
  # Names of their own, so that they never hide the caller's variable.
  local claim_id claim_lock
  for claim_id in $(seq 61000 65000); do
    getent passwd "$claim_id" >/dev/null && continue
    exec {claim_lock}>>"/tmp/yarrowin-uid-$claim_id.lock" || continue
    if ! flock -n "$claim_lock"; then
      exec {claim_lock}>&-
      continue
    fi
    # The real, effective, saved and file system ids of every process, looked at once the
    # id is ours: a run that held it before may have left a process.
    if awk -v uid="$claim_id" '/^Uid:/ { for (i = 2; i <= 5; i++) if ($i == uid) found = 1 }
        END { exit !found }' /proc/[0-9]*/status 2>/dev/null; then
      exec {claim_lock}>&-
      continue
    fi
    printf -v "$1" '%s' "$claim_id"
    return 0
  done
  return 1
}
