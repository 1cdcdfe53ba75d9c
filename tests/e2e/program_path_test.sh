#!/usr/bin/env bash
# End-to-end: the program finds the game installation from the path it was started by.
#
#   program_path_test.sh <program> <how>
#
# how: link-relative  a symbolic link to the program in the game's tool folder, started as
#                     ./yarrowin from that folder;
#      link-absolute  the same link, started by its full path from elsewhere;
#      path           a copy of the program in the tool folder, found through PATH;
#      link-path      the link in the tool folder, found through PATH from elsewhere.
# In each case Create List (Alt+R) must write the list beside the name the program was
# started by, with the models of that game installation. Exits 77 without the X tools.
set -euo pipefail

program=${1:?usage: program_path_test.sh <program> <how>}
how=${2:?usage: program_path_test.sh <program> <how>}

for tool in Xvfb xdotool; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool is not installed (scripts/setup.sh test installs it)"
    exit 77
  fi
done

# shellcheck source=../../scripts/x_session.sh
source "$(dirname "$0")/../../scripts/x_session.sh"

# shellcheck source=tests/e2e/prelude.sh
source "$(dirname "$0")/prelude.sh" path
xvfb_pid=''
app_pid=''
on_exit() {
  stop "$app_pid"
  stop "$xvfb_pid"
  if [ "$1" -ne 0 ]; then
    for log in app xvfb; do
      [ -s "$work/$log.log" ] && { echo "--- $log output:"; tail -n 40 "$work/$log.log"; }
    done
  fi
}

# The game installation, and the program's real home outside it (as a package would put it).
game="$work/game"
mkdir -p "$game/baseq2/players/male" "$game/tool" "$work/opt" "$work/elsewhere"
printf 'fixture image\n' >"$game/baseq2/players/male/brick.pcx"
printf 'Alpha\r\n' >"$game/tool/botnames.dat"
cp "$program" "$work/opt/yarrowin"

case "$how" in
  link-relative | link-absolute | link-path) ln -s "$work/opt/yarrowin" "$game/tool/yarrowin" ;;
  path) cp "$program" "$game/tool/yarrowin" ;;
  *) fail "unknown way to start the program: $how" ;;
esac

start_xvfb "$work" 1024x768
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  export XDG_RUNTIME_DIR="$work/runtime"
  mkdir -m 700 "$XDG_RUNTIME_DIR"
fi

# The ways to start: each arm below is one test (tests/e2e/CMakeLists.txt reads their names
# from here).
case "$how" in
  link-relative)
    (cd "$game/tool" && PWD="$game/tool" QT_QPA_PLATFORM=xcb exec ./yarrowin) \
      >"$work/app.log" 2>&1 &
    ;;
  link-absolute)
    (cd "$work/elsewhere" && QT_QPA_PLATFORM=xcb exec "$game/tool/yarrowin") \
      >"$work/app.log" 2>&1 &
    ;;
  path)
    (cd "$work/elsewhere" && PATH="$game/tool:$PATH" QT_QPA_PLATFORM=xcb exec yarrowin) \
      >"$work/app.log" 2>&1 &
    ;;
  link-path)
    (cd "$work/elsewhere" && PATH="$game/tool:$PATH" QT_QPA_PLATFORM=xcb exec yarrowin) \
      >"$work/app.log" 2>&1 &
    ;;
esac
app_pid=$!

wait_for 30 "the main window" visible "$main_caption_pattern"
main=$(find_visible "$main_caption_pattern")
wait_for 10 "the main window to take the keyboard" timeout 2 xdotool windowfocus --sync "$main"
xdotool key --clearmodifiers alt+r

list="$game/tool/bots2.txt"
wait_for 30 "the list file in the game's tool folder" test -s "$list"
[ ! -e "$work/opt/bots2.txt" ] || fail "a list file was written beside the program's real file"
lines=$(wc -l <"$list")
[ "$lines" -eq 50 ] || fail "the list file has $lines lines, not 50"
bad=$(grep -vc '^"gladiator\.dll" "Alpha" "male/brick" "bots/chardemo\.c" "[a-z]*"'$'\r''$' "$list" || true)
[ "$bad" -eq 0 ] || fail "$bad lines are not bots of the installation's one model"

echo "PASS: started as '$how', the program used the game installation around that name"
