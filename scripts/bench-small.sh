#!/usr/bin/env bash
# Short runs, the player's case, as whole processes: `yarrowin --create` of 16, 32 and 64 bots
# over a made-up game installation (50 models of 20 skins and 20 icons, 10,000 names), with an
# earlier list in place, next to the small C program that writes as many bytes and renames its
# file over the list (bench/block_writer.c); in turn, each run after a sync outside its time.
#
#   scripts/bench-small.sh [build dir] [runs] [busy cores] [another yarrowin]
#
# (default: build/release, 41 runs, no load). The program runs installed into the made-up game
# folder, as players have it. With busy cores, that many loops keep cores busy beside the runs;
# with another yarrowin (an earlier build, installed, say), its runs go in the same turns.
# Prints for each count the median time of each with the lowest and highest, and the median of
# the run-by-run ratios against the C program (target at most 1.7).
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build/release}
runs=${2:-41}
busy=${3:-0}
other=${4:-}
program="$build/app/yarrowin"
writer="$build/bench/yarrowin_block_writer"
for file in "$program" "$writer" ${other:+"$other"}; do
  [ -x "$file" ] || { echo "bench-small.sh: $file is missing; build the release preset" >&2; exit 1; }
done

# shellcheck source=bench_game.sh
source scripts/bench_game.sh
bench_game bench-small "$build" "$other"
bench_load "$busy"

range() { printf '%s\n' "$@" | sort -g | awk 'NR == 1 {lo = $1} {hi = $1} END {printf "%s to %s", lo, hi}'; }
ms() { awk -v t="$1" 'BEGIN {printf "%.2f", t / 1000}'; }
range_ms() { printf '%s\n' "$@" | sort -g | awk 'NR == 1 {lo = $1} {hi = $1} END {printf "%.2f to %.2f", lo / 1000, hi / 1000}'; }

echo "load: $busy busy cores; load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
for bots in 16 32 64; do
  "$tool/yarrowin" --create --all-models --count "$bots" --seed 1
  bytes=$(stat -c %s "$tool/bots2.txt")
  a_times=() b_times=() c_times=() ratios=() other_ratios=()
  for _ in $(seq 1 "$runs"); do
    sync
    start=$(now); "$tool/yarrowin" --create --all-models --count "$bots" --seed 1; a=$(($(now) - start))
    sync
    start=$(now); "$writer" "$bytes" "$tool/plain.txt"; b=$(($(now) - start))
    a_times+=("$a")
    b_times+=("$b")
    ratios+=("$(ratio "$a" "$b")")
    if [ -n "$other" ]; then
      sync
      start=$(now); "$tool/other" --create --all-models --count "$bots" --seed 1 --list older
      c=$(($(now) - start))
      c_times+=("$c")
      other_ratios+=("$(ratio "$c" "$b")")
    fi
  done
  r=$(median "${ratios[@]}")
  echo "$bots bots ($bytes bytes), medians of $runs runs (lowest to highest):"
  echo "  yarrowin --create: $(ms "$(median "${a_times[@]}")") ms ($(range_ms "${a_times[@]}"))"
  echo "  C program writing the same bytes: $(ms "$(median "${b_times[@]}")") ms ($(range_ms "${b_times[@]}"))"
  echo "  ratio (median of the run-by-run ratios): $r ($(range "${ratios[@]}")) (target: at most 1.7)$(awk -v r="$r" 'BEGIN {if (r > 1.7) print "  MISSED"}')"
  if [ -n "$other" ]; then
    echo "  the other yarrowin: $(ms "$(median "${c_times[@]}")") ms ($(range_ms "${c_times[@]}")), ratio $(median "${other_ratios[@]}") ($(range "${other_ratios[@]}"))"
  fi
done
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
