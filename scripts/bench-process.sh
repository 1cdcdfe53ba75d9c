#!/usr/bin/env bash
# The whole `yarrowin --create` process next to a small C program that writes as many bytes
# in blocks of a megabyte (bench/block_writer.c), in turn, into the same folder of a made-up
# game installation (50 models of 20 skins and 20 icons, 10,000 names); then the peak memory
# of --create for two bot counts, which shows what a bot costs in memory.
#
#   scripts/bench-process.sh [build dir] [runs] [busy cores] [another yarrowin]
#
# (default: build/release, 11 runs, no load). The program runs installed into the made-up game
# folder, as players have it. With busy cores, that many loops keep cores busy beside the runs;
# with another yarrowin (an earlier build, installed, say), its runs go in the same turns,
# writing a list of its own. Every measured run starts after a sync, outside its time.
# Prints the median wall time of each with the lowest and highest, and the median of the
# run-by-run ratios: with an earlier list file in place (target at most 1.1) and with none
# (target at most 1.3, or 1.5 with cores kept busy).
# Build first: cmake --preset release && cmake --build --preset release
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build/release}
runs=${2:-11}
busy=${3:-0}
other=${4:-}
bots=1000000
program="$build/app/yarrowin"
writer="$build/bench/yarrowin_block_writer"
for file in "$program" "$writer" ${other:+"$other"}; do
  [ -x "$file" ] || { echo "bench-process.sh: $file is missing; build the release preset" >&2; exit 1; }
done
[ -x /usr/bin/time ] || { echo "bench-process.sh: /usr/bin/time is missing (scripts/setup.sh core)" >&2; exit 1; }

# shellcheck source=bench_game.sh
source scripts/bench_game.sh
bench_game bench-process "$build" "$other"

create() { "$tool/yarrowin" --create --all-models --count "$1" --seed 1; }
create_other() { "$tool/other" --create --all-models --count "$1" --seed 1 --list other; }
create "$bots"
bytes=$(stat -c %s "$tool/bots2.txt")
[ -z "$other" ] || create_other "$bots"
bench_load "$busy"

spread() { printf '%s\n' "$@" | sort -g | awk '{v[NR] = $1} END {printf "%s to %s", v[1], v[NR]}'; }
ms() { awk -v t="$1" 'BEGIN {printf "%.1f", t / 1e3}'; }
range_ms() { printf '%s\n' "$@" | sort -g | awk 'NR == 1 {lo = $1} {hi = $1} END {printf "%.1f to %.1f", lo / 1e3, hi / 1e3}'; }
# Runs each in turn `runs` times, each after a sync outside the measured time, and prints the
# medians with the lowest and highest; `fresh` removes the files before each, so that none
# replaces an earlier one.
measure() {
  local label=$1 fresh=$2 target=$3
  local a_times=() b_times=() c_times=() ratios=() other_ratios=() start a b c
  for _ in $(seq 1 "$runs"); do
    if [ "$fresh" = yes ]; then rm -f "$tool/bots2.txt" "$tool/plain.txt" "$tool/other.txt"; fi
    sync
    start=$(now); create "$bots"; a=$(($(now) - start))
    sync
    start=$(now); "$writer" "$bytes" "$tool/plain.txt"; b=$(($(now) - start))
    a_times+=("$a")
    b_times+=("$b")
    ratios+=("$(ratio "$a" "$b")")
    if [ -n "$other" ]; then
      sync
      start=$(now); create_other "$bots"; c=$(($(now) - start))
      c_times+=("$c")
      other_ratios+=("$(ratio "$c" "$b")")
    fi
  done
  local r
  r=$(median "${ratios[@]}")
  echo "$label, medians of $runs runs (lowest to highest):"
  echo "  yarrowin --create of $bots bots ($bytes bytes): $(ms "$(median "${a_times[@]}")") ms" \
    "($(range_ms "${a_times[@]}"))"
  echo "  C program writing the same number of bytes in 1 MiB blocks: $(ms "$(median "${b_times[@]}")") ms" \
    "($(range_ms "${b_times[@]}"))"
  echo "  ratio (median of the run-by-run ratios): $r ($(spread "${ratios[@]}"))" \
    "(target: at most $target)$(awk -v r="$r" -v t="$target" 'BEGIN {if (r > t) print "  MISSED"}')"
  if [ -n "$other" ]; then
    echo "  the other yarrowin: $(ms "$(median "${c_times[@]}")") ms ($(range_ms "${c_times[@]}")), ratio" \
      "$(median "${other_ratios[@]}") ($(spread "${other_ratios[@]}"))"
  fi
}
echo "load: $busy busy cores; load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
measure "with an earlier list file" no 1.1
if [ "$busy" -gt 0 ]; then fresh_target=1.5; else fresh_target=1.3; fi
measure "with no earlier list file" yes "$fresh_target"
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"

peak() { /usr/bin/time -f %M "$tool/yarrowin" --create --all-models --count "$1" --seed 1 2>&1 >/dev/null | tail -n 1; }
small=$(peak 100000)
large=$(peak "$bots")
echo "peak memory of --create: $small KiB for 100000 bots, $large KiB for $bots bots"
awk -v s="$small" -v l="$large" -v n="$bots" 'BEGIN {
  printf "memory per bot beyond the first 100000: %.3f bytes\n", (l - s) * 1024 / (n - 100000)
}'
