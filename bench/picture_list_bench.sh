#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The picture list's thumbnails of a folder of 200 photographs (4000 x 3000 JPEG, about
# 3.3 MB each) beside vipsthumbnail over the same files with as many workers: xargs -P
# WORKERS processes, each given an equal share of the files and one vips thread
# (VIPS_CONCURRENCY=1). Both at normal priority, then both at idle priority (our workers'
# default; vips under `chrt --idle 0`). Prints wall time, processor time (user + system)
# and peak resident memory of RUNS runs each. vips is skipped when it is not installed;
# nothing is installed here (`apt-get install libvips-tools` for the comparison).
#
#   bench/picture_list_bench.sh [BUILD_DIR]   (RUNS=3 WORKERS=4 SIZE=192 COUNT=200)
#
# The photographs are made once by `picture_list_bench make` and kept in $WORK. Every run
# reads them from the page cache: a warm-up pass reads them first.
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD=${1:-$ROOT/build}
BENCH=$BUILD/bench/picture_list_bench
RUNS=${RUNS:-3}
WORKERS=${WORKERS:-4}
SIZE=${SIZE:-192}
COUNT=${COUNT:-200}
WORK=${WORK:-${TMPDIR:-/tmp}/zentaro-picture-list-bench}
PHOTOS=$WORK/photos
OUT=$WORK/vips-out

if [[ ! -x $BENCH ]]; then
  echo "no $BENCH: configure with -DZENTARO_BENCH=ON and build picture_list_bench" >&2
  exit 1
fi
[[ -x /usr/bin/time ]] || { echo "GNU time (/usr/bin/time) is needed" >&2; exit 1; }
"$BENCH" make "$PHOTOS" "$COUNT" >/dev/null
cat "$PHOTOS"/*.jpg >/dev/null
mkdir -p "$OUT"

# Runs the named command once; appends its wall and processor seconds to WALL_<slot> and
# CPU_<slot> and keeps the largest peak resident memory of one process in PEAK_<slot>.
measure() {
  local slot=$1 wall user sys kib
  shift
  rm -f "$OUT"/*
  /usr/bin/time -f '%e %U %S %M' -o "$WORK/time.txt" "$@" >"$WORK/stdout.txt" 2>"$WORK/stderr.txt" ||
    { echo "$slot failed:" >&2; cat "$WORK/stderr.txt" >&2; exit 1; }
  read -r wall user sys kib < <(tail -n 1 "$WORK/time.txt")
  eval "WALL_$slot+=($wall); CPU_$slot+=($(awk -v u="$user" -v s="$sys" 'BEGIN { printf "%.2f", u + s }'))"
  eval "((kib > \${PEAK_$slot:-0})) && PEAK_$slot=$kib" || true
}

# One line of the report: best and median wall time, median processor time, peak.
report() {
  local name=$1 slot=$2 walls cpus peak
  eval "walls=\$(printf '%s\\n' \"\${WALL_$slot[@]}\" | sort -n); cpus=\$(printf '%s\\n' \"\${CPU_$slot[@]}\" | sort -n)"
  eval "peak=\${PEAK_$slot:-0}"
  printf '%-28s %7s %9s %9s %9.1f\n' "$name" "$(sed -n 1p <<<"$walls")" "$(sed -n "$(((RUNS + 1) / 2))p" <<<"$walls")" \
    "$(sed -n "$(((RUNS + 1) / 2))p" <<<"$cpus")" "$(awk -v k="$peak" 'BEGIN { print k / 1024 }')"
}

# vipsthumbnail over every photograph, PREFIX before each process (a scheduling command or
# nothing); run through bash so that /usr/bin/time measures the whole pipeline.
vips_command() {
  local prefix=$1 per=$(((COUNT + WORKERS - 1) / WORKERS))
  echo "find '$PHOTOS' -name '*.jpg' -print0 | VIPS_CONCURRENCY=1 xargs -0 -P $WORKERS -n $per $prefix" \
    "vipsthumbnail --size ${SIZE}x${SIZE} -o '$OUT/%s.v'"
}

echo "$COUNT photographs of 4000 x 3000 in $PHOTOS, thumbnails of at most $SIZE x $SIZE, $WORKERS workers,"
echo "$RUNS runs each, the four kinds taking turns; load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
HAVE_VIPS=$(command -v vipsthumbnail >/dev/null && echo 1 || echo 0)
for ((run = 0; run < RUNS; run++)); do
  measure OursNormal "$BENCH" load "$PHOTOS" "$WORKERS" "$SIZE" normal
  ((HAVE_VIPS)) && measure VipsNormal bash -c "$(vips_command "")"
  measure OursIdle "$BENCH" load "$PHOTOS" "$WORKERS" "$SIZE" idle
  ((HAVE_VIPS)) && measure VipsIdle bash -c "$(vips_command "chrt --idle 0")"
done
printf '%-28s %7s %9s %9s %9s\n' tool "best s" "median s" "cpu s" "peak MiB"
report "loader, normal priority" OursNormal
((HAVE_VIPS)) && report "vipsthumbnail, normal" VipsNormal || echo "vipsthumbnail                skipped (not installed)"
report "loader, idle priority" OursIdle
((HAVE_VIPS)) && report "vipsthumbnail, chrt --idle" VipsIdle
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "vipsthumbnail's peak is that of one of its $WORKERS processes running at once."
