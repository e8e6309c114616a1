#!/usr/bin/env bash
# Runs each workload of bench/scripts/ and its twin in bench/lua/ in
# alternation and prints the whole-process CPU time (user + system) of both,
# as the median of PAIRS alternating pairs (5 by default), and their ratio.
#   bench/compare_with_lua.sh BUILD_DIR [PAIRS]
# BUILD_DIR is a build folder holding lumov-dev and the staged Kernel/ library
# (a RelWithDebInfo or Release build). Needs lua5.4 (scripts/setup-deps
# installs it). A workload that fails or prints an unexpected answer is
# reported and makes the script exit with status 1.
set -euo pipefail

if [ $# -lt 1 ] || [ $# -gt 2 ]; then
  echo "usage: $0 BUILD_DIR [PAIRS]" >&2
  exit 2
fi
build=$(cd "$1" && pwd)
pairs=${2:-5}
here=$(cd "$(dirname "$0")" && pwd)
dev="$build/lumov-dev"
lua=$(command -v lua5.4 || true)
if [ ! -x "$dev" ] || [ ! -f "$build/Kernel/resource.lumovres" ]; then
  echo "$build holds no lumov-dev with a staged Kernel/ folder" >&2
  exit 2
fi
if [ -z "$lua" ]; then
  echo "lua5.4 is not installed (scripts/setup-deps installs it)" >&2
  exit 2
fi

workloads=(
  "CountLoop|20000000"
  "Fib|832040"
  "FieldUpdate|705082704"
  "StringConcat|20888890"
  "BinaryTrees16|131071"
  "BinaryTrees18|524287"
  "SplitText|1008889 160000 848890"
  "HashStrings|704982704 50000"
  "HashInts|704982704 50000"
  "Sieve|78498"
)

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# Runs a command, checks its output, prints its CPU seconds (user + system).
cpu_seconds() {
  local expected=$1
  shift
  local TIMEFORMAT='%3U %3S'
  if ! { time "$@" >"$scratch/out" 2>/dev/null; } 2>"$scratch/time"; then
    echo "failed: $*" >&2
    return 1
  fi
  if [ "$(cat "$scratch/out")" != "$expected" ]; then
    echo "$*: printed '$(cat "$scratch/out")', expected '$expected'" >&2
    return 1
  fi
  awk '{ printf "%.3f", $1 + $2 }' "$scratch/time"
}

median() {
  sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2];
    else printf "%.3f", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

status=0
printf '%-14s %10s %10s %8s\n' workload lumov_s lua_s ratio
for entry in "${workloads[@]}"; do
  IFS='|' read -r name expected <<<"$entry"
  : >"$scratch/lumov"
  : >"$scratch/lua"
  ok=1
  for ((i = 0; i < pairs; i++)); do
    if ! t=$(cpu_seconds "$expected" "$dev" run --home "$build" "$here/scripts/$name.lumov"); then
      ok=0
      break
    fi
    echo "$t" >>"$scratch/lumov"
    if ! t=$(cpu_seconds "$expected" "$lua" "$here/lua/$name.lua"); then
      ok=0
      break
    fi
    echo "$t" >>"$scratch/lua"
  done
  if [ $ok -eq 0 ]; then
    status=1
    continue
  fi
  l=$(median <"$scratch/lumov")
  u=$(median <"$scratch/lua")
  ratio=$(awk -v a="$l" -v b="$u" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }')
  printf '%-14s %10s %10s %8s\n' "$name" "$l" "$u" "$ratio"
done
exit $status
