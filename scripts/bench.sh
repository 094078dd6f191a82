#!/usr/bin/env bash
# Builds the optimised configuration and runs every benchmark (bench/).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake --preset release
cmake --build --preset release
for b in build/release/bin/bench_*; do
  echo "== ${b##*/}"
  "$b" --benchmark_counters_tabular=true "$@"
done
