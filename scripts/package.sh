#!/usr/bin/env bash
# Makes the release downloads for players in build/packages/:
#
#   scripts/package.sh [win64] [linux] [deb]    (default: all three)
#
#   yarrowin-<version>-win64.zip            yarrowin.exe (static, mingw-w64 release build),
#                                           its console twin yarrowin.com, botnames.dat,
#                                           README.txt, CHANGELOG.txt and LICENSE.txt, with
#                                           CR LF line ends
#   yarrowin-<version>-linux-x86_64.tar.gz  yarrowin and its Qt module (release build,
#                                           Qt from the system), the manual page yarrowin.1,
#                                           botnames.dat, README.txt, CHANGELOG.txt,
#                                           LICENSE.txt and the fonts' licence
#   yarrowin_<version>_amd64.deb            the same program in /opt/yarrowin, its texts in
#                                           /usr/share/doc/yarrowin, the manual page
#   SHA256SUMS                              the check sums of the downloads in the folder
#
# The files stand at the top of the archives: a player unpacks them into the bot add-on's
# folder inside the game folder, where gladiator.dll is, as the README.txt inside says.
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

# Who answers for the Debian package, in its control file, changelog and copyright file.
maintainer="Yarrowin developers <yarrowin@users.noreply.github.com>"

# README.txt for one platform: the program's name, the path separator, the version, which
# lines stay (those of Linux, of the archives, of Windows or of the Debian package; a line
# with two marks stays where both do) and the Qt module's name.
readme() {
  local keep=(-e '/@LINUX@/d' -e '/@DEB@/d' -e 's/@ARCHIVE@//g' -e 's/@WIN@//g')
  case "${3:-}" in
    linux) keep=(-e '/@DEB@/d' -e '/@WIN@/d' -e 's/@LINUX@//g' -e 's/@ARCHIVE@//g') ;;
    deb) keep=(-e '/@ARCHIVE@/d' -e '/@WIN@/d' -e 's/@LINUX@//g' -e 's/@DEB@//g') ;;
  esac
  sed "${keep[@]}" -e "s/@VERSION@/$version/" -e "s|@SEP@|$2|g" \
    -e "s/@PROGRAM@/$(printf '%-12s' "$1")/" -e "s/@PROGRAM_NAME@/$1/" \
    -e "s/@MODULE_NAME@/${4:-}/" dist/README.txt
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

# The Linux release build in its own folder, with the installed programs' run path (none)
# from the start, so that the program holds no path of the build folder. Its compile commands stay
# beside it, where the downloads' check reads the flags every source was built with.
linux_build() {
  [ -n "${linux_built:-}" ] && return
  scripts/setup.sh core ui package
  cmake --preset release -B build/package/linux -DYARROWIN_BUILD_BENCH=OFF \
    -DCMAKE_BUILD_WITH_INSTALL_RPATH=ON -DCMAKE_EXPORT_COMPILE_COMMANDS=ON \
    "-DCMAKE_CXX_FLAGS=$prefix_map" >/dev/null
  cmake --build build/package/linux -j6
  linux_built=1
}

# The installed Linux program, module and manual page in the folder given. Stripped as Debian
# strips: without the compilers' notes (.comment), which no program reads.
linux_install() {
  cmake --install build/package/linux --prefix "$1" --strip >/dev/null
  local file
  for file in "$1/yarrowin" "$1"/lib*.so; do
    objcopy --remove-section=.comment --remove-section=.note "$file"
  done
}

# CHANGELOG.md as Debian's changelog of the package: an entry a version, its date at noon
# UTC, an item a line of the changes named by its kind ("Added: ..."), without the marks of
# Markdown and wrapped within 78 columns.
debian_changelog() {
  local entries entry first=1
  mapfile -t entries < <(sed -n 's/^## \[\([^]]*\)\] - \([0-9-]*\)$/\1 \2/p' CHANGELOG.md)
  [ ${#entries[@]} -gt 0 ] || { echo "package.sh: CHANGELOG.md has no versions" >&2; exit 1; }
  for entry in "${entries[@]}"; do
    [ -n "$first" ] || echo
    first=
    printf 'yarrowin (%s) unstable; urgency=medium\n\n' "${entry% *}"
    awk -v version="${entry% *}" '
      function flush(  text, words, n, i, line) {
        if (item == "") return
        # "Added: the short options ...", but "Added: CJK ..." as it stands.
        if (kind != "" && substr(item, 2, 1) ~ /[a-z]/) item = tolower(substr(item, 1, 1)) substr(item, 2)
        text = (kind == "" ? "" : kind ": ") item
        gsub(/`/, "", text)
        n = split(text, words, " ")
        line = "  * " words[1]
        for (i = 2; i <= n; i++) {
          if (length(line) + 1 + length(words[i]) > 78) { print line; line = "    " words[i] }
          else line = line " " words[i]
        }
        print line
        item = ""
      }
      /^## \[/ { flush(); here = index($0, "## [" version "]") == 1; kind = ""; next }
      !here { next }
      /^### / { flush(); kind = substr($0, 5); next }
      /^- / { flush(); item = substr($0, 3); next }
      /^$/ { flush(); next }
      { item = item == "" ? $0 : item " " $0; sub(/^ +/, "", item) }
      END { flush() }
    ' CHANGELOG.md
    printf '\n -- %s  %s\n' "$maintainer" "$(date -u -R -d "${entry#* } 12:00")"
  done
}

# The package's copyright file in Debian's machine-readable form: Yarrowin under the MIT
# licence (Expat, as Debian names it), from LICENSE, and the two fonts built into the Qt
# module, with the copyright and licence of Debian's fonts-liberation2 that they come from.
debian_copyright() {
  local fonts=/usr/share/doc/fonts-liberation2/copyright
  grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' "$fonts" ||
    { echo "package.sh: $fonts is not in the machine-readable form" >&2; exit 1; }
  cat <<EOF
Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: Yarrowin
Upstream-Contact: $maintainer

Files: *
Copyright: $(sed -n 's/^Copyright (c) //p' LICENSE)
License: Expat

EOF
  # The paragraph of the fonts' own files, the first after the header, for the two fonts.
  awk 'BEGIN { RS = "" } NR == 2 { print; exit }' "$fonts" |
    sed '1s/^Files: \*$/Files: LiberationSans-Regular.ttf LiberationSans-Bold.ttf/'
  cat <<EOF
Comment: Built into the Qt module libyarrowin-qt.so, which draws the windows
 with these fonts, from the fonts-liberation2 package of Debian.

License: Expat
EOF
  # The text of the licence after its name and copyright line, as a field's lines.
  sed -e '1,/^Copyright /d' LICENSE | sed -e '/./,$!d' -e 's/^$/./' -e 's/^/ /'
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
      crlf <CHANGELOG.md >"$dir/CHANGELOG.txt"
      crlf <LICENSE >"$dir/LICENSE.txt"
      settle "$dir" yarrowin.exe yarrowin.com
      archive="$root/$out/yarrowin-$version-win64.zip"
      rm -f "$archive"
      # -X: no owners and no extra times; the names in this order.
      (cd "$dir" && zip -q -X -9 "$archive" yarrowin.exe yarrowin.com botnames.dat README.txt \
        CHANGELOG.txt LICENSE.txt)
      ;;
    linux)
      linux_build
      dir="$stage/linux"
      linux_install "$dir"
      mapfile -t modules < <(modules_in "$dir")
      cp dist/botnames.dat "$dir/botnames.dat"
      readme yarrowin / linux "${modules[0]}" >"$dir/README.txt"
      cp CHANGELOG.md "$dir/CHANGELOG.txt"
      cp LICENSE "$dir/LICENSE.txt"
      cp /usr/share/doc/fonts-liberation2/copyright "$dir/FONTS-LICENSE.txt"
      settle "$dir" yarrowin "${modules[@]}"
      archive="$root/$out/yarrowin-$version-linux-x86_64.tar.gz"
      rm -f "$archive"
      (cd "$dir" && tar --format=gnu --owner=0 --group=0 --numeric-owner \
        --mtime="@$SOURCE_DATE_EPOCH" -cf - yarrowin "${modules[@]}" yarrowin.1 botnames.dat \
        README.txt CHANGELOG.txt LICENSE.txt FONTS-LICENSE.txt) | gzip -9 -n >"$archive"
      ;;
    deb)
      linux_build
      dir="$stage/deb"
      opt="$dir/opt/yarrowin"
      linux_install "$opt"
      mapfile -t modules < <(modules_in "$opt")
      cp dist/botnames.dat "$opt/botnames.dat"
      desktop_files "$dir"
      # The texts in /usr/share/doc/yarrowin only, the manual page where man finds it, both
      # compressed as Debian has them: no name or time in the gzip header.
      doc="$dir/usr/share/doc/yarrowin"
      man1="$dir/usr/share/man/man1"
      mkdir -p "$doc" "$man1" "$dir/DEBIAN"
      gzip -9 -n <"$opt/yarrowin.1" >"$man1/yarrowin.1.gz"
      rm "$opt/yarrowin.1"
      readme yarrowin / deb "${modules[0]}" >"$doc/README.txt"
      debian_changelog | gzip -9 -n >"$doc/changelog.gz"
      debian_copyright >"$doc/copyright"
      # The C and C++ libraries and Qt as the system's shlibs give them; Qt Widgets at
      # least at the version the program is built for.
      shlibs_dir="$stage/shlibs"
      mkdir -p "$shlibs_dir/debian"
      printf 'Source: yarrowin\n\nPackage: yarrowin\nArchitecture: amd64\n' \
        >"$shlibs_dir/debian/control"
      depends=$(cd "$shlibs_dir" && dpkg-shlibdeps -O "$opt/yarrowin" \
        "${modules[@]/#/$opt/}" 2>/dev/null | sed -n 's/^shlibs:Depends=//p' |
        tr ',' '\n' | sed 's/^ *//' | grep -v '^libqt6widgets6\b' | paste -sd, - |
        sed 's/,/, /g')
      [ -n "$depends" ] || { echo "package.sh: dpkg-shlibdeps gave nothing" >&2; exit 1; }
      settle "$dir" opt/yarrowin/yarrowin "${modules[@]/#/opt/yarrowin/}"
      size=$(du -sk --exclude=DEBIAN "$dir" | cut -f1)
      cat >"$dir/DEBIAN/control" <<EOF
Package: yarrowin
Version: $version
Architecture: amd64
Maintainer: $maintainer
Installed-Size: $size
Depends: libqt6widgets6 (>= 6.4), $depends
Section: games
Priority: optional
Description: bot lists for the Gladiator bot add-on
 Yarrowin writes the bot list file of the Gladiator bot add-on (gladiator.dll):
 one line per bot, every bot put together at random from the player models of
 the game, a profile and a name from the names file.
 .
 The add-on reads the list in its own folder, where gladiator.dll lies,
 directly inside the game folder (the folder that holds baseq2). The program,
 installed in /opt/yarrowin, works in the folder it is started from, so a game
 gets it through a symbolic link in the add-on's folder, with a names file
 beside the link:
 .
   ln -s /opt/yarrowin/yarrowin <game folder>/gladiator/
   cp /opt/yarrowin/botnames.dat <game folder>/gladiator/
 .
 Then start <game folder>/gladiator/yarrowin. Removing the package leaves each
 link behind, pointing nowhere: rm <game folder>/gladiator/yarrowin removes it.
 "man yarrowin" and /usr/share/doc/yarrowin/README.txt say more.
EOF
      # The check sums dpkg keeps of every file it installs, in the order of the paths.
      (cd "$dir" && find . -path ./DEBIAN -prune -o -type f -printf '%P\n' | LC_ALL=C sort |
        xargs -d '\n' md5sum) >"$dir/DEBIAN/md5sums"
      settle "$dir/DEBIAN"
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

# The check sums of this version's downloads in the folder (not those an earlier version left
# there), for players to check theirs with `sha256sum -c --ignore-missing SHA256SUMS`.
(cd "$out" && find . -maxdepth 1 \( -name "yarrowin-$version-*.zip" \
  -o -name "yarrowin-$version-*.tar.gz" -o -name "yarrowin_${version}_*.deb" \) -printf '%f\n' |
  sort | xargs sha256sum >SHA256SUMS)
echo "package.sh: wrote $out/SHA256SUMS"
