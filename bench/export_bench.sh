#!/bin/sh
# The export window's batch export beside ImageMagick (needs export_bench and
# picture_list_bench, built with -DZENTARO_BENCH=ON). 100 photographs of 4000 x 3000 are
# made once by picture_list_bench in BUILD_DIR/bench-cache/photos (COUNT, default 100);
# export_bench exports them as 1024-pixel PNGs with rounded corners, stroke, glow,
# reflection and shadow on an Xvfb display of its own; then /usr/bin/convert makes the same
# decorations one picture at a time (installed with apt-get when missing). Prints both
# wall times and peak resident memories.
#   bench/export_bench.sh [BUILD_DIR]
set -eu
BUILD=${1:-build}
COUNT=${COUNT:-100}
CACHE="$BUILD/bench-cache"
PHOTOS="$CACHE/photos"
OUT=$(mktemp -d /tmp/zentaro-export-bench.XXXXXX)
trap 'rm -rf "$OUT"' EXIT
CONVERT=/usr/bin/convert  # /usr/local/bin/convert may be something else

if [ ! -x "$CONVERT" ]; then
  if [ "$(id -u)" = 0 ]; then
    DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends imagemagick >/dev/null
  else
    echo "ImageMagick is missing: sudo apt-get install imagemagick" >&2
    exit 1
  fi
fi

"$BUILD/bench/picture_list_bench" make "$PHOTOS" "$COUNT" >/dev/null
# Only the first COUNT photographs of the shared cache.
LIST="$OUT/list"
ls "$PHOTOS"/*.jpg | sort | head -n "$COUNT" >"$LIST"
mkdir -p "$OUT/in"
while read -r F; do ln -s "$(realpath "$F")" "$OUT/in/"; done <"$LIST"

echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "== zentaro: batch export of $COUNT photographs to 1024 px"
/usr/bin/time -f "wall %e s, peak resident %M KB" \
  xvfb-run -a -s "-screen 0 1280x1024x24" "$BUILD/bench/export_bench" "$OUT/in" "$OUT/zentaro" 1024

echo "== ImageMagick: the same decorations, one convert process a picture"
mkdir -p "$OUT/magick"
PEAK="$OUT/peak"
: >"$PEAK"
START=$(date +%s.%N)
while read -r F; do
  /usr/bin/time -a -o "$PEAK" -f "%M" "$CONVERT" -define jpeg:size=2048x1536 "$F" -resize 1024x768 \
    \( -size 1024x768 xc:none -fill white -draw "roundrectangle 0,0,1023,767,40,40" \) \
    -alpha set -compose DstIn -composite -compose Over \
    -fill none -stroke "#808080" -strokewidth 4 -draw "roundrectangle 2,2,1021,765,38,38" \
    \( +clone -flip -crop 1024x300+0+0 +repage \
    \( -size 1024x300 gradient:"#666666"-"#000000" \) -alpha off -compose CopyOpacity -composite \) \
    -compose Over -background none -append \
    \( +clone -background "#202020" -shadow 80x10+0+0 \) +swap -background none -layers merge +repage \
    \( +clone -background black -shadow 60x8+12+12 \) +swap -background none -layers merge +repage \
    "$OUT/magick/$(basename "$F" .jpg).png"
done <"$LIST"
END=$(date +%s.%N)
echo "wall $(echo "$END - $START" | bc) s, peak resident $(sort -n "$PEAK" | tail -1) KB (largest convert)"
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
