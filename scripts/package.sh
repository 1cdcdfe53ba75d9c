#!/usr/bin/env bash
# Makes the release archives for players in build/packages/:
#
#   scripts/package.sh [win64] [linux]    (default: both)
#
#   yarrowin-<version>-win64.zip            yarrowin.exe (static, mingw-w64 release build),
#                                           its console twin yarrowin.com, botnames.dat and
#                                           README.txt, with CR LF line ends
#   yarrowin-<version>-linux-x86_64.tar.gz  yarrowin and its Qt module
#                                           libyarrowin-qt.so (release build, Qt from
#                                           the system), botnames.dat and README.txt
#
# The files stand at the top of the archive: a player unpacks them into a folder of its own
# inside the game folder, beside baseq2, as the README.txt inside says.
set -euo pipefail
cd "$(dirname "$0")/.."

targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(win64 linux)

version=$(sed -n 's/^project(yarrowin VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)
[ -n "$version" ] || { echo "package.sh: no version in CMakeLists.txt" >&2; exit 1; }
out=build/packages
mkdir -p "$out"
stage=$(mktemp -d "${TMPDIR:-/tmp}/yarrowin-package.XXXXXX")
trap 'rm -rf "$stage"' EXIT

# README.txt for one platform: the program's name, the path separator, the version, and
# whether the windows come in a module of their own beside the program.
readme() {
  local module=(-e '/@MODULE@/d')
  [ "${3:-}" = module ] && module=(-e 's/@MODULE@//')
  sed -e "s/@VERSION@/$version/" -e "s|@SEP@|$2|g" -e "s/@PROGRAM@/$(printf '%-12s' "$1")/" \
    "${module[@]}" dist/README.txt
}
crlf() { sed 's/$/\r/'; }

for target in "${targets[@]}"; do
  case "$target" in
    win64)
      scripts/setup.sh core windows
      cmake --preset windows-release
      cmake --build --preset windows-release -j6
      dir="$stage/win64"
      cmake --install build/windows-release --prefix "$dir" --strip >/dev/null
      crlf <dist/botnames.dat >"$dir/botnames.dat"
      readme yarrowin.exe '\\' | crlf >"$dir/README.txt"
      archive="$PWD/$out/yarrowin-$version-win64.zip"
      rm -f "$archive"
      (cd "$dir" && cmake -E tar cf "$archive" --format=zip yarrowin.exe yarrowin.com botnames.dat \
        README.txt)
      ;;
    linux)
      scripts/setup.sh core ui
      cmake --preset release
      cmake --build --preset release -j6
      dir="$stage/linux"
      cmake --install build/release --prefix "$dir" --strip >/dev/null
      cp dist/botnames.dat "$dir/botnames.dat"
      readme yarrowin / module >"$dir/README.txt"
      archive="$PWD/$out/yarrowin-$version-linux-x86_64.tar.gz"
      rm -f "$archive"
      (cd "$dir" && cmake -E tar czf "$archive" yarrowin libyarrowin-qt.so botnames.dat \
        README.txt)
      ;;
    *)
      echo "package.sh: unknown target '$target' (win64, linux)" >&2
      exit 2
      ;;
  esac
  echo "package.sh: wrote $archive"
done
