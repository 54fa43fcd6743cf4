#!/bin/sh
# What a cold `scripts/test` costs in processor seconds (user + system, every
# process): configure, build everything and run the whole suite, in a fresh
# build folder with ccache off. Processor time, not wall time, because the
# machine is usually shared: the load is printed first for context. The five
# most expensive build steps by wall time come from ninja's log.
# Usage: bench/suite/cold_cost.sh [SOURCE_DIR] [BUILD_DIR] [-- extra cmake arguments]
#   SOURCE_DIR  defaults to this checkout; BUILD_DIR to a temporary folder,
#   removed afterwards (a folder you name is kept, for its .ninja_log).
set -eu
source="$(cd "${1:-$(dirname "$0")/../..}" && pwd)"
build="${2:-}"
[ $# -ge 2 ] && shift 2 || shift $#
[ "${1:-}" = "--" ] && shift
if [ -z "$build" ]; then
  build=$(mktemp -d)
  trap 'rm -rf "$build"' EXIT
else
  rm -rf "$build"
  mkdir -p "$build"
fi
build="$(cd "$build" && pwd)"
jobs="${KELMAR_BENCH_JOBS:-$(nproc)}"
export CCACHE_DISABLE=1
export LIBGL_ALWAYS_SOFTWARE=1 SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}" SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"

echo "machine: $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg); source $source"

# Runs a phase; prints its processor and wall seconds and adds the former to the total.
total=0
phase() {
  name=$1
  shift
  status=0
  /usr/bin/time -f "%U %S %e" -o "$build/.phase-time" "$@" >"$build/.phase-log" 2>&1 || status=$?
  # A failing test is reported and counted; a failing configure or build ends the run.
  if [ "$status" -ne 0 ]; then
    tail -n 30 "$build/.phase-log" >&2
    echo "$name failed" >&2
    [ "$name" = test ] || exit 1
  fi
  read -r user sys wall <"$build/.phase-time"
  cpu=$(echo "$user + $sys" | bc -l)
  total=$(echo "$total + $cpu" | bc -l)
  printf '%-10s %8.1f processor s %8.1f wall s\n' "$name" "$cpu" "$wall"
}

phase configure cmake -S "$source" -B "$build" -G Ninja "$@"
phase build cmake --build "$build" -j "$jobs"
echo "build steps: $(grep -vc '^#' "$build/.ninja_log")"
phase test ctest --test-dir "$build" -j "$jobs"
echo "tests: $(ctest --test-dir "$build" -N | sed -n 's/^Total Tests: //p')"
printf '%-10s %8.1f processor s\n' total "$total"
echo "slowest build steps (wall s):"
grep -v '^#' "$build/.ninja_log" | awk '{ printf "%8.1f %s\n", ($2 - $1) / 1000, $4 }' | sort -rn | head -n 5
