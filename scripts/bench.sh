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
# The Python module against the same calls in C++, when it was built.
if compgen -G "build/release/bin/kestrel*.so" > /dev/null; then
  echo "== python_bench"
  /usr/bin/python3 bench/python_bench.py build/release/bin
fi
