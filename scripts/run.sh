#!/usr/bin/env bash
# Sets up the machine, builds the optimised programs and starts the monitor
# on the simulated board (KESTREL_SIM describes the machine; see the README).
# Without a display the monitor cannot open its window: the console program
# then runs the board's full test run instead, as a production line would,
# and the exit status is its verdict.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake --preset release
cmake --build --preset release
bin=build/release/bin
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "No display: the console program checks the board and runs the full test run (kestrel test all)."
  "$bin/kestrel" info
  exec "$bin/kestrel" test all
fi
exec "$bin/KESTREL_monitor" "$@"
