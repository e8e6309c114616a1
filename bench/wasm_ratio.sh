#!/usr/bin/env bash
# The interpreter under wasm against the native build: runs script workloads
# of bench/scripts with the native lumov-dev and with the web build's
# lumov-dev.js under node, takes the best of RUNS runs of each, removes the
# start-up (the Empty workload of the same side) and prints the ratio
# wasm/native.
#   bench/wasm_ratio.sh NATIVE_BUILD WEB_BUILD [RUNS]
# NATIVE_BUILD holds lumov-dev and the staged Kernel/ (a Release or
# RelWithDebInfo build); WEB_BUILD holds lumov-dev.js (scripts/test-web builds
# it). Workloads: CountLoop, Fib, FieldUpdate, BinaryTrees16.
set -euo pipefail

if [ $# -lt 2 ] || [ $# -gt 3 ]; then
  echo "usage: $0 NATIVE_BUILD WEB_BUILD [RUNS]" >&2
  exit 2
fi
native=$(cd "$1" && pwd)
web=$(cd "$2" && pwd)
runs=${3:-3}
scripts=$(cd "$(dirname "$0")/scripts" && pwd)
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"

# best SIDE NAME: the best wall time in seconds of RUNS runs.
best() {
  local side="$1" name="$2" b="" start end
  for ((run = 0; run < runs; run++)); do
    start=$(date +%s.%N)
    if [ "$side" = native ]; then
      "$native/lumov-dev" run --home "$native" "$scripts/$name.lumov" >/dev/null 2>&1
    else
      node "$web/lumov-dev.js" run --home "$native" "$scripts/$name.lumov" >/dev/null 2>&1
    fi
    end=$(date +%s.%N)
    b=$(awk -v s="$start" -v e="$end" -v b="$b" \
      'BEGIN { t = e - s; if (b == "" || t < b) b = t; printf "%.3f", b }')
  done
  echo "$b"
}

native_boot=$(best native Empty)
web_boot=$(best web Empty)
printf '%-14s %10s %10s %8s\n' workload native-s wasm-s ratio
printf '%-14s %10s %10s %8s\n' "(start-up)" "$native_boot" "$web_boot" ""
for name in CountLoop Fib FieldUpdate BinaryTrees16; do
  n=$(best native "$name")
  w=$(best web "$name")
  awk -v name="$name" -v n="$n" -v w="$w" -v nb="$native_boot" -v wb="$web_boot" 'BEGIN {
    nn = n - nb; ww = w - wb; if (nn < 0.001) nn = 0.001
    printf "%-14s %10.3f %10.3f %8.2f\n", name, nn, ww, ww / nn }'
done
