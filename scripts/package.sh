#!/usr/bin/env bash
# Makes the release downloads for players in build/packages/:
#
#   scripts/package.sh [win64] [linux] [deb]    (default: all three)
#
#   yarrowin-<version>-win64.zip            yarrowin.exe (static, mingw-w64 release build),
#                                           its console twin yarrowin.com, botnames.dat,
#                                           README.txt and LICENSE.txt, with CR LF line ends
#   yarrowin-<version>-linux-x86_64.tar.gz  yarrowin and its Qt module (release build,
#                                           Qt from the system), botnames.dat, README.txt,
#                                           LICENSE.txt and the fonts' licence
#   yarrowin_<version>_amd64.deb            the same program in /opt/yarrowin
#   SHA256SUMS                              the check sums of the downloads in the folder
#
# The files stand at the top of the archives: a player unpacks them into a folder of its own
# inside the game folder, beside baseq2, as the README.txt inside says.
#
# The downloads are the same to the bit from any checkout of the same commit: the time of
# every file is SOURCE_DATE_EPOCH (the last commit's time when unset), entries have a fixed
# order, owner and mode, and the builds (folders of their own under build/package/) keep
# neither the checkout's folder nor a build time.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(win64 linux deb)

version=$(sed -n 's/^project(yarrowin VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)
[ -n "$version" ] || { echo "package.sh: no version in CMakeLists.txt" >&2; exit 1; }
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  SOURCE_DATE_EPOCH=$(git log -1 --format=%ct 2>/dev/null) ||
    { echo "package.sh: no git history here: set SOURCE_DATE_EPOCH" >&2; exit 1; }
fi
export SOURCE_DATE_EPOCH
# The zip stores local times: one zone for every build.
export TZ=UTC LC_ALL=C
umask 022

out=build/packages
mkdir -p "$out"
stage=$(mktemp -d "${TMPDIR:-/tmp}/yarrowin-package.XXXXXX")
trap 'rm -rf "$stage"' EXIT

# The compiler writes no path of this checkout into the objects.
prefix_map="-ffile-prefix-map=$root/="

# README.txt for one platform: the program's name, the path separator, the version, which
# lines stay (those of Linux, of the archives or of the Debian package) and the Qt
# module's name.
readme() {
  local keep=(-e '/@LINUX@/d' -e '/@DEB@/d' -e 's/@ARCHIVE@//' -e 's/@WIN@//')
  case "${3:-}" in
    linux) keep=(-e 's/@LINUX@//' -e '/@DEB@/d' -e 's/@ARCHIVE@//' -e '/@WIN@/d') ;;
    deb) keep=(-e 's/@LINUX@//' -e 's/@DEB@//' -e '/@ARCHIVE@/d' -e '/@WIN@/d') ;;
  esac
  sed -e "s/@VERSION@/$version/" -e "s|@SEP@|$2|g" -e "s/@PROGRAM@/$(printf '%-12s' "$1")/" \
    -e "s/@MODULE_NAME@/${4:-}/" "${keep[@]}" dist/README.txt
}
crlf() { sed 's/$/\r/'; }

# Every file and folder below the given folder gets the fixed time and a mode from its kind.
settle() {
  find "$1" -type d -exec chmod 755 {} +
  find "$1" -type f -exec chmod 644 {} +
  local file
  for file in "${@:2}"; do chmod 755 "$1/$file"; done
  find "$1" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
}

# The Linux release build in its own folder, with $ORIGIN as the only run path from the
# start, so that the program holds no path of the build folder.
linux_build() {
  [ -n "${linux_built:-}" ] && return
  scripts/setup.sh core ui package
  cmake --preset release -B build/package/linux -DYARROWIN_BUILD_BENCH=OFF \
    -DCMAKE_BUILD_WITH_INSTALL_RPATH=ON "-DCMAKE_CXX_FLAGS=$prefix_map" >/dev/null
  cmake --build build/package/linux -j6
  linux_built=1
}

# The installed Linux program and module in the folder given.
linux_install() {
  cmake --install build/package/linux --prefix "$1" --strip >/dev/null
}

# The names of the Qt modules in an installed folder, in a fixed order.
modules_in() { (cd "$1" && find . -maxdepth 1 -name 'lib*.so' -printf '%f\n' | sort); }

# The desktop entry and the program's icon in the hicolor theme, below the package's root
# folder given: docks and task bars show the icon through them (on Wayland only so, matching
# the entry's name to the program's application id). The icon's images of the sizes that the
# theme has folders for, as PNG files that keep no time.
desktop_files() {
  install -D -m 644 dist/yarrowin.desktop "$1/usr/share/applications/yarrowin.desktop"
  local scene width height apps
  while read -r scene width height; do
    case $width in 16 | 24 | 32 | 48 | 64 | 256) ;; *) continue ;; esac
    [ "$width" = "$height" ] || continue
    apps="$1/usr/share/icons/hicolor/${width}x${width}/apps"
    mkdir -p "$apps"
    convert "app/yarrowin.ico[$scene]" -strip -depth 8 -define png:exclude-chunks=date,time \
      "png:$apps/yarrowin.png"
  done < <(identify -format '%p %w %h\n' app/yarrowin.ico)
}

for target in "${targets[@]}"; do
  case "$target" in
    win64)
      scripts/setup.sh core windows package
      # The tool chain file keeps the link time out of the program's header.
      cmake --preset windows-release -B build/package/win64 "-DCMAKE_CXX_FLAGS=$prefix_map" \
        >/dev/null
      cmake --build build/package/win64 -j6
      dir="$stage/win64"
      cmake --install build/package/win64 --prefix "$dir" --strip >/dev/null
      crlf <dist/botnames.dat >"$dir/botnames.dat"
      readme yarrowin.exe '\\' | crlf >"$dir/README.txt"
      crlf <LICENSE >"$dir/LICENSE.txt"
      settle "$dir" yarrowin.exe yarrowin.com
      archive="$root/$out/yarrowin-$version-win64.zip"
      rm -f "$archive"
      # -X: no owners and no extra times; the names in this order.
      (cd "$dir" && zip -q -X -9 "$archive" yarrowin.exe yarrowin.com botnames.dat README.txt \
        LICENSE.txt)
      ;;
    linux)
      linux_build
      dir="$stage/linux"
      linux_install "$dir"
      mapfile -t modules < <(modules_in "$dir")
      cp dist/botnames.dat "$dir/botnames.dat"
      readme yarrowin / linux "${modules[0]}" >"$dir/README.txt"
      cp LICENSE "$dir/LICENSE.txt"
      cp /usr/share/doc/fonts-liberation2/copyright "$dir/FONTS-LICENSE.txt"
      settle "$dir" yarrowin "${modules[@]}"
      archive="$root/$out/yarrowin-$version-linux-x86_64.tar.gz"
      rm -f "$archive"
      (cd "$dir" && tar --format=gnu --owner=0 --group=0 --numeric-owner \
        --mtime="@$SOURCE_DATE_EPOCH" -cf - yarrowin "${modules[@]}" botnames.dat README.txt \
        LICENSE.txt FONTS-LICENSE.txt) | gzip -9 -n >"$archive"
      ;;
    deb)
      linux_build
      dir="$stage/deb"
      linux_install "$dir/opt/yarrowin"
      mapfile -t modules < <(modules_in "$dir/opt/yarrowin")
      cp dist/botnames.dat "$dir/opt/yarrowin/botnames.dat"
      readme yarrowin / deb "${modules[0]}" >"$dir/opt/yarrowin/README.txt"
      cp LICENSE "$dir/opt/yarrowin/LICENSE.txt"
      cp /usr/share/doc/fonts-liberation2/copyright "$dir/opt/yarrowin/FONTS-LICENSE.txt"
      desktop_files "$dir"
      doc="$dir/usr/share/doc/yarrowin"
      mkdir -p "$doc" "$dir/DEBIAN"
      cp "$dir/opt/yarrowin/README.txt" "$doc/README.txt"
      { cat LICENSE
        printf '\nThe Qt module carries the Liberation Sans fonts of fonts-liberation2:\n\n'
        cat /usr/share/doc/fonts-liberation2/copyright
      } >"$doc/copyright"
      # The C and C++ libraries and Qt as the system's shlibs give them; Qt Widgets at
      # least at the version the program is built for.
      shlibs_dir="$stage/shlibs"
      mkdir -p "$shlibs_dir/debian"
      printf 'Source: yarrowin\n\nPackage: yarrowin\nArchitecture: amd64\n' \
        >"$shlibs_dir/debian/control"
      depends=$(cd "$shlibs_dir" && dpkg-shlibdeps -O "$dir/opt/yarrowin/yarrowin" \
        "${modules[@]/#/$dir/opt/yarrowin/}" 2>/dev/null | sed -n 's/^shlibs:Depends=//p' |
        tr ',' '\n' | sed 's/^ *//' | grep -v '^libqt6widgets6\b' | paste -sd, - |
        sed 's/,/, /g')
      [ -n "$depends" ] || { echo "package.sh: dpkg-shlibdeps gave nothing" >&2; exit 1; }
      size=$(du -sk --exclude=DEBIAN "$dir" | cut -f1)
      cat >"$dir/DEBIAN/control" <<EOF
Package: yarrowin
Version: $version
Architecture: amd64
Maintainer: The Yarrowin developers <yarrowin@users.noreply.example>
Installed-Size: $size
Depends: libqt6widgets6 (>= 6.4), $depends
Section: games
Priority: optional
Description: bot lists for the Gladiator bot add-on
 Yarrowin writes the bot list file of the Gladiator bot add-on (gladiator.dll): one
 line per bot, every bot put together at random from the player models of the game,
 a profile and a name from the names file.
 .
 The program is installed in /opt/yarrowin. It works in the folder it is started
 from, so a game gets it through a symbolic link in a folder of its own inside the
 game folder (the folder that holds baseq2), with a names file beside the link:
 .
   mkdir <game folder>/yarrowin
   ln -s /opt/yarrowin/yarrowin <game folder>/yarrowin/yarrowin
   cp /opt/yarrowin/botnames.dat <game folder>/yarrowin/
 .
 Then start <game folder>/yarrowin/yarrowin. /usr/share/doc/yarrowin/README.txt
 says more.
EOF
      settle "$dir" opt/yarrowin/yarrowin "${modules[@]/#/opt/yarrowin/}"
      archive="$root/$out/yarrowin_${version}_amd64.deb"
      rm -f "$archive"
      dpkg-deb --root-owner-group -Zxz --build "$dir" "$archive" >/dev/null
      ;;
    *)
      echo "package.sh: unknown target '$target' (win64, linux, deb)" >&2
      exit 2
      ;;
  esac
  echo "package.sh: wrote $archive"
done

# The check sums of every download in the folder, for players to check theirs with
# `sha256sum -c --ignore-missing SHA256SUMS`.
(cd "$out" && find . -maxdepth 1 \( -name 'yarrowin-*.zip' -o -name 'yarrowin-*.tar.gz' \
  -o -name 'yarrowin_*.deb' \) -printf '%f\n' | sort | xargs sha256sum >SHA256SUMS)
echo "package.sh: wrote $out/SHA256SUMS"
