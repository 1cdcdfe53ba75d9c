#!/usr/bin/env bash
# Static checks: the formatting of every C++ source against .clang-format, then clang-tidy
# with the checked-in .clang-tidy and cppcheck over the project's own code (platform/, generator/, ui/,
# app/), both over the compile commands of the lint preset, and for the Windows-only sources
# (ui/win32/, the Windows entry, the platform layer's Windows source) over those of a windows
# configure. Fails on any finding.
set -euo pipefail
cd "$(dirname "$0")/.."

# The lint preset configures the whole program (Qt for ui/) and compiles with clang++-14; the
# Windows views are read through a configure of the windows preset (mingw-w64).
scripts/setup.sh core ui lint fuzz windows

echo "== clang-format"
mapfile -t cxx_sources < <(git ls-files '*.cpp' '*.h')
if ! clang-format --dry-run -Werror "${cxx_sources[@]}"; then
  echo "lint.sh: sources differ from .clang-format (clang-format -i fixes them)" >&2
  exit 1
fi

cmake --preset lint >/dev/null
db=build/lint/compile_commands.json

# Sources that Qt generates at build time (moc, uic, the resources compiled in by rcc) must
# exist before the checks read them and the files that include them.
mapfile -t generated < <(ninja -C build/lint -t targets all |
  sed -n -e 's/^\([^:]*_autogen\): .*/\1/p' -e 's/^\([^:]*\.rcc\/qrc_[^:]*\.cpp\): .*/\1/p')
if [ ${#generated[@]} -gt 0 ]; then
  cmake --build --preset lint -j6 --target "${generated[@]}" >/dev/null
fi
# So must the sources rcc writes for the resources built in (the windows' fonts), which
# cppcheck reads from the compile commands.
mapfile -t written < <(sed -n "s|^ *\"file\": \"$PWD/build/lint/\(.*\)\",\?$|\1|p" "$db")
if [ ${#written[@]} -gt 0 ]; then ninja -C build/lint "${written[@]}" >/dev/null; fi

own=()
for dir in platform generator ui app; do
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

# The sources that build only for Windows (the Win32 views, the Windows entry, the platform
# layer's Windows source): the same checks read them through the compile commands of a windows
# configure, with clang in mingw-w64 mode and the cross compiler's C++ library headers (its
# other headers are GCC's own builtins). They are found as every source of the project's own
# code that the windows configure compiles and the lint preset does not, so a new one is
# never left out. Every handle that travels in a window message is an integer cast to a
# pointer, so that one check is off for them.
win_build=build/lint-windows
cmake --preset windows -B "$win_build" -DCMAKE_EXPORT_COMPILE_COMMANDS=ON \
  -DYARROWIN_BUILD_TESTS=OFF >/dev/null
win_db=$win_build/compile_commands.json
compiled() { sed -n 's/^ *"file": "\(.*\)",\{0,1\}$/\1/p' "$1" | sort -u; }
mapfile -t windows_only < <(comm -13 <(compiled "$db") <(compiled "$win_db") |
  grep -E "^$PWD/(platform|generator|ui|app)/" | sed "s|^$PWD/||")
[ ${#windows_only[@]} -gt 0 ] || { echo "lint.sh: no Windows-only sources found" >&2; exit 1; }
mapfile -t cross_includes < <(echo | x86_64-w64-mingw32-g++-posix -xc++ -E -v - 2>&1 |
  sed -n '/#include <...> search starts here:/,/End of search list./p' | grep '/include/c++')
extra=()
for dir in "${cross_includes[@]}"; do extra+=("-extra-arg=-isystem${dir# }"); done
win_pattern="^$PWD/($(IFS='|'; echo "${windows_only[*]//./\\.}"))\$"

echo "== clang-tidy (Windows): ${windows_only[*]}"
if ! run-clang-tidy-14 -quiet -p "$win_build" -j6 -checks=-performance-no-int-to-ptr \
    "${extra[@]}" "$win_pattern" 2>&1 |
    sed 's/\x1b\[[0-9;]*m//g' >"$win_build/clang-tidy.log"; then
  grep -E -A3 'warning:|error:' "$win_build/clang-tidy.log" >&2 || cat "$win_build/clang-tidy.log" >&2
  echo "lint.sh: clang-tidy found problems (full output in $win_build/clang-tidy.log)" >&2
  exit 1
fi

echo "== cppcheck (Windows): ${windows_only[*]}"
win_filters=()
for file in "${windows_only[@]}"; do win_filters+=("--file-filter=$file"); done
cppcheck --project="$win_db" "${win_filters[@]}" --std=c++20 --library=windows --quiet -j6 \
  --enable=warning,style,performance,portability --inline-suppr \
  --suppress=missingIncludeSystem --suppress=useStlAlgorithm \
  --error-exitcode=1 --template='{file}:{line}: {severity}: {message} [{id}]'

echo "lint.sh: clang-tidy and cppcheck found nothing in ${own[*]} and the ${#windows_only[@]} Windows-only sources"
