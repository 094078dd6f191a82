#!/usr/bin/env bash
# The simulated board under a busy machine: four `yes > /dev/null` writers and
# a headless browser taking screenshots in a loop beside the programs. Checks
# that the verdicts do not depend on the load:
#   - N runs of `kestrel test all` on a sound board all pass;
#   - each named fault gives the same JSON verdicts (errors, words, time-outs)
#     under load as on the quiet machine just before;
#   - `KESTREL_monitor --grab` shows neither message 10006 nor 10008.
# Every background load runs under `timeout`, so nothing outlives the script.
#
#   bash scripts/load-check.sh [BIN_DIR] [RUNS]     (default build/release/bin, 20)
#   LOAD_CLOCK=fast bash scripts/load-check.sh       the same on the fast clock
#   LOAD_FAULTS="fifo_drop:100" ...                  other faults to compare
#   LOAD_WINDOW=60 LOAD_SHOTS=DIR ...                 also the ADC and filter pages in
#                                                     a real window (Xvfb) for 60 s each,
#                                                     a screenshot and the monitor's log
#                                                     of each kept in DIR
set -u

BIN=${1:-build/release/bin}
RUNS=${2:-20}
CLOCK=${LOAD_CLOCK:-real}
LIMIT=${LOAD_LIMIT:-1800}  # seconds any background load may live
read -r -a FAULTS <<<"${LOAD_FAULTS:-fifo_drop:100 ddc_fifo_drop:1000 dsp_program_stall:200 dsp_program_stall:206 fifo_never_ready}"
WINDOW_SECONDS=${LOAD_WINDOW:-0}
SHOTS=${LOAD_SHOTS:-}
WORK=$(mktemp -d)
LOAD_PIDS=()
failures=0

cleanup() {
  for pid in "${LOAD_PIDS[@]}"; do kill "$pid" 2>/dev/null; done
  wait 2>/dev/null
  # A browser the loop started may still be writing its profile for a moment.
  rm -rf "$WORK" 2>/dev/null || { sleep 3; rm -rf "$WORK"; }
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

[ -x "$BIN/kestrel" ] || { echo "no $BIN/kestrel: build first (cmake --preset release && cmake --build --preset release)"; exit 2; }

# The verdicts of one `kestrel --json test all`, without the report paths.
verdicts() {
  KESTREL_SIM="clock=$CLOCK${1:+;faults=$1}" timeout 300 "$BIN/kestrel" --json test all 2>/dev/null |
    python3 -c 'import json,sys; d=json.load(sys.stdin); [t.pop("report",None) for t in d["tests"]]; print(json.dumps(d, sort_keys=True))'
}

start_load() {
  for _ in 1 2 3 4; do
    timeout "$LIMIT" sh -c 'yes > /dev/null' &
    LOAD_PIDS+=($!)
  done
  local browser
  browser=$(command -v chromium || command -v chromium-browser || true)
  if [ -z "$browser" ]; then
    echo "note: no chromium (apt-get install -y chromium): the load is the four writers only"
    return
  fi
  local page="file://$WORK/page.html"
  printf '<html><body><canvas id=c width=1600 height=1200></canvas><script>let c=document.getElementById("c").getContext("2d");for(let i=0;i<20000;i++){c.fillStyle="hsl("+i%%360+",80%%,50%%)";c.fillRect(Math.random()*1600,Math.random()*1200,40,40)}</script></body></html>' >"$WORK/page.html"
  timeout "$LIMIT" bash -c "while :; do timeout 60 '$browser' --headless --no-sandbox --disable-gpu --user-data-dir='$WORK/chromium' --screenshot='$WORK/shot.png' --window-size=1600,1200 '$page' >/dev/null 2>&1; done" &
  LOAD_PIDS+=($!)
}

echo "clock: $CLOCK; quiet reference verdicts"
declare -A reference
reference[sound]=$(verdicts "")
for fault in "${FAULTS[@]}"; do reference[$fault]=$(verdicts "$fault"); done
echo "${reference[sound]}" | grep -q '"passed": true' || fail "a sound board fails on the quiet machine: ${reference[sound]}"

start_load
sleep 3
echo "load: $(cut -d' ' -f1-3 /proc/loadavg)"

passed=0
start=$(date +%s.%N)
for i in $(seq 1 "$RUNS"); do
  run=$(verdicts "")
  if [ "$run" = "${reference[sound]}" ]; then passed=$((passed + 1)); else fail "run $i on a sound board: $run"; fi
done
end=$(date +%s.%N)
echo "sound board: $passed of $RUNS runs passed, $(python3 -c "print(f'{($end - $start) / $RUNS:.1f}')") s a run; load $(cut -d' ' -f1-3 /proc/loadavg)"

for fault in "${FAULTS[@]}"; do
  run=$(verdicts "$fault")
  if [ "$run" = "${reference[$fault]}" ]; then echo "$fault: verdicts as on the quiet machine"; else
    fail "$fault under load: $run (quiet: ${reference[$fault]})"; fi
done

if [ -x "$BIN/KESTREL_monitor" ]; then
  timeout 600 "$BIN/KESTREL_monitor" --grab "$WORK/grab" >"$WORK/grab.log" 2>&1 || fail "the grab failed: $(tail -3 "$WORK/grab.log")"
  [ -n "$SHOTS" ] && mkdir -p "$SHOTS" && cp "$WORK/grab.log" "$SHOTS/"
  if grep -q -e "Ошибка 10008" -e "Ошибка 10006" "$WORK/grab.log"; then
    fail "the grab showed $(grep -o -e 'Ошибка 1000[68]' "$WORK/grab.log" | sort -u | tr '\n' ' ')"
  else
    echo "grab: $(ls "$WORK/grab" | grep -c png) pages, neither 10006 nor 10008"
  fi
fi

# One signal page shown in a window on a virtual screen for WINDOW_SECONDS:
# the page is chosen with a click on its tree item, as a user chooses it.
# Message boxes also go to the monitor's standard error (MonitorShell).
window_page() {
  local name=$1 x=$2 y=$3 display=$4
  local log="$WORK/window-$name.log" shot="$WORK/window-$name.png"
  timeout "$((WINDOW_SECONDS + 60))" Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  local xvfb=$!
  sleep 2
  DISPLAY=":$display" timeout "$((WINDOW_SECONDS + 50))" "$BIN/KESTREL_monitor" >"$log" 2>&1 &
  local monitor=$!
  local geometry=""
  for _ in $(seq 1 60); do
    geometry=$(DISPLAY=":$display" xwininfo -name "KESTREL - монитор" 2>/dev/null | awk '/Absolute upper-left [XY]/ {printf "%s ", $4}')
    [ -n "$geometry" ] && break
    sleep 1
  done
  if [ -z "$geometry" ]; then
    fail "the window for the $name page never appeared: $(tail -3 "$log")"
  else
    read -r left top <<<"$geometry"
    DISPLAY=":$display" python3 - "$((left + x))" "$((top + y))" <<'PY'
import ctypes, sys, time
x11 = ctypes.CDLL("libX11.so.6")
xtst = ctypes.CDLL("libXtst.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XFlush.argtypes = [ctypes.c_void_p]
xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int, ctypes.c_ulong]
xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
display = x11.XOpenDisplay(None)
xtst.XTestFakeMotionEvent(display, -1, int(sys.argv[1]), int(sys.argv[2]), 0)
x11.XFlush(display)
time.sleep(0.2)
for pressed in (1, 0):
    xtst.XTestFakeButtonEvent(display, 1, pressed, 0)
    x11.XFlush(display)
    time.sleep(0.05)
PY
    sleep "$WINDOW_SECONDS"
    DISPLAY=":$display" import -window root "$shot" 2>/dev/null
    [ -n "$SHOTS" ] && mkdir -p "$SHOTS" && cp "$shot" "$log" "$SHOTS/"
    if grep -q -e "10008" -e "10006" "$log"; then
      fail "the $name page in a window showed: $(grep -e 10008 -e 10006 "$log" | head -3)"
    else
      echo "window, $name page: $WINDOW_SECONDS s without 10006 or 10008 (load $(cut -d' ' -f1-3 /proc/loadavg))"
    fi
  fi
  kill "$monitor" "$xvfb" 2>/dev/null
  wait "$monitor" "$xvfb" 2>/dev/null
}

if [ "$WINDOW_SECONDS" -gt 0 ]; then
  if command -v Xvfb >/dev/null && command -v xwininfo >/dev/null && command -v import >/dev/null; then
    # Tree items by their place in the window (the template's fixed layout).
    window_page adc 64 66 $((90 + RANDOM % 100))
    window_page filter 70 79 $((90 + RANDOM % 100))
  else
    fail "LOAD_WINDOW needs Xvfb, xwininfo and import (ImageMagick)"
  fi
fi

echo "load at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
if [ "$failures" -eq 0 ]; then echo "load check passed"; else echo "load check: $failures failure(s)"; fi
[ "$failures" -eq 0 ]
