#!/usr/bin/env bash
# Installs the Debian 12 packages that building and testing Yarrowin needs.
# As root the missing ones are installed with apt-get; otherwise the script prints
# the exact command to run and fails.
#
#   scripts/setup.sh [group ...]
#       groups: core ui test docs windows package fuzz lint (default: all)
set -euo pipefail

declare -A groups=(
  [core]="g++ cmake ninja-build googletest libgtest-dev libgmock-dev libbenchmark-dev time"
  [ui]="qt6-base-dev libgl-dev libxcb1-dev libfontconfig-dev fonts-liberation fonts-liberation2"
  [test]="xvfb xauth xdotool x11-utils libx11-dev dbus-daemon at-spi2-core openbox wmctrl weston qt6-wayland desktop-file-utils"
  [docs]="imagemagick"
  [windows]="g++-mingw-w64-x86-64-posix wine wine64 fonts-wine locales"
  [package]="zip unzip dpkg-dev xz-utils imagemagick lintian devscripts man-db binutils-mingw-w64-x86-64"
  [fuzz]="clang libclang-rt-14-dev"
  [lint]="clang-tidy clang-format cppcheck git"
)
order=(core ui test docs windows package fuzz lint)

wanted=("$@")
[ ${#wanted[@]} -gt 0 ] || wanted=("${order[@]}")

missing=()
for group in "${wanted[@]}"; do
  [ -n "${groups[$group]+x}" ] || { echo "setup.sh: unknown group '$group'" >&2; exit 2; }
  for pkg in ${groups[$group]}; do
    status=$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)
    [ "$status" = "install ok installed" ] || missing+=("$pkg")
  done
done

[ ${#missing[@]} -eq 0 ] && exit 0

# --no-install-recommends keeps wine from pulling in a desktop and keeps the
# plain mingw-w64 metapackage (win32 threads, no std::mutex) out.
cmd="apt-get install -y --no-install-recommends ${missing[*]}"
if [ "$(id -u)" -ne 0 ]; then
  echo "Missing Debian packages: ${missing[*]}" >&2
  echo "Install them as root with:" >&2
  echo "  apt-get update && $cmd" >&2
  exit 1
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -q
# shellcheck disable=SC2086
apt-get install -y -q --no-install-recommends ${missing[*]}
