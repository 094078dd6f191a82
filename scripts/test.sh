#!/usr/bin/env bash
# Sets up the machine, builds everything with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs every test: bounded libFuzzer runs of
# the driver's request interface and of the DSP program-image reader (clang),
# then every test case with CTest.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake --preset test
cmake --build --preset test
cmake --preset fuzz
cmake --build --preset fuzz
build/fuzz/bin/fuzz_driver -runs=20000 -max_len=256 -timeout=30 -print_final_stats=1 2>&1 | tail -n 8
build/fuzz/bin/fuzz_program_image -runs=20000 -max_len=4096 -timeout=30 -print_final_stats=1 2>&1 | tail -n 8
ctest --preset test
