#!/bin/sh
# Capture and video at 1080p on a span of the built-in production, on this
# machine's GL (Mesa's software rasteriser when LIBGL_ALWAYS_SOFTWARE=1):
#  - PNG capture at 1920x1080, 30 frames a second, side by side without
#    anti-aliasing, with 4x multisampling and with 2x supersampling: frames
#    per second and the ratio to real time (target without anti-aliasing:
#    1.5x on an idle machine);
#  - the 1080p, 60 frames a second --video of the span (its default 4x
#    multisampling) against the time ffmpeg alone takes to encode the same
#    raw frames with the same arguments: the limit on this machine.
# Loading is timed by a one-frame capture and left out of the rates. Each
# run's processor seconds (every thread, ffmpeg's too) are printed beside
# its wall time: on a busy machine the wall figures are pessimistic, the
# processor ones hardly (the load is printed first). KELMAR_BENCH_FROM and
# KELMAR_BENCH_TO choose the span (default 0 to 20 s of show).
# Usage: bench/app/capture.sh [BUILD_DIR]
set -eu
build="${1:-build}"
kelmar="$(cd "$(dirname "$build/src/kelmar")" && pwd)/kelmar"
[ -x "$kelmar" ] || { echo "build it first: $kelmar" >&2; exit 1; }
from="${KELMAR_BENCH_FROM:-0}"
to="${KELMAR_BENCH_TO:-20}"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
span="--from $from --to $to"
seconds=$(echo "$to - $from" | bc -l)

echo "machine: $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg)"

# Runs the player with the arguments given; leaves "wall processor" seconds in $out/time.
timed() {
  /usr/bin/time -f "%e %U %S" -o "$out/time.raw" "$@" >/dev/null 2>"$out/stderr" ||
    { cat "$out/stderr" >&2; exit 1; }
  awk '{ print $1, $2 + $3 }' "$out/time.raw" >"$out/time"
}

# Loading and the first frame: the fixed cost left out of every rate below.
timed "$kelmar" --capture "$out/one" --fps 30 --size 1920x1080 --from "$from" --to "$(echo "$from + 0.02" | bc -l)" --msaa 1
read -r load_wall load_cpu <"$out/time"
printf "loading and one frame: %.1f s (%.1f s of processor)\n" "$load_wall" "$load_cpu"

capture() {
  label=$1
  shift
  rm -rf "$out/frames"
  timed "$kelmar" --capture "$out/frames" --fps 30 --size 1920x1080 $span "$@"
  frames=$(ls "$out/frames" | grep -c '^frame_')
  read -r wall cpu <"$out/time"
  echo "$frames $wall $cpu $load_wall $load_cpu $seconds" | awk -v label="$label" '{
    w = $2 - $4; c = $3 - $5;
    printf "capture 1920x1080 30 fps %-22s %4d frames in %5.1f s: %5.1f frames/s, %.2f x real time; %5.1f s of processor, %5.1f frames per processor second\n",
      label, $1, w, ($1 - 1) / w, ($1 - 1) / 30 / w, c, ($1 - 1) / c }'
}
capture "no anti-aliasing" --msaa 1
capture "4x multisampling" --msaa 4
capture "2x supersampling" --msaa 1 --supersample 2

command -v ffmpeg >/dev/null 2>&1 || { echo "video: ffmpeg is not installed" >&2; exit 0; }

# The video as a user makes it.
timed "$kelmar" --video "$out/show.mp4" --fps 60 --size 1920x1080 $span
read -r video_wall video_cpu <"$out/time"

# The same raw frames, kept by a stand-in for ffmpeg that notes the
# encoder's arguments and stores what comes down the pipe.
mkdir "$out/standin"
cat >"$out/standin/ffmpeg" <<STANDIN
#!/bin/sh
for a in "\$@"; do [ "\$a" = "-" ] && { printf '%s\n' "\$@" >"$out/encoder.args"; exec cat >"$out/frames.raw"; }; done
exit 0
STANDIN
chmod +x "$out/standin/ffmpeg"
PATH="$out/standin:$PATH" "$kelmar" --video "$out/kept.mp4" --fps 60 --size 1920x1080 $span >/dev/null 2>&1
# ffmpeg alone with those arguments, reading the file and writing its own output.
set --
while IFS= read -r a; do set -- "$@" "$a"; done <"$out/encoder.args"
last=""
for a in "$@"; do last=$a; done
args=""
for a in "$@"; do
  case "$a" in
    -) a="$out/frames.raw" ;;
    "$last") a="$out/alone.mkv" ;;
  esac
  args="$args$(printf '%s' "$a" | sed "s/'/'\\\\''/g; s/^/'/; s/\$/'/") "
done
eval "timed ffmpeg -nostdin -v error -y $args"
read -r alone_wall alone_cpu <"$out/time"
frames=$(echo "$seconds * 60" | bc -l)
echo "$video_wall $video_cpu $load_wall $load_cpu $alone_wall $alone_cpu $frames $seconds" | awk '{
  vw = $1 - $3; vc = $2 - $4;
  printf "video 1920x1080 60 fps   %.1f s of show in %5.1f s (%5.1f s of processor, ffmpeg included): %.2f x real time, %.1f frames/s\n", $8, vw, vc, $8 / vw, $7 / vw;
  printf "ffmpeg alone, same frames              in %5.1f s (%5.1f s of processor): %.2f x real time; the video takes %.2f x that\n", $5, $6, $8 / $5, vw / $5 }'
