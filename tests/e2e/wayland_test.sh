#!/usr/bin/env bash
# End-to-end: the windows on Wayland alone. The real program under a headless Weston of the
# test's own, with no X server, driven over the accessibility bus (a Wayland compositor takes
# no keys or clicks from other programs); what it asks of the compositor is read from its
# Wayland protocol log (WAYLAND_DEBUG).
#
#   wayland_test.sh <program> <a11y dump>
#
# Checks that every window has the application id of the desktop entry, also when the
# program's file has another name; that a run's progress window is the main window's child
# (xdg_toplevel.set_parent), which every compositor keeps above its parent; that the run
# writes its list; and that Close ends the program. Exits 77 (skipped) when Weston, Qt's
# Wayland plugin or the accessibility bus are missing.
set -euo pipefail

usage='usage: wayland_test.sh <program> <a11y dump>'
program=${1:?$usage}
a11y_dump=${2:?$usage}

for tool in weston dbus-run-session /usr/libexec/at-spi-bus-launcher; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool is not installed (scripts/setup.sh test installs it)"
    exit 77
  fi
done

# shellcheck source=../../scripts/x_session.sh
source "$(dirname "$0")/../../scripts/x_session.sh"
in_own_session_bus "$0" "$@"

# shellcheck source=tests/e2e/prelude.sh
source "$(dirname "$0")/prelude.sh" wayland
weston_pid=''
app_pid=''

on_exit() {
  stop "$app_pid"
  stop "$weston_pid"
  if [ "$1" -ne 0 ]; then
    for log in weston app; do
      [ -s "$work/$log.log" ] && { echo "--- $log output:"; tail -n 30 "$work/$log.log"; }
    done
    [ -s "$work/wayland.log" ] && { echo "--- the program's xdg_toplevel requests:"; grep xdg_toplevel "$work/wayland.log" | head -n 40; }
  fi
}

# The application id is the desktop entry's name.
entry="$(dirname "$0")/../../dist/yarrowin.desktop"
[ -f "$entry" ] || fail "there is no desktop entry $entry"
app_id=$(basename "$entry" .desktop)

game="$work/game"
tool_dir="$game/tool"
mkdir -p "$game/baseq2/players/male" "$tool_dir"
printf 'fixture image\n' >"$game/baseq2/players/male/brick.pcx"
printf 'Alpha Wolf\r\nBramble\r\n' >"$tool_dir/botnames.dat"
# Under another name, as a player may keep two versions side by side.
cp "$program" "$tool_dir/yarrowin-old"
list_file="$tool_dir/bots2.txt"

# No X server at all: the windows can only go to the compositor.
unset DISPLAY
export WAYLAND_DISPLAY=yarrowin-test
weston --backend=headless-backend.so --socket="$WAYLAND_DISPLAY" --idle-time=0 \
  --width=1280 --height=1024 >"$work/weston.log" 2>&1 &
weston_pid=$!
wait_for 30 "Weston's socket" test -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY"

# Without Qt's Wayland plugin the program says so and ends at once. The Wayland client
# libraries keep some allocations until the process ends (the protocol objects Qt does not
# destroy, and a library unloaded before LeakSanitizer looks); the program's own leaks are
# looked for by the tests under X11.
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" QT_QPA_PLATFORM=wayland \
  QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1 WAYLAND_DEBUG=client \
  "$tool_dir/yarrowin-old" >"$work/app.log" 2>"$work/wayland.log" &
app_pid=$!
main_on_bus() {
  dump && awk -F'\t' -v c="$main_caption" '$1 == c && $4 == c {f = 1} END {exit !f}' "$work/a11y.log"
}
shown_or_gone() { main_on_bus || ! kill -0 "$app_pid" 2>/dev/null; }
wait_for 60 "the main window on the accessibility bus" shown_or_gone
if ! kill -0 "$app_pid" 2>/dev/null && grep -q 'Could not find the Qt platform plugin "wayland"' "$work/wayland.log"; then
  echo "SKIP: Qt's Wayland plugin is not installed (scripts/setup.sh test installs qt6-wayland)"
  exit 77
fi
main_on_bus || fail "the program ended before showing its window"

press() { ASAN_OPTIONS=detect_leaks=0 "$a11y_dump" press "$@" >>"$work/a11y.log" 2>&1; }
press "$main_caption" 'Create List' || fail "Create List cannot be pressed"
wait_for 60 "the list file" test -s "$list_file"
lines() { [ "$(wc -l <"$list_file")" -eq 50 ]; }
wait_for 30 "the list file of 50 lines" lines

# The program's requests to the compositor: each toplevel by its caption (the last one of that
# caption). The caption goes in through the environment: awk would read escapes in -v values.
toplevel() {
  want="\"$1\")" awk '
    match($0, /-> xdg_toplevel@[0-9]+\.set_title\(/) {
      rest = substr($0, RSTART + RLENGTH)
      if (rest == ENVIRON["want"]) {
        id = substr($0, RSTART + 16)
        sub(/\..*/, "", id)
      }
    }
    END {print id}' "$work/wayland.log"
}
main_id=$(toplevel "$main_caption")
progress_id=$(toplevel "$progress_caption")
[ -n "$main_id" ] || fail "the main window never asked for its caption"
[ -n "$progress_id" ] || fail "no progress window was shown"
grep -q -- "-> xdg_toplevel@$progress_id\.set_parent(xdg_toplevel@$main_id)\$" "$work/wayland.log" ||
  fail "the progress window (xdg_toplevel@$progress_id) is not the child of the main window (xdg_toplevel@$main_id): $(grep -o "xdg_toplevel@$progress_id\.set_parent([^)]*)" "$work/wayland.log" | head -n 1)"
for id in "$main_id" "$progress_id"; do
  grep -q -- "-> xdg_toplevel@$id\.set_app_id(\"$app_id\")\$" "$work/wayland.log" ||
    fail "xdg_toplevel@$id has the application id $(grep -o "xdg_toplevel@$id\.set_app_id([^)]*)" "$work/wayland.log" | head -n 1), not \"$app_id\""
done

# Close ends the program.
wait_for 30 "Close to be pressed" press "$main_caption" Close
exited() { ! kill -0 "$app_pid" 2>/dev/null; }
wait_for 30 "the program to exit after Close" exited
rc=0
wait "$app_pid" || rc=$?
app_pid=''
[ "$rc" -eq 0 ] || fail "the program exited with status $rc"
echo "PASS: Wayland: application id, progress window the main window's child, list, Close"
