#!/usr/bin/env bash
# What capture and hot reload cost: the demo recorded as a GIF for FRAMES
# frames (its frames have few colours: the exact palette), then a frame of
# many colours (the quantizer), each with the encoding time per frame the
# player logs; then the demo run with --watch while one of its classes is
# edited three times, with the time each reload took.
#   bench/capture_cost.sh [BUILD-DIR] [FRAMES]     (default: build 300)
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(cd "${1:-build}" && pwd)
frames=${2:-300}
player="$build/lumov"
work=$(mktemp -d)
player_pid=
cleanup() {
  if [ -n "$player_pid" ]; then kill "$player_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

echo "GIF, the demo ($frames frames, 800 x 600):"
"$player" --home "$build" --headless --virtual-clock --frames "$frames" \
  --record-gif "$work/demo.gif" --log - examples/bounce | grep "GIF saved" | sed 's/^/  /'

# A page whose every frame is a gradient of thousands of colours.
cat > "$work/Gradient.lumov" <<'LUMOV'
extends Char;
function onGenerate() { frames = 0; }
function action() { frames += 1; }
function draw() {
  var i;
  for (i = 0; i < 400; i += 1) {
    fillRect(i * 2, 0, i * 2 + 2, 600, (i * 1283 + frames * 7) % 16777216, 10);
  }
}
LUMOV
cat > "$work/gradient.cmml" <<'CMML'
<resourcelist name="gradient">
 <resourcelist name="classes">
  <class name="Gradient" src="Gradient.lumov" category=""/>
 </resourcelist>
 <resourcelist name="gen">
<generator className="Gradient" name="$g"/>
 </resourcelist>
</resourcelist>
CMML
echo "GIF, 400 colours a frame (the quantizer):"
"$player" --home "$build" --headless --virtual-clock --frames 60 \
  --record-gif "$work/gradient.gif" --log - "$work/gradient.cmml" | grep "GIF saved" |
  sed 's/^/  /'

echo "Hot reload of the demo (Paddle.lumov edited three times):"
cp -r examples/bounce "$work/bounce"
"$player" --home "$build" --headless --watch --log "$work/watch.log" \
  "$work/bounce/main.cmml" >/dev/null 2>&1 &
player_pid=$!
sleep 2
for speed in 10 11 12; do
  sed -i "s/speed = [0-9]*;/speed = $speed;/" "$work/bounce/Paddle.lumov"
  sleep 1.5
done
grep "Reloaded in" "$work/watch.log" | sed 's/^/  /'
