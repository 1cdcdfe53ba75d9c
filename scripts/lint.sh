#!/usr/bin/env bash
# Static checks: the formatting of every C++ source against .clang-format, then clang-tidy
# with the checked-in .clang-tidy and cppcheck over the project's own code (generator/, ui/,
# app/), both over the compile commands of the lint preset. Fails on any finding.
set -euo pipefail
cd "$(dirname "$0")/.."

# The lint preset configures the whole program (Qt for ui/) and compiles with clang++-14.
scripts/setup.sh core ui lint fuzz

echo "== clang-format"
mapfile -t cxx_sources < <(git ls-files '*.cpp' '*.h')
if ! clang-format --dry-run -Werror "${cxx_sources[@]}"; then
  echo "lint.sh: sources differ from .clang-format (clang-format -i fixes them)" >&2
  exit 1
fi

cmake --preset lint >/dev/null
db=build/lint/compile_commands.json

# Sources that Qt generates at build time (moc, uic) must exist before the checks read the
# files that include them.
mapfile -t generated < <(ninja -C build/lint -t targets all | sed -n 's/^\([^:]*_autogen\): .*/\1/p')
if [ ${#generated[@]} -gt 0 ]; then
  cmake --build --preset lint -j6 --target "${generated[@]}" >/dev/null
fi

own=()
for dir in generator ui app; do
  if grep -q "\"file\": \"$PWD/$dir/" "$db"; then own+=("$dir"); fi
done
pattern="^$PWD/($(IFS='|'; echo "${own[*]}"))/"

echo "== clang-tidy: ${own[*]}"
# run-clang-tidy always asks for colours; the log is kept plain.
if ! run-clang-tidy-14 -quiet -p build/lint -j6 "$pattern" 2>&1 |
    sed 's/\x1b\[[0-9;]*m//g' >build/lint/clang-tidy.log; then
  grep -E -A3 'warning:|error:' build/lint/clang-tidy.log >&2 || cat build/lint/clang-tidy.log >&2
  echo "lint.sh: clang-tidy found problems (full output in build/lint/clang-tidy.log)" >&2
  exit 1
fi

echo "== cppcheck: ${own[*]}"
filters=()
for dir in "${own[@]}"; do filters+=("--file-filter=$dir/*"); done
# useStlAlgorithm only asks for loops to be rewritten as algorithms, which makes short loops
# harder to read; the other style checks stay.
cppcheck --project="$db" "${filters[@]}" --std=c++20 --library=qt --quiet -j6 \
  --enable=warning,style,performance,portability --inline-suppr \
  --suppress=missingIncludeSystem --suppress=useStlAlgorithm \
  --error-exitcode=1 --template='{file}:{line}: {severity}: {message} [{id}]'

echo "lint.sh: clang-tidy and cppcheck found nothing in ${own[*]}"
