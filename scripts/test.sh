#!/usr/bin/env bash
# Builds Yarrowin and runs every test suite. This is the README's test command.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh

# Qt wants a private runtime directory; root shells often have none.
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  XDG_RUNTIME_DIR=$(mktemp -d /tmp/yarrowin-runtime.XXXXXX)
  chmod 700 "$XDG_RUNTIME_DIR"
  export XDG_RUNTIME_DIR
fi

echo "== native build and tests (AddressSanitizer, UBSan)"
cmake --preset test
cmake --build --preset test
ctest --preset test

echo "== Windows build and tests (mingw-w64, under wine)"
scripts/test-windows.sh

echo "== the downloads (zip, tar.gz, Debian package): contents, runs, the same bits from a clone"
tests/package/check_packages.sh

echo "== the release program under tight limits of the process (tests/e2e/limits_test.sh)"
# A sanitized program cannot run under them; the downloads' check built the release one.
status=0
tests/e2e/limits_test.sh build/package/linux/app/yarrowin || status=$?
[ "$status" -eq 0 ] || [ "$status" -eq 77 ] || exit "$status"

echo "== static checks (clang-tidy, cppcheck)"
scripts/lint.sh

echo "== fuzz targets (clang, libFuzzer), about 30 seconds each"
scripts/fuzz.sh
