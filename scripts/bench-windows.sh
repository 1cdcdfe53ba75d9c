#!/usr/bin/env bash
# Times yarrowin.exe under wine on a virtual X server, in one wine prefix made for the purpose:
#
#   scripts/bench-windows.sh [runs] [another yarrowin.exe]
#                                        (default 11 rounds of start-ups, 5 runs of a million)
#
#   start-up    from the start of the process to the main window shown, in game
#               installations of 50 and of 20,000 models; each round starts the program once
#               in each, in an order that turns with the round, and the median of the rounds'
#               own ratios (20,000 against 50) is printed with their lowest and highest
#               (target: at most 1.25). Another yarrowin.exe (an older build, say) is started
#               in the same rounds and told apart.
#   1M run      a run of a million bots over 50 models through the windows (from Create List
#               pressed to the list file in place), next to the core's run of the same installation with a sink that shows
#               nothing (yarrowin_headless_run, placed beside the program, same prefix)
#
# The times are taken inside wine by the test probe (process start and window polling) and by
# the headless program itself, so wine's own start-up of the measuring program is left out.
# Each line prints the median, the lowest and the highest time in milliseconds, and the load
# average of the machine before and after.
set -euo pipefail
cd "$(dirname "$0")/.."

runs=${1:-11}
other=${2:-}
[ -z "$other" ] || [ -f "$other" ] || { echo "bench-windows.sh: $other is missing" >&2; exit 1; }
scripts/setup.sh core test windows

# The program that players get (preset windows-release), in a build of its own that also has
# the test probe and the headless run.
build=build/windows-bench
cmake --preset windows-release -B "$build" -DYARROWIN_BUILD_TESTS=ON >/dev/null
cmake --build "$build" -j6 --target yarrowin yarrowin_win32_probe yarrowin_headless_run
exe="$build/app/yarrowin.exe"
probe_exe="$build/tests/e2e/win32/yarrowin_win32_probe.exe"
headless_exe="$build/tests/e2e/win32/yarrowin_headless_run.exe"

# shellcheck source=x_session.sh
source scripts/x_session.sh
# shellcheck source=wine_session.sh
source scripts/wine_session.sh

work=$(mktemp -d /tmp/yarrowin-bench-windows.XXXXXX)
xvfb_pid=''
app_pid=''
cleanup() {
  end_wine_session
  stop "$app_pid"
  stop "$xvfb_pid"
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 143' TERM INT
fail() {
  echo "bench-windows.sh: $*" >&2
  exit 1
}

probe() { wine "$probe_exe" "$@"; }

# summary <label> <times...>: the median, the lowest and the highest.
summary() {
  local label=$1
  shift
  printf '%s\n' "$@" | sort -g | awk -v label="$label" '
    { t[NR] = $1 }
    END {
      median = NR % 2 ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2
      printf "%-34s median %9.1f ms   min %9.1f   max %9.1f   (%d runs)\n", label, median, t[1], t[NR], NR
    }'
}
median() { printf '%s\n' "$@" | sort -g | awk '{t[NR]=$1} END {print NR % 2 ? t[(NR+1)/2] : (t[NR/2]+t[NR/2+1])/2}'; }

# installation <dir> <models> <skins a model> <names>: a made-up game installation.
installation() {
  local dir=$1 models=$2 skins=$3 names=$4 m s
  mkdir -p "$dir/tool" "$dir/baseq2/players"
  ((models == 0)) || (cd "$dir/baseq2/players" && seq -f 'model%g' 0 $((models - 1)) | xargs mkdir)
  for ((m = 0; m < models; ++m)); do
    for ((s = 0; s < skins; ++s)); do
      : >"$dir/baseq2/players/model$m/skin$s.pcx"
      : >"$dir/baseq2/players/model$m/skin${s}_i.pcx"
    done
  done
  seq -f 'Bot %g' "$names" | sed 's/$/\r/' >"$dir/tool/botnames.dat"
  cp "$exe" "$dir/tool/yarrowin.exe"
}

scripts/wine-template.sh "$work/template"
new_prefix "$work/template" "$work/prefix"
start_xvfb "$work" 1280x1024

echo "== start-up: process start to the main window shown"
echo "load average (1, 5, 15 minutes) before: $(cut -d' ' -f1-3 /proc/loadavg), of $(nproc) cores"
programs=(yarrowin ${other:+other})
sizes=(50 20000)
for models in "${sizes[@]}"; do
  installation "$work/start$models" "$models" 1 1
  [ -z "$other" ] || cp "$other" "$work/start$models/tool/other.exe"
done
declare -A times
labels=()
for name in "${programs[@]}"; do
  for models in "${sizes[@]}"; do
    labels+=("$name,$models")
    # One start not counted: the first start of a prefix also starts its services, and the
    # first of an installation reads its folders from the disk.
    probe time-start "$work/start$models/tool/$name.exe" "$main_caption" 60 >/dev/null
  done
done
count=${#labels[@]}
for ((round = 0; round < runs; ++round)); do
  for ((k = 0; k < count; ++k)); do
    label=${labels[$(((round + k) % count))]}
    times[$label]+="$(probe time-start "$work/start${label#*,}/tool/${label%,*}.exe" "$main_caption" 60) "
  done
done
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
for name in "${programs[@]}"; do
  [ "$name" = other ] && echo "$other:" || echo "$exe:"
  for models in "${sizes[@]}"; do
    # shellcheck disable=SC2086
    summary "start-up, $models models" ${times[$name,$models]}
  done
  paste <(tr ' ' '\n' <<<"${times[$name,20000]}" | grep .) <(tr ' ' '\n' <<<"${times[$name,50]}" | grep .) |
    awk '{print $1 / $2}' | sort -g | awk '
      {v[NR] = $1}
      END {
        m = v[int((NR + 1) / 2)]
        printf "start-up ratio 20,000 models / 50: %.2f (%.2f to %.2f) (target: at most 1.25)%s\n", m, v[1], v[NR], (m > 1.25 ? "  MISSED" : "")
      }'
done

echo "== a run of 1,000,000 bots over 50 models: through the windows, and headless"
installation "$work/run" 50 20 10000
cp "$headless_exe" "$work/run/tool/"
wine "$work/run/tool/yarrowin.exe" >"$work/app.log" 2>&1 &
app_pid=$!
probe wait "$main_caption" 60 >/dev/null || fail "the main window did not show"
probe click "$main_caption" 1014 # ">>": every model, as the headless run takes them
probe settext "$main_caption" 1003 1000000
windowed=()
headless=()
for ((i = 0; i < 5; ++i)); do
  windowed+=("$(probe time-run "$(windows_path "$work/run/tool/bots2.txt")" 600)")
  [ "$(wc -l <"$work/run/tool/bots2.txt")" -eq 1000000 ] || fail "the windowed run wrote no full list"
  headless+=("$(wine "$work/run/tool/yarrowin_headless_run.exe" 1000000)")
done
summary "1M run through the windows" "${windowed[@]}"
summary "1M run headless (same prefix)" "${headless[@]}"
awk -v a="$(median "${windowed[@]}")" -v b="$(median "${headless[@]}")" \
  'BEGIN {printf "run ratio windows / headless: %.2f (target: at most 1.5)\n", a / b}'
probe close "$main_caption"
wait "$app_pid" || true
app_pid=''
