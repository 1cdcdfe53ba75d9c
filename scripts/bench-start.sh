#!/usr/bin/env bash
# The start of the whole Linux program, of one build and, to compare, of another, in turn:
#
#   scripts/bench-start.sh [build dir] [other build dir] [rounds]
#       (default: build/release, nothing to compare with, 7 rounds)
#
#   --version       the process alone: the dynamic linker's loading and binding of the C++
#                   run-time, the start and the exit (30 starts a round)
#   --list-models   over 2,000 models: that and the start's reading of the models folder
#                   (30 starts a round)
#   windows         from the start of the process to the main window mapped, on an X server
#                   of its own (Xvfb), over 50 models: the Qt module and Qt loaded and bound,
#                   the windows built and shown (8 starts a round)
#
# Each round takes every case of each build in turn and keeps the median of its starts; the
# script prints the median of the rounds' medians with the lowest and highest, and with two
# builds the median of the rounds' ratios (the first build against the other).
# Build first: cmake --preset release && cmake --build --preset release
set -euo pipefail
cd "$(dirname "$0")/.."

builds=("${1:-build/release}")
[ -n "${2:-}" ] && builds+=("$2")
rounds=${3:-7}
scripts/setup.sh core ui test

# shellcheck source=x_session.sh
source scripts/x_session.sh

work=$(mktemp -d "${TMPDIR:-/tmp}/yarrowin-bench-start.XXXXXX")
xvfb_pid=''
watch_pid=''
cleanup() {
  stop "$watch_pid"
  stop "$xvfb_pid"
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 143' TERM INT
fail() {
  echo "bench-start.sh: $*" >&2
  exit 1
}

# Two installations, each with a folder for every build's program and module.
installation() {
  local dir=$1 models=$2 m s
  for ((m = 0; m < models; ++m)); do
    mkdir -p "$dir/baseq2/players/model$m"
    for ((s = 0; s < 20; ++s)); do : >"$dir/baseq2/players/model$m/skin$s.pcx"; done
  done
}
installation "$work/small" 50
installation "$work/large" 2000
for ((b = 0; b < ${#builds[@]}; ++b)); do
  program="${builds[b]}/app/yarrowin"
  [ -x "$program" ] || fail "$program is missing; build the release preset"
  for game in small large; do
    mkdir -p "$work/$game/b$b"
    cp "$program" "${builds[b]}"/app/libyarrowin-*.so "$work/$game/b$b/"
    seq -f 'Bot %g' 100 >"$work/$game/b$b/botnames.dat"
  done
done

now() { date +%s%N; }
median() { printf '%s\n' "$@" | sort -g | awk '{t[NR] = $1} END {print t[int((NR + 1) / 2)]}'; }
range() { printf '%s\n' "$@" | sort -g | awk 'NR == 1 {lo = $1} {hi = $1} END {printf "%.2f to %.2f", lo / 1e6, hi / 1e6}'; }

# times <starts> <command...>: the median wall time of the command's runs, in nanoseconds.
times() {
  local starts=$1 i start t=()
  shift
  for ((i = 0; i < starts; ++i)); do
    start=$(now)
    "$@" >/dev/null
    t+=($(($(now) - start)))
  done
  median "${t[@]}"
}

# The windows: the watch reports every top-level window of the display as it is mapped.
g++ -O2 -o "$work/window_watch" tests/e2e/window_watch.cpp -lX11
start_xvfb "$work" 1280x1024
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  XDG_RUNTIME_DIR="$work/runtime"
  mkdir -m 700 "$XDG_RUNTIME_DIR"
  export XDG_RUNTIME_DIR
fi
mkfifo "$work/events"
"$work/window_watch" >"$work/events" &
watch_pid=$!
exec 4<"$work/events"
read -r -t 10 line <&4 && [ "$line" = ready ] || fail "the window watch did not start"

# window_start <program>: the median time from the start of the program to its main window
# mapped, over 8 starts; each start ends with TERM once the window is there.
window_start() {
  local program=$1 i start id line pid t=()
  for ((i = 0; i < 8; ++i)); do
    start=$(now)
    "$program" >/dev/null 2>&1 &
    pid=$!
    id=''
    while read -r -t 30 line <&4; do
      case "$line" in
        "name "*" Yarrowin v"*" for Gladiator! by +Pendrosk+") id=${line#name }; id=${id%% *} ;;
        "map "*) [ -n "$id" ] && [ "${line#map }" = "$id" ] && break ;;
      esac
    done
    [ -n "$id" ] || fail "$program showed no main window"
    t+=($(($(now) - start)))
    kill "$pid"
    wait "$pid" 2>/dev/null || true
  done
  median "${t[@]}"
}

declare -A results
cases=(version list-models windows)
for ((round = 0; round < rounds; ++round)); do
  for ((b = 0; b < ${#builds[@]}; ++b)); do
    results[version,$b]+=" $(times 30 "$work/small/b$b/yarrowin" --version)"
    results[list-models,$b]+=" $(times 30 "$work/large/b$b/yarrowin" --list-models)"
    results[windows,$b]+=" $(window_start "$work/small/b$b/yarrowin")"
  done
done

for name in "${cases[@]}"; do
  for ((b = 0; b < ${#builds[@]}; ++b)); do
    read -r -a t <<<"${results[$name,$b]}"
    printf '%-12s %-28s median %7.2f ms (%s over %d rounds)\n' "$name" "${builds[b]}" \
      "$(awk -v t="$(median "${t[@]}")" 'BEGIN {print t / 1e6}')" "$(range "${t[@]}")" "$rounds"
  done
  if [ ${#builds[@]} -eq 2 ]; then
    read -r -a a <<<"${results[$name,0]}"
    read -r -a o <<<"${results[$name,1]}"
    ratios=()
    for ((r = 0; r < rounds; ++r)); do ratios+=("$(awk -v a="${a[r]}" -v o="${o[r]}" 'BEGIN {printf "%.4f", a / o}')"); done
    printf '%-12s %s / %s: median of the rounds %.3f (%s)\n' "$name" "${builds[0]}" "${builds[1]}" \
      "$(median "${ratios[@]}")" "$(printf '%s\n' "${ratios[@]}" | sort -g | awk 'NR == 1 {lo = $1} {hi = $1} END {printf "%.3f to %.3f", lo, hi}')"
  fi
done
