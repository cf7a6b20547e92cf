#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Puts our StackBlur beside libvips's gaussblur at a comparable spread, both on one thread:
# the glow at its largest softness (1600 x 1200, radius 95) and the drop shadow at its
# default softness (1024 x 768, radius 8). A triangular kernel of half-width R has the
# standard deviation sqrt(((R + 1)^2 - 1) / 6): 39.19 for 95, 3.65 for 8, and gaussblur
# gets that sigma. Runs stack_blur_bench first (when built), then vips (skipped when it is
# not installed; nothing is installed here). The vips figures are whole processes: the
# time of `vips copy` on the same picture is shown beside them as their start-up and
# file floor.
#
#   bench/blur_vs_vips.sh [BUILD_DIR]      (default: build; RUNS=5 by default)
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD=${1:-$ROOT/build}
BENCH=$BUILD/bench/stack_blur_bench
RUNS=${RUNS:-5}
WORK=${WORK:-${TMPDIR:-/tmp}/zentaro-blur-bench}

if [[ -x $BENCH ]]; then
  "$BENCH" --benchmark_repetitions="$RUNS" --benchmark_report_aggregates_only=true
else
  echo "no $BENCH: configure with -DZENTARO_BENCH=ON and build the stack_blur_bench target" >&2
fi

if ! command -v vips >/dev/null; then
  echo "vips is not installed: comparison skipped"
  exit 0
fi
export VIPS_CONCURRENCY=1
mkdir -p "$WORK"

# Four bands of bytes, like our premultiplied pixels, with noise so nothing is constant.
make_picture() {  # WIDTH HEIGHT FILE
  local Noise=$WORK/noise-$1x$2.v Band=$WORK/band-$1x$2.v
  vips gaussnoise "$Noise" "$1" "$2" --mean 128 --sigma 40
  vips cast "$Noise" "$Band" uchar
  vips bandjoin "$Band $Band $Band $Band" "$3"
  rm -f "$Noise" "$Band"
}

# Best wall time in milliseconds of RUNS runs of the command.
best_ms() {
  local Best= Start Stop Ms
  for ((I = 0; I < RUNS; ++I)); do
    Start=$EPOCHREALTIME
    "$@" >/dev/null
    Stop=$EPOCHREALTIME
    Ms=$(awk -v a="$Start" -v b="$Stop" 'BEGIN { printf "%.1f", (b - a) * 1000 }')
    if [[ -z $Best ]] || awk -v m="$Ms" -v b="$Best" 'BEGIN { exit !(m < b) }'; then Best=$Ms; fi
  done
  echo "$Best"
}

echo
echo "vips $(vips --version | head -n 1), VIPS_CONCURRENCY=1, best of $RUNS whole runs:"
while read -r Width Height Radius Sigma; do
  Picture=$WORK/${Width}x${Height}.v
  [[ -f $Picture ]] || make_picture "$Width" "$Height" "$Picture"
  Blur=$(best_ms vips gaussblur "$Picture" "$WORK/out.v" "$Sigma")
  Copy=$(best_ms vips copy "$Picture" "$WORK/out.v")
  printf '  %4d x %-4d radius %-3d  gaussblur sigma %-6s %8s ms   (vips copy %s ms)\n' \
    "$Width" "$Height" "$Radius" "$Sigma" "$Blur" "$Copy"
done <<'CASES'
1600 1200 95 39.19
1024 768 8 3.65
CASES
rm -f "$WORK/out.v"
