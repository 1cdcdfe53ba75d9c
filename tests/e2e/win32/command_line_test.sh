#!/usr/bin/env bash
# The command line through the real yarrowin.exe under wine, with no display, copied into a
# fixture game installation, in a wine prefix of its own copied from the template:
#
#   command_line_test.sh <yarrowin.exe> <prefix template>
#
# Runs every option of --create, --list-models, --help and --version, the three notices, a
# failure, fixed seeds and usage errors, each checked for its exit status and its exact
# output. Exits 77 (skipped) when wine is missing.
set -euo pipefail

usage='usage: command_line_test.sh <yarrowin.exe> <prefix template>'
program=${1:?$usage}
template=${2:?$usage}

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

on_exit() { end_wine_session; }

new_prefix "$template" "$work/prefix"
unset DISPLAY WAYLAND_DISPLAY

# shellcheck source=tests/e2e/command_line_cases.sh
source "$here/../command_line_cases.sh"
make_fixture
cp "$program" "$tool_dir/yarrowin.exe"

# The program's folder as it shows it: as wine names it, and lowercased where the notices
# show it lowercased.
tool_win=$(windows_path "$tool_dir")
tool_lower=$(printf '%s' "$tool_win" | tr 'A-Z' 'a-z')

# yarrowin <argument ...>: runs the program; its output, with the CR of each line end taken
# away (the C streams of Windows write CR LF), goes to $work/out and $work/err, its status
# to $status.
yarrowin() {
  status=0
  timeout 120 wine "$tool_dir/yarrowin.exe" "$@" >"$work/out.raw" 2>"$work/err.raw" </dev/null ||
    status=$?
  sed 's/\r$//' "$work/out.raw" >"$work/out"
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
run_shared_cases

echo "command line under wine: every case passed"
