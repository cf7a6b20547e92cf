#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Times a 400-pixel thumbnail of a 6000 x 4000 JPEG, PNG and TIFF, made as a whole
# process, by our thumbnail tool and by the tools a user would otherwise run:
# vipsthumbnail and ImageMagick's convert (each skipped when it is not installed; nothing
# is installed here: `apt-get install libvips-tools imagemagick` for the comparison).
# Reports the best and median wall time and the peak resident memory of RUNS runs.
#
#   bench/thumbnail_bench.sh [BUILD_DIR]      (default: build; RUNS=5 by default)
#
# The test picture is made once, by a small generator (python3) as PNG, then written as
# JPEG, PNG and TIFF by our own encoders, and kept in $WORK for later runs.
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD=${1:-$ROOT/build}
THUMBNAIL=$BUILD/tools/thumbnail/thumbnail
RUNS=${RUNS:-5}
WORK=${WORK:-${TMPDIR:-/tmp}/zentaro-thumbnail-bench}
mkdir -p "$WORK"
FORMATS=(jpg png tif)

if [[ ! -x $THUMBNAIL ]]; then
  echo "no $THUMBNAIL: build the thumbnail target first (cmake --build $BUILD --target thumbnail)" >&2
  exit 1
fi

make_picture() {
  command -v python3 >/dev/null || { echo "python3 is needed once, to make the test picture" >&2; exit 1; }
  echo "making the 6000 x 4000 test picture in $WORK ..." >&2
  # Smooth gradients with texture and noise in bands, so the JPEG is about as costly to
  # decode as a photograph of that size; rows are slices of a few precomputed patterns.
  python3 - "$WORK/in.png" <<'PY'
import math, random, struct, sys, zlib
W, H = 6000, 4000
random.seed(1)
patterns = []
for band in range(16):
    row = bytearray()
    for x in range(2 * W):
        base = 128 + 100 * math.sin(x / (40.0 + band * 7))
        for c in range(3):
            v = base * (0.6 + 0.2 * c) + 40 * math.sin((x + band * 300) / (9.0 + c)) + random.randint(-12, 12)
            row.append(max(0, min(255, int(v))))
    patterns.append(bytes(row))
raw = bytearray()
for y in range(H):
    p = patterns[(y // 250) % 16]
    start = 3 * ((y * 7) % W)
    raw += b'\0' + p[start:start + 3 * W]
def chunk(kind, data):
    return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data) & 0xFFFFFFFF)
with open(sys.argv[1], 'wb') as f:
    f.write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', W, H, 8, 2, 0, 0, 0)) +
            chunk(b'IDAT', zlib.compress(bytes(raw), 1)) + chunk(b'IEND', b''))
PY
  local format
  for format in "${FORMATS[@]}"; do "$THUMBNAIL" "$WORK/in.png" "$WORK/picture.$format" 6000; done
  rm -f "$WORK/in.png"
}
for format in "${FORMATS[@]}"; do [[ -s $WORK/picture.$format ]] || make_picture; done

# Runs the command once; prints "SECONDS PEAK_KIB".
measure() {
  local start end peak
  if [[ -x /usr/bin/time ]]; then
    start=$(date +%s%N)
    /usr/bin/time -f '%M' -o "$WORK/time.txt" "$@" >/dev/null 2>"$WORK/stderr.txt" || { cat "$WORK/stderr.txt" >&2; return 1; }
    end=$(date +%s%N)
    peak=$(tail -n 1 "$WORK/time.txt")
  else
    # Without GNU time: poll the process's high-water mark until it ends.
    start=$(date +%s%N)
    "$@" >/dev/null 2>"$WORK/stderr.txt" &
    local pid=$! hwm
    peak=0
    while kill -0 "$pid" 2>/dev/null; do
      hwm=$(awk '/^VmHWM:/ {print $2}' "/proc/$pid/status" 2>/dev/null || true)
      [[ -n $hwm && $hwm -gt $peak ]] && peak=$hwm
      sleep 0.005
    done
    wait "$pid" || { cat "$WORK/stderr.txt" >&2; return 1; }
    end=$(date +%s%N)
  fi
  awk -v ns=$((end - start)) -v kib="$peak" 'BEGIN { printf "%.3f %d\n", ns / 1e9, kib }'
}

# Runs the command RUNS times and prints one line of the report.
bench() {
  local name=$1
  shift
  local times=() peak=0 line seconds kib
  for ((i = 0; i < RUNS; i++)); do
    line=$(measure "$@") || { printf '%-16s failed\n' "$name"; return; }
    read -r seconds kib <<<"$line"
    times+=("$seconds")
    ((kib > peak)) && peak=$kib
  done
  local sorted
  sorted=$(printf '%s\n' "${times[@]}" | sort -n)
  printf '%-16s %8s %8s %10.1f\n' "$name" "$(sed -n 1p <<<"$sorted")" \
    "$(sed -n "$(((RUNS + 1) / 2))p" <<<"$sorted")" "$(awk -v k="$peak" 'BEGIN { print k / 1024 }')"
}

for format in "${FORMATS[@]}"; do
  INPUT=$WORK/picture.$format
  echo
  echo "input: $INPUT ($(stat -c %s "$INPUT") bytes), $RUNS runs each, thumbnail 400 x 400, PNG out"
  printf '%-16s %8s %8s %10s\n' tool "best s" "median s" "peak MiB"
  bench thumbnail "$THUMBNAIL" "$INPUT" "$WORK/out_ours.png" 400
  if command -v vipsthumbnail >/dev/null; then
    bench vipsthumbnail vipsthumbnail "$INPUT" --size 400x400 -o "$WORK/out_vips.png"
  else
    echo "vipsthumbnail    skipped (not installed)"
  fi
  # /usr/local/bin/convert may be a stand-in that is not ImageMagick.
  if command -v convert >/dev/null && convert -version 2>/dev/null | grep -q ImageMagick; then
    bench convert convert -define jpeg:size=800x800 "$INPUT" -thumbnail 400x400 "$WORK/out_im.png"
  else
    echo "convert          skipped (ImageMagick not installed)"
  fi
done
