#!/usr/bin/env bash
# What the player's window costs: the demo played for SECONDS in a window on
# a virtual X display (Xvfb, started here on a free display and ended by its
# pid) and headless with the real clock; prints the share of one core and the
# largest resident size of each run.
#   bench/window_cost.sh [BUILD-DIR] [SECONDS]     (default: build 20)
# Extra environment (SDL_RENDER_DRIVER=opengl, ...) reaches the player.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
seconds=${2:-20}
player="$build/lumov"
page=examples/bounce/main.cmml

display_file=$(mktemp)
times=$(mktemp)
xvfb_pid=
cleanup() {
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  rm -f "$display_file" "$times"
}
trap cleanup EXIT
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$display_file" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$display_file" ] && break; sleep 0.1; done
display=":$(head -1 "$display_file")"

# measure LABEL ARGS...: runs the player for $seconds and reports it.
measure() {
  local label=$1
  shift
  DISPLAY=$display /usr/bin/time -f "%U %S %M" -o "$times" "$player" --home "$build" "$@" \
    "$page" >/dev/null 2>&1 &
  local timer=$!
  sleep "$seconds"
  pkill -TERM -P "$timer" || true
  wait "$timer" || true
  read -r user system rss < <(tail -1 "$times")
  awk -v l="$label" -v u="$user" -v s="$system" -v m="$rss" -v t="$seconds" \
    'BEGIN { printf "%-9s %5.1f %% of a core, %4d MB resident\n", l, (u + s) / t * 100, m / 1024 }'
}

measure window
measure headless --headless
