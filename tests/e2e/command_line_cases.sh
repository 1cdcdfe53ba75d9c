# Sourced by the command-line tests of both programs (the Linux one, and yarrowin.exe under
# wine): the fixture installation, the checks, and the cases both must pass. The sourcing
# script sets $work, $tool_dir, $players and $list_file, defines `yarrowin <argument ...>`
# (runs the program, its output to $work/out and $work/err, its status to $status) and
# `expect_no_temp`, defines `set_program` (sets `program`, the command that starts the
# program in $tool_dir, its arguments to follow),
# honours $out_to (a file standard output goes to instead of $work/out; $work/out.bytes keeps
# the bytes the program wrote), and sets how the program writes paths: $sep (its separator),
# $shown_dir (its folder as the summary line shows it), $notice_dir (as the notices show it)
# and $models_dir (its players folder as it names it).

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

  case_name='case beyond A to Z'
  # A model named in another case of letters beyond A to Z is found; the list spells it as
  # its folder does (on Windows in the ANSI code page, 1252 under wine here).
  mkdir "$players/été"
  printf 'PCX' >"$players/été/peau.pcx"
  yarrowin --create --count 100 --models 'ÉTÉ,MALE' --list accents
  expect_status 0
  expect_err ''
  expected='male été '
  [ "$sep" = / ] || expected=$'male \xe9t\xe9 '
  [ "$(LC_ALL=C models_of "$tool_dir/accents.txt")" = "$expected" ] ||
    fail "models: $(LC_ALL=C models_of "$tool_dir/accents.txt" | od -c | head -n 2)"
  rm -rf "$players/été" "$tool_dir/accents.txt"

  case_name='list models'
  yarrowin --list-models
  expect_status 0
  expect_out $'crakhor\t0\ncyborg\t1\nmale\t2\nNinja\t2'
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
  expect_err "yarrowin: missing${sep}list.txt: Invalid filename."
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

  case_name='UTF-8 names file'
  # "Zoë" and "😀x" saved with a UTF-8 mark: as they are on Linux, in the ANSI code page on
  # Windows, where the emoji, one character, is one question mark.
  printf '\xef\xbb\xbfZo\xc3\xab\r\n\xf0\x9f\x98\x80x\r\n' >"$tool_dir/utf8.dat"
  yarrowin --create --count 40 --seed 3 --names utf8.dat --list utf8
  expect_status 0
  expected=$'Zo\xc3\xab\n\xf0\x9f\x98\x80x'
  [ "$sep" = / ] || expected=$'?x\nZo\xeb'
  [ "$(cut -d'"' -f4 "$tool_dir/utf8.txt" | LC_ALL=C sort -u)" = "$(LC_ALL=C sort <<<"$expected")" ] ||
    fail "the names are not those of the UTF-8 file: $(cut -d'"' -f4 "$tool_dir/utf8.txt" | sort -u | od -c)"
  rm -f "$tool_dir/utf8.dat" "$tool_dir/utf8.txt"

  case_name='the files beside the list stay'
  # Names a person may give a file beside the list, and names close to the program's own new
  # files: a run must leave every one of them. The one file of the program's own kind of
  # name, which no writer holds, goes.
  local near_misses=(.bots2.txt.backup .bots2.txt.mynote .bots2.txt.OLD001 .bots2.txt.a1b2c3
    .bots2.txt.a1b2c.yarrowin-tmp .bots2.txt.a1b2c3d.yarrowin-tmp .bots2.txt.a1-2c3.yarrowin-tmp
    .bots2.txt.a1b2c3.yarrowin-tm .bots2.txt.a1b2c3.yarrowin-tmp.bak
    .bots2.txt.a1b2c3.YARROWIN-TMP bots2.txt.a1b2c3.yarrowin-tmp .bots.txt.a1b2c3.yarrowin-tmp)
  local near
  for near in "${near_misses[@]}"; do printf 'keep %s' "$near" >"$tool_dir/$near"; done
  printf 'half a list' >"$tool_dir/.bots2.txt.k1ll3d.yarrowin-tmp"
  yarrowin --create --count 3
  expect_status 0
  for near in "${near_misses[@]}"; do
    [ "$(cat "$tool_dir/$near" 2>/dev/null)" = "keep $near" ] || fail "the run took $near"
  done
  [ ! -e "$tool_dir/.bots2.txt.k1ll3d.yarrowin-tmp" ] || fail 'a killed run'"'"'s new file stayed'
  for near in "${near_misses[@]}"; do rm -f "$tool_dir/$near"; done
  printf 'old list\r\n' >"$list_file"

  case_name='names equal but for case, in two folder orders'
  # Two copies of one installation whose model folders and skins differ only in case, made in
  # opposite orders. tmpfs lists a folder newest first, so there the two list them in
  # opposite orders; elsewhere the orders may agree and the case shows less.
  order_root=$work/orders
  if [ "$(stat -f -c %T /dev/shm 2>/dev/null)" = tmpfs ] && [ -w /dev/shm ]; then
    order_root=$(mktemp -d /dev/shm/yarrowin-orders.XXXXXX)
  fi
  local copy name skin
  for copy in first second; do
    mkdir -p "$order_root/$copy/baseq2/players" "$order_root/$copy/tool"
    local names=(male Male MALE) skins=(brute.pcx Brute.pcx BRUTE.pcx a.pcx)
    if [ "$copy" = second ]; then names=(MALE Male male) skins=(a.pcx BRUTE.pcx Brute.pcx brute.pcx); fi
    for name in "${names[@]}"; do
      mkdir "$order_root/$copy/baseq2/players/$name"
      for skin in "${skins[@]}"; do
        [ "$name" = MALE ] || [ "$skin" != a.pcx ] || continue
        printf 'PCX' >"$order_root/$copy/baseq2/players/$name/$skin"
      done
    done
    printf 'Alpha\r\nBravo\r\n' >"$order_root/$copy/tool/botnames.dat"
    cp "$tool_dir"/yarrowin* "$order_root/$copy/tool/"
  done
  local home_dir=$tool_dir
  for copy in first second; do
    tool_dir=$order_root/$copy/tool
    yarrowin --list-models
    expect_status 0
    expect_out $'MALE\t4'
    yarrowin --create --all-models --count 400 --seed 9
    expect_status 0
    cp "$tool_dir/bots2.txt" "$work/order-$copy"
  done
  tool_dir=$home_dir
  cmp -s "$work/order-first" "$work/order-second" || fail 'two folder orders gave two files'
  [ "$(cut -d'"' -f6 "$work/order-first" | sort -u | tr '\n' ' ')" = \
    'MALE/BRUTE MALE/Brute MALE/a MALE/brute ' ] || fail 'the skins are not those of MALE'
  rm -rf "$order_root"

  case_name='usage errors'
  local try="Try 'yarrowin --help' for more information."
  local args reason
  while IFS='|' read -r args reason; do
    # shellcheck disable=SC2086
    yarrowin $args
    expect_status 64
    expect_err "yarrowin: $reason"$'\n'"$try"
    expect_out ''
  done <<'CASES'
--bogus|unknown option '--bogus'
--create --count many|--count needs a whole number, not 'many'
--create --count -5|--count cannot be negative: '-5'
--create extra|unexpected argument 'extra'
--create -- --count 5|unexpected argument '--count'
--count 5|--count needs --create
--create --models male --all-models|--models and --all-models cannot be given together
--list-models --create|--list-models takes no other argument
--version extra|unexpected argument 'extra'
--create=1|--create takes no value
--create --c 5|option '--c' is ambiguous (--create, --count)
--create -x|unknown option '-x'
--create -xV|unknown option '-x'
--create --count|--count needs a value
CASES
  yarrowin --create --models male,robot
  expect_status 64
  grep -q "'robot'" "$work/err" || fail 'the unknown model is not named'
  [ "$(cat "$list_file")" = $'old list\r' ] || fail 'a usage error changed the list file'

  # The conventions of getopt_long: the arguments after --create, and the lines they give.
  case_name='conventions'
  local lines
  while IFS='|' read -r args lines; do
    rm -f "$tool_dir/conv.txt"
    # shellcheck disable=SC2086
    yarrowin --create --list conv $args
    expect_status 0
    [ "$(wc -l <"$tool_dir/conv.txt")" -eq "$lines" ] || fail "$args: not $lines lines"
  done <<'CASES'
--count 3 --count 4|4
--cou 6|6
--cou=7 --verb --create|7
--count 2 --|2
--count 0 --list x --list conv|0
CASES
  # A help given as a value is the value: here the names file's name.
  printf 'Zed\r\n' >"$tool_dir/--help"
  yarrowin --create --count 2 --names --help --list conv
  expect_status 0
  [ "$(cut -d'"' -f4 "$tool_dir/conv.txt" | sort -u)" = 'Zed' ] || fail 'the names are not from --help'
  yarrowin -h
  expect_status 0
  grep -q -- '--create \[options\]' "$work/out" || fail '-h gives no usage'
  yarrowin -V
  expect_status 0
  expect_out "yarrowin ${YARROWIN_PROJECT_VERSION:?the project version}"
  rm -f "$tool_dir/conv.txt" "$tool_dir/--help"

  # Standard output that takes nothing: a write error, status 2; the list file stays.
  case_name='write error'
  local what
  for what in '--version' '--help' '--list-models' '--create --verbose' \
    '--create --count 100000 --list -'; do
    # shellcheck disable=SC2086
    out_to=/dev/full yarrowin $what
    expect_status 2
    expect_err 'yarrowin: write error: No space left on device'
  done
  printf 'old list\r\n' >"$list_file"

  # A reader that goes away after its first line: the program ends without a word.
  case_name='closed pipe'
  local statuses
  set_program
  if timeout 120 "${program[@]}" --create --count 3000000 --list - 2>"$work/err" </dev/null |
    head -n 1 >"$work/out.raw"; then
    statuses=${PIPESTATUS[*]}
  else
    statuses=${PIPESTATUS[*]}
  fi
  expect_err ''
  expect_bot_lines "$work/out.raw"
  [ "$(wc -l <"$work/out.raw")" -eq 1 ] || fail 'head read no line'
  [ "${statuses%% *}" -ne 0 ] || fail 'the program ended with 0 after its reader went away'
  [ "${statuses%% *}" -ne 124 ] || fail 'the program went on after its reader went away'
  expect_no_temp

  # The list on standard output: the bytes a list file gets, and no file at all.
  case_name='list on standard output'
  yarrowin --create --all-models --count 50 --seed 9 --list conv
  yarrowin --create --all-models --count 50 --seed 9 --list - --verbose
  expect_status 0
  cmp -s "$work/out.bytes" "$tool_dir/conv.txt" || fail 'standard output differs from the list file'
  expect_err 'Wrote 50 bots from 4 models and 3 names to standard output'
  [ "$(cat "$list_file")" = $'old list\r' ] || fail '--list - changed the list file'
  [ ! -e "$tool_dir/-.txt" ] || fail '--list - wrote a file'
  expect_no_temp
  rm -f "$tool_dir/conv.txt"

  # Unpacked in the wrong folder: no baseq2/players above the program.
  case_name='wrong folder'
  mv "$players" "$players.away"
  for args in '--list-models' '--create' '--create --list -'; do
    # shellcheck disable=SC2086
    yarrowin $args
    expect_status 1
    expect_out ''
    expect_err "yarrowin: no player models: $models_dir does not exist; put yarrowin in a folder of its own inside the game folder, beside baseq2"
  done
  mv "$players.away" "$players"
  [ "$(cat "$list_file")" = $'old list\r' ] || fail 'a run without models changed the list file'
}
