#!/bin/sh
# The zentaro window's benchmarks (app_bench, built with -DZENTARO_BENCH=ON), each mode as a
# process of its own on an Xvfb display of its own (xvfb-run -a). The start runs RUNS times
# (default 7) and ends in the median. Pictures are made once in BUILD_DIR/bench-cache: two
# 6000 x 4000 JPEGs by app_bench, 200 photographs of 4000 x 3000 by picture_list_bench.
#   bench/app_bench.sh [BUILD_DIR]
set -eu
BUILD=${1:-build}
RUNS=${RUNS:-7}
CACHE="$BUILD/bench-cache"
run() { xvfb-run -a -s "-screen 0 1280x1024x24" "$BUILD/bench/app_bench" "$@"; }

echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "== start to first frame shown, $RUNS processes"
for I in $(seq "$RUNS"); do
  run start | awk '/first frame shown:/ { print $7 }'
done | sort -n | awk '{ v[NR] = $1; printf "%s ms\n", $1 } END { printf "median %s ms\n", v[int((NR + 1) / 2)] }'
echo "== a 6000 x 4000 JPEG selected to its preview shown"
run click "$CACHE/big"
echo "== 200 photographs of 4000 x 3000 added while the camera turns"
"$BUILD/bench/picture_list_bench" make "$CACHE/photos" 200 > /dev/null
run add "$CACHE/photos"
echo "== the camera turned by Shift-drags over a decorated picture, 1049 x 700"
run turn "$CACHE/big"
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
