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

work=$(mktemp -d "${TMPDIR:-/tmp}/yarrowin-bench-process.XXXXXX")
loads=()
clean_up() {
  for pid in "${loads[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap clean_up EXIT
tool="$work/game/tool"
mkdir -p "$tool"
for m in $(seq 100 149); do
  dir="$work/game/baseq2/players/model$m"
  mkdir -p "$dir"
  for s in $(seq 100 119); do
    printf 'PCX' >"$dir/skin$s.pcx"
    printf 'PCX' >"$dir/skin${s}_i.pcx"
  done
done
awk 'BEGIN {
  split("ka ro vex lin dor mi tha gor el zan qu ash bri nyx", syllables, " ")
  for (i = 0; i < 10000; i++) {
    name = ""
    for (j = 0; j < 2 + i % 3; j++) name = name syllables[1 + (i * 7 + j * 5) % 14]
    printf "%s%s\r\n", toupper(substr(name, 1, 1)), substr(name, 2)
  }
}' >"$tool/botnames.dat"
# Installed, as players have it (the build tree's program has a run path of its own).
cmake --install "$build" --prefix "$tool" >/dev/null
[ -z "$other" ] || cp "$other" "$tool/other"

create() { "$tool/yarrowin" --create --all-models --count "$1" --seed 1; }
create_other() { "$tool/other" --create --all-models --count "$1" --seed 1 --list other; }
create "$bots"
bytes=$(stat -c %s "$tool/bots2.txt")
[ -z "$other" ] || create_other "$bots"

for _ in $(seq 1 "$busy"); do
  (while :; do :; done) &
  loads+=($!)
done

# Microseconds since the epoch, without starting a process (which would add its own start to
# each time).
now() { local t=${EPOCHREALTIME/./}; echo "$t"; }
median() { printf '%s\n' "$@" | sort -g | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }
spread() { printf '%s\n' "$@" | sort -g | awk '{v[NR] = $1} END {printf "%s to %s", v[1], v[NR]}'; }
ms() { awk -v t="$1" 'BEGIN {printf "%.1f", t / 1e3}'; }
range_ms() { printf '%s\n' "$@" | sort -g | awk 'NR == 1 {lo = $1} {hi = $1} END {printf "%.1f to %.1f", lo / 1e3, hi / 1e3}'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.4f", a / b}'; }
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
