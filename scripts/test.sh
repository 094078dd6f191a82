#!/usr/bin/env bash
# Sets up the machine, builds everything with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs every test: a bounded libFuzzer run of
# the driver's request interface (clang), then every test case with CTest.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake --preset test
cmake --build --preset test
cmake --preset fuzz
cmake --build --preset fuzz
build/fuzz/bin/fuzz_driver -runs=20000 -max_len=256 -timeout=30 -print_final_stats=1 2>&1 | tail -n 8
ctest --preset test
