# Shell helpers for driving the program under a virtual X server, sourced by the end-to-end
# tests and the screenshot script. The sourcing script defines fail() (how it reports a
# failure and exits; the tests take theirs from tests/e2e/prelude.sh) and owns its clean-up.

# The windows' captions as the program shows them (the main window's is the design's text with
# the project's version in it); the tests and scripts find the windows by them.
yarrowin_version=$(sed -n 's/^project(yarrowin VERSION \([0-9.]*\) .*/\1/p' \
  "$(dirname "${BASH_SOURCE[0]}")/../CMakeLists.txt")
main_caption="Yarrowin v$yarrowin_version for Gladiator! by +Pendrosk+"
# The start of the main window's caption as a regular expression, as xdotool searches.
main_caption_pattern="^Yarrowin v${yarrowin_version//./\\.} "
progress_caption='Bot Creation'
box_caption='Yarrowin'

# in_own_session_bus <script> <arguments...>: runs the script again under a session bus of its
# own, which starts the accessibility bus, with a runtime directory of its own that keeps it
# apart from every other test running at the same time, and exits with its status; in that
# inner run it returns at once.
in_own_session_bus() {
  [ -z "${YARROWIN_OWN_SESSION_BUS:-}" ] || return 0
  local runtime rc=0
  runtime=$(mktemp -d /tmp/yarrowin-session.XXXXXX)
  chmod 700 "$runtime"
  XDG_RUNTIME_DIR=$runtime YARROWIN_OWN_SESSION_BUS=1 dbus-run-session -- bash "$@" \
    2> >(grep -v -e 'Failed to set fd limit' -e 'ctivat.* service' >&2) || rc=$?
  rm -rf "$runtime"
  exit "$rc"
}

# stop <pid>: ends a process (TERM, then KILL after five seconds) and reaps it.
stop() {
  local pid=$1
  [ -n "$pid" ] || return 0
  if kill -0 "$pid" 2>/dev/null; then
    kill "$pid" 2>/dev/null || true
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$pid" 2>/dev/null || true
  fi
  wait "$pid" 2>/dev/null || true
}

# wait_for <seconds> <what> <command...>: polls the command until it succeeds, else fails.
wait_for() {
  local seconds=$1 what=$2
  shift 2
  for _ in $(seq $((seconds * 10))); do
    "$@" >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  fail "timed out after ${seconds}s waiting for $what"
}

# start_xvfb <work dir> <screen size>: starts Xvfb on a display number it picks itself,
# without TCP, and points DISPLAY at it; sets xvfb_pid.
start_xvfb() {
  local work=$1 size=$2
  # -noreset: by default the server resets when its last client goes, and a client that
  # connects during the reset is turned away; the tests' xdotool polls come and go while the
  # program connects (the program then stopped with "could not connect to display").
  Xvfb -displayfd 3 -nolisten tcp -noreset -screen 0 "${size}x24" 3>"$work/display" \
    >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  wait_for 15 "Xvfb to report its display" grep -qx '[0-9]\+' "$work/display"
  export DISPLAY=":$(head -n 1 "$work/display")"
  unset WAYLAND_DISPLAY
}

# dump: the objects of every window in the accessibility tree, one a line (caption, role,
# enabled or disabled, name, focused or -), into $work/a11y.log, read by $a11y_dump.
dump() { ASAN_OPTIONS=detect_leaks=0 "$a11y_dump" >"$work/a11y.log" 2>&1; }
# has_object <caption> <role> <name>: whether that window shows an object of that name.
# The values go in through the environment: awk would read escapes in -v values.
has_object() {
  dump && want_caption=$1 want_role=$2 want_name=$3 awk -F'\t' '
    $1 == ENVIRON["want_caption"] && $2 == ENVIRON["want_role"] && $4 == ENVIRON["want_name"] {
      f = 1
    }
    END {exit !f}' "$work/a11y.log"
}

# The first visible window whose caption matches a pattern, and tests on it.
find_visible() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1; }
visible() { [ -n "$(find_visible "$1")" ]; }
not_visible() { ! visible "$1"; }
