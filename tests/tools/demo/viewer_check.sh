#!/usr/bin/env bash
# Opens every image of a fresh demo installation with ImageMagick, an image reader that
# shares no code with ours, and checks that each is read as a PCX of the size its role has.
#
#   viewer_check.sh <yarrowin_make_demo>
#
# Exits 77 (skipped) without ImageMagick.
set -euo pipefail
make_demo=${1:?usage: viewer_check.sh <yarrowin_make_demo>}
command -v identify >/dev/null || { echo "SKIP: identify (imagemagick) is not installed"; exit 77; }

# shellcheck source=tests/e2e/prelude.sh
source "$(dirname "$0")/../../e2e/prelude.sh" viewer
"$make_demo" "$work"

count=0
for file in "$work"/baseq2/players/*/*.pcx; do
  case $(basename "$file") in
    weapon.pcx) expected="PCX 64x24" ;;
    *_i.pcx) expected="PCX 32x32" ;;
    *) expected="PCX 96x64" ;;
  esac
  got=$(identify -regard-warnings -format '%m %wx%h' "$file") ||
    { echo "FAIL: ImageMagick cannot read $file"; exit 1; }
  [ "$got" = "$expected" ] || { echo "FAIL: $file reads as '$got', not '$expected'"; exit 1; }
  count=$((count + 1))
done
[ "$count" -gt 0 ] || { echo "FAIL: the demo installation holds no images"; exit 1; }
echo "PASS: $count images read as PCX"
