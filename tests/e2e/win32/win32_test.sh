#!/usr/bin/env bash
# End-to-end tests of the real yarrowin.exe under wine, one case a run, each on an X server and
# in a wine prefix of its own:
#
#   win32_test.sh <case> <yarrowin.exe> <probe.exe> <prefix template>
#
#   default_run        Alt+R with the defaults: 50 lines checked one by one; Alt+C ends it
#   cancel             a long run cancelled with Alt+C: k+1 complete lines; closing the main
#                      window during the run is refused
#   cancel_keys        Escape cancels a long run, and Enter and Space on its Cancel, which
#                      has the keyboard once the progress window shows
#   notices            the three notices with their exact texts, two of them in turn
#   any_folder         the game in a folder of Cyrillic, CJK and an emoji: lists, a notice,
#                      a run with a Latin-1 model in the code page's bytes
#   scaled_layout      the layout case's checks of both windows at 120, 144 and 192 dpi
#   model_dir_removed  a selected model's directory goes after start-up: "File not found."
#   prompts            both file-name prompts: warnings, OK and Cancel, the names used by a run
#   arrows             the four arrow buttons clicked with the mouse; the run uses the selection
#   garbage_count      the spin buttons and arrow keys; a count typed as garbage gives an empty
#                      list
#   keyboard           Tab and Shift+Tab through every control in reading order, the count
#                      replaced by typing, each button pressed by Space or Enter, models moved
#                      by Enter, a double-click and Delete; Enter and Escape elsewhere do nothing
#   hints              the hints of the six buttons that have one, shown as tooltips
#   layout             every control's rectangle, parent, text and state against the layout
#                      table, both windows' frames; minimising the progress window does not
#                      cancel, its close box does
#   no_console         started with options but without a console: a usage error, a failure
#                      and a refusal each in a box; a run that succeeds shows none
#
# The program runs from a copy placed in a fixture game installation made here. The probe (a
# Windows program of the tests, run in the same prefix) finds windows by caption and controls
# by id, reads what X tools cannot see and presses buttons; xdotool gives the keyboard and the
# mouse at screen points the probe reports. Every wait is bounded; the program, wine and the X
# server are always stopped. Exits 77 (skipped) when Xvfb, xdotool or wine is missing.
set -euo pipefail

usage='usage: win32_test.sh <case> <yarrowin.exe> <probe.exe> <prefix template>'
case_name=${1:?$usage}
program=${2:?$usage}
probe_exe=${3:?$usage}
template=${4:?$usage}

for tool in Xvfb xdotool wine wineserver; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool is not installed (scripts/setup.sh test windows installs it)"
    exit 77
  fi
done
[ -f "$template/system.reg" ] || { echo "FAIL: no wine prefix template at $template" >&2; exit 1; }

here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../../../scripts/x_session.sh
source "$here/../../../scripts/x_session.sh"
# shellcheck source=../../../scripts/wine_session.sh
source "$here/../../../scripts/wine_session.sh"

main_pattern="^Yarrowin v${yarrowin_version//./\\.} for Gladiator! by \\+Pendrosk\\+\$"
progress_pattern='^Bot Creation$'
box='box:Yarrowin'
entry='box:User Entry'

# Control ids by name (the progress window's as Progress.<name>), from the layout tables
# through the probe.
declare -A id=()
load_ids() {
  local name number
  while read -r name number; do id[$name]=$number; done < <(probe ids)
  [ -n "${id[SpeedButton5]:-}" ] || fail "the probe gave no control ids"
}

# The work directory's name has upper-case letters, so the notices show it lowered.
# shellcheck source=tests/e2e/prelude.sh
source "$here/../prelude.sh" W32
game="$work/Game"
tool_dir="$game/Tool"
players="$game/baseq2/players"
list_file="$tool_dir/bots2.txt"
xvfb_pid=''
app_pid=''

on_exit() {
  end_wine_session
  stop "$app_pid"
  stop "$xvfb_pid"
  if [ "$1" -ne 0 ]; then
    for log in app probe xvfb; do
      [ -s "$work/$log.log" ] && { echo "--- $log output:"; tail -n 40 "$work/$log.log"; }
    done
  fi
}
# A command that fails outside a check ends the test: say which.
set -E
trap 'echo "FAIL ($case_name): line $LINENO: \"$BASH_COMMAND\" failed" >&2' ERR

# --- The probe and the X tools.

probe() { wine "$probe_exe" "$@" 2>>"$work/probe.log"; }
# expect <what> <wanted> <command ...>: the command's output is exactly <wanted>.
expect() {
  local what=$1 wanted=$2 found
  shift 2
  found=$("$@") || fail "$what: '$*' failed"
  [ "$found" = "$wanted" ] || fail "$what is '$found', not '$wanted'"
}
# wait_until <seconds> <what> <wanted> <command ...>: polls until the output is <wanted>.
# The bound is on the time, whatever each try takes; the last output seen is reported.
wait_until() {
  local seconds=$1 what=$2 wanted=$3 found='' seen=''
  shift 3
  local deadline=$((SECONDS + seconds))
  while :; do
    if found=$("$@" 2>/dev/null); then
      [ "$found" = "$wanted" ] && return 0
      seen=$found
    fi
    [ "$SECONDS" -lt "$deadline" ] || break
    sleep 0.2
  done
  fail "$what is '$seen', not '$wanted', after ${seconds}s"
}
lines_of() { probe items "$main_caption" "${id[$1]}"; }
main_state() { probe state "$main_caption" 0; }

# The X window of a caption, once it is viewable.
x_window() {
  wait_for 30 "an X window '$1'" visible "$1"
  find_visible "$1"
}
# keys <caption pattern> <key ...>: gives that window the keyboard, then types the keys.
keys() {
  local window
  window=$(x_window "$1")
  shift
  wait_for 10 "the window to take the keyboard" timeout 2 xdotool windowfocus --sync "$window"
  xdotool key --clearmodifiers "$@"
}
# click_at <window caption> <control> [x y]: a mouse click where the probe says the control
# (or the point x,y of its client area) is on the screen.
click_at() {
  local point
  point=$(probe screen "$@") || fail "no screen point for $*"
  # shellcheck disable=SC2086
  xdotool mousemove $point click 1
}
# click_row <list> <row>: a click on a row of a list box of the main window.
click_row() { click_at "$main_caption" "${id[$1]}" 20 $(($2 * 14 + 7)); }

# --- The fixture installation and the program.

# The default fixture. Pre-selected by default: male, female and cyborg; female has only an
# icon and the weapon image, so it is given up at every draw; ogre is available but not
# selected. So every bot is male/brick or cyborg/Gear.
make_installation() {
  mkdir -p "$players/male" "$players/female" "$players/cyborg" "$players/ogre" "$tool_dir"
  local skin
  for skin in male/brick.pcx male/brick_i.pcx male/weapon.pcx female/ash_i.pcx \
    female/WEAPON.PCX cyborg/Gear.PCX cyborg/gear_i.pcx ogre/club.pcx; do
    printf 'fixture image\n' >"$players/$skin"
  done
  # Mixed line ends, a name with a space: the names file is read by the program's own rules.
  printf 'Alpha Wolf\r\nBramble\nCinder\r\n' >"$tool_dir/botnames.dat"
}
default_names=("Alpha Wolf" "Bramble" "Cinder")
default_models=("male/brick" "cyborg/Gear")

# The screen's pixels per inch the next start_program gives wine (its LogPixels setting).
screen_dpi=96
start_program() {
  cp "$program" "$tool_dir/yarrowin.exe"
  rm -rf "$work/prefix"
  new_prefix "$template" "$work/prefix"
  if [ "$screen_dpi" -ne 96 ]; then
    wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$screen_dpi" /f \
      </dev/null >/dev/null 2>&1
  fi
  start_xvfb "$work" 1280x1024
  wine "$tool_dir/yarrowin.exe" >"$work/app.log" 2>&1 &
  app_pid=$!
  load_ids
  probe wait "$main_caption" 30 >/dev/null || fail "the main window did not show"
  main_x=$(x_window "$main_pattern")
}

# The program's directory as it shows it in a notice: the Windows path, lowered.
lowered_program_dir() {
  # Only A to Z, as the program lowers them.
  windows_path "$tool_dir" | LC_ALL=C tr 'ABCDEFGHIJKLMNOPQRSTUVWXYZ' 'abcdefghijklmnopqrstuvwxyz'
}

# wait_run_end: the progress window is hidden and the main window takes input again.
wait_run_end() {
  probe gone "$progress_caption" 60 || fail "the progress window stayed open"
  wait_until 30 "the main window" "enabled visible" main_state
}

# line_breaks <text>: the text with every CR LF, CR and LF written as one LF.
line_breaks() {
  local text=${1//$'\r\n'/$'\n'}
  printf '%s' "${text//$'\r'/$'\n'}"
}
# expect_box <text>: a message box captioned "Yarrowin" shows exactly <text>, with one OK
# button and no icon, while the main window takes no input; then OK closes it.
expect_box() {
  local handle
  handle=$(probe wait "$box" 30) || fail "no box captioned 'Yarrowin' for: $1"
  # A box breaks lines at CR, LF and CR LF alike: what counts is where the lines break.
  local shown
  shown=$(probe text "$box" 0xFFFF) || fail "no text in the box"
  [ "$(line_breaks "$shown")" = "$(line_breaks "$1")" ] ||
    fail "the box's text is '$shown', not '$1'"
  expect "the box's buttons" "1 OK" probe buttons "$box"
  ! probe icon "$box" || fail "the message box '$1' shows an icon"
  expect "the main window under the box" "disabled visible" main_state
  probe click "$box" 1
  probe closed "$handle" 30 || fail "the box did not close on OK"
}

# check_list <file> <count> <names array> <models array>: every line of the list file, the
# last included, ends in CR LF and has the five quoted fields with fixture values; sets
# seen_models to the number of different models and skins that came up.
check_list() {
  local file=$1 count=$2
  local -n names=$3 models=$4
  [ -f "$file" ] || fail "no list file $file"
  local lines crs
  lines=$(wc -l <"$file")
  [ "$lines" -eq "$count" ] || fail "the list file has $lines lines, not $count"
  crs=$(tr -cd '\r' <"$file" | wc -c)
  [ "$crs" -eq "$count" ] && [ "$(grep -c $'\r$' "$file" || true)" -eq "$count" ] ||
    fail "not every line of the list file ends in CR LF"
  if [ "$count" -gt 0 ]; then
    [ "$(tail -c 2 "$file" | od -An -tx1 | tr -d ' ')" = "0d0a" ] ||
      fail "the last line does not end in CR LF"
  fi
  # One pass in awk: a long cancelled run leaves millions of lines. The fixture values go in
  # through the environment, one a line: awk would read escapes in -v values.
  local verdict
  verdict=$(want_names=$(printf '%s\n' "${names[@]}") want_models=$(printf '%s\n' "${models[@]}") \
    LC_ALL=C awk '
    BEGIN {
      n = split(ENVIRON["want_names"], a, "\n"); for (i = 1; i <= n; ++i) if (a[i] != "") name[a[i]] = 1
      n = split(ENVIRON["want_models"], a, "\n"); for (i = 1; i <= n; ++i) if (a[i] != "") model[a[i]] = 1
      profile["hunk"]; profile["stud"]; profile["spartacus"]; profile["babe"]
      profile["messiah"]; profile["maxine"]
    }
    {
      line = $0
      sub(/\r$/, "", line)
      # Five quoted fields, one space between: split at the three-character separator.
      if (substr(line, 1, 1) != "\"" || substr(line, length(line), 1) != "\"") { bad = line; exit }
      n = split(substr(line, 2, length(line) - 2), f, "\" \"")
      if (n != 5 || f[1] != "gladiator.dll" || f[4] != "bots/chardemo.c" || !(f[5] in profile)) {
        bad = line; exit
      }
      if (!(f[2] in name)) { bad = "name not from the names file: " line; exit }
      if (!(f[3] in model)) { bad = "model and skin not a usable selected one: " line; exit }
      if (!(f[3] in seen)) { seen[f[3]] = 1; kinds++ }
    }
    END { if (bad != "") print "bad " bad; else print "seen " kinds + 0 }' "$file")
  [[ $verdict == seen* ]] || fail "line of the list file: ${verdict#bad }"
  seen_models=${verdict#seen }
}

# end_program: Alt+C closes the main window, and with it the program, with status 0.
end_program() {
  keys "$main_pattern" alt+c
  exited() { ! kill -0 "$app_pid" 2>/dev/null; }
  wait_for 30 "the program to exit after Alt+C" exited
  local rc=0
  wait "$app_pid" || rc=$?
  app_pid=''
  [ "$rc" -eq 0 ] || fail "the program exited with status $rc"
}

# --- The cases: each case_<name> function is one test (tests/e2e/win32/CMakeLists.txt reads
# their names from here).

case_default_run() {
  make_installation
  start_program
  expect "the main window's owner (the task bar entry)" "Yarrowin" probe owner "$main_caption"
  [ ! -e "$list_file" ] || fail "a list file exists before Create List"
  keys "$main_pattern" alt+r
  wait_for 60 "the list file" test -e "$list_file"
  wait_run_end
  check_list "$list_file" 50 default_names default_models
  # With two usable models and 50 bots, one that never comes up means part of the selection
  # is ignored (chance alone: about 2 in 10^15).
  [ "$seen_models" -eq 2 ] || fail "only $seen_models of the two usable models came up in 50 bots"
  # The counter keeps the last line's zero-based index while the window is hidden.
  expect "the counter after the run" "49 of 50" \
    probe text "any:$progress_caption" "${id[Progress.Label2]}"
  end_program
}

case_cancel() {
  make_installation
  local count=2147483647
  start_program
  probe settext "$main_caption" "${id[SpinEdit1]}" "$count"
  keys "$main_pattern" alt+r
  probe wait "$progress_caption" 30 >/dev/null || fail "the progress window did not show"
  expect "the main window during the run" "disabled visible" main_state
  local before=''
  counter() { probe text "$progress_caption" "${id[Progress.Label2]}"; }
  # Some lines are written first.
  for _ in $(seq 100); do
    before=$(counter)
    [[ $before =~ ^([1-9][0-9]*)\ of\ $count$ ]] && break
    sleep 0.1
  done
  [[ $before =~ ^([0-9]+)\ of\ $count$ ]] || fail "the counter reads '$before'"
  local first=${BASH_REMATCH[1]}

  # A close of the main window during the run is refused. The run handles every pending
  # message after each line, so once the counter has moved on the close has been handled.
  probe close "$main_caption"
  local moved=''
  for _ in $(seq 100); do
    moved=$(counter)
    [[ $moved =~ ^([0-9]+)\ of ]] && [ "${BASH_REMATCH[1]}" -gt $((first + 1)) ] && break
    sleep 0.1
  done
  [[ $moved =~ ^([0-9]+)\ of ]] && [ "${BASH_REMATCH[1]}" -gt $((first + 1)) ] ||
    fail "the counter did not move on after '$before' (now '$moved')"
  kill -0 "$app_pid" 2>/dev/null || fail "the program ended when its main window was closed during a run"
  probe wait "$main_caption" 1 >/dev/null || fail "the main window went away during the run"

  keys "$progress_pattern" alt+c
  wait_run_end
  wait_for 30 "the list file" test -e "$list_file"
  # The counter now shows the index of the last line written, the one after the cancel.
  local last
  last=$(probe text "any:$progress_caption" "${id[Progress.Label2]}")
  [[ $last =~ ^([0-9]+)\ of\ $count$ ]] || fail "the counter reads '$last' after the cancel"
  local k=${BASH_REMATCH[1]}
  [ "$k" -ge "$first" ] && [ "$((k + 1))" -lt "$count" ] ||
    fail "the run was not cancelled between lines $first and $count (counter '$last')"
  check_list "$list_file" $((k + 1)) default_names default_models
  end_program
}

case_cancel_keys() {
  # Escape cancels a run, and so do Enter and Space on Cancel, which has the keyboard as soon
  # as the progress window shows.
  make_installation
  local count=2147483647 key last
  start_program
  probe settext "$main_caption" "${id[SpinEdit1]}" "$count"
  for key in Escape Return space; do
    rm -f "$list_file"
    keys "$main_pattern" alt+r
    probe wait "$progress_caption" 30 >/dev/null || fail "the progress window did not show"
    wait_until 10 "the control with the keyboard in the progress window" \
      "${id[Progress.SpeedButton1]}" probe focus "$progress_caption"
    keys "$progress_pattern" "$key"
    wait_run_end
    wait_for 30 "the list file after $key" test -e "$list_file"
    last=$(probe text "any:$progress_caption" "${id[Progress.Label2]}")
    [[ $last =~ ^([0-9]+)\ of\ $count$ ]] || fail "the counter reads '$last' after $key"
    [ "$((BASH_REMATCH[1] + 1))" -lt "$count" ] || fail "$key did not cancel the run"
    check_list "$list_file" $((BASH_REMATCH[1] + 1)) default_names default_models
  done
  end_program
}

case_notices() {
  make_installation
  rm "$tool_dir/botnames.dat"
  start_program
  # No names file and no model selected: two notices in turn, the names first, and no run.
  click_at "$main_caption" "${id[SpeedButton7]}"
  wait_until 10 "the selected models" "" lines_of ListBox2
  keys "$main_pattern" alt+r
  expect_box "ERROR: Could not load Bot names list!"$'\r\r'"$(lowered_program_dir)\\botnames.dat does not exist"
  expect_box "ERROR: No Models selected!"$'\r\r'"Random Bots are generated from the list of models in the 'Use these only' box. Please add some models to this box and retry"
  # An empty names file, read again at this run; the models are back.
  : >"$tool_dir/botnames.dat"
  click_at "$main_caption" "${id[SpeedButton8]}"
  wait_until 10 "the selected models" "$(printf 'cyborg\nfemale\nmale\nogre')" lines_of ListBox2
  keys "$main_pattern" alt+r
  expect_box "ERROR: botnames.dat contains no data!"
  # A names file whose first byte is NUL is empty too.
  printf '\0Ghost\r\n' >"$tool_dir/botnames.dat"
  keys "$main_pattern" alt+r
  expect_box "ERROR: botnames.dat contains no data!"
  wait_until 10 "the main window" "enabled visible" main_state
  [ ! -e "$list_file" ] || fail "a refused run wrote a list file"
  # A refused run shows no progress window: its counter never moved.
  expect "the counter" "0 of 0" probe text "any:$progress_caption" "${id[Progress.Label2]}"
  end_program
}

case_any_folder() {
  # Cyrillic, CJK and an emoji in the game's folder, under code page 1252: the lists fill, a
  # notice shows the folder as it is, a run writes its list with the Latin-1 model's bytes in
  # the code page and without the Cyrillic model, which the game could not load.
  game="$work/Игры ゲーム 🎮/Game"
  tool_dir="$game/Tool"
  players="$game/baseq2/players"
  list_file="$tool_dir/bots2.txt"
  make_installation
  mkdir -p "$players/été" "$players/Бот"
  printf 'fixture image\n' >"$players/été/peau.pcx"
  printf 'fixture image\n' >"$players/Бот/кожа.pcx"
  mv "$tool_dir/botnames.dat" "$tool_dir/names.later"
  start_program
  click_at "$main_caption" "${id[SpeedButton8]}"
  wait_until 10 "the selected models" "$(printf 'cyborg\nfemale\nmale\nogre\nété')" lines_of ListBox2
  keys "$main_pattern" alt+r
  expect_box "ERROR: Could not load Bot names list!"$'\r\r'"$(lowered_program_dir)\\botnames.dat does not exist"
  mv "$tool_dir/names.later" "$tool_dir/botnames.dat"
  probe settext "$main_caption" "${id[SpinEdit1]}" 400
  keys "$main_pattern" alt+r
  wait_for 60 "the list file" test -e "$list_file"
  wait_run_end
  local usable=("male/brick" "cyborg/Gear" "ogre/club" $'\xe9t\xe9/peau')
  check_list "$list_file" 400 default_names usable
  # Four usable models in 400 bots: one that never comes up is left out (chance: 10^-49).
  [ "$seen_models" -eq 4 ] || fail "only $seen_models of the four usable models came up"
  end_program
}

case_scaled_layout() {
  # At 125, 150 and 200 %: every control where the table puts it times the scale, each caption
  # within its control, the window's client area scaled. Wine gives every program the
  # screen's scale whatever its manifest says, so the manifest is read too: per monitor
  # (version 2), and aware of the system's scale where that is unknown.
  LC_ALL=C grep -aq '<dpiAwareness>PerMonitorV2</dpiAwareness>' "$program" ||
    fail "the manifest declares no per-monitor awareness"
  LC_ALL=C grep -aq '<dpiAware>true</dpiAware>' "$program" ||
    fail "the manifest declares no system awareness for older systems"
  make_installation
  local dpi
  for dpi in 120 144 192; do
    screen_dpi=$dpi
    start_program
    expect "the screen's pixels per inch" "$dpi" probe dpi
    probe check-layout main >"$work/layout.log" || fail "at $dpi dpi the main window differs from its table:
$(cat "$work/layout.log")"
    probe check-layout progress >"$work/layout.log" || fail "at $dpi dpi the progress window differs from its table:
$(cat "$work/layout.log")"
    end_program
    end_wine_session
    stop "$xvfb_pid"
    xvfb_pid=''
  done
}

case_model_dir_removed() {
  make_installation
  printf 'the earlier list\r\n' >"$list_file"
  cp "$list_file" "$work/earlier"
  start_program
  rm -rf "$players/male" "$players/female" "$players/cyborg"
  keys "$main_pattern" alt+r
  probe wait "$box" 30 >/dev/null || fail "no error box"
  expect "the error box's text" "File not found." probe text "$box" 0xFFFF
  expect "the error box's buttons" "1 OK" probe buttons "$box"
  probe icon "$box" || fail "the error box shows no icon"
  probe click "$box" 1
  probe gone "$box" 30 || fail "the error box did not close on OK"
  wait_run_end
  cmp -s "$list_file" "$work/earlier" || fail "the failed run changed the earlier list file"
  expect "the program's folder" "$(printf 'botnames.dat\nbots2.txt\nyarrowin.exe')" \
    ls "$tool_dir"
  end_program
}

# prompt <button> <prompt> <default>: opens a file-name prompt and checks it: the prompt, the
# default text selected whole in an edit of at most 255 characters, OK and Cancel.
prompt() {
  probe click "$main_caption" "${id[$1]}"
  probe wait "$entry" 30 >/dev/null || fail "no input box captioned 'User Entry'"
  probe children "$entry" | cut -f5 | grep -qxF -- "$2" || fail "the input box does not show '$2'"
  expect "the input box's edit" "$3" probe text "$entry" class:Edit
  expect "the input box's selection and limit" "0 ${#3} 255" probe selection "$entry" class:Edit
  expect "the input box's buttons" "$(printf '1 OK\n2 Cancel')" probe buttons "$entry"
}
# answer <OK 1 or Cancel 2> [text]: enters the text (for OK) and closes the input box.
answer() {
  [ $# -lt 2 ] || probe settext "$entry" class:Edit "$2"
  probe click "$entry" "$1"
  probe gone "$entry" 30 || fail "the input box did not close"
}
# no_box_then <button> <prompt> <default>: the entry just made showed no box, as the next
# prompt comes up with no box before it (a box would hold the handler, and stay up).
no_box_then() {
  prompt "$@"
  ! probe wait "$box" 0 >/dev/null || fail "a box was shown: $(probe text "$box" 0xFFFF)"
}

case_prompts() {
  make_installation
  printf 'keep me\r\n' >"$tool_dir/old.txt"
  start_program
  local overwrite=' Warning: This file already exists and will be overwritten '
  local missing=' Warning: This file does not exist! '
  local list_prompt='Please enter Filename of new Bot List'
  local names_prompt='Please enter Filename of Bot name file'

  # The list file: a name with dots is cut at the first; an existing file brings the warning
  # and is kept until a run; Cancel gives the default back, which brings it again.
  prompt SpeedButton1 "$list_prompt" bots2.txt
  answer 1 old.list.txt
  expect_box "$overwrite"
  expect "the list file name" old.txt probe text "$main_caption" "${id[Panel3]}"
  prompt SpeedButton1 "$list_prompt" old.txt
  answer 2
  expect_box "$overwrite"
  expect "the list file name" old.txt probe text "$main_caption" "${id[Panel3]}"
  # An empty entry gives bots.txt, which does not exist: no warning.
  prompt SpeedButton1 "$list_prompt" old.txt
  answer 1 ''

  # The names file: only the last name of a path is kept, as typed; a missing file brings the
  # warning, and so does Cancel with that default.
  no_box_then SpeedButton2 "$names_prompt" botnames.dat
  expect "the list file name" bots.txt probe text "$main_caption" "${id[Panel3]}"
  answer 1 'C:\lists\Names.DAT'
  expect_box "$missing"
  expect "the names file name" Names.DAT probe text "$main_caption" "${id[Panel5]}"
  prompt SpeedButton2 "$names_prompt" Names.DAT
  answer 2
  expect_box "$missing"
  expect "the names file name" Names.DAT probe text "$main_caption" "${id[Panel5]}"

  # A run reads the names file of that name: the folder lowered, the name as stored.
  keys "$main_pattern" alt+r
  expect_box "ERROR: Could not load Bot names list!"$'\r\r'"$(lowered_program_dir)\\Names.DAT does not exist"
  # An existing names file: no warning; the run then writes bots.txt and leaves old.txt.
  no_box_then SpeedButton2 "$names_prompt" Names.DAT
  answer 1 botnames.dat
  no_box_then SpeedButton2 "$names_prompt" botnames.dat
  answer 2
  keys "$main_pattern" alt+r
  wait_for 60 "the list file bots.txt" test -e "$tool_dir/bots.txt"
  wait_run_end
  check_list "$tool_dir/bots.txt" 50 default_names default_models
  [ "$(cat "$tool_dir/old.txt")" = $'keep me\r' ] || fail "old.txt was changed"
  [ ! -e "$list_file" ] || fail "the run wrote bots2.txt, not the name entered"
  end_program
}

case_arrows() {
  # Models in mixed case, each with one usable skin; a hidden model directory (a dot name is
  # hidden under wine) is never listed.
  mkdir -p "$players/Cyborg" "$players/female" "$players/Male" "$players/ogre" \
    "$players/.spare" "$tool_dir"
  for skin in Cyborg/gear.pcx female/ash.pcx Male/brick.pcx ogre/club.pcx .spare/x.pcx; do
    printf 'fixture image\n' >"$players/$skin"
  done
  printf 'Alpha Wolf\r\nBramble\nCinder\r\n' >"$tool_dir/botnames.dat"
  start_program
  local all defaults
  all=$(printf 'Cyborg\nfemale\nMale\nogre')
  defaults=$(printf 'male\nfemale\ncyborg')
  expect "the available models" "$all" lines_of ListBox1
  expect "the pre-selection" "$defaults" lines_of ListBox2
  # Every click goes through the mouse, in order; a click that must change nothing is
  # followed by one whose effect is waited for, so it has been handled by then.
  cursel() { probe cursel "$main_caption" "${id[$1]}"; }
  # ">" and "<" with nothing highlighted.
  click_at "$main_caption" "${id[SpeedButton3]}"
  click_at "$main_caption" "${id[SpeedButton4]}"
  click_row ListBox1 2
  wait_until 10 "the highlighted available model" 2 cursel ListBox1
  expect "the selection after > and < with nothing highlighted" "$defaults" lines_of ListBox2
  # ">" with Male, already selected as male.
  click_at "$main_caption" "${id[SpeedButton3]}"
  click_row ListBox2 1
  wait_until 10 "the highlighted selected model" 1 cursel ListBox2
  expect "the selection after > with Male" "$defaults" lines_of ListBox2
  # "<" removes the highlighted female; nothing stays highlighted, so "<" again does nothing.
  click_at "$main_caption" "${id[SpeedButton4]}"
  wait_until 10 "the selection after <" "$(printf 'male\ncyborg')" lines_of ListBox2
  expect "the highlighted selected model" -1 cursel ListBox2
  click_at "$main_caption" "${id[SpeedButton4]}"
  click_row ListBox1 3
  wait_until 10 "the highlighted available model" 3 cursel ListBox1
  expect "the selection after < with nothing highlighted" "$(printf 'male\ncyborg')" \
    lines_of ListBox2
  # ">" appends in the available list's case; ">>" replaces; "<<" empties.
  click_at "$main_caption" "${id[SpeedButton3]}"
  wait_until 10 "the selection after > with ogre" "$(printf 'male\ncyborg\nogre')" lines_of ListBox2
  click_at "$main_caption" "${id[SpeedButton8]}"
  wait_until 10 "the selection after >>" "$all" lines_of ListBox2
  click_at "$main_caption" "${id[SpeedButton7]}"
  wait_until 10 "the selection after <<" "" lines_of ListBox2
  # Low in the first row, so that the tooltip below the pointer reaches down over ">".
  click_at "$main_caption" "${id[ListBox1]}" 20 12
  wait_until 10 "the highlighted available model" 0 cursel ListBox1
  # The pointer rests on the first entry until its tooltip shows, which lies over ">"; the
  # click on ">" goes through the tooltip to the button.
  local tip point
  tip=$(probe model-tip 20) || fail "no tooltip of the model the pointer rests on"
  point=$(probe screen "$main_caption" "${id[SpeedButton3]}")
  covers() { # <x> <y> <left> <top> <right> <bottom>
    [ "$1" -ge "$3" ] && [ "$1" -lt "$5" ] && [ "$2" -ge "$4" ] && [ "$2" -lt "$6" ]
  }
  # shellcheck disable=SC2086
  covers $point $tip || fail "the tooltip ($tip) does not cover > at $point"
  click_at "$main_caption" "${id[SpeedButton3]}"
  wait_until 10 "the selection" "Cyborg" lines_of ListBox2
  # The run uses exactly the selection.
  keys "$main_pattern" alt+r
  wait_for 60 "the list file" test -e "$list_file"
  wait_run_end
  local only=("Cyborg/gear")
  check_list "$list_file" 50 default_names only
  end_program
}

case_garbage_count() {
  make_installation
  printf 'the earlier list\r\n' >"$list_file"
  start_program
  local spin=${id[SpinEdit1]} text
  text() { probe text "$main_caption" "$spin"; }
  # The spin buttons step by 10 from what the text reads as (garbage reads as 0), and so do
  # the arrow keys in the edit.
  probe settext "$main_caption" "$spin" 12abc
  local -a updown
  read -r -a updown < <(probe rect "$main_caption" class:msctls_updown32) ||
    fail "the spin edit has no up-down control"
  click_at "$main_caption" class:msctls_updown32 $((updown[2] / 2)) $((updown[3] / 4))
  wait_until 10 "the count after the up button" 10 text
  click_at "$main_caption" class:msctls_updown32 $((updown[2] / 2)) $((updown[3] * 3 / 4))
  wait_until 10 "the count after the down button" 0 text
  wait_for 10 "the main window to take the keyboard" timeout 2 xdotool windowfocus --sync "$main_x"
  click_at "$main_caption" "$spin" 8 10
  xdotool key --clearmodifiers Up Up Up
  wait_until 10 "the count after three Up keys" 30 text
  xdotool key --clearmodifiers Down
  wait_until 10 "the count after a Down key" 20 text
  # A count typed as garbage is 0: the list file is emptied.
  probe settext "$main_caption" "$spin" 'fifty'
  keys "$main_pattern" alt+r
  wait_for 60 "the list file to be emptied" test ! -s "$list_file"
  wait_run_end
  [ -f "$list_file" ] || fail "the list file is gone"
  expect "the count's text after the run" fifty text
  end_program
}

case_keyboard() {
  make_installation
  start_program
  wait_for 10 "the main window to take the keyboard" timeout 2 xdotool windowfocus --sync "$main_x"
  local spin=${id[SpinEdit1]} name
  focused() { probe focus "$main_caption"; }
  count() { probe text "$main_caption" "$spin"; }
  press() { xdotool key --clearmodifiers "$@"; }
  # At start the count has the keyboard, selected: a typed count replaces it.
  wait_until 10 "the control with the keyboard at start" "$spin" focused
  press 7
  wait_until 10 "the count typed at start" 7 count
  for name in SpeedButton1 SpeedButton2 ListBox1 SpeedButton8 SpeedButton3 SpeedButton4 \
    SpeedButton7 ListBox2 SpeedButton6 SpeedButton5 SpinEdit1; do
    press Tab
    wait_until 10 "the control after Tab (wanted $name)" "${id[$name]}" focused
  done
  # Back in the count by Tab: selected again.
  press 3
  wait_until 10 "the count typed after Tab" 3 count
  press shift+Tab
  wait_until 10 "the control after Shift+Tab" "${id[SpeedButton5]}" focused
  press shift+Tab shift+Tab
  wait_until 10 "the control after two more Shift+Tab" "${id[ListBox2]}" focused

  # Enter and Escape in the count do nothing.
  press Tab Tab Tab
  wait_until 10 "the count again" "$spin" focused
  press Return Escape
  sleep 0.5
  expect "the count after Enter and Escape" 3 count
  expect "the main window after Enter and Escape" "enabled visible" main_state

  # The arrow buttons by Space and Enter; the available list is cyborg female male ogre.
  local all
  all=$(printf 'cyborg\nfemale\nmale\nogre')
  press Tab Tab Tab Home  # the available list, its first row highlighted
  wait_until 10 "the highlighted available row" 0 probe cursel "$main_caption" "${id[ListBox1]}"
  press Tab Tab Tab Tab space  # "<<"
  wait_until 10 "the selection after Space on <<" '' lines_of ListBox2
  press shift+Tab shift+Tab space  # ">"
  wait_until 10 "the selection after Space on >" cyborg lines_of ListBox2
  press shift+Tab Return  # ">>"
  wait_until 10 "the selection after Enter on >>" "$all" lines_of ListBox2
  press Tab Tab Tab Tab Home  # the chosen list, its first row highlighted
  press shift+Tab shift+Tab space  # "<"
  wait_until 10 "the selection after Space on <" "$(printf 'female\nmale\nogre')" lines_of ListBox2
  expect "the chosen list's highlight after <" -1 probe cursel "$main_caption" "${id[ListBox2]}"

  # In the lists: Enter adds, Delete and Enter remove, a double-click moves.
  press Tab Tab Home Delete  # the chosen list: female goes
  wait_until 10 "the selection after Delete" "$(printf 'male\nogre')" lines_of ListBox2
  press Home Return  # male goes
  wait_until 10 "the selection after Enter in the chosen list" ogre lines_of ListBox2
  click_row ListBox1 1
  press Return  # female is added; Delete in the available list does nothing
  press Delete
  wait_until 10 "the selection after Enter in the available list" "$(printf 'ogre\nfemale')" \
    lines_of ListBox2
  expect "the available list" "$all" lines_of ListBox1
  local point
  point=$(probe screen "$main_caption" "${id[ListBox1]}" 20 7)
  # shellcheck disable=SC2086
  xdotool mousemove $point click --repeat 2 --delay 80 1
  wait_until 10 "the selection after a double-click" "$(printf 'ogre\nfemale\ncyborg')" \
    lines_of ListBox2
  point=$(probe screen "$main_caption" "${id[ListBox2]}" 20 7)
  # shellcheck disable=SC2086
  xdotool mousemove $point click --repeat 2 --delay 80 1
  wait_until 10 "the selection after a double-click in it" "$(printf 'female\ncyborg')" \
    lines_of ListBox2

  # The two "..." by Space: their prompts come, Escape cancels them.
  local button
  for button in SpeedButton1 SpeedButton2; do
    while [ "$(focused)" != "${id[$button]}" ]; do press Tab; done
    press space
    probe wait "$entry" 30 >/dev/null || fail "Space on $button brought no prompt"
    press Escape
    probe gone "$entry" 30 || fail "the prompt of $button stayed"
    wait_until 10 "the keyboard after the prompt of $button" "${id[$button]}" focused
  done

  # Create List by Space writes the list, Close by Space ends the program.
  while [ "$(focused)" != "${id[SpeedButton5]}" ]; do press Tab; done
  press space
  wait_for 60 "the list file" test -s "$list_file"
  wait_run_end
  # female has no usable skin, so every bot is cyborg/Gear.
  local -a chosen_models=("cyborg/Gear")
  check_list "$list_file" 3 default_names chosen_models
  xdotool windowfocus --sync "$main_x" || true
  while [ "$(focused)" != "${id[SpeedButton6]}" ]; do press shift+Tab; done
  press space
  exited() { ! kill -0 "$app_pid" 2>/dev/null; }
  wait_for 30 "the program to end after Space on Close" exited
  local rc=0
  wait "$app_pid" || rc=$?
  app_pid=''
  [ "$rc" -eq 0 ] || fail "the program exited with status $rc"
}

case_hints() {
  make_installation
  start_program
  wait_for 10 "the main window to take the keyboard" timeout 2 xdotool windowfocus --sync "$main_x"
  local button hint
  for button in SpeedButton1 SpeedButton2 SpeedButton8 SpeedButton3 SpeedButton4 SpeedButton7; do
    case $button in
      SpeedButton1) hint='Select new filename to save as' ;;
      SpeedButton2) hint='Select new names file' ;;
      SpeedButton8) hint='Add all' ;;
      SpeedButton3) hint='Add Selected' ;;
      SpeedButton4) hint='Remove Selected' ;;
      SpeedButton7) hint='Remove All' ;;
    esac
    # shellcheck disable=SC2046
    xdotool mousemove $(probe screen "$main_caption" "${id[$button]}")
    wait_until 20 "the hint of $button" "$hint" probe tooltip 1
    xdotool mousemove 0 0
    no_tip() { ! probe tooltip 0; }
    wait_for 20 "the hint of $button to go" no_tip
  done
  end_program
}

case_layout() {
  make_installation
  start_program
  probe check-layout main >"$work/layout.log" || fail "the main window differs from its table:
$(cat "$work/layout.log")"
  expect "the profiles" "$(printf 'hunk\nstud\nspartacus\nbabe\nmessiah\nmaxine')" \
    lines_of ListBox4
  # The progress window before the first run, hidden, and again while it shows a run, when
  # its counter has moved on.
  probe check-layout progress >"$work/layout.log" || fail "the hidden progress window differs from its table:
$(cat "$work/layout.log")"
  probe settext "$main_caption" "${id[SpinEdit1]}" 20000000
  keys "$main_pattern" alt+r
  probe wait "$progress_caption" 30 >/dev/null || fail "the progress window did not show"
  probe check-layout progress Label2 >"$work/layout.log" || fail "the progress window differs from its table:
$(cat "$work/layout.log")"
  [[ $(probe text "$progress_caption" "${id[Progress.Label2]}") =~ ^[0-9]+\ of\ 20000000$ ]] ||
    fail "the counter does not count the run"
  # Minimising the progress window does not cancel the run: the counter moves on.
  local counter_text first
  counter_text=$(probe text "$progress_caption" "${id[Progress.Label2]}")
  first=${counter_text%% *}
  probe minimize "$progress_caption"
  wait_for 10 "the progress window to be minimised" probe iconic "$progress_caption"
  counter_moved() {
    local now
    now=$(probe text "$progress_caption" "${id[Progress.Label2]}") && [ "${now%% *}" -gt $((first + 1)) ]
  }
  wait_for 30 "the counter to move on after the minimise" counter_moved
  expect "the main window while the run goes on" "disabled visible" main_state
  # The close box only hides the progress window and ends the run; the program goes on.
  probe close "$progress_caption"
  wait_run_end
  kill -0 "$app_pid" 2>/dev/null || fail "the program ended with the progress window"
  wait_for 30 "the list file" test -e "$list_file"
  end_program
}

# Started with options where there is no console to attach to (a shortcut, a scheduled task,
# Explorer's "Open with"): a usage error, a refusal or a failure shows in a box captioned
# "Yarrowin", with the status of the command line; a run that succeeds shows nothing.
case_no_console() {
  make_installation
  cp "$program" "$tool_dir/yarrowin.exe"
  new_prefix "$template" "$work/prefix"
  start_xvfb "$work" 1280x1024
  local exe args wanted icon text handle shown
  exe=$(windows_path "$tool_dir/yarrowin.exe")
  : >"$tool_dir/empty.dat"
  while IFS='|' read -r args wanted icon text; do
    # shellcheck disable=SC2086
    probe detached 60 "$exe" $args >"$work/status" &
    app_pid=$!
    handle=$(probe wait "$box" 30) || fail "no box captioned 'Yarrowin' for: $args"
    shown=$(probe text "$box" 0xFFFF) || fail "no text in the box for: $args"
    [ "$(line_breaks "$shown")" = "$(printf '%b' "$text")" ] ||
      fail "the box for '$args' says '$shown', not '$text'"
    if [ "$icon" = icon ]; then
      probe icon "$box" || fail "the box for '$args' shows no icon"
    else
      ! probe icon "$box" || fail "the box for '$args' shows an icon"
    fi
    probe click "$box" 1
    probe closed "$handle" 30 || fail "the box did not close on OK"
    wait "$app_pid" || fail "the program did not end for: $args"
    app_pid=''
    [ "$(tr -d '\r' <"$work/status")" = "$wanted" ] ||
      fail "status $(cat "$work/status") for '$args', not $wanted"
  done <<'CASES'
--bogus|64|icon|yarrowin: unknown option '--bogus'\nTry 'yarrowin --help' for more information.
--create --list missing\list|2|icon|yarrowin: missing\\list.txt: Invalid filename.
--create --names empty.dat|1|none|ERROR: empty.dat contains no data!
CASES
  # A run that succeeds ends without a box.
  expect "the status of a run" 0 probe detached 60 "$exe" --create --count 3
  ! probe wait "$box" 2 >/dev/null || fail "a run that succeeded showed a box"
  [ "$(wc -l <"$list_file")" -eq 3 ] || fail "the run did not write its 3 bots"
}

declare -F "case_$case_name" >/dev/null || fail "no such case"
"case_$case_name"
echo "PASS: $case_name"
