#!/usr/bin/env bash
# Draws the program's icon with ImageMagick and writes app/yarrowin.ico (16, 20, 24, 32, 40,
# 48, 64 and 256 pixels: every size Windows asks for at 100 to 200 %), which the Windows build
# puts into yarrowin.exe. Run it again after changing the
# drawing, and commit the icon with it.
#
#   scripts/make-icon.sh
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh docs

work=$(mktemp -d /tmp/yarrowin-icon.XXXXXX)
trap 'rm -rf "$work"' EXIT

# A round shield of deep red with a bright rim and a gold "Y" of three strokes, drawn at
# 256 pixels and scaled down, so that no font is involved.
convert -size 256x256 xc:none \
  -fill '#7a1010' -stroke '#f0d060' -strokewidth 14 -draw 'circle 128,128 128,12' \
  -fill none -stroke '#f0c020' -strokewidth 34 -draw 'stroke-linecap round line 72,64 128,132' \
  -draw 'stroke-linecap round line 184,64 128,132' \
  -draw 'stroke-linecap round line 128,132 128,200' \
  "$work/icon-256.png"

sizes=()
for size in 16 20 24 32 40 48 64 256; do
  convert "$work/icon-256.png" -resize "${size}x${size}" "$work/icon-$size.png"
  sizes+=("$work/icon-$size.png")
done
convert "${sizes[@]}" app/yarrowin.ico
echo "make-icon.sh: wrote app/yarrowin.ico"
