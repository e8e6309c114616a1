#!/usr/bin/env bash
# Runs the script workloads of bench/scripts through `lumov-dev run` and prints
# the wall time of each, in seconds (the best of RUNS runs, 3 by default).
#   bench/run_script_benchmarks.sh BUILD_DIR [RUNS]
# BUILD_DIR is a build folder holding lumov-dev and the staged Kernel/ library
# (use a RelWithDebInfo or Release build for figures worth comparing). Every
# figure includes booting the kernel library; the Empty workload shows that
# share alone. A workload that fails or prints an unexpected answer is
# reported and makes the script exit with status 1.
set -euo pipefail

if [ $# -lt 1 ] || [ $# -gt 2 ]; then
  echo "usage: $0 BUILD_DIR [RUNS]" >&2
  exit 2
fi
build=$(cd "$1" && pwd)
runs=${2:-3}
scripts=$(cd "$(dirname "$0")/scripts" && pwd)
dev="$build/lumov-dev"
if [ ! -x "$dev" ] || [ ! -f "$build/Kernel/resource.lumovres" ]; then
  echo "$build holds no lumov-dev with a staged Kernel/ folder" >&2
  exit 2
fi

# workload, expected standard output, what it does
workloads=(
  "Empty||boot only"
  "CountLoop|20000000|for loop to 20 million, local counter"
  "Fib|832040|recursive fib(30)"
  "FieldUpdate|705082704|100 objects x 4 fields, 100000 method-call rounds"
  "StringConcat|20888890|2 million short strings by concatenation"
  "BinaryTrees16|131071|a binary tree of 131071 objects built and walked"
  "BinaryTrees18|524287|a binary tree of 524287 objects built and walked"
  "SplitText|1008889 160000 848890|a 1 MB text of numbers built and split"
  "HashStrings|704982704 50000|100000 string keys put, found, half removed"
  "HashInts|704982704 50000|100000 integer keys put, found, half removed"
  "Sieve|78498|sieve of Eratosthenes over an Array of 1 million"
)

status=0
printf '%-14s %10s  %s\n' workload seconds description
for entry in "${workloads[@]}"; do
  IFS='|' read -r name expected description <<<"$entry"
  best=""
  for ((run = 0; run < runs; run++)); do
    start=$(date +%s.%N)
    if ! out=$("$dev" run --home "$build" "$scripts/$name.lumov" 2>/dev/null); then
      echo "$name: lumov-dev run failed" >&2
      status=1
      continue 2
    fi
    end=$(date +%s.%N)
    if [ "$out" != "$expected" ]; then
      echo "$name: printed '$out', expected '$expected'" >&2
      status=1
      continue 2
    fi
    best=$(awk -v s="$start" -v e="$end" -v b="$best" \
      'BEGIN { t = e - s; if (b == "" || t < b) b = t; printf "%.3f", b }')
  done
  printf '%-14s %10s  %s\n' "$name" "$best" "$description"
done
exit $status
