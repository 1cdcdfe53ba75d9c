#!/usr/bin/env bash
# Builds the libFuzzer targets (clang 14) and runs each one for a bounded time on a copy of its
# seed corpus, so the checked-in seeds never grow. Fails on the first finding; the input that
# broke the target is kept in build/fuzz/findings/.
#
#   scripts/fuzz.sh [seconds per target]    (default 30)
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-30}

scripts/setup.sh fuzz

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j6

bin=build/fuzz/tests/fuzz
# The targets as tests/fuzz/CMakeLists.txt names them.
IFS=';' read -r -a targets <"$bin/fuzz_targets.txt"
findings=build/fuzz/findings
mkdir -p "$findings"
work=$(mktemp -d /tmp/yarrowin-fuzz.XXXXXX)
trap 'rm -rf "$work"' EXIT

for target in "${targets[@]}"; do
  cp -r "tests/fuzz/corpus/$target" "$work/$target"
  echo "== fuzz_$target for ${seconds}s"
  # The outer timeout bounds a target that stops reporting progress altogether.
  if ! timeout --kill-after=10 $((seconds + 60)) "$bin/fuzz_$target" \
      -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=4096 \
      -print_final_stats=1 -artifact_prefix="$findings/$target-" "$work/$target" \
      >"$work/$target.log" 2>&1; then
    tail -n 60 "$work/$target.log" >&2
    echo "fuzz.sh: fuzz_$target found a fault; the input is in $findings/" >&2
    exit 1
  fi
  grep -a '^Done' "$work/$target.log" || true
done
echo "fuzz.sh: ${#targets[@]} targets ran ${seconds}s each without a finding"
