#!/bin/sh
# Player benchmarks on this machine's GL (Mesa's software rasteriser when
# LIBGL_ALWAYS_SOFTWARE=1):
#  - time from process start to the first frame of the built-in production
#    (a one-frame headless capture: start-up, archive, loading, first frame);
#  - capture throughput at 640x480 in frames per second.
# Usage: bench/app/player.sh [BUILD_DIR]
set -eu
build="${1:-build}"
kelmar="$build/src/kelmar"
[ -x "$kelmar" ] || { echo "build the player first: $kelmar" >&2; exit 1; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

now() { date +%s.%N; }

best=""
for run in 1 2 3; do
  start=$(now)
  "$kelmar" --capture "$out/first" --fps 30 --from 2 --to 2.01 2>/dev/null
  end=$(now)
  t=$(echo "$end - $start" | bc -l)
  if [ -z "$best" ] || [ "$(echo "$t < $best" | bc -l)" -eq 1 ]; then best=$t; fi
done
printf 'start to first frame: %.3f s (best of 3)\n' "$best"

frames=150
start=$(now)
"$kelmar" --capture "$out/span" --fps 30 --from 0 --to 5 2>/dev/null
end=$(now)
one=$(echo "$best" | bc -l)
total=$(echo "$end - $start" | bc -l)
rate=$(echo "$frames / ($total - $one)" | bc -l)
printf 'capture: %d frames in %.2f s, %.1f frames per second after start-up\n' "$frames" "$total" "$rate"
