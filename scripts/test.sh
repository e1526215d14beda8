#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the release build with warnings as
# errors, then the sanitizer build's tests, then a minute of fuzzing of the save reader.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

jobs=$(nproc)
run_preset() {
  local preset=$1
  cmake --preset "$preset" -DPAWNROLL_WERROR=ON
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs" --timeout 600
}

run_preset release
if [ "${PAWNROLL_SKIP_ASAN:-0}" != 1 ]; then
  run_preset asan
fi
if [ -f scripts/ci-fuzz.sh ] && [ "${PAWNROLL_SKIP_FUZZ:-0}" != 1 ]; then
  bash scripts/ci-fuzz.sh
fi
echo "test.sh: all passed"
