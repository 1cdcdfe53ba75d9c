#!/usr/bin/env bash
# The whole `yarrowin --create` process next to a small C program that writes as many bytes
# in blocks of a megabyte (bench/block_writer.c), in turn, into the same folder of a made-up
# game installation (50 models of 20 skins and 20 icons, 10,000 names); then the peak memory
# of --create for two bot counts, which shows what a bot costs in memory.
#
#   scripts/bench-process.sh [build dir] [runs]     (default: build/release, 11 runs)
#
# Prints the median wall time of each and the median of the run-by-run ratios; the target
# is at most 1.3. Build first: cmake --preset release && cmake --build --preset release
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build/release}
runs=${2:-11}
bots=1000000
program="$build/app/yarrowin"
writer="$build/bench/yarrowin_block_writer"
for file in "$program" "$writer"; do
  [ -x "$file" ] || { echo "bench-process.sh: $file is missing; build the release preset" >&2; exit 1; }
done
[ -x /usr/bin/time ] || { echo "bench-process.sh: /usr/bin/time is missing (scripts/setup.sh core)" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/yarrowin-bench-process.XXXXXX")
trap 'rm -rf "$work"' EXIT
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
cp "$program" "$tool/yarrowin"

create() { "$tool/yarrowin" --create --all-models --count "$1" --seed 1; }
create "$bots"
bytes=$(stat -c %s "$tool/bots2.txt")

now() { date +%s%N; }
a_times=()
b_times=()
ratios=()
for _ in $(seq 1 "$runs"); do
  start=$(now); create "$bots"; a=$(($(now) - start))
  start=$(now); "$writer" "$bytes" "$tool/plain.txt"; b=$(($(now) - start))
  a_times+=("$a")
  b_times+=("$b")
  ratios+=("$(awk -v a="$a" -v b="$b" 'BEGIN {printf "%.4f", a / b}')")
done
median() { printf '%s\n' "$@" | sort -g | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }
a_ms=$(awk -v t="$(median "${a_times[@]}")" 'BEGIN {printf "%.1f", t / 1e6}')
b_ms=$(awk -v t="$(median "${b_times[@]}")" 'BEGIN {printf "%.1f", t / 1e6}')
ratio=$(median "${ratios[@]}")
echo "yarrowin --create of $bots bots ($bytes bytes), median of $runs runs: $a_ms ms"
echo "C program writing the same number of bytes in 1 MiB blocks: $b_ms ms"
echo "ratio (median of the run-by-run ratios): $ratio (target: at most 1.3)$(
  awk -v r="$ratio" 'BEGIN {if (r > 1.3) print "  MISSED"}')"

peak() { /usr/bin/time -f %M "$tool/yarrowin" --create --all-models --count "$1" --seed 1 2>&1 >/dev/null | tail -n 1; }
small=$(peak 100000)
large=$(peak "$bots")
echo "peak memory of --create: $small KiB for 100000 bots, $large KiB for $bots bots"
awk -v s="$small" -v l="$large" -v n="$bots" 'BEGIN {
  printf "memory per bot beyond the first 100000: %.3f bytes\n", (l - s) * 1024 / (n - 100000)
}'
