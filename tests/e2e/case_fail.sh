# Sourced by the end-to-end scripts that check cases one after another: `fail` names the case
# under way ($case_name), shows what the program wrote to $work/out and $work/err, and ends
# the script with status 1.
fail() {
  echo "FAIL ($case_name): $*" >&2
  for stream in out err; do
    [ -s "$work/$stream" ] && { echo "--- std$stream:"; head -c 3000 "$work/$stream"; echo; }
  done
  exit 1
}
