#!/usr/bin/env bash
# The downloads as a player gets them, and their reproducibility:
#
#   tests/package/check_packages.sh
#
# Makes the zip, the tar.gz and the Debian package with scripts/package.sh; checks each
# one's list of files and the line ends of its texts; unpacks each archive into a fresh fake
# game folder and runs the program there (--version, --list-models, --create; yarrowin.exe
# under wine in a prefix of its own); installs the package with apt-get (as root), links it
# into a game folder, runs it there and removes it; then makes the downloads again from a
# clone of this commit in another folder, and fails unless they are the same to the bit.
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

case_name='making the downloads'
start=$SECONDS
scripts/package.sh >"$work/package.log" 2>&1 || { cat "$work/package.log"; fail "package.sh failed"; }
echo "check_packages: the downloads made in $((SECONDS - start)) s"
(cd build/packages && sha256sum -c --quiet SHA256SUMS) || fail "SHA256SUMS does not match"

# A game folder with two models and the program's folder, unpacked into by the caller.
make_game() {
  mkdir -p "$1/baseq2/players/male" "$1/baseq2/players/cyborg" "$1/yarrowin"
  for skin in grunt.pcx grunt_i.pcx viper.pcx; do printf 'PCX' >"$1/baseq2/players/male/$skin"; done
  printf 'PCX' >"$1/baseq2/players/cyborg/oni911.pcx"
}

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
[ "$(unzip -Z1 "$zip" | tr '\n' ' ')" = 'yarrowin.exe yarrowin.com botnames.dat README.txt LICENSE.txt ' ] ||
  fail "the zip holds: $(unzip -Z1 "$zip" | tr '\n' ' ')"
game="$work/zip-game"
make_game "$game"
unzip -q "$zip" -d "$game/yarrowin"
for text in botnames.dat README.txt LICENSE.txt; do check_line_ends "$game/yarrowin/$text" crlf; done
cmp -s <(tr -d '\r' <"$game/yarrowin/botnames.dat") dist/botnames.dat ||
  fail "the zip's botnames.dat is not the starter file"
grep -q 'keep a copy' "$game/yarrowin/README.txt" || fail "README.txt has no warning before unpacking"
grep -q 'yarrowin.com' "$game/yarrowin/README.txt" || fail "README.txt of the zip does not name yarrowin.com"
if grep -q '@' "$game/yarrowin/README.txt"; then fail "README.txt keeps a mark of package.sh"; fi

case_name='zip under wine'
if command -v wine >/dev/null; then
  export WINEPREFIX="$work/wine"
  check_runs "$game/yarrowin" scripts/wine-run.sh "$game/yarrowin/yarrowin.exe"
  wineserver -k 2>/dev/null || true
  unset WINEPREFIX
else
  echo "check_packages: wine is missing: the zip's program is not run"
fi

case_name='tar.gz contents'
mapfile -t listed < <(tar tzf "$tgz")
module=${listed[1]}
[[ "$module" == libyarrowin-*.so ]] || fail "the second entry is not the Qt module: $module"
[ "${listed[*]}" = "yarrowin $module botnames.dat README.txt LICENSE.txt FONTS-LICENSE.txt" ] ||
  fail "the tar.gz holds: ${listed[*]}"
[ "$(tar tvzf "$tgz" | awk '{print $1, $2}' | sort -u | tr '\n' ' ')" = \
  '-rw-r--r-- 0/0 -rwxr-xr-x 0/0 ' ] || fail "owners or modes differ from 0/0, 644 and 755"
game="$work/tar-game"
make_game "$game"
tar xzf "$tgz" -C "$game/yarrowin"
for text in botnames.dat README.txt LICENSE.txt; do check_line_ends "$game/yarrowin/$text" lf; done
grep -q "libqt6widgets6" "$game/yarrowin/README.txt" || fail "README.txt does not name Qt's package"
if grep -q 'yarrowin.com' "$game/yarrowin/README.txt"; then fail "the Linux README.txt names yarrowin.com"; fi
grep -q "Lesser General Public License" "$game/yarrowin/README.txt" ||
  fail "README.txt does not say under which licence Qt is used"
grep -q "SIL OPEN FONT LICENSE" "$game/yarrowin/FONTS-LICENSE.txt" ||
  fail "FONTS-LICENSE.txt is not the Open Font License"
if readelf -d "$game/yarrowin/yarrowin" | grep -E 'R(UN)?PATH' | grep -v '\[\$ORIGIN\]'; then
  fail "the program's run path is more than \$ORIGIN"
fi

case_name='tar.gz run'
check_runs "$game/yarrowin" "$game/yarrowin/yarrowin"

case_name='Debian package'
[ "$(dpkg-deb -f "$deb" Package Version Architecture | tr '\n' ' ')" = \
  "Package: yarrowin Version: $version Architecture: amd64 " ] || fail "the control fields differ"
depends=$(dpkg-deb -f "$deb" Depends)
for needed in 'libqt6widgets6 (>= 6.4)' 'libc6 (>= 2.34)' 'libstdc++6'; do
  [[ "$depends" == *"$needed"* ]] || fail "Depends lacks $needed: $depends"
done
dpkg-deb -f "$deb" Description | grep -q 'ln -s /opt/yarrowin/yarrowin' ||
  fail "the description does not say how to link the program into a game"
[ "$(dpkg-deb -c "$deb" | awk '{print $2}' | sort -u)" = root/root ] ||
  fail "the package's files are not root's"
for file in ./opt/yarrowin/yarrowin "./opt/yarrowin/$module" ./opt/yarrowin/botnames.dat \
  ./usr/share/doc/yarrowin/copyright ./usr/share/doc/yarrowin/README.txt; do
  dpkg-deb -c "$deb" | awk '{print $6}' | grep -qxF "$file" || fail "the package lacks $file"
done
check_desktop_files "$deb"
if [ "$(id -u)" -eq 0 ] && command -v apt-get >/dev/null; then
  if dpkg-query -W -f='${Status}' yarrowin 2>/dev/null | grep -q 'ok installed'; then
    echo "check_packages: yarrowin is installed on this machine already: the package is not tried"
  else
    DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "$root/$deb" \
      >"$work/apt.log" 2>&1 || { cat "$work/apt.log"; fail "apt-get cannot install the package"; }
    game="$work/deb-game"
    make_game "$game"
    ln -s /opt/yarrowin/yarrowin "$game/yarrowin/yarrowin"
    cp /opt/yarrowin/botnames.dat "$game/yarrowin/"
    status=0
    (check_runs "$game/yarrowin" "$game/yarrowin/yarrowin") || status=$?
    DEBIAN_FRONTEND=noninteractive apt-get remove -y -q yarrowin >"$work/apt.log" 2>&1 ||
      { cat "$work/apt.log"; fail "apt-get cannot remove the package"; }
    [ "$status" -eq 0 ] || exit "$status"
    [ ! -e /opt/yarrowin ] || fail "/opt/yarrowin is left after the package is removed"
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
