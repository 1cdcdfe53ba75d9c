#!/usr/bin/env bash
# yarrowin.exe under wine in game folders of any name and depth, through its command line:
#
#   any_folder_test.sh <yarrowin.exe> <prefix template>
#
# Under code page 1252 (one prefix): installations in a Cyrillic, a CJK, an emoji and a
# 300-character deep folder; in each the models are listed, a run writes a list named outside
# the code page, a notice shows the folder as it is, a Latin-1 model goes into the list byte
# for byte in the code page and a Cyrillic model is left out and named on standard error.
# Under code page 932 (a second prefix, wine in a Japanese locale made here): a folder of
# katakana whose second bytes are a backslash and a letter in that code page, its model
# written in the code page's bytes, and the Latin-1 model it cannot spell left out. Exits 77
# (skipped) when wine is missing.
set -euo pipefail

usage='usage: any_folder_test.sh <yarrowin.exe> <prefix template>'
program=${1:?$usage}
template=${2:?$usage}

for tool in wine wineserver localedef x86_64-w64-mingw32-objdump; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool is not installed (scripts/setup.sh windows installs it)"
    exit 77
  fi
done
[ -f "$template/system.reg" ] || { echo "FAIL: no wine prefix template at $template" >&2; exit 1; }

here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../../../scripts/wine_session.sh
source "$here/../../../scripts/wine_session.sh"

# shellcheck source=tests/e2e/prelude.sh
source "$here/../prelude.sh" wine-any
on_exit() { end_wine_session; }
unset DISPLAY WAYLAND_DISPLAY

# install <game folder>: the program in <game>/Yarrowin with three names, and three models
# with one usable skin each: male, été (Latin-1) and Бот (Cyrillic).
install() {
  game=$1
  tool_dir="$game/Yarrowin"
  players="$game/baseq2/players"
  mkdir -p "$tool_dir" "$players/male" "$players/été" "$players/Бот"
  printf 'PCX' >"$players/male/grunt.pcx"
  printf 'PCX' >"$players/été/peau.pcx"
  printf 'PCX' >"$players/Бот/кожа.pcx"
  printf 'Alpha\r\nBravo\r\nCharlie\r\n' >"$tool_dir/botnames.dat"
  cp "$program" "$tool_dir/yarrowin.exe"
  tool_win=$(windows_path "$tool_dir")
  # The notices show the folder with A to Z lowered, every other character as it is.
  tool_lower=$(printf '%s' "$tool_win" | LC_ALL=C tr 'A-Z' 'a-z')
}

# The locale wine runs in, which gives it its ANSI code page; C.UTF-8 (1252) at first.
locale=()
# yarrowin <argument ...>: the program's output, each CR of a line end taken away, in
# $work/out and $work/err, its status in $status.
yarrowin() {
  status=0
  env "${locale[@]}" timeout 120 wine "$tool_dir/yarrowin.exe" "$@" >"$work/out.raw" \
    2>"$work/err.raw" </dev/null ||
    status=$?
  sed 's/\r$//' "$work/out.raw" >"$work/out"
  sed 's/\r$//' "$work/err.raw" >"$work/err"
}
expect_status() { [ "$status" -eq "$1" ] || fail "status $status, expected $1: $(cat "$work/err")"; }
expect_out() { [ "$(cat "$work/out")" = "$1" ] || fail "standard output '$(cat "$work/out")', expected '$1'"; }
expect_err() { [ "$(cat "$work/err")" = "$1" ] || fail "standard error '$(cat "$work/err")', expected '$1'"; }
# The model and skin fields of a list file, each once.
fields_of() { LC_ALL=C awk -F'" "' '{print $3}' "$1" | LC_ALL=C sort -u; }
left_out() {
  printf "yarrowin: left out the model folder %s\\\\baseq2\\\\players\\\\%s: the system's ANSI code page (%s) cannot spell its name, so the game could not load it" \
    "$(windows_path "$game" | LC_ALL=C tr 'A-Z' 'a-z')" "$1" "$2"
}

# Under 1252: é is 0xE9; Cyrillic has no spelling.
latin1_model=$'\xe9t\xe9'
check_1252() {
  # Both streams carry UTF-8: the models' names as the messages' paths and names.
  yarrowin --list-models
  expect_status 0
  expect_out "male"$'\t1\n'"été"$'\t1'
  expect_err "$(left_out 'Бот' 1252)"

  # The list's name has letters outside the code page, and is used as typed.
  yarrowin --create --count 40 --all-models --list 'Бот Łódź' --seed 3
  expect_status 0
  expect_err ''
  [ -f "$tool_dir/Бот Łódź.txt" ] || fail "no list file 'Бот Łódź.txt': $(ls "$tool_dir")"
  [ "$(wc -l <"$tool_dir/Бот Łódź.txt")" -eq 40 ] || fail "the list has not 40 lines"
  [ "$(fields_of "$tool_dir/Бот Łódź.txt")" = "male/grunt"$'\n'"$latin1_model/peau" ] ||
    fail "model fields: $(fields_of "$tool_dir/Бот Łódź.txt" | od -c | head -n 4)"

  yarrowin --create --names nosuch.dat
  expect_status 1
  expect_err $'ERROR: Could not load Bot names list!\n\n'"$tool_lower\\nosuch.dat does not exist"
}

case_name='long paths'
# Windows takes paths past 260 characters only from a program whose manifest says so, and only
# through the wide calls: wine has no such limit, so both are checked in the program itself.
LC_ALL=C grep -aq '<longPathAware>true</longPathAware>' "$program" ||
  fail "the program's manifest does not declare longPathAware"
ansi_calls=$(x86_64-w64-mingw32-objdump -p "$program" |
  grep -owE '(CreateFile|CreateDirectory|DeleteFile|FindFirstFile|FindFirstFileEx|GetFileAttributes|GetFileAttributesEx|SetFileAttributes|MoveFile|MoveFileEx|ReplaceFile|GetModuleFileName|GetFullPathName|RemoveDirectory|GetCommandLine)A' || true)
[ -z "$ansi_calls" ] || fail "ANSI file calls remain: $ansi_calls"

case_name='code page 1252 prefix'
new_prefix "$template" "$work/prefix-1252"
deep="$work/deep"
while [ "${#deep}" -lt 300 ]; do deep="$deep/Folder of Games"; done
for folder in "$work/Игры/Quake2" "$work/ゲーム/ソフト" "$work/Games 🎮" "$deep"; do
  case_name="1252: $folder"
  install "$folder"
  check_1252
done
end_wine_session

case_name='code page 932 prefix'
mkdir -p "$work/locale"
localedef -i ja_JP -f UTF-8 "$work/locale/ja_JP.UTF-8" >/dev/null 2>&1 ||
  [ -d "$work/locale/ja_JP.UTF-8" ] || fail "localedef could not make ja_JP.UTF-8"
new_prefix "$template" "$work/prefix-932"
locale=(LOCPATH="$work/locale" LC_ALL=ja_JP.UTF-8)
install "$work/ゲーム/ソフト"
mkdir -p "$players/ソフト"
printf 'PCX' >"$players/ソフト/表.pcx"
# In code page 932 ソ is 0x83 0x5C (its second byte a backslash), フ 0x83 0x74, ト 0x83 0x67;
# Cyrillic has a spelling there too, Latin-1 letters have none.
sjis_model=$'\x83\x5c\x83\x74\x83\x67'
sjis_skin=$'\x95\x5c'
yarrowin --list-models
expect_status 0
expect_out "male"$'\t1\n'"Бот"$'\t1\n'"ソフト"$'\t1'
expect_err "$(left_out 'été' 932)"
yarrowin --create --count 30 --models 'ソフト' --list 'リスト' --seed 4
expect_status 0
[ "$(fields_of "$tool_dir/リスト.txt")" = "$sjis_model/$sjis_skin" ] ||
  fail "model fields: $(fields_of "$tool_dir/リスト.txt" | od -c | head -n 4)"

echo "any folder under wine: every case passed"
