#!/usr/bin/env bash
# The Qt windows from the keyboard alone and through the accessibility tree: the real program
# under its own Xvfb server and session bus, driven with xdotool, read over AT-SPI.
#
#   keyboard_test.sh <program> <a11y dump>
#
# Checks that every control of both windows carries the name a sighted user reads beside it,
# with its role, and the input box's edit its prompt; that Tab and Shift+Tab visit the
# controls in reading order; that a typed count replaces the shown one; that Space and Enter
# press buttons; that Enter, a double-click and Delete move the models; and that Alt+C,
# Escape, and Enter or Space on its Cancel cancel a run in the progress window. Every wait is
# bounded; the program, the X server and the buses are always stopped. Exits 77 (skipped)
# when a tool is missing.
set -euo pipefail

usage='usage: keyboard_test.sh <program> <a11y dump>'
program=${1:?$usage}
a11y_dump=${2:?$usage}

for tool in Xvfb xdotool dbus-run-session /usr/libexec/at-spi-bus-launcher; do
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
source "$(dirname "$0")/prelude.sh" keyboard
game="$work/game"
tool_dir="$game/tool"
players="$game/baseq2/players"
list_file="$tool_dir/bots2.txt"
xvfb_pid=''
app_pid=''

on_exit() {
  stop "$app_pid"
  stop "$xvfb_pid"
  if [ "$1" -ne 0 ]; then
    for log in app a11y; do
      [ -s "$work/$log.log" ] && { echo "--- $log:"; tail -n 60 "$work/$log.log"; }
    done
  fi
}

# cyborg, female, male and ogre; male and cyborg have a usable skin.
mkdir -p "$players/male" "$players/female" "$players/cyborg" "$players/ogre" "$tool_dir"
for skin in male/brick.pcx female/ash_i.pcx cyborg/Gear.PCX ogre/club.pcx; do
  printf 'fixture image\n' >"$players/$skin"
done
printf 'Alpha Wolf\r\nBramble\r\n' >"$tool_dir/botnames.dat"
cp "$program" "$tool_dir/yarrowin"

# The name of the control that has the keyboard (a list's current entry is left out: the
# toolkit can leave its state stale after the list lost the keyboard).
focused() {
  dump && awk -F'\t' '$5 == "focused" && $2 != "list item" {print $4; exit}' "$work/a11y.log"
}
# The entries of the list named <name>, one a line.
entries() {
  dump && want=$1 awk -F'\t' '
    $2 == "list" {inside = ($4 == ENVIRON["want"]); next}
    inside && $2 == "list item" {print $4; next}
    {inside = 0}' "$work/a11y.log"
}
# wait_until <what> <wanted> <command ...>: polls for ten seconds until the output is <wanted>.
wait_until() {
  local what=$1 wanted=$2 found=''
  shift 2
  for _ in $(seq 50); do
    found=$("$@" 2>/dev/null) || found=''
    [ "$found" = "$wanted" ] && return 0
    sleep 0.2
  done
  fail "$what is '$found', not '$wanted'"
}
press() { xdotool key --clearmodifiers "$@"; }
# tab_to <name> <key>: presses the key (Tab or shift+Tab) until that control has the keyboard.
tab_to() {
  for _ in $(seq 12); do
    [ "$(focused)" = "$1" ] && return 0
    press "$2"
    sleep 0.2
  done
  fail "$2 never brought the keyboard to '$1'"
}

start_xvfb "$work" 1280x1024
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1 QT_QPA_PLATFORM=xcb \
  "$tool_dir/yarrowin" >"$work/app.log" 2>&1 &
app_pid=$!
wait_for 30 "the main window" visible '^Yarrowin v0\.2\.1'
main=$(find_visible '^Yarrowin v0\.2\.1')
main_on_bus() {
  dump && awk -F'\t' -v c="$main_caption" '$1 == c && $4 == c {f = 1} END {exit !f}' "$work/a11y.log"
}
wait_for 30 "the main window on the accessibility bus" main_on_bus
wait_for 10 "the main window to take the keyboard" timeout 2 xdotool windowfocus --sync "$main"

# --- Every control by the name a sighted user reads, with its role.
while IFS='|' read -r role name; do
  has_object "$main_caption" "$role" "$name" ||
    fail "no $role named '$name'; the window shows:
$(awk -F'\t' -v c="$main_caption" '$1 == c {print $2 " | " $4}' "$work/a11y.log")"
done <<'NAMES'
spin box|Number of Random Bots to create
list|Available Models
list|Use these only
list|Profiles
text|DLL
text|Source
push button|Select new filename to save as
push button|Select new names file
push button|Add all
push button|Add Selected
push button|Remove Selected
push button|Remove All
push button|Close
push button|Create List
NAMES

# --- Tab and Shift+Tab in reading order, from the count that has the keyboard at start.
order=("Number of Random Bots to create" "Select new filename to save as" "Select new names file"
  "Available Models" "Add all" "Add Selected" "Remove Selected" "Remove All" "Use these only"
  "Close" "Create List" "Number of Random Bots to create")
wait_until "the control with the keyboard at start" "${order[0]}" focused
# The count is selected: 7 replaces 50 (the run below writes 7 lines).
press 7
for name in "${order[@]:1}"; do
  press Tab
  wait_until "the control after Tab (wanted $name)" "$name" focused
done
press shift+Tab
wait_until "the control after Shift+Tab" "Create List" focused
press shift+Tab shift+Tab
wait_until "the control after two more Shift+Tab" "Use these only" focused

# --- Buttons by Space and Enter, models by Enter, Delete and a double-click.
all=$(printf 'cyborg\nfemale\nmale\nogre')
press shift+Tab space  # "<<"
wait_until "the chosen list after Space on <<" '' entries "Use these only"
press shift+Tab shift+Tab shift+Tab shift+Tab Down Up  # the available list, first row
wait_until "the control before >" "Available Models" focused
press Tab Tab
wait_until "the control to press" "Add Selected" focused
press space  # ">"
wait_until "the chosen list after Space on >" cyborg entries "Use these only"
press shift+Tab Return  # ">>"
wait_until "the chosen list after Enter on >>" "$all" entries "Use these only"
press shift+Tab Down Return  # Enter in the available list adds female (once)
press Delete  # and Delete there does nothing
wait_until "the available list after Delete" "$all" entries "Available Models"
press Tab Tab Tab Tab Tab Down Up Delete  # the chosen list: cyborg goes
wait_until "the chosen list after Delete" "$(printf 'female\nmale\nogre')" entries "Use these only"
press Down Up Return  # female goes
wait_until "the chosen list after Enter" "$(printf 'male\nogre')" entries "Use these only"
# A double-click on ogre, the second row, takes it back out.
read -r wx wy < <(xdotool getwindowgeometry --shell "$main" | awk -F= '/^X=/{x=$2} /^Y=/{y=$2} END {print x, y}')
xdotool mousemove $((wx + 8 + 152 + 3 + 20)) $((wy + 112 + 40 + 3 + 14 + 7)) click --repeat 2 --delay 80 1
wait_until "the chosen list after a double-click" male entries "Use these only"

# --- The input box's edit is named by its prompt; Escape cancels it.
tab_to "Select new filename to save as" Tab
press space
wait_for 30 "the input box's edit named by its prompt" \
  has_object "User Entry" text "Please enter Filename of new Bot List"
press Escape
# No window manager runs: the test gives the main window the keyboard back itself.
wait_for 30 "the input box to close" not_visible '^User Entry$'
wait_for 10 "the main window to take the keyboard" timeout 2 xdotool windowfocus --sync "$main"
wait_until "the control after the prompt" "Select new filename to save as" focused

# --- Create List by Enter writes the typed count of lines; Close by Space ends the program.
press shift+Tab shift+Tab
wait_until "the control before Create List" "Create List" focused
press Return
wait_for 60 "the list file" test -s "$list_file"
lines=$(wc -l <"$list_file")
[ "$lines" -eq 7 ] || fail "the list file has $lines lines, not the 7 typed"
wait_for 30 "the main window to take the keyboard again" timeout 2 xdotool windowfocus --sync "$main"

# --- A long run: the progress window's controls by their names; Alt+C there cancels it.
tab_to "Number of Random Bots to create" Tab
press 5 0 0 0 0 0 0 0 Return
press alt+r
wait_for 30 "the progress window" visible '^Bot Creation$'
progress=$(find_visible '^Bot Creation$')
while IFS='|' read -r role name; do
  wait_for 10 "the progress window's $role named '$name'" has_object "Bot Creation" "$role" "$name"
done <<'NAMES'
progress bar|Progress
label|Creating Bot:
push button|Cancel
NAMES
# The main window takes no input meanwhile, and says so, though it keeps its look.
main_is() {
  dump && awk -F'\t' -v c="$main_caption" -v s="$1" '$1 == c && $4 == c && $3 == s {f = 1}
    END {exit !f}' "$work/a11y.log"
}
main_is disabled || fail "the main window does not say it takes no input during the run"
wait_for 10 "the progress window to take the keyboard" timeout 2 xdotool windowfocus --sync "$progress"
press alt+c
wait_for 30 "the progress window to close" not_visible '^Bot Creation$'
wait_for 10 "the main window to say it takes input again" main_is enabled
wait_for 30 "the main window to take the keyboard again" timeout 2 xdotool windowfocus --sync "$main"

# --- Escape cancels a long run too, and so do Enter and Space on Cancel, which has the
# keyboard as soon as the progress window shows.
for key in Escape Return space; do
  case_name="cancel by $key"
  press alt+r
  wait_for 30 "the progress window" visible '^Bot Creation$'
  progress=$(find_visible '^Bot Creation$')
  wait_for 10 "the progress window to take the keyboard" timeout 2 xdotool windowfocus --sync "$progress"
  wait_until "the control with the keyboard in the progress window" Cancel focused
  press "$key"
  wait_for 30 "the progress window to close after $key" not_visible '^Bot Creation$'
  wait_for 10 "the main window to say it takes input again" main_is enabled
  wait_for 30 "the main window to take the keyboard again" timeout 2 xdotool windowfocus --sync "$main"
done
case_name=''
tab_to Close shift+Tab
press space
exited() { ! kill -0 "$app_pid" 2>/dev/null; }
wait_for 30 "the program to exit after Space on Close" exited
rc=0
wait "$app_pid" || rc=$?
app_pid=''
[ "$rc" -eq 0 ] || fail "the program exited with status $rc"
echo "PASS: names, Tab order, typed count, Space and Enter, Enter, Delete and double-click, a run cancelled by Alt+C, Escape, Enter and Space"
