#!/usr/bin/env bash
# The windows' start-up as a player sees it: the whole `yarrowin` process (no options), from
# its start to the first painted main window, over made-up installations of 50 and 20,000
# models, next to the smallest Qt Widgets program that shows one empty window of the same
# size (bench/empty_window.cpp), on a virtual X server of its own without a window manager
# and under a session bus of its own, as on a desktop.
#
#   scripts/bench-startup.sh [build dir] [rounds] [another yarrowin]
#                                      (default: build/release, 21 rounds, none)
#
# bench/window_start.c takes each time: from just before the program's start to the first
# pixel of its first mapped window that is not the black of the root beneath it. Each round
# starts every program once, in an order that turns with the round, so that a machine whose
# speed drifts slows every figure of a round alike. Prints the medians of the rounds with the
# lowest and highest, the median of each round's own ratios (50 models against the empty
# window, target at most 1.2; 20,000 models against 50, target at most 1.25) and the load
# average before and after. A second program (an older build, say; its Qt module beside it
# or in its own build folder) is started in the same rounds and told apart.
# Build first: cmake --preset release && cmake --build --preset release
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build/release}
rounds=${2:-21}
other=${3:-}
program="$build/app/yarrowin"
module="$build/app/libyarrowin-qt.so"
timer="$build/bench/yarrowin_window_start"
empty="$build/bench/yarrowin_empty_window"
for file in "$program" "$module" "$timer" "$empty" ${other:+"$other"}; do
  [ -e "$file" ] || { echo "bench-startup.sh: $file is missing; build the release preset" >&2; exit 1; }
done
command -v Xvfb >/dev/null || { echo "bench-startup.sh: Xvfb is missing (scripts/setup.sh test)" >&2; exit 1; }

# shellcheck source=x_session.sh
source scripts/x_session.sh
in_own_session_bus "$PWD/scripts/bench-startup.sh" "$@"
fail() {
  echo "bench-startup.sh: $*" >&2
  exit 1
}

work=$(mktemp -d "${TMPDIR:-/tmp}/yarrowin-bench-startup.XXXXXX")
xvfb_pid=''
trap 'stop "$xvfb_pid"; rm -rf "$work"' EXIT
trap 'exit 143' TERM INT

# The installations: the default models and numbered ones, each folder with one skin (the
# start-up lists the folders and reads none of them); the program with its module in `tool`,
# the other program in `other`, both folders of the same game.
sizes=(50 20000)
for models in "${sizes[@]}"; do
  players="$work/$models/baseq2/players"
  mkdir -p "$players"
  (cd "$players" && { printf '%s\n' male female cyborg; seq -f 'model%05g' 4 "$models"; } | xargs mkdir)
  for dir in "$players"/*; do : >"$dir/skin.pcx"; done
  mkdir -p "$work/$models/tool"
  cp "$program" "$module" "$work/$models/tool/"
  if [ -n "$other" ]; then
    mkdir -p "$work/$models/other"
    cp "$other" "$work/$models/other/yarrowin"
    # Its own module: the one beside it, else the one of its build folder through its run path.
    if [ -e "$(dirname "$other")/libyarrowin-qt.so" ]; then
      cp "$(dirname "$other")/libyarrowin-qt.so" "$work/$models/other/"
    fi
  fi
done

start_xvfb "$work" 1280x1024
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"

# The programs of a round, each a label and a command.
labels=(empty yarrowin,50 yarrowin,20000)
commands=("$empty" "$work/50/tool/yarrowin" "$work/20000/tool/yarrowin")
if [ -n "$other" ]; then
  labels+=(other,50 other,20000)
  commands+=("$work/50/other/yarrowin" "$work/20000/other/yarrowin")
fi
# One start of each not counted: the first start reads the libraries and font caches from
# the disk.
for command in "${commands[@]}"; do "$timer" "$command" >/dev/null; done

load_before=$(cut -d' ' -f1-3 /proc/loadavg)
declare -A times
count=${#labels[@]}
for ((round = 0; round < rounds; ++round)); do
  for ((k = 0; k < count; ++k)); do
    i=$(((round + k) % count))
    read -r microseconds _ < <("$timer" "${commands[$i]}") || fail "${labels[$i]} showed no window"
    times[${labels[$i]}]+="$microseconds "
  done
done
load_after=$(cut -d' ' -f1-3 /proc/loadavg)

ms_range() {
  tr ' ' '\n' <<<"$1" | grep . | sort -g |
    awk '{v[NR] = $1} END {printf "%.1f ms (%.1f to %.1f)", v[int((NR + 1) / 2)] / 1e3, v[1] / 1e3, v[NR] / 1e3}'
}
# ratio <times> <times> <target>: the median of the rounds' ratios, their lowest and highest.
ratio() {
  paste <(tr ' ' '\n' <<<"$1" | grep .) <(tr ' ' '\n' <<<"$2" | grep .) |
    awk '{print $1 / $2}' | sort -g | awk -v target="$3" '
      {v[NR] = $1}
      END {
        m = v[int((NR + 1) / 2)]
        printf "%.2f (%.2f to %.2f) (target: at most %s)%s\n", m, v[1], v[NR], target, (m > target ? "  MISSED" : "")
      }'
}
echo "start-up to the first painted window, medians of $rounds rounds (lowest to highest)"
echo "load average (1, 5, 15 minutes) before: $load_before, after: $load_after, of $(nproc) cores"
echo "empty Qt window: $(ms_range "${times[empty]}")"
names=(yarrowin ${other:+other})
for name in "${names[@]}"; do
  echo "$([ "$name" = other ] && echo "$other" || echo "$program"):"
  for models in "${sizes[@]}"; do echo "  $models models: $(ms_range "${times[$name,$models]}")"; done
  echo "  50 models / empty window: $(ratio "${times[$name,50]}" "${times[empty]}" 1.2)"
  echo "  20000 models / 50 models: $(ratio "${times[$name,20000]}" "${times[$name,50]}" 1.25)"
done
