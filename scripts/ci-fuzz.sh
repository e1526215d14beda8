#!/usr/bin/env bash
# Builds the fuzz preset into build/fuzz and runs the save file fuzzer for about a minute,
# seeded with generated save files and the runtime serializer's test file. Fails on a crash.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-60}

cmake --preset fuzz > /dev/null
cmake --build build/fuzz --target fuzz_save fuzz_save_seeds -j"$(nproc)"

corpus=build/fuzz/fuzz_save_corpus
mkdir -p "$corpus" build/fuzz/fuzz_save_crashes
build/fuzz/tools/fuzz_save/fuzz_save_seeds "$corpus"
cp tests/save/data/*.bin "$corpus"/

build/fuzz/tools/fuzz_save/fuzz_save "$corpus" \
    -max_total_time="$seconds" -malloc_limit_mb=64 -max_len=4096 \
    -artifact_prefix=build/fuzz/fuzz_save_crashes/ -print_final_stats=1
echo "ci-fuzz: no crash in ${seconds}s"
