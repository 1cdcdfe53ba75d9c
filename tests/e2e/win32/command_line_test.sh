#!/usr/bin/env bash
# The command line through the real yarrowin.exe, or its console twin yarrowin.com, under
# wine, with no display, copied into a fixture game installation, in a wine prefix of its own
# copied from the template:
#
#   command_line_test.sh <yarrowin.exe | yarrowin.com> <prefix template> [yarrowin.exe]
#
# Runs every option of --create, --list-models, --help and --version, the three notices, a
# failure, fixed seeds, usage errors and the conventions, write errors, a closed pipe, the
# list on standard output and the wrong folder, each checked for its exit status and its
# exact output. For yarrowin.com, given the yarrowin.exe to put beside it, also its start
# without options, which starts yarrowin.exe and returns. Exits 77 (skipped) when wine is
# missing.
set -euo pipefail

usage='usage: command_line_test.sh <yarrowin.exe | yarrowin.com> <prefix template> [yarrowin.exe]'
program_file=${1:?$usage}
template=${2:?$usage}
windows_exe=${3:-}

for tool in wine wineserver; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool is not installed (scripts/setup.sh windows installs it)"
    exit 77
  fi
done
[ -f "$template/system.reg" ] || { echo "FAIL: no wine prefix template at $template" >&2; exit 1; }

here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../../../scripts/wine_session.sh
source "$here/../../../scripts/wine_session.sh"

# shellcheck source=tests/e2e/prelude.sh
source "$here/../prelude.sh" wine-cli
game="$work/game"
tool_dir="$game/tool"
players="$game/baseq2/players"
list_file="$tool_dir/bots2.txt"

on_exit() {
  end_wine_session
  # The folder-order case may work in a tmpfs folder outside $work.
  if [ -n "${order_root:-}" ]; then rm -rf "$order_root"; fi
}

new_prefix "$template" "$work/prefix"
unset DISPLAY WAYLAND_DISPLAY

# shellcheck source=tests/e2e/command_line_cases.sh
source "$here/../command_line_cases.sh"
make_fixture
program_name=$(basename "$program_file")
cp "$program_file" "$tool_dir/$program_name"
# set_program sets the command of the program in $tool_dir.
set_program() { program=(wine "$tool_dir/$program_name"); }
set_program

# The program's folder as it shows it: as wine names it, and lowercased where the notices
# show it lowercased.
tool_win=$(windows_path "$tool_dir")
tool_lower=$(printf '%s' "$tool_win" | tr 'A-Z' 'a-z')

# yarrowin <argument ...>: runs the program; its output, with the CR of each line end taken
# away (the C streams of Windows write CR LF), goes to $work/out and $work/err (the bytes as
# written to $work/out.bytes, or all to $out_to), its status to $status.
out_to=''
yarrowin() {
  status=0
  set_program
  timeout 120 "${program[@]}" "$@" >"${out_to:-$work/out.bytes}" 2>"$work/err.raw" </dev/null ||
    status=$?
  if [ -z "$out_to" ]; then sed 's/\r$//' "$work/out.bytes" >"$work/out"; else : >"$work/out"; fi
  sed 's/\r$//' "$work/err.raw" >"$work/err"
}
expect_no_temp() {
  local left
  left=$(find "$tool_dir" -name '.*' | head -n 3)
  [ -z "$left" ] || fail "left behind: $left"
}

sep='\'
shown_dir=$tool_win
notice_dir=$tool_lower
# GameRoot, lowered as the program lowers it, and its players folder.
models_dir="${tool_lower%\\*}\\baseq2\\players"
run_shared_cases

if [ -n "$windows_exe" ]; then
  # Without yarrowin.exe beside it, the console twin says so as it says every failure.
  case_name='console twin without yarrowin.exe'
  yarrowin
  expect_status 1
  expect_out ''
  expect_err "yarrowin: $tool_win\\yarrowin.exe: File not found."

  # Without options the console twin starts the windows of yarrowin.exe beside it and
  # returns at once, leaving them running.
  case_name='console twin without options'
  cp "$windows_exe" "$tool_dir/yarrowin.exe"
  yarrowin
  expect_status 0
  expect_out ''
  expect_err ''
  started=''
  for _ in $(seq 1 100); do
    started=$(pgrep -f 'yarrowin\.exe' || true)
    [ -n "$started" ] && break
    sleep 0.1
  done
  [ -n "$started" ] || fail 'yarrowin.exe was not started'
fi

echo "command line of $program_name under wine: every case passed"
