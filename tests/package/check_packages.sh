#!/usr/bin/env bash
# The downloads as a player gets them, and their reproducibility:
#
#   tests/package/check_packages.sh
#
# Makes the zip, the tar.gz and the Debian package with scripts/package.sh; checks each
# one's list of files, the line ends of its texts, its changelog's entry for the version and
# the hardening of its programs; the manual page with man and lexgrog, the package with
# lintian; unpacks each archive into the bot add-on's folder of a fresh fake game folder and
# runs the program there (--version, --list-models, --create; yarrowin.exe under wine in a
# prefix of its own); installs the package with apt-get (as root), links it into a game's
# add-on folder, runs it there and removes it; then makes the downloads again from a clone of
# this commit in another folder, and fails unless they are the same to the bit.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD

# shellcheck source=tests/e2e/prelude.sh
source tests/e2e/prelude.sh packages
on_exit() {
  if [ -d "$work/wine" ]; then WINEPREFIX="$work/wine" wineserver -k 2>/dev/null || true; fi
}

version=$(sed -n 's/^project(yarrowin VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)
zip=build/packages/yarrowin-$version-win64.zip
tgz=build/packages/yarrowin-$version-linux-x86_64.tar.gz
deb=build/packages/yarrowin_${version}_amd64.deb

# The date of the version's entry in a changelog in the form of CHANGELOG.md; nothing when the
# version has none.
release_date() {
  tr -d '\r' <"$1" | sed -n "s/^## \[${version//./\\.}\] - \([0-9]\{4\}-[0-9]\{2\}-[0-9]\{2\}\)\$/\1/p" |
    head -n 1
}
case_name='changelog'
release=$(release_date CHANGELOG.md)
[ -n "$release" ] || fail "CHANGELOG.md has no entry '## [$version] - <date>' for the version"

case_name='making the downloads'
start=$SECONDS
scripts/package.sh >"$work/package.log" 2>&1 || { cat "$work/package.log"; fail "package.sh failed"; }
echo "check_packages: the downloads made in $((SECONDS - start)) s"
(cd build/packages && sha256sum -c --quiet SHA256SUMS) || fail "SHA256SUMS does not match"

# A game folder with two models and the bot add-on's folder, where the README.txt inside
# the downloads has the program put, unpacked into by the caller.
make_game() {
  mkdir -p "$1/baseq2/players/male" "$1/baseq2/players/cyborg" "$1/gladiator"
  for skin in grunt.pcx grunt_i.pcx viper.pcx; do printf 'PCX' >"$1/baseq2/players/male/$skin"; done
  printf 'PCX' >"$1/baseq2/players/cyborg/oni911.pcx"
  printf 'MZ' >"$1/gladiator/gladiator.dll"
}

# What every README.txt says of where the list must go, and the entry of the version in the
# download's changelog.
check_texts() {
  local readme=$1 changelog=$2
  grep -q 'gladiator\.dll' "$readme" || fail "$readme does not name gladiator.dll"
  grep -q "reads the bot list in its own folder" "$readme" ||
    fail "$readme does not say where the list must go"
  grep -q '<game folder>.gladiator' "$readme" || fail "$readme does not name the add-on's folder"
  grep -q -- '--list - > \.\..gladiator.bots2\.txt' "$readme" ||
    fail "$readme does not say how a list gets there from a Yarrowin kept apart"
  if grep -q '@' "$readme"; then fail "$readme keeps a mark of package.sh"; fi
  [ "$(release_date "$changelog")" = "$release" ] ||
    fail "$changelog has no entry for $version of $release"
}

# The manual page: man formats it without a warning, lexgrog finds its name and summary, and
# its title line names the version and the date of the version's entry in the changelog.
check_manual_page() {
  local page=$1 warnings
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null) ||
    fail "man cannot format $page: $warnings"
  [ -z "$warnings" ] || fail "man warns of $page: $warnings"
  [ "$(lexgrog "$page" | sed 's/^[^:]*: //')" = '"yarrowin - bot lists for the Gladiator bot add-on"' ] ||
    fail "lexgrog reads of $page: $(lexgrog "$page" 2>&1)"
  zcat -f "$page" | grep -qxF ".TH YARROWIN 1 \"$release\" \"yarrowin $version\" \"User Commands\"" ||
    fail "the title line of $page is not of $version of $release: $(zcat -f "$page" | grep '^\.TH')"
}

# The hardening of a Linux program or module: position independent code, full RELRO with the
# relocations bound at the start, the stack protector, a stack that cannot be executed, no
# section the program does not need, and no symbol of a glibc newer than 2.34.
check_elf_hardening() {
  local file=$1 report newest
  report=$(hardening-check "$file" 2>&1 || true)
  for line in 'Stack protected: yes' 'Read-only relocations: yes' 'Immediate binding: yes'; do
    grep -qF " $line" <<<"$report" || fail "$file: hardening-check does not say '$line': $report"
  done
  case "$file" in
    *.so) grep -qF ' Position Independent Executable: no, regular shared library' <<<"$report" ;;
    *) grep -qF ' Position Independent Executable: yes' <<<"$report" ;;
  esac || fail "$file is not position independent: $report"
  readelf -lW "$file" | grep -q '^ *GNU_RELRO ' || fail "$file has no GNU_RELRO segment"
  readelf -dW "$file" | grep -q '(FLAGS) *BIND_NOW' || fail "$file is not bound at its start"
  readelf -dW "$file" | grep -q '(FLAGS_1) *Flags: NOW' || fail "$file lacks the flag NOW"
  readelf -lW "$file" | grep -E '^ *GNU_STACK ' | grep -q ' RW  ' ||
    fail "$file has an executable stack: $(readelf -lW "$file" | grep GNU_STACK)"
  if readelf -SW "$file" | grep -q ' \.comment '; then fail "$file keeps its .comment section"; fi
  newest=$(objdump -T "$file" | grep -o 'GLIBC_[0-9][0-9.]*' | sed 's/GLIBC_//' | sort -V | tail -n 1)
  [ "$(printf '%s\n' "$newest" 2.34 | sort -V | tail -n 1)" = 2.34 ] ||
    fail "$file needs glibc $newest, above 2.34"
}

case_name='compiler flags'
# Every source of the Linux programs was compiled optimised, with the C library's checked calls
# and the stack protector: the package build's compile commands say so. The programs cannot
# show the checked calls: the compiler proved every call it could check safe, and left none.
commands=build/package/linux/compile_commands.json
[ -f "$commands" ] || fail "the package build left no $commands"
mapfile -t compiles < <(grep '"command":' "$commands")
[ ${#compiles[@]} -gt 20 ] || fail "$commands holds only ${#compiles[@]} compile commands"
for compile in "${compiles[@]}"; do
  for flag in -D_FORTIFY_SOURCE=2 -fstack-protector-strong -O3; do
    [[ " ${compile//\"/ } " == *" $flag "* ]] || fail "compiled without $flag: $compile"
  done
done

# The program's answers in its folder in a game: `check_runs <folder> <command...>` runs the
# command with --version, --list-models and --create, and checks what each gives.
check_runs() {
  local dir=$1
  shift
  local out
  out=$("$@" --version | tr -d '\r') || fail "--version failed"
  [ "$out" = "yarrowin $version" ] || fail "--version gave: $out"
  out=$("$@" --list-models | tr -d '\r') || fail "--list-models failed"
  [ "$out" = $'cyborg\t1\nmale\t2' ] || fail "--list-models gave: $out"
  "$@" --create --count 300 --seed 5 >/dev/null || fail "--create failed"
  [ "$(wc -l <"$dir/bots2.txt")" -eq 300 ] || fail "--create did not write 300 lines"
  # The names come from the starter file: more distinct ones than the 24 there once were.
  local names
  names=$(cut -d'"' -f4 "$dir/bots2.txt" | sort -u | wc -l)
  [ "$names" -gt 150 ] || fail "only $names distinct names in 300 bots"
}

# Every line of a text file ends in CR LF (crlf) or in LF alone (lf).
check_line_ends() {
  local file=$1 ends=$2 lines crlf
  lines=$(wc -l <"$file")
  crlf=$(grep -c $'\r$' "$file" || true)
  [ "$lines" -gt 0 ] || fail "$file is empty"
  case "$ends" in
    crlf) [ "$crlf" -eq "$lines" ] || fail "$file: $crlf of $lines lines end in CR LF" ;;
    lf) [ "$crlf" -eq 0 ] || fail "$file: $crlf lines end in CR LF" ;;
  esac
}

# The package's desktop entry, valid by desktop-file-validate, named by the program's
# application id and shown in no menu, and the program's icon in the hicolor theme at each of
# its sizes there.
check_desktop_files() {
  local files="$work/deb-files" entry size
  dpkg-deb -x "$1" "$files"
  entry="$files/usr/share/applications/yarrowin.desktop"
  [ -f "$entry" ] || fail "the package lacks /usr/share/applications/yarrowin.desktop"
  if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$entry" || fail "desktop-file-validate refuses the desktop entry"
  else
    echo "check_packages: desktop-file-validate is missing: the desktop entry is not validated"
  fi
  grep -qx 'NoDisplay=true' "$entry" || fail "the desktop entry would show in menus"
  grep -qx 'Icon=yarrowin' "$entry" || fail "the desktop entry does not name the icon yarrowin"
  for size in 16 24 32 48 64 256; do
    [ "$(identify -format '%m %wx%h' "$files/usr/share/icons/hicolor/${size}x$size/apps/yarrowin.png" 2>&1)" = \
      "PNG ${size}x$size" ] || fail "the package has no ${size}x$size PNG icon in the hicolor theme"
  done
  rm -rf "$files"
}

case_name='zip contents'
[ "$(unzip -Z1 "$zip" | tr '\n' ' ')" = \
  'yarrowin.exe yarrowin.com botnames.dat README.txt CHANGELOG.txt LICENSE.txt ' ] ||
  fail "the zip holds: $(unzip -Z1 "$zip" | tr '\n' ' ')"
game="$work/zip-game"
make_game "$game"
unzip -q "$zip" -d "$game/gladiator"
here="$game/gladiator"
for text in botnames.dat README.txt CHANGELOG.txt LICENSE.txt; do check_line_ends "$here/$text" crlf; done
cmp -s <(tr -d '\r' <"$here/botnames.dat") dist/botnames.dat ||
  fail "the zip's botnames.dat is not the starter file"
cmp -s <(tr -d '\r' <"$here/CHANGELOG.txt") CHANGELOG.md || fail "the zip's CHANGELOG.txt is not CHANGELOG.md"
check_texts "$here/README.txt" "$here/CHANGELOG.txt"
for text in 'keep a copy' 'yarrowin.com --help' 'Windows protected your PC' 'More info' 'Run anyway' \
  'Unpack the zip before you start the program' 'started from inside the zip'; do
  grep -qF "$text" "$here/README.txt" || fail "README.txt of the zip does not say '$text'"
done

case_name='Windows hardening'
# Both programs keep the address space layout at random (dynamic base, high-entropy), the data
# not executable (NX), and carry the stack protector: the stripped programs hold its run-time,
# and the build's own programs, which strip to exactly them, call it from their functions.
for program in yarrowin.exe yarrowin.com; do
  header=$(x86_64-w64-mingw32-objdump -p "$here/$program")
  for flag in HIGH_ENTROPY_VA DYNAMIC_BASE NX_COMPAT; do
    grep -A6 '^DllCharacteristics' <<<"$header" | grep -qw "$flag" ||
      fail "$program lacks $flag in its DllCharacteristics"
  done
  grep -qaF '*** stack smashing detected ***' "$here/$program" ||
    fail "$program holds no stack protector run-time"
  built=build/package/win64/app/$program
  # strip writes SOURCE_DATE_EPOCH into the header as package.sh has it.
  SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct)} \
    x86_64-w64-mingw32-strip -o "$work/stripped" "$built"
  cmp -s "$work/stripped" "$here/$program" || fail "$built does not strip to the zip's $program"
  calls=$(x86_64-w64-mingw32-objdump -d "$built" | grep -c 'call .*<__stack_chk_fail>' || true)
  [ "$calls" -gt 20 ] || fail "$program calls the stack protector from only $calls places"
done

case_name='zip under wine'
if command -v wine >/dev/null; then
  export WINEPREFIX="$work/wine"
  check_runs "$here" scripts/wine-run.sh "$here/yarrowin.exe"
  wineserver -k 2>/dev/null || true
  unset WINEPREFIX
else
  echo "check_packages: wine is missing: the zip's program is not run"
fi

case_name='tar.gz contents'
mapfile -t listed < <(tar tzf "$tgz")
module=${listed[1]}
[[ "$module" == libyarrowin-*.so ]] || fail "the second entry is not the Qt module: $module"
[ "${listed[*]}" = \
  "yarrowin $module yarrowin.1 botnames.dat README.txt CHANGELOG.txt LICENSE.txt FONTS-LICENSE.txt" ] ||
  fail "the tar.gz holds: ${listed[*]}"
[ "$(tar tvzf "$tgz" | awk '{print $1, $2}' | sort -u | tr '\n' ' ')" = \
  '-rw-r--r-- 0/0 -rwxr-xr-x 0/0 ' ] || fail "owners or modes differ from 0/0, 644 and 755"
game="$work/tar-game"
make_game "$game"
tar xzf "$tgz" -C "$game/gladiator"
here="$game/gladiator"
for text in botnames.dat README.txt CHANGELOG.txt LICENSE.txt yarrowin.1; do
  check_line_ends "$here/$text" lf
done
cmp -s "$here/CHANGELOG.txt" CHANGELOG.md || fail "the tar.gz's CHANGELOG.txt is not CHANGELOG.md"
check_texts "$here/README.txt" "$here/CHANGELOG.txt"
grep -q "libqt6widgets6" "$here/README.txt" || fail "README.txt does not name Qt's package"
if grep -q 'yarrowin.com' "$here/README.txt"; then fail "the Linux README.txt names yarrowin.com"; fi
grep -q "Lesser General Public License" "$here/README.txt" ||
  fail "README.txt does not say under which licence Qt is used"
grep -q "SIL OPEN FONT LICENSE" "$here/FONTS-LICENSE.txt" ||
  fail "FONTS-LICENSE.txt is not the Open Font License"
if readelf -d "$here/yarrowin" | grep -E '\(R(UN)?PATH\)'; then
  fail "the program has a run path"
fi

case_name='tar.gz manual page'
check_manual_page "$here/yarrowin.1"
# The page is the program's own usage: each option that --help names, the page names too.
"$here/yarrowin" --help >"$work/help"
for option in $(grep -o -- '--[a-z][a-z-]*' "$work/help" | sort -u); do
  grep -qF -- "$option" <(sed 's/\\-/-/g' "$here/yarrowin.1") ||
    fail "the manual page does not name $option"
done

case_name='tar.gz hardening'
check_elf_hardening "$here/yarrowin"
check_elf_hardening "$here/$module"

case_name='tar.gz run'
check_runs "$here" "$here/yarrowin"

case_name='Debian package'
[ "$(dpkg-deb -f "$deb" Package Version Architecture | tr '\n' ' ')" = \
  "Package: yarrowin Version: $version Architecture: amd64 " ] || fail "the control fields differ"
depends=$(dpkg-deb -f "$deb" Depends)
for needed in 'libqt6widgets6 (>= 6.4)' 'libc6 (>= 2.34)' 'libstdc++6'; do
  [[ "$depends" == *"$needed"* ]] || fail "Depends lacks $needed: $depends"
done
# The C library the programs need stays the one their check above allows: the newest glibc
# any shared library asks for, at most 2.34.
libc=$(sed -n 's/.*libc6 (>= \([0-9.]*\)).*/\1/p' <<<"$depends")
[ "$(printf '%s\n' "$libc" 2.34 | sort -V | tail -n 1)" = 2.34 ] || fail "Depends asks for libc6 $libc"
maintainer=$(dpkg-deb -f "$deb" Maintainer)
address='^[^<]+ <[^@>]+@([a-z0-9-]+[.])+[a-z]+>$'
[[ "$maintainer" =~ $address ]] || fail "Maintainer is no name and address: $maintainer"
# The domains that are reserved, and so never receive mail.
reserved='[.@](example|invalid|test|localhost)>$|@example[.](com|net|org)>$'
if [[ "$maintainer" =~ $reserved ]]; then fail "Maintainer has a reserved domain: $maintainer"; fi
description=$(dpkg-deb -f "$deb" Description)
for text in 'gladiator.dll' 'reads the list in its own folder' \
  'ln -s /opt/yarrowin/yarrowin <game folder>/gladiator/' 'leaves each' \
  'rm <game folder>/gladiator/yarrowin'; do
  grep -qF "$text" <<<"$description" || fail "the description does not say '$text'"
done
[ "$(dpkg-deb -c "$deb" | awk '{print $2}' | sort -u)" = root/root ] ||
  fail "the package's files are not root's"
icons=''
for size in 16 24 256 32 48 64; do icons+="./usr/share/icons/hicolor/${size}x$size/apps/yarrowin.png "; done
[ "$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | LC_ALL=C sort | tr '\n' ' ')" = \
  "./opt/yarrowin/botnames.dat ./opt/yarrowin/$module ./opt/yarrowin/yarrowin ./usr/share/applications/yarrowin.desktop ./usr/share/doc/yarrowin/README.txt ./usr/share/doc/yarrowin/changelog.gz ./usr/share/doc/yarrowin/copyright ${icons}./usr/share/man/man1/yarrowin.1.gz " ] ||
  fail "the package holds: $(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | tr '\n' ' ')"
unpacked="$work/deb-tree"
dpkg-deb -R "$deb" "$unpacked"
(cd "$unpacked" && md5sum --quiet -c DEBIAN/md5sums) || fail "the package's md5sums do not match"
[ "$(wc -l <"$unpacked/DEBIAN/md5sums")" -eq "$(dpkg-deb -c "$deb" | grep -c '^-')" ] ||
  fail "md5sums lists $(wc -l <"$unpacked/DEBIAN/md5sums") files, not every file of the package"
doc="$unpacked/usr/share/doc/yarrowin"
check_texts "$doc/README.txt" CHANGELOG.md
# The changelog in Debian's form, an entry for every version of CHANGELOG.md, newest first.
zcat "$doc/changelog.gz" >"$work/changelog"
[ "$(dpkg-parsechangelog -l "$work/changelog" -S Version)" = "$version" ] ||
  fail "the package's changelog does not start with $version"
[ "$(dpkg-parsechangelog -l "$work/changelog" --format rfc822 --all | sed -n 's/^Version: //p' |
  tr '\n' ' ')" = \
  "$(sed -n 's/^## \[\([^]]*\)\] - .*/\1/p' CHANGELOG.md | tr '\n' ' ')" ] ||
  fail "the package's changelog has other versions than CHANGELOG.md"
[ "$(dpkg-parsechangelog -l "$work/changelog" -S Date)" = "$(date -u -R -d "$release 12:00")" ] ||
  fail "the package's changelog does not date $version $release"
grep -qx '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' "$doc/copyright" ||
  fail "the copyright file is not in the machine-readable form"
for text in 'License: Expat' 'Permission is hereby granted' 'SIL OPEN FONT LICENSE' \
  'Files: LiberationSans-Regular.ttf LiberationSans-Bold.ttf'; do
  grep -qF "$text" "$doc/copyright" || fail "the copyright file does not hold '$text'"
done
check_manual_page "$unpacked/usr/share/man/man1/yarrowin.1.gz"
cmp -s <(zcat "$unpacked/usr/share/man/man1/yarrowin.1.gz") "$game/gladiator/yarrowin.1" ||
  fail "the manual pages of the package and the tar.gz differ"
check_elf_hardening "$unpacked/opt/yarrowin/yarrowin"
check_elf_hardening "$unpacked/opt/yarrowin/$module"
check_desktop_files "$deb"

case_name='lintian'
# Debian's checks of a package, every tag shown. Three are wrong for this package:
#   dir-or-file-in-opt: the program lives in /opt/yarrowin on purpose: it works in the folder
#     it is started from, which a link into each game gives it, so it is an add-on outside
#     the file hierarchy of the system, which is what /opt is for;
#   spare-manual-page: lintian looks for the page's program only where PATH leads, and this
#     one is in /opt/yarrowin, kept off PATH for the reason above (a /usr/bin/yarrowin would
#     take /usr for the game); the page is for `man yarrowin`;
#   hardening-no-fortify-functions: every source is compiled with _FORTIFY_SOURCE=2 (checked
#     above), and the compiler proved each call that could be checked safe at compile time,
#     or its size is unknown to it, so no checked call is left to link.
lintian --display-info --pedantic "$deb" >"$work/lintian.log" 2>&1 || true
grep -v -e '^running with root privileges' "$work/lintian.log" |
  grep -v -E '^[EWIP]: yarrowin: (dir-or-file-in-opt|spare-manual-page|hardening-no-fortify-functions) ' \
    >"$work/lintian.other" || true
[ ! -s "$work/lintian.other" ] || fail "lintian: $(cat "$work/lintian.other")"
grep -q '^E: yarrowin: dir-or-file-in-opt ' "$work/lintian.log" ||
  fail "lintian did not run as expected: $(cat "$work/lintian.log")"

case_name='Debian package installed'
if [ "$(id -u)" -eq 0 ] && command -v apt-get >/dev/null; then
  if dpkg-query -W -f='${Status}' yarrowin 2>/dev/null | grep -q 'ok installed'; then
    echo "check_packages: yarrowin is installed on this machine already: the package is not tried"
  else
    DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "$root/$deb" \
      >"$work/apt.log" 2>&1 || { cat "$work/apt.log"; fail "apt-get cannot install the package"; }
    # As README.txt has it: a link in the add-on's folder, the starter names beside it.
    game="$work/deb-game"
    make_game "$game"
    ln -s /opt/yarrowin/yarrowin "$game/gladiator/"
    cp /opt/yarrowin/botnames.dat "$game/gladiator/"
    status=0
    (check_runs "$game/gladiator" "$game/gladiator/yarrowin") || status=$?
    # Where dpkg keeps manual pages, man finds the package's own.
    if [ $status -eq 0 ] && ! grep -qs '^path-exclude=/usr/share/man' /etc/dpkg/dpkg.cfg.d/*; then
      [ "$(man -w yarrowin 2>&1)" = /usr/share/man/man1/yarrowin.1.gz ] ||
        { echo "FAIL: man -w yarrowin gives: $(man -w yarrowin 2>&1)" >&2; status=1; }
    fi
    DEBIAN_FRONTEND=noninteractive apt-get remove -y -q yarrowin >"$work/apt.log" 2>&1 ||
      { cat "$work/apt.log"; fail "apt-get cannot remove the package"; }
    [ "$status" -eq 0 ] || exit "$status"
    [ ! -e /opt/yarrowin ] || fail "/opt/yarrowin is left after the package is removed"
    # What the README says of the removal: the link stays behind, pointing nowhere.
    [ -L "$game/gladiator/yarrowin" ] && [ ! -e "$game/gladiator/yarrowin" ] ||
      fail "the link in the game is not left dangling after the removal"
  fi
else
  echo "check_packages: not root: the package is not installed"
fi

case_name='reproducible'
# A clone of this commit in a folder of another name and depth makes the same downloads. The
# downloads made above are compared when this checkout has no changes beyond its commit;
# otherwise a second clone is made to compare with.
start=$SECONDS
package_clone() {
  git clone -q --no-hardlinks "$root" "$1"
  git -C "$1" checkout -q --detach "$(git rev-parse HEAD)"
  (cd "$1" && scripts/package.sh >"$work/clone.log" 2>&1) ||
    { cat "$work/clone.log"; fail "package.sh failed in the clone $1"; }
}
package_clone "$work/elsewhere/a/clone-of-yarrowin"
reference=$root/build/packages
if [ -n "$(git status --porcelain)" ]; then
  echo "check_packages: this checkout has changes: two clones are compared"
  package_clone "$work/second"
  reference=$work/second/build/packages
fi
for file in "$(basename "$zip")" "$(basename "$tgz")" "$(basename "$deb")" SHA256SUMS; do
  cmp "$reference/$file" "$work/elsewhere/a/clone-of-yarrowin/build/packages/$file" ||
    fail "$file differs between the two checkouts"
done
echo "check_packages: the clone's downloads made and compared in $((SECONDS - start)) s"
echo "check_packages: all checks passed"
