#!/usr/bin/env bash
# Sets up the machine, builds the optimised program and runs it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake --preset release
cmake --build --preset release
exec build/release/bin/kestrel_machine "$@"
