# shellcheck shell=bash
# What the whole-process benchmarks share, sourced by scripts/bench-small.sh and
# scripts/bench-process.sh so that their figures come from the same made-up game:
#
#   bench_game <name> <build dir> [another yarrowin]
#       makes $work (removed at exit) with a game installation of 50 models of 20 skins and
#       20 icons and 10,000 names, installs the build into $tool, its bot add-on's folder, as
#       players have it (the build tree's program has a run path of its own), and copies
#       another yarrowin, if given, to $tool/other
#   bench_load <cores>    keeps that many cores busy until the script ends
#   now                   microseconds since the epoch, without starting a process (which
#                         would add its own start to each time)
#   median <values...>    the middle value
#   ratio <a> <b>         a / b, to four places

bench_loads=()
bench_clean_up() {
  for pid in "${bench_loads[@]}"; do kill "$pid" 2>/dev/null || true; done
  [ -z "${work:-}" ] || rm -rf "$work"
}
trap bench_clean_up EXIT

bench_game() {
  local name=$1 build=$2 other=${3:-} m s dir
  work=$(mktemp -d "${TMPDIR:-/tmp}/yarrowin-$name.XXXXXX")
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
  cmake --install "$build" --prefix "$tool" >/dev/null
  [ -z "$other" ] || cp "$other" "$tool/other"
}

bench_load() {
  local _
  for _ in $(seq 1 "$1"); do
    (while :; do :; done) &
    bench_loads+=($!)
  done
}

now() { local t=${EPOCHREALTIME/./}; echo "$t"; }
median() { printf '%s\n' "$@" | sort -g | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.4f", a / b}'; }
