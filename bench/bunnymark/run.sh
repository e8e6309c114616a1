#!/usr/bin/env bash
# The bunnymark: N bunnies of 32 x 32 bouncing on the 800 x 600 screen with a
# line of text, in a window on a virtual X display (Xvfb, started here on a
# free display and ended by its pid). Two variants of this player: "chars",
# one character per bunny as the tutorial teaches, and "herd", one character
# that moves N plain objects. A C program on SDL2's software renderer runs
# the same scene beside it (compiled here from sdl_bunnymark.c), and pygame
# and LOVE do when they are installed (they are never installed for this).
#
#   bench/bunnymark/run.sh [BUILD-DIR] [N...]      (default: build 1000 5000 20000)
#
# For each variant and N it prints
#   uncapped fps: complete pictures per second with the frame clock virtual
#     (every idle step is the next frame, nothing waits), once the bunnies
#     are all there, in the window;
#   real time: frames drawn per second and the share of one core over
#     SECONDS (default 5) with the real 60 fps frame clock;
# then the largest N that still plays 60 complete pictures a second with one
# in (nearly) every frame period; then the uncapped rate of 2 000 turned and
# scaled bunnies (TurnedSpawner) and of 100 lines of text (TextLines).
# CORE (default 1) is the processor the programs are pinned to.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../../build}" && pwd)
shift || true
counts=("$@")
[ ${#counts[@]} -gt 0 ] || counts=(1000 5000 20000)
seconds=${SECONDS_EACH:-5}
core=${CORE:-1}
player="$build/lumov"

work=$(mktemp -d)
display_file="$work/display"
xvfb_pid=
cleanup() {
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$display_file" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$display_file" ] && break; sleep 0.1; done
export DISPLAY=":$(head -1 "$display_file")"

cp "$here"/*.lumov "$work/"
python3 "$here/make_bunnies.py" "$work/bunnies.bmp"

# page VARIANT N: the page file for it.
page() {
  local file="$work/$1-$2.cmml"
  sed "s/@N@/$2/; s/@VARIANT@/$1/" "$here/page.cmml.in" >"$file"
  echo "$file"
}

# timed FILE FRAMES: "SECONDS DRAWN" of a window run of FRAMES frames: its
# wall time and the pictures the page completed.
timed() {
  local start end log="$work/timed.log"
  start=$(date +%s.%N)
  taskset -c "$core" "$player" --home "$build" --virtual-clock --frames "$2" --log "$log" \
    "$1" >/dev/null 2>&1
  end=$(date +%s.%N)
  echo "$(echo "$end - $start" | bc -l) $(grep "^frames" "$log" | tail -1 | awk '{ print $4 }')"
}

# uncapped VARIANT N [FRAMES]: complete pictures per second once every
# bunny is there, over FRAMES frames (default 240; a fast scene needs more to
# stand out of the start-up's own spread).
uncapped() {
  local file spawn t0 d0 t1 d1 frames=${3:-240}
  file=$(page "$1" "$2")
  spawn=$(($2 / 1500 + 30))
  read -r t0 d0 < <(timed "$file" "$spawn")
  read -r t1 d1 < <(timed "$file" $((spawn + frames)))
  echo "(${d1:-0} - ${d0:-0}) / ($t1 - $t0)" | bc -l
  # and the share of the played frames that completed a picture
  echo "(${d1:-0} - ${d0:-0}) / $frames" | bc -l
}

# fits VARIANT N: 1 when N plays at 60 complete pictures a second or more
# with one complete picture in (nearly) every frame period.
fits() {
  local fps share
  { read -r fps; read -r share; } < <(uncapped "$1" "$2")
  echo "$fps >= 60 && $share >= 0.95" | bc -l
}

# realtime VARIANT N: drawn frames per second and % of a core.
realtime() {
  local file log times
  file=$(page "$1" "$2")
  log="$work/log"
  times="$work/times"
  /usr/bin/time -f "%U %S" -o "$times" taskset -c "$core" "$player" --home "$build" \
    --log "$log" "$file" >/dev/null 2>&1 &
  local timer=$!
  sleep "$seconds"
  pkill -TERM -P "$timer" || true
  wait "$timer" || true
  local first last
  first=$(grep "^frames" "$log" | head -1 || true)
  last=$(grep "^frames" "$log" | tail -1 || true)
  read -r user system < <(tail -1 "$times")
  awk -v a="$first" -v b="$last" -v u="$user" -v s="$system" -v t="$seconds" 'BEGIN {
    split(a, fa, " "); split(b, fb, " ");
    # the counts are printed every played frame, 17 ms each.
    played = fb[2] - fa[2]; drawn = fb[4] - fa[4];
    secs = played * 0.017; if (secs <= 0) secs = 1;
    printf "%6.1f drawn fps, %5.1f %% of a core", drawn / secs, (u + s) / t * 100 }'
}

# largest VARIANT: the largest N (to 500) that fits.
largest() {
  local lo=0 hi=500
  while [ "$(fits "$1" "$hi")" = 1 ] && [ "$hi" -lt 400000 ]; do
    lo=$hi
    hi=$((hi * 2))
  done
  while [ $((hi - lo)) -gt 500 ]; do
    local mid=$(((lo + hi) / 2 / 500 * 500))
    if [ "$(fits "$1" "$mid")" = 1 ]; then lo=$mid; else hi=$mid; fi
  done
  echo "$lo"
}

echo "lumov (window on Xvfb, pinned to core $core)"
for variant in Spawner Herd; do
  name=$([ "$variant" = Spawner ] && echo chars || echo herd)
  for n in "${counts[@]}"; do
    printf "  %-5s N=%6d  uncapped %7.1f fps   real time %s\n" "$name" "$n" \
      "$(uncapped "$variant" "$n" | head -1)" "$(realtime "$variant" "$n")"
  done
  printf "  %-5s largest N at 60 fps: %d\n" "$name" "$(largest "$variant")"
done

# The scenes of one kind of drawing each: 2 000 turned and scaled bunnies,
# and 100 lines of text.
printf "  turned N=  2000  uncapped %7.1f fps\n" "$(uncapped TurnedSpawner 2000 1200 | head -1)"
printf "  text   lines=100 uncapped %7.1f fps\n" "$(uncapped TextLines 100 4800 | head -1)"

# The peers, when they are there.
if command -v cc >/dev/null && pkg-config --exists sdl2 &&
  cc -O2 "$here/sdl_bunnymark.c" -o "$work/sdl_bunnymark" $(pkg-config --cflags --libs sdl2) \
    2>/dev/null; then
  echo "C on SDL2's software renderer (no text line)"
  for n in "${counts[@]}"; do
    printf "  N=%6d  uncapped %s\n" "$n" \
      "$(taskset -c "$core" "$work/sdl_bunnymark" "$work/bunnies.bmp" "$n" 2>/dev/null | tail -1)"
  done
fi
if python3 -c "import pygame" 2>/dev/null; then
  echo "pygame"
  for n in "${counts[@]}"; do
    printf "  N=%6d  " "$n"
    SDL_VIDEODRIVER=x11 taskset -c "$core" python3 "$here/pygame_bunnymark.py" "$n" 2>/dev/null |
      tail -1
  done
else
  echo "pygame: not installed, skipped"
fi
if command -v love >/dev/null; then
  echo "LOVE"
  for n in "${counts[@]}"; do
    printf "  N=%6d  " "$n"
    BUNNIES=$n taskset -c "$core" love "$here/love" 2>/dev/null | tail -1
  done
else
  echo "LOVE: not installed, skipped"
fi
