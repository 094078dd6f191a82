#!/usr/bin/env bash
# Sets up the machine, builds the optimised programs and starts the monitor
# on the simulated board (KESTREL_SIM describes the machine; see the README).
# Without a display the monitor cannot open its window: it then shows every
# page offscreen and saves a picture of each into build/release/grab/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake --preset release
cmake --build --preset release
monitor=build/release/bin/KESTREL_monitor
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  grab=build/release/grab
  echo "No display: the monitor runs offscreen and saves a picture of every page into $grab/"
  "$monitor" --grab "$grab" "$@"
  echo "Pages: $grab/pages.txt; pictures: $grab/NNN.png"
  exit 0
fi
exec "$monitor" "$@"
