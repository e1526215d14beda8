#!/usr/bin/env bash
# Builds the fuzz preset into build/fuzz and runs each fuzz target for FUZZ_SECONDS (default
# 17) on its seeds. Fails on a crash, undefined behaviour, a hang (an input taking over 10 s)
# or a leak; the input that did it is kept in build/fuzz/crashes/.
#   FUZZ_SECONDS=600 bash scripts/ci-fuzz.sh              every target ten minutes
#   FUZZ_SECONDS=600 bash scripts/ci-fuzz.sh fuzz_load    one target
# FUZZ_JOBS caps the build's parallel jobs (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-17}
# Undefined behaviour is a failure, with the stack that led to it.
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}

# One line per target: its name (the CMake target, built under tools/), the longest input
# in bytes, the memory cap of one input in MB, and the files or folders that seed it.
targets=(
  "fuzz_save     4096  64   build/fuzz/seeds/save tests/core/save/data"
  "fuzz_load     4096  512  build/fuzz/seeds/save tests/core/save/data"
  "fuzz_settings 16384 64   tools/fuzz_settings/seeds"
  "fuzz_driver   4096  256  tools/fuzz_driver/seeds"
  "fuzz_deep_link 16384 64  tools/fuzz_deep_link/seeds"
  "fuzz_config   16384 256  tools/fuzz_config/seeds"
  "fuzz_replay   16384 512  tests/e2e/sessions/first_run.pawnrec tests/e2e/sessions/jackpot_win.pawnrec tests/e2e/sessions/kill_restart.pawnrec"
)

selected=("$@")
names=()
for t in "${targets[@]}"; do
  read -r name _ <<< "$t"
  if [ ${#selected[@]} -eq 0 ] || [[ " ${selected[*]} " == *" $name "* ]]; then names+=("$name"); fi
done
[ ${#names[@]} -gt 0 ] || { echo "ci-fuzz: no such target: $*" >&2; exit 2; }

cmake --preset fuzz > /dev/null
cmake --build build/fuzz --target "${names[@]}" fuzz_save_seeds -j"${FUZZ_JOBS:-$(nproc)}"
build/fuzz/tools/fuzz_save/fuzz_save_seeds build/fuzz/seeds/save > /dev/null

mkdir -p build/fuzz/crashes
for t in "${targets[@]}"; do
  read -r name max_len malloc_mb seeds <<< "$t"
  [[ " ${names[*]} " == *" $name "* ]] || continue
  corpus=build/fuzz/corpus/$name
  mkdir -p "$corpus"
  for s in $seeds; do
    if [ -d "$s" ]; then cp "$s"/* "$corpus"/; else cp "$s" "$corpus"/; fi
  done
  bin=$(find build/fuzz/tools -type f -name "$name" -perm -u+x | head -n 1)
  [ -n "$bin" ] || { echo "ci-fuzz: $name was not built" >&2; exit 1; }
  echo "ci-fuzz: $name for ${seconds}s"
  log=build/fuzz/$name.log
  status=0
  "$bin" "$corpus" -max_total_time="$seconds" -timeout=10 -max_len="$max_len" \
      -malloc_limit_mb="$malloc_mb" -artifact_prefix="build/fuzz/crashes/$name-" \
      -print_final_stats=1 > "$log" 2>&1 || status=$?
  grep -E '^stat::(number_of_executed_units|peak_rss_mb)' "$log" || true
  if [ "$status" -ne 0 ]; then
    tail -n 60 "$log"
    echo "ci-fuzz: $name failed (exit $status); the input is in build/fuzz/crashes/" >&2
    exit 1
  fi
done
echo "ci-fuzz: no crash in ${#names[@]} target(s), ${seconds}s each"
