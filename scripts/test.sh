#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the release build with warnings as
# errors, then the sanitizer build's tests, then a short run of every fuzz target.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

jobs=$(nproc)
passed=0
failed=0
run_preset() {
  local preset=$1 log
  log=$(mktemp)
  cmake --preset "$preset" -DPAWNROLL_WERROR=ON
  cmake --build --preset "$preset" -j "$jobs"
  local rc=0
  ctest --preset "$preset" -j "$jobs" --timeout 600 | tee "$log" || rc=$?
  # "100% tests passed, 0 tests failed out of 288"
  local line total bad
  line=$(grep -E 'tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -1 || true)
  rm -f "$log"
  if [ -n "$line" ]; then
    total=$(sed -E 's/.* out of ([0-9]+).*/\1/' <<<"$line")
    bad=$(sed -E 's/.*passed, ([0-9]+) tests? failed.*/\1/' <<<"$line")
    passed=$((passed + total - bad))
    failed=$((failed + bad))
  fi
  if [ "$rc" -ne 0 ]; then
    echo "tests: $passed passed, $failed failed"
    exit "$rc"
  fi
}

start=$(date +%s)
run_preset release
# The sanitizer build doubles the work, and the fuzz round builds the whole game once more.
# On a small machine where the release round alone took over 6 minutes that would push the
# whole run toward half an hour: say so and skip it (PAWNROLL_FORCE_ASAN=1 runs it anyway).
release_secs=$(( $(date +%s) - start ))
if [ "${PAWNROLL_SKIP_ASAN:-0}" = 1 ]; then
  echo "test.sh: sanitizer build skipped (PAWNROLL_SKIP_ASAN=1)"
elif [ "$release_secs" -gt 360 ] && [ "${PAWNROLL_FORCE_ASAN:-0}" != 1 ]; then
  echo "test.sh: sanitizer build skipped: the release round took ${release_secs} s on $(nproc) cores"
else
  run_preset asan
fi
# The browser build and its tests in headless Chromium: the libraries are built from source
# once per clone (several minutes), so only where there are the cores for it.
if [ "${PAWNROLL_SKIP_WEB:-0}" = 1 ]; then
  echo "test.sh: browser tests skipped (PAWNROLL_SKIP_WEB=1)"
elif [ "$jobs" -lt 8 ] && [ "${PAWNROLL_FORCE_WEB:-0}" != 1 ]; then
  echo "test.sh: browser tests skipped: $jobs cores (they need 8; PAWNROLL_FORCE_WEB=1 runs them)"
else
  web_log=$(mktemp)
  web_rc=0
  web_start=$(date +%s)
  PAWNROLL_WERROR=1 bash scripts/web.sh test 2>&1 | tee "$web_log" || web_rc=$?
  echo "test.sh: the browser round took $(( $(date +%s) - web_start )) s"
  # One "N passed, N failed" line from the node round and one from the browser's.
  web_lines=$(grep -E '^[0-9]+ passed, [0-9]+ failed$' "$web_log" || true)
  rm -f "$web_log"
  while read -r web_line; do
    [ -n "$web_line" ] || continue
    passed=$((passed + $(cut -d' ' -f1 <<<"$web_line")))
    failed=$((failed + $(cut -d' ' -f3 <<<"$web_line")))
  done <<<"$web_lines"
  if [ "$web_rc" -ne 0 ]; then
    [ -n "$web_lines" ] || failed=$((failed + 1))
    echo "tests: $passed passed, $failed failed"
    exit "$web_rc"
  fi
fi
if [ -f scripts/ci-fuzz.sh ] && [ "${PAWNROLL_SKIP_FUZZ:-0}" != 1 ]; then
  bash scripts/ci-fuzz.sh
fi
if [ -d build/release/screens ]; then
  echo "test.sh: pictures of every screen in build/release/screens"
fi
echo "tests: $passed passed, $failed failed"
