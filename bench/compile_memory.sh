#!/usr/bin/env bash
# Compiles a generated class of SIZE_MB megabytes (10 by default) with
# `lumov-dev compile` and prints its time, its peak resident memory and that
# memory per source byte.
#   bench/compile_memory.sh BUILD_DIR [SIZE_MB]
# BUILD_DIR is a build folder holding lumov-dev and the staged Kernel/ library.
# Needs GNU time (/usr/bin/time) for the peak memory.
set -euo pipefail

if [ $# -lt 1 ] || [ $# -gt 2 ]; then
  echo "usage: $0 BUILD_DIR [SIZE_MB]" >&2
  exit 2
fi
build=$(cd "$1" && pwd)
megabytes=${2:-10}
dev="$build/lumov-dev"
if [ ! -x "$dev" ] || [ ! -f "$build/Kernel/resource.lumovres" ]; then
  echo "$build holds no lumov-dev with a staged Kernel/ folder" >&2
  exit 2
fi
if [ ! -x /usr/bin/time ]; then
  echo "GNU time (/usr/bin/time) is not installed" >&2
  exit 2
fi
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

source_file="$scratch/Generated.lumov"
# Methods with locals, loops, conditions, calls and strings, as kernel classes are.
awk -v limit=$((megabytes * 1000000)) 'BEGIN {
  text = "extends Object;\n// A generated class.\n"
  printf "%s", text; size = length(text)
  for (m = 0; size < limit; m++) {
    t = "/* Method " m ": moves and counts. */\nfunction step" m "(dx, dy, count) {\n" \
        "  var i, total, name;\n  total = 0;\n  for (i = 0; i < count; i++) {\n" \
        "    x += dx * speed" m " - dy / 2;\n" \
        "    if (x > 640 || x < 0) { dx = -dx; total = total + 1; }\n" \
        "    else total = total + sprite.clip(x, y + dy, 3);\n  }\n" \
        "  while (total > 100) { total = total - 100; if (total == 7) break; }\n" \
        "  name = \"step\" + " m " + \".done\";  // label\n  return total;\n}\n"
    printf "%s", t; size += length(t)
  }
}' >"$source_file"
bytes=$(stat -c %s "$source_file")

if ! /usr/bin/time -f '%e %M' -o "$scratch/usage" "$dev" compile --home "$build" "$source_file" \
  >/dev/null 2>"$scratch/err"; then
  echo "the compilation failed: $(head -c 400 "$scratch/err")" >&2
  exit 1
fi
read -r seconds kilobytes <"$scratch/usage"
awk -v b="$bytes" -v s="$seconds" -v k="$kilobytes" 'BEGIN {
  printf "source %.1f MB, %.2f s (%.1f MB/s), peak resident %.0f MB, %.1f bytes per source byte\n",
    b / 1e6, s, (s > 0 ? b / 1e6 / s : 0), k / 1024, k * 1024 / b }'
