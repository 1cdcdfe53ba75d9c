#!/usr/bin/env bash
# Prints the table of generator/letter_case.cpp: Unicode's simple case folding (statuses C
# and S, not the Turkic T) from Python's own character database, as runs of characters that
# fold by one distance, every character or every second one of a run.
#
#     scripts/case-fold-table.sh > /tmp/table   # then paste it over the table's rows
#
# Run it again with a newer python3 for a newer Unicode; the program itself needs none of it.
set -euo pipefail
command -v python3 >/dev/null || { echo "case-fold-table.sh: needs python3" >&2; exit 1; }
exec python3 - <<'PY'
import unicodedata


def fold(code):
    char = chr(code)
    # A full folding of one character is the simple one; where the full one gives several
    # (ß to ss), the simple one is the lower case letter, where there is one (ẞ to ß).
    for folded in (char.casefold(), char.lower()):
        if len(folded) == 1:
            return ord(folded)
    return code


runs = []
for code in range(0x80, 0x110000):
    if 0xD800 <= code < 0xE000 or fold(code) == code:
        continue
    distance = fold(code) - code
    if runs:
        first, last, step, run_distance = runs[-1]
        if run_distance == distance and code - last in (1, 2) and step in (0, code - last):
            runs[-1] = (first, code, code - last, distance)
            continue
    runs.append((code, code, 0, distance))
print(f"    // Unicode {unicodedata.unidata_version}: {len(runs)} runs")
for first, last, step, distance in runs:
    print(f"    {{0x{first:04X}, 0x{last:04X}, {max(step, 1)}, {distance}}},")
PY
