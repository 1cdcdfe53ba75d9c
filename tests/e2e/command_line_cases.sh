# Sourced by the command-line tests of both programs (the Linux one, and yarrowin.exe under
# wine): the fixture installation, the checks, and the cases both must pass. The sourcing
# script sets $work, $tool_dir, $players and $list_file, defines `yarrowin <argument ...>`
# (runs the program, its output to $work/out and $work/err, its status to $status) and
# `expect_no_temp`, and sets how the program writes paths: $sep (its separator), $shown_dir
# (its folder as the summary line shows it) and $notice_dir (as the notices show it).

# The fixture installation: four models (crakhor without skins), three names.
make_fixture() {
  mkdir -p "$players/male" "$players/cyborg" "$players/Ninja" "$players/crakhor" "$tool_dir"
  for skin in grunt.pcx grunt_i.pcx viper.pcx; do printf 'PCX' >"$players/male/$skin"; done
  for skin in oni911.pcx weapon.pcx; do printf 'PCX' >"$players/cyborg/$skin"; done
  for skin in shadow.PCX Shadow_I.pcx blade.pcx; do printf 'PCX' >"$players/Ninja/$skin"; done
  printf 'Alpha\r\nBravo\r\nCharlie\r\n' >"$tool_dir/botnames.dat"
}

status=0
expect_status() { [ "$status" -eq "$1" ] || fail "status $status, expected $1"; }
expect_err() { [ "$(cat "$work/err")" = "$1" ] || fail "standard error differs from: $1"; }
expect_out() { [ "$(cat "$work/out")" = "$1" ] || fail "standard output differs from: $1"; }
# The sorted set of model fields ("male/viper" gives male) in a list file.
models_of() { awk -F'" "' '{split($3, f, "/"); print f[1]}' "$1" | sort -u | tr '\n' ' '; }
# Fails unless every line of the file is a bot line with a CR LF.
expect_bot_lines() {
  local bad
  bad=$(LC_ALL=C grep -cv $'^"gladiator.dll" "[^"]*" "[^"/]*/[^"]*" "bots/chardemo.c" "[a-z]*"\r$' "$1" || true)
  [ "$bad" -eq 0 ] || fail "$bad lines of $1 are not bot lines"
}

no_models=$'ERROR: No Models selected!\n\nRandom Bots are generated from the list of models in the \'Use these only\' box. Please add some models to this box and retry'

# The cases of both programs, one after another.
run_shared_cases() {
  case_name='defaults'
  yarrowin --create
  expect_status 0
  expect_out ''
  expect_err ''
  [ "$(wc -l <"$list_file")" -eq 50 ] || fail "$(wc -l <"$list_file") lines, expected 50"
  expect_bot_lines "$list_file"
  [ "$(models_of "$list_file")" = 'cyborg male ' ] || fail "models: $(models_of "$list_file")"

  case_name='every option'
  mkdir -p "$tool_dir/lists"
  printf 'Zed\r\n' >"$tool_dir/other.names"
  yarrowin --create --count 7 --models NINJA,male --list my.list.txt --names "lists${sep}other.names" \
    --seed 5 --verbose
  expect_status 0
  expect_err ''
  expect_out "Wrote 7 bots from 2 models and 1 names to $shown_dir${sep}my.txt"
  [ "$(wc -l <"$tool_dir/my.txt")" -eq 7 ] || fail "my.txt has $(wc -l <"$tool_dir/my.txt") lines"
  expect_bot_lines "$tool_dir/my.txt"
  [ "$(cut -d'"' -f4 "$tool_dir/my.txt" | sort -u)" = 'Zed' ] || fail 'names not from other.names'
  yarrowin --create --count=400 --all-models
  expect_status 0
  [ "$(models_of "$list_file")" = 'Ninja cyborg male ' ] || fail "models: $(models_of "$list_file")"
  yarrowin --create --count 0
  expect_status 0
  [ ! -s "$list_file" ] || fail 'a count of 0 must leave an empty list file'

  case_name='list models'
  yarrowin --list-models
  expect_status 0
  expect_out $'crakhor 0\ncyborg 1\nmale 2\nNinja 2'
  expect_err ''

  case_name='help and version'
  yarrowin --help
  expect_status 0
  grep -q -- '--create \[options\]' "$work/out" || fail 'the usage lacks --create'
  expect_err ''
  yarrowin --version
  expect_status 0
  expect_out "yarrowin ${YARROWIN_PROJECT_VERSION:?the project version}"

  case_name='notices'
  printf 'old list\r\n' >"$list_file"
  yarrowin --create --models ''
  expect_status 1
  expect_err "$no_models"
  : >"$tool_dir/empty.dat"
  yarrowin --create --names empty.dat
  expect_status 1
  expect_err 'ERROR: empty.dat contains no data!'
  yarrowin --create --names missing.dat
  expect_status 1
  expect_err $'ERROR: Could not load Bot names list!\n\n'"$notice_dir${sep}missing.dat does not exist"
  yarrowin --create --names missing.dat --models=
  expect_status 1
  expect_err $'ERROR: Could not load Bot names list!\n\n'"$notice_dir${sep}missing.dat does not exist"$'\n'"$no_models"
  [ "$(cat "$list_file")" = $'old list\r' ] || fail 'a refused run changed the list file'

  case_name='failure'
  yarrowin --create --list "missing${sep}list"
  expect_status 2
  expect_err 'Invalid filename.'
  expect_out ''
  [ "$(cat "$list_file")" = $'old list\r' ] || fail 'a failed run changed the list file'
  expect_no_temp

  case_name='fixed seed'
  yarrowin --create --all-models --count 2000 --seed 42 --list first
  cp "$tool_dir/first.txt" "$work/seed42"
  yarrowin --create --all-models --count 2000 --seed 42 --list second
  expect_status 0
  cmp -s "$work/seed42" "$tool_dir/second.txt" || fail 'the same seed gave different files'
  yarrowin --create --all-models --count 2000 --seed 43 --list third
  expect_status 0
  ! cmp -s "$work/seed42" "$tool_dir/third.txt" || fail 'another seed gave the same file'

  case_name='UTF-16 names file'
  # "Zoë" and "中" saved as Notepad's "Unicode": in the list file as UTF-8 on Linux, and in
  # the ANSI code page on Windows (1252 under wine here), which has no "中".
  printf '\xff\xfeZ\0o\0\xeb\0\r\0\n\0\x2d\x4e\r\0\n\0' >"$tool_dir/unicode.dat"
  yarrowin --create --count 40 --seed 3 --names unicode.dat --list unicode
  expect_status 0
  expected=$'Zo\xc3\xab\n\xe4\xb8\xad'
  [ "$sep" = / ] || expected=$'?\nZo\xeb'
  [ "$(cut -d'"' -f4 "$tool_dir/unicode.txt" | LC_ALL=C sort -u)" = "$(LC_ALL=C sort <<<"$expected")" ] ||
    fail "the names are not those of the UTF-16 file: $(cut -d'"' -f4 "$tool_dir/unicode.txt" | sort -u | od -c)"

  case_name='usage errors'
  for args in '--bogus' '--create --count many' '--create extra' '--count 5' \
    '--create --models male --all-models' '--list-models --create'; do
    # shellcheck disable=SC2086
    yarrowin $args
    expect_status 64
    grep -q '^yarrowin: ' "$work/err" || fail "no reason given for: $args"
    grep -q '^Usage:' "$work/err" || fail "no usage printed for: $args"
    expect_out ''
  done
  yarrowin --create --models male,robot
  expect_status 64
  grep -q "'robot'" "$work/err" || fail 'the unknown model is not named'
  [ "$(cat "$list_file")" = $'old list\r' ] || fail 'a usage error changed the list file'
}
