#!/usr/bin/env bash
# The whole `yarrowin --create --all-models --count 1000000` process over installations of 50,
# 2,000 and 20,000 models (20 skins and 20 icons each, 10,000 names), and one plain reading of
# the folders of 2,000 and 20,000 models on one thread (bench/model_folders.c): what the models
# add to a run (its time over many models less its time over 50) against that reading.
#
#   scripts/bench-models.sh [build dir] [rounds] [another yarrowin]
#                                      (default: build/release, 11 rounds, none)
#
# Each round runs everything once in turn, each run after a sync outside its time, so that a
# machine whose speed drifts slows every figure of a round alike. Prints the medians of the
# rounds with the lowest and highest, and the median of each round's own ratio (target: at
# most 1.5). A second program (an older build, say) is run in the same rounds and told apart.
# Making the installations takes a while: 800,000 files.
# Build first: cmake --preset release && cmake --build --preset release
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build/release}
rounds=${2:-11}
other=${3:-}
program="$build/app/yarrowin"
folders="$build/bench/yarrowin_model_folders"
for file in "$program" "$folders" ${other:+"$other"}; do
  [ -x "$file" ] || { echo "bench-models.sh: $file is missing; build the release preset" >&2; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/yarrowin-bench-models.XXXXXX")
trap 'rm -rf "$work"' EXIT
sizes=(50 2000 20000)
for models in "${sizes[@]}"; do
  mkdir -p "$work/$models/baseq2" "$work/$models/tool"
  "$folders" make "$work/$models/baseq2/players" "$models"
  awk 'BEGIN { for (i = 0; i < 10000; i++) printf "Name%d\r\n", i }' >"$work/$models/tool/botnames.dat"
  cp "$program" "$work/$models/tool/yarrowin"
  [ -z "$other" ] || cp "$other" "$work/$models/tool/other"
done

now() { date +%s%N; }
create() { (cd "$work/$2/tool" && "./$1" --create --all-models --count 1000000 --seed 1 --list "$1.txt"); }
# Prints the time of one run of the command after a sync, in nanoseconds.
timed() {
  sync
  local start
  start=$(now)
  "$@" >/dev/null
  echo $(($(now) - start))
}

declare -A times
programs=(yarrowin ${other:+other})
for _ in $(seq 1 "$rounds"); do
  for name in "${programs[@]}"; do
    for models in "${sizes[@]}"; do times[$name,$models]+="$(timed create "$name" "$models") "; done
  done
  for models in 2000 20000; do
    times[read,$models]+="$(timed "$folders" read "$work/$models/baseq2/players" "$models") "
  done
done

median() { tr ' ' '\n' <<<"$1" | grep . | sort -g | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }
ms_range() {
  tr ' ' '\n' <<<"$1" | grep . | sort -g |
    awk '{v[NR] = $1} END {printf "%.0f ms (%.0f to %.0f)", v[int((NR + 1) / 2)] / 1e6, v[1] / 1e6, v[NR] / 1e6}'
}
# The rounds' ratios (many - few) / read, one a round.
ratios() {
  paste <(tr ' ' '\n' <<<"$1" | grep .) <(tr ' ' '\n' <<<"$2" | grep .) <(tr ' ' '\n' <<<"$3" | grep .) |
    awk '{printf "%.3f ", ($1 - $2) / $3}'
}
echo "medians of $rounds rounds (lowest to highest); each round's ratio: (time over many models - time over 50) / one reading"
for models in 2000 20000; do
  echo "reading the folders of $models models once: $(ms_range "${times[read,$models]}")"
done
for name in "${programs[@]}"; do
  label=$([ "$name" = other ] && echo "$other" || echo "$program")
  echo "$label:"
  for models in "${sizes[@]}"; do echo "  over $models models: $(ms_range "${times[$name,$models]}")"; done
  for models in 2000 20000; do
    r=$(ratios "${times[$name,$models]}" "${times[$name,50]}" "${times[read,$models]}")
    echo "  what $models models add / reading them: $(median "$r") ($(tr ' ' '\n' <<<"$r" | grep . | sort -g | sed -n '1p;$p' | paste -sd' ' | sed 's/ / to /'))" \
      "(target: at most 1.5)$(awk -v r="$(median "$r")" 'BEGIN {if (r > 1.5) print "  MISSED"}')"
  done
done
