#!/usr/bin/env bash
# Runs workloads of bench/scripts at doubling sizes and prints the CPU time
# (user + system, one run each) of every size and its ratio to the size
# before: about 2 per doubling is linear, about 4 quadratic.
#   bench/scaling_check.sh BUILD_DIR
# BUILD_DIR is a build folder holding lumov-dev and the staged Kernel/ library.
# The sizes are made by rewriting one number in a copy of each workload.
set -euo pipefail

if [ $# -ne 1 ]; then
  echo "usage: $0 BUILD_DIR" >&2
  exit 2
fi
build=$(cd "$1" && pwd)
scripts=$(cd "$(dirname "$0")/scripts" && pwd)
dev="$build/lumov-dev"
if [ ! -x "$dev" ] || [ ! -f "$build/Kernel/resource.lumovres" ]; then
  echo "$build holds no lumov-dev with a staged Kernel/ folder" >&2
  exit 2
fi
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# workload|text to replace (holding the size)|replacement with SIZE|sizes
series=(
  "BinaryTrees16|tree = build(16);|tree = build(SIZE);|14 15 16 17 18 19"
  "SplitText|text = buildText(160000);|text = buildText(SIZE);|40000 80000 160000 320000 640000"
  "HashStrings|print(run(100000));|print(run(SIZE));|25000 50000 100000 200000 400000"
  "HashInts|print(run(100000));|print(run(SIZE));|25000 50000 100000 200000 400000"
  "Sieve|print(sieve(1000000));|print(sieve(SIZE));|250000 500000 1000000 2000000 4000000"
)

status=0
printf '%-14s %10s %10s %10s\n' workload size cpu_s per_doubling
for entry in "${series[@]}"; do
  IFS='|' read -r name from to sizes <<<"$entry"
  previous=""
  for size in $sizes; do
    class="Scaled${name}_$size"
    file="$scratch/$class.lumov"
    # The class is named after its file.
    sed -e "s/$name/$class/g" -e "s/${from//\//\\/}/${to//SIZE/$size}/" "$scripts/$name.lumov" >"$file"
    local_time=$({ TIMEFORMAT='%3U %3S'; time "$dev" run --home "$build" "$file" >/dev/null 2>"$scratch/err"; } 2>&1) || {
      echo "$name at $size failed: $(head -c 300 "$scratch/err")" >&2
      status=1
      break
    }
    t=$(awk '{ printf "%.3f", $1 + $2 }' <<<"$local_time")
    ratio=$(awk -v a="$t" -v b="$previous" 'BEGIN { if (b != "" && b > 0) printf "x%.2f", a / b; else print "-" }')
    printf '%-14s %10s %10s %10s\n' "$name" "$size" "$t" "$ratio"
    previous=$t
  done
done
exit $status
