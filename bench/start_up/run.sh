#!/usr/bin/env bash
# Start-up: the time from starting the player to the first frame of a page,
# in a window on a virtual X display (Xvfb, started here on a free display
# and ended by its pid), with the real audio device. Prints each of RUNS
# (default 7) runs and their median, in milliseconds.
#   bench/start_up/run.sh [BUILD-DIR]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../../build}" && pwd)
runs=${RUNS:-7}
work=$(mktemp -d)
xvfb_pid=
cleanup() {
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -1 "$work/display")"
cp "$here/First.lumov" "$here/page.cmml" "$work/"
python3 - "$build/lumov" "$build" "$work/page.cmml" "$runs" <<'PY'
import subprocess, sys, time
player, home, page, runs = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
times = []
for _ in range(runs):
    start = time.monotonic()
    p = subprocess.Popen([player, "--home", home, "--frames", "2", "--log", "-", page],
                         stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    first = None
    for line in p.stdout:
        if line.strip() == b"first frame" and first is None:
            first = (time.monotonic() - start) * 1000
    p.wait()
    times.append(first if first is not None else float("nan"))
    print("%.1f ms to the first frame" % times[-1])
times.sort()
print("median %.1f ms" % times[len(times) // 2])
PY
