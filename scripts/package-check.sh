#!/usr/bin/env bash
# Builds the Debian package from the release build (benchmarks and tests off),
# unpacks it into a temporary root (dpkg-deb -x) and runs the programs from
# there as an installed copy: kestrel --help, info, the full test run on the
# fast clock, a failing test whose report must land in the user's data folder
# (never beside the read-only programs), and KESTREL_monitor --grab offscreen.
# With lintian on the machine, the package must also show no lintian error.
set -euo pipefail
cd "$(dirname "$0")/.."
started=$SECONDS
step() { echo "== $* ($((SECONDS - started)) s)"; }
fail() { echo "package check: $*" >&2; exit 1; }

step "release build"
cmake --preset release -DKESTREL_BENCH=OFF >/dev/null
cmake --build --preset release --target kestrel_package_files
step "cpack -G DEB"
rm -f build/release/kestrel_*.deb
(cd build/release && cpack -G DEB >/dev/null)
deb=$(ls build/release/kestrel_*.deb)
if command -v lintian >/dev/null; then
  step "lintian $deb"
  lintian --fail-on error "$deb"
fi

tmp=$(mktemp -d)
# The package's library folder is read-only: make it writable to remove it.
trap 'chmod -R u+w "$tmp"; rm -rf "$tmp"' EXIT
dpkg-deb -x "$deb" "$tmp/root"
bin=$tmp/root/usr/bin
lib=$tmp/root/usr/lib/kestrel
export HOME=$tmp/home XDG_DATA_HOME=$tmp/home/data
mkdir -p "$HOME"

step "kestrel --help, info, test all from $bin"
"$bin/kestrel" --help >/dev/null
"$bin/kestrel" info
KESTREL_SIM="clock=fast" "$bin/kestrel" test all

# A failing test writes its report: into $XDG_DATA_HOME, then (unset) into ~/.local/share.
report_of() {
  local status=0
  KESTREL_SIM="clock=fast;faults=emifb_stuck_line:3:1" "$bin/kestrel" test fpga1 || status=$?
  [ "$status" -eq 1 ] || fail "a failing test ended with status $status, not 1"
}
step "reports in the user's folder"
report_of
ls "$XDG_DATA_HOME"/kestrel/Reports/report_*.htm >/dev/null || fail "no report in \$XDG_DATA_HOME/kestrel/Reports"
(unset XDG_DATA_HOME; report_of)
ls "$HOME"/.local/share/kestrel/Reports/report_*.htm >/dev/null || fail "no report in ~/.local/share/kestrel/Reports"
[ ! -e "$lib/Reports" ] || fail "a report folder was made beside the installed programs"

if ls "$lib"/kestrel.cpython-*.so >/dev/null 2>&1; then
  step "the Python module from $lib"
  pth=$tmp/root/usr/lib/python3/dist-packages/kestrel.pth
  [ "$(cat "$pth")" = /usr/lib/kestrel ] || fail "kestrel.pth does not name /usr/lib/kestrel"
  # The module binds the libraries, the driver and the model from its own folder.
  KESTREL_SIM="clock=fast" PYTHONPATH=$lib /usr/bin/python3 -c \
    'import kestrel; b = kestrel.Board(0); assert b.test("fpga1")["passed"]; b.close()' ||
    fail "the installed Python module does not run a test"
fi

step "KESTREL_monitor --grab"
QT_QPA_PLATFORM=offscreen "$bin/KESTREL_monitor" --grab "$tmp/grab"
pictures=$(ls "$tmp/grab"/*.png | wc -l)
[ "$pictures" -gt 0 ] || fail "the monitor wrote no page pictures"
echo "$pictures page pictures"
[ ! -e "$lib/Reports" ] || fail "the monitor made a report folder beside the installed programs"
step "package check passed"
