#!/usr/bin/env bash
# The program and its Qt module as installed:
#
#   qt_module_test.sh <cmake> <build dir> <program> <module> <module without entry>
#
# The program links no window toolkit (the command line never loads one) and the module
# exports nothing but its entry point. Installed into a made-up game installation, moved and
# started through a link, the program still finds its module beside it; with the module
# missing or broken it says why in one line and exits with status 1 before any window
# toolkit is loaded, while its command line keeps working. No X server is needed.
set -euo pipefail

cmake=${1:?usage: qt_module_test.sh <cmake> <build dir> <program> <module> <module without entry>}
build=${2:?}
program=${3:?}
module=${4:?}
no_entry=${5:?}
module_name=$(basename "$module")

# shellcheck source=tests/e2e/prelude.sh
source "$(dirname "${BASH_SOURCE[0]}")/prelude.sh" module

# --- What the program and the module link and export.
case_name='program links no window toolkit'
toolkit='libQt|libX11|libxcb|libdbus|libGL|libEGL|libwayland|libxkb|libfontconfig|libfreetype|libglib|libicu'
needed=$(readelf -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
[ -n "$needed" ] || fail "readelf shows no libraries the program needs"
if grep -E "$toolkit" <<<"$needed"; then fail "the program itself needs the libraries above"; fi
# Nor anything below the libraries it needs.
ldd "$program" >"$work/ldd" || fail "ldd cannot read the program"
if grep -E "$toolkit" "$work/ldd"; then fail "the program loads the libraries above at start"; fi

case_name='module exports only its entry point'
# The linker's own markers of the data segment aside.
exported=$(nm -D --defined-only "$module" | awk '$3 !~ /^(__bss_start|_edata|_end)$/ {print $3}')
[ "$exported" = YarrowinQtMain ] || fail "the module exports: $(tr '\n' ' ' <<<"$exported")"

# --- The installation: a game with one model, the program's folder filled by cmake --install.
case_name='install'
game="$work/game"
tool="$game/yarrowin"
mkdir -p "$game/baseq2/players/male"
printf 'PCX' >"$game/baseq2/players/male/grunt.pcx"
"$cmake" --install "$build" --prefix "$tool" >"$work/out" 2>"$work/err" || fail "cmake --install failed"
printf 'Alpha\r\n' >"$tool/botnames.dat"
[ -x "$tool/yarrowin" ] || fail "no program in $tool"
[ -f "$tool/$module_name" ] || fail "no $module_name beside the program"
# The installed program has no run path (the dynamic linker would search it for every library
# at each start): it loads the module from its own folder by its full path.
if readelf -d "$tool/yarrowin" | grep -E '\((RUNPATH|RPATH)\)'; then
  fail "the installed program has a run path"
fi

# Moved elsewhere and started through a link from a third folder, the installed program
# loads the module beside its real self: a window system platform that does not exist makes
# the window toolkit stop at once, which shows that it was reached.
case_name='moved installation started through a link'
mv "$game" "$work/moved"
game="$work/moved"
tool="$game/yarrowin"
mkdir "$work/elsewhere"
ln -s "$tool/yarrowin" "$work/elsewhere/yarrowin"
status=0
(
  ulimit -c 0
  cd "$work"
  env -u WAYLAND_DISPLAY DISPLAY=:99 QT_QPA_PLATFORM=yarrowin-no-such-platform \
    timeout 60 "$work/elsewhere/yarrowin" >"$work/out" 2>"$work/err" </dev/null
) 2>/dev/null || status=$? # the shell's own note of the abort is not the program's output
[ "$status" -ne 0 ] || fail "the window toolkit started without a platform"
grep -q 'yarrowin-no-such-platform' "$work/err" || fail "the Qt module was not reached"
if grep -q 'Qt module' "$work/err"; then fail "the module was not found"; fi

# --- The module missing or broken. Each case: what is put in the module's place (nothing,
# a file that is not a library, a library without the entry point), the start of the line
# on standard error and the reason the dynamic linker gives in it.
cases=(
  "missing|none|cannot load the Qt module: |$module_name: cannot open shared object file"
  "not a library|text|cannot load the Qt module: |$module_name: invalid ELF header"
  "no entry point|no-entry|the Qt module has no entry point: |undefined symbol: YarrowinQtMain"
  "Qt missing|no-qt|cannot load the Qt module: |libQt6Widgets.so.6: "
)
# In place of Qt Widgets, for the dynamic linker: a file that is not a library.
mkdir "$work/no-qt"
printf 'not Qt\n' >"$work/no-qt/libQt6Widgets.so.6"
qt_hint='install libqt6widgets6 (Debian, Ubuntu), qt6-qtbase (Fedora), qt6-base (Arch) or libQt6Widgets6 (openSUSE)'
for entry in "${cases[@]}"; do
  IFS='|' read -r case_name replacement what reason <<<"$entry"
  rm -f "$tool/$module_name"
  case "$replacement" in
    none) ;;
    text) printf 'not a library, but longer than the header of one%.0s\n' 1 2 >"$tool/$module_name" ;;
    no-entry) cp "$no_entry" "$tool/$module_name" ;;
    no-qt) cp "$module" "$tool/$module_name" ;;
  esac
  library_path=${LD_LIBRARY_PATH:-}
  [ "$replacement" = no-qt ] && library_path=$work/no-qt

  status=0
  env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY=:99 LD_LIBRARY_PATH="$library_path" \
    timeout 60 "$tool/yarrowin" >"$work/out" 2>"$work/err" </dev/null || status=$?
  [ "$status" -eq 1 ] || fail "status $status, expected 1"
  [ ! -s "$work/out" ] || fail "standard output is not empty"
  [ "$(wc -l <"$work/err")" -eq 1 ] || fail "standard error is not one line"
  line=$(cat "$work/err")
  [[ "$line" == "yarrowin: $what"* ]] || fail "the line does not start with: yarrowin: $what"
  [[ "$line" == *"$reason"* ]] || fail "the line does not give the reason: $reason"
  [[ "$line" == *"; yarrowin --create writes a bot list without the windows" ]] ||
    fail "the line does not end with the way out through --create"
  # The packages that bring Qt are named when Qt is what is missing, and only then.
  if [ "$replacement" = no-qt ]; then
    [[ "$line" == *"$qt_hint"* ]] || fail "the line does not name the packages of Qt"
  elif [[ "$line" == *"$qt_hint"* ]]; then
    fail "the line names the packages of Qt, which is there"
  fi

  # The command line needs no module.
  status=0
  env DISPLAY=:99 timeout 60 "$tool/yarrowin" --create --count 3 --seed 7 \
    >"$work/out" 2>"$work/err" </dev/null || status=$?
  [ "$status" -eq 0 ] || fail "--create failed with status $status"
  [ "$(wc -l <"$tool/bots2.txt")" -eq 3 ] || fail "--create did not write 3 bots"
  rm "$tool/bots2.txt"
done

echo "Qt module: every case passed"
