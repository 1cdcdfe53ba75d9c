#!/usr/bin/env bash
# End-to-end: the real program, placed in a fixture game installation, run under its own
# Xvfb server and driven from the keyboard the way a user would.
#
#   create_list_test.sh <program> <window watch>
#
# Starts Xvfb, starts the program as its own process, checks the captions the X server
# reports, presses Alt+R, waits for the progress window to appear (asking to stay on top)
# and close, checks the list file, presses Alt+C and checks that the program ended. Every
# wait is bounded; the program and the X server are always stopped at the end. Exits 77
# (skipped) when the X tools are missing.
set -euo pipefail

program=${1:?usage: create_list_test.sh <program> <window watch>}
window_watch=${2:?usage: create_list_test.sh <program> <window watch>}

for tool in Xvfb xdotool; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool is not installed (scripts/setup.sh test installs it)"
    exit 77
  fi
done

# shellcheck source=../../scripts/x_session.sh
source "$(dirname "$0")/../../scripts/x_session.sh"

# shellcheck source=tests/e2e/prelude.sh
source "$(dirname "$0")/prelude.sh" e2e
xvfb_pid=''
watch_pid=''
app_pid=''

on_exit() {
  stop "$app_pid"
  stop "$watch_pid"
  stop "$xvfb_pid"
  if [ "$1" -ne 0 ]; then
    for log in app windows xvfb; do
      [ -s "$work/$log.log" ] && { echo "--- $log output:"; tail -n 40 "$work/$log.log"; }
    done
  fi
}

# --- The fixture installation. Pre-selected by default: male, female and cyborg; female has
# only an icon and the weapon image, so it is given up at every draw; ogre is available but
# not selected. So every bot is male/brick or cyborg/Gear.
game="$work/game"
players="$game/baseq2/players"
mkdir -p "$players/male" "$players/female" "$players/cyborg" "$players/ogre" "$game/tool"
for skin in male/brick.pcx male/brick_i.pcx male/weapon.pcx female/ash_i.pcx \
  female/weapon.pcx cyborg/Gear.PCX cyborg/gear_i.pcx ogre/club.pcx; do
  printf 'fixture image\n' >"$players/$skin"
done
expected_models=("male/brick" "cyborg/Gear")
# Mixed line ends, a name with a space: the names file is read by the program's own rules.
printf 'Alpha Wolf\r\nBramble\nCinder\r\n' >"$game/tool/botnames.dat"
expected_names=("Alpha Wolf" "Bramble" "Cinder")

# The program finds the installation from its own location, so it runs from a copy there.
cp "$program" "$game/tool/yarrowin"
list_file="$game/tool/bots2.txt"

# --- The X server.
start_xvfb "$work" 1280x1024

# The progress window of a 50-bot run is up for a few milliseconds only, too briefly to be
# caught by searching for it; the watch logs it from creation on.
"$window_watch" >"$work/windows.log" 2>&1 &
watch_pid=$!
wait_for 15 "the window watch" grep -qx ready "$work/windows.log"

if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  export XDG_RUNTIME_DIR="$work/runtime"
  mkdir -m 700 "$XDG_RUNTIME_DIR"
fi

QT_QPA_PLATFORM=xcb "$game/tool/yarrowin" >"$work/app.log" 2>&1 &
app_pid=$!

wait_for 30 "the main window" visible "$main_caption_pattern"
main=$(find_visible "$main_caption_pattern")
caption=$(xdotool getwindowname "$main")
[ "$caption" = "$main_caption" ] || fail "main window caption is '$caption', not '$main_caption'"

# The window shows the program's icon (the largest of the icon file is 48 by 48).
shows_icon() { xprop -id "$main" _NET_WM_ICON 2>/dev/null | grep -q 'Icon (48 x 48)'; }
wait_for 10 "the main window to show the program's icon" shows_icon

[ ! -e "$list_file" ] || fail "a list file exists before Create List"

# No window manager runs, so the test gives the main window the keyboard itself.
wait_for 10 "the main window to take the keyboard" timeout 2 xdotool windowfocus --sync "$main"
keyed_at=$(wc -l <"$work/windows.log")
xdotool key --clearmodifiers alt+r

wait_for 60 "the list file" test -s "$list_file"
wait_for 60 "the progress window to close" not_visible "^$progress_caption\$"

# Only what happened after Alt+R counts.
after_key=$(tail -n +"$((keyed_at + 1))" "$work/windows.log")
progress=$(sed -n "s/^name \(0x[0-9a-f]*\) $progress_caption\$/\1/p" <<<"$after_key" | head -n 1)
if [ -z "$progress" ]; then
  fail "no window captioned exactly '$progress_caption' appeared; captions seen:" \
    "$(sed -n 's/^name 0x[0-9a-f]* //p' <<<"$after_key" | sort -u | tr '\n' '|')"
fi
grep -qx "map $progress" <<<"$after_key" || fail "the progress window was never shown"
grep -Eqx "(unmap|destroy) $progress" <<<"$after_key" || fail "the progress window stayed open"
grep -Eq "^state $progress .*_NET_WM_STATE_ABOVE" <<<"$after_key" ||
  fail "the progress window does not ask to stay on top of other windows"

# --- The list file: 50 lines, each ending in CR LF, five quoted fields, fixture values.
lines=$(wc -l <"$list_file")
[ "$lines" -eq 50 ] || fail "the list file has $lines lines, not 50"
crs=$(tr -cd '\r' <"$list_file" | wc -c)
crlfs=$(grep -c $'\r$' "$list_file" || true)
[ "$crs" -eq 50 ] && [ "$crlfs" -eq 50 ] || fail "not every line ends in CR LF ($crlfs of 50)"
[ "$(tail -c 2 "$list_file" | od -An -tx1 | tr -d ' ')" = "0d0a" ] ||
  fail "the last line does not end in CR LF"

shape='^"gladiator\.dll" "([^"]*)" "([^"]*)" "bots/chardemo\.c" "(hunk|stud|spartacus|babe|messiah|maxine)"$'
declare -A seen_models=()
while IFS= read -r line; do
  line=${line%$'\r'}
  [[ $line =~ $shape ]] || fail "line does not have the five-field shape: $line"
  name=${BASH_REMATCH[1]}
  model=${BASH_REMATCH[2]}
  known=no
  for n in "${expected_names[@]}"; do [ "$name" = "$n" ] && known=yes; done
  [ "$known" = yes ] || fail "name '$name' is not from the fixture names file"
  known=no
  for m in "${expected_models[@]}"; do [ "$model" = "$m" ] && known=yes; done
  [ "$known" = yes ] || fail "model and skin '$model' is not a usable selected fixture skin"
  seen_models[$model]=1
done <"$list_file"
# With two usable models and 50 bots, one that never comes up means part of the selection is
# ignored (chance alone: about 2 in 10^15).
[ "${#seen_models[@]}" -eq 2 ] || fail "only ${!seen_models[*]} came up in 50 bots"

# --- Alt+C closes the main window, and with it the program.
wait_for 10 "the main window to take the keyboard again" timeout 2 xdotool windowfocus --sync "$main"
xdotool key --clearmodifiers alt+c
exited() { ! kill -0 "$app_pid" 2>/dev/null; }
wait_for 30 "the program to exit after Alt+C" exited
rc=0
wait "$app_pid" || rc=$?
app_pid=''
[ "$rc" -eq 0 ] || fail "the program exited with status $rc"

echo "PASS: main window, Alt+R, progress window, 50-line list file, Alt+C"
