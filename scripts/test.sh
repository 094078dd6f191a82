#!/usr/bin/env bash
# Sets up the machine, builds everything with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs every test: bounded libFuzzer runs of
# the driver's request interface and of every text and file reader (clang),
# then every test case with CTest, then the Debian package's check
# (scripts/package-check.sh: the release build, the package, its programs
# run from an unpacked copy).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake --preset test
cmake --build --preset test
cmake --preset fuzz
cmake --build --preset fuzz
# Each target with its run count and input size; the script reader reads a
# whole script of 1430 lines per input, so it gets fewer runs.
# Seeds (optional) are copied into a corpus folder of the run's own.
fuzz() {
  local target=$1 runs=$2 size=$3 corpus=build/fuzz/corpus/$1
  shift 3
  rm -rf "$corpus" && mkdir -p "$corpus"
  [ $# -gt 0 ] && cp "$@" "$corpus"/
  echo "== $target"
  (cd build/fuzz && bin/$target "corpus/$target" -runs="$runs" -max_len="$size" -timeout=30 \
     -print_final_stats=1 2>&1 | tail -n 8)
}
fuzz fuzz_driver 20000 256
fuzz fuzz_program_image 20000 4096
fuzz fuzz_sim_config 20000 1024
fuzz fuzz_dialog_template 20000 2048
fuzz fuzz_string_table 20000 2048
fuzz fuzz_mezzanine_records 10000 32768 build/test/resources/vornex_211.bin
fuzz fuzz_mezzanine_script 5000 4096
ctest --preset test
bash scripts/package-check.sh
