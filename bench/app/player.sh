#!/bin/sh
# Player benchmarks on the built-in production, on this machine's GL (Mesa's
# software rasteriser when LIBGL_ALWAYS_SOFTWARE=1):
#  - start-up: seconds from launch to the first loading screen, to the end of
#    loading and to the first frame of the show (median of 5 runs), with the
#    processor seconds used by then;
#  - capture at 640x480 and at 1920x1080, 30 frames a second, without
#    anti-aliasing, as a ratio to real time (targets: 2x and 0.5x;
#    bench/app/capture.sh compares the anti-aliased captures);
#  - the timedemo at 640x480: frames per second of every effect the
#    production draws (target: 60 each).
# Figures taken while the machine is busy are pessimistic: the load is
# printed first. KELMAR_BENCH_TO=S limits captures and timedemo to the show's
# first S seconds.
# Usage: bench/app/player.sh [BUILD_DIR]
set -eu
build="${1:-build}"
kelmar="$build/src/kelmar"
startup="$build/bench/app/bench_app_startup"
for program in "$kelmar" "$startup"; do
  [ -x "$program" ] || { echo "build it first: $program" >&2; exit 1; }
done
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
to=${KELMAR_BENCH_TO:+--to $KELMAR_BENCH_TO}
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
# The start-up runs open a window: off screen when no display server runs.
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}"; fi

echo "machine: $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg)"

# A figure of each start-up run's JSON, sorted: the third of five is the median.
for run in 1 2 3 4 5; do "$startup" "$kelmar" >>"$out/startup.json" 2>/dev/null; done
median() {
  sed -n "s/.*\"$1\":{\"seconds\":\([0-9.]*\),\"processorSeconds\":\([0-9.]*\)}.*/\1 \2/p" "$out/startup.json" |
    sort -n | sed -n 3p
}
for moment in loadingScreen loaded firstFrame; do
  median "$moment" | awk -v m="$moment" '{ printf "start-up: %-13s %.3f s after launch (%.3f s of processor)\n", m, $1, $2 }'
done

# The timedemo also tells how long the span is: its frames at 30 a second.
"$kelmar" --timedemo $to >"$out/timedemo.json" 2>/dev/null
frames=$(sed -n 's/^{"loadSeconds":[0-9.]*,"frames":\([0-9]*\),.*/\1/p' "$out/timedemo.json")
show=$(echo "$frames / 30" | bc -l)
sed -n 's/^{"loadSeconds":\([0-9.]*\),"frames":\([0-9]*\),"seconds":\([0-9.]*\),"fps":\([0-9.]*\).*/timedemo 640x480: \2 frames in \3 s, \4 frames per second (loaded in \1 s)/p' \
  "$out/timedemo.json"
grep -o '{"id":"[a-z0-9_]*","frames":[0-9]*,"meanMs":[0-9.e+-]*,"p95Ms":[0-9.e+-]*,"fps":[0-9.e+-]*,"cpuMs":[0-9.e+-]*,"cpuFps":[0-9.e+-]*}' "$out/timedemo.json" |
  sed 's/[{}"]//g; s/[a-zA-Z0-9]*://g; s/,/ /g' |
  awk '{ printf "  %-16s %5d frames  mean %7.3f ms  p95 %7.3f ms  %8.1f fps  %8.1f fps of processor time  %s\n", $1, $2, $3, $4, $5, $7, ($5 >= 60 || $7 >= 60 ? "" : "BELOW 60") }'

for size in 640x480 1920x1080; do
  rm -rf "$out/frames"
  /usr/bin/time -f "%e %U %S" -o "$out/time" "$kelmar" --capture "$out/frames" --fps 30 --size "$size" --msaa 1 $to >/dev/null 2>&1
  read -r wall user system <"$out/time"
  echo "$show $wall $user $system" | awk -v size="$size" '{
    printf "capture %-9s %.1f s of show in %.1f s (%.1f s of processor): %.2f x real time\n", size, $1, $2, $3 + $4, $1 / $2 }'
done

if command -v ffmpeg >/dev/null 2>&1; then
  /usr/bin/time -f "%e %U %S" -o "$out/time" "$kelmar" --video "$out/show.mp4" --fps 30 --size 1920x1080 --msaa 1 $to >/dev/null 2>&1
  read -r wall user system <"$out/time"
  echo "$show $wall $user $system" | awk '{
    printf "video   1920x1080 %.1f s of show in %.1f s (%.1f s of processor, ffmpeg included): %.2f x real time\n", $1, $2, $3 + $4, $1 / $2 }'
fi
