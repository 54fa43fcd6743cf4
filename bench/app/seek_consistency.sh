#!/bin/sh
# How many frames of captures started at each segment start of the built-in
# show are byte-identical to a straight capture from 0 at the same times.
# Each later capture covers SPAN seconds from its segment's start; frames of
# its first second are counted apart, since effects that feed back on their
# own last frames begin their trails afresh there.
#
# Usage: bench/app/seek_consistency.sh BUILD_DIR [FPS] [SIZE] [SPAN]
# (defaults 5, 320x240, 2). Segment starts are read from the script's
# "name: S s to E s" headings; KELMAR_SEEK_STARTS="S1 S2 ..." (whole
# seconds, ascending) names other starting points instead.
set -eu
build=${1:?build folder}
fps=${2:-5}
size=${3:-320x240}
span=${4:-2}
player=$build/src/kelmar
script=$build/production/media/zelmo.xml
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy

starts=${KELMAR_SEEK_STARTS:-$(grep -o '<!-- [a-z]*: [0-9.]* s to' "$script" | awk '$3 > 0 {print $3}')}
last=$(echo $starts | tr ' ' '\n' | tail -n 1)
end=$(echo "$last + $span" | bc)
"$player" --capture "$work/straight" --fps "$fps" --size "$size" --to "$end" >/dev/null 2>&1

all=0 same=0 settled=0 settledSame=0
for s in $starts; do
    "$player" --capture "$work/from$s" --fps "$fps" --size "$size" --from "$s" --to "$(echo "$s + $span" | bc)" \
        >/dev/null 2>&1
    n=0 segSame=0
    for f in "$work/from$s"/frame_*.png; do
        k=$(basename "$f" .png | sed 's/frame_0*//; s/^$/0/')
        straight=$(printf '%s/straight/frame_%06d.png' "$work" $((s * fps + k)))
        all=$((all + 1))
        match=0
        cmp -s "$f" "$straight" && match=1
        same=$((same + match))
        segSame=$((segSame + match))
        if [ "$k" -ge "$fps" ]; then
            settled=$((settled + 1))
            settledSame=$((settledSame + match))
        fi
        n=$((n + 1))
    done
    echo "from $s s: $segSame of $n frames identical"
done
echo "all frames: $same of $all identical; after the first second: $settledSame of $settled"
