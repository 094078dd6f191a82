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
set -u

BIN=${1:-build/release/bin}
RUNS=${2:-20}
CLOCK=${LOAD_CLOCK:-real}
LIMIT=${LOAD_LIMIT:-1800}  # seconds any background load may live
read -r -a FAULTS <<<"${LOAD_FAULTS:-fifo_drop:100 ddc_fifo_drop:1000 dsp_program_stall:200 dsp_program_stall:206 fifo_never_ready}"
WORK=$(mktemp -d)
LOAD_PIDS=()
failures=0

cleanup() {
  for pid in "${LOAD_PIDS[@]}"; do kill "$pid" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$WORK"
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
  if grep -q -e "Ошибка 10008" -e "Ошибка 10006" "$WORK/grab.log"; then
    fail "the grab showed $(grep -o -e 'Ошибка 1000[68]' "$WORK/grab.log" | sort -u | tr '\n' ' ')"
  else
    echo "grab: $(ls "$WORK/grab" | grep -c png) pages, neither 10006 nor 10008"
  fi
fi

echo "load at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
if [ "$failures" -eq 0 ]; then echo "load check passed"; else echo "load check: $failures failure(s)"; fi
[ "$failures" -eq 0 ]
