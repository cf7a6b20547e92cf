#!/bin/sh
# The export window's batch export beside ImageMagick and libvips, one after the other in
# one run (needs export_bench and picture_list_bench, built with -DZENTARO_BENCH=ON). 100
# photographs of 4000 x 3000 are made once by picture_list_bench in
# BUILD_DIR/bench-cache/photos (COUNT, default 100); export_bench exports them as
# 1024-pixel PNGs with rounded corners, stroke, glow, reflection and shadow on an Xvfb
# display of its own; then /usr/bin/convert makes the same decorations one picture at a
# time, and then a pipeline of vips commands does (both installed with apt-get when
# missing and run as root: imagemagick, libvips-tools). Prints the load average before
# each, wall times and peak resident memories.
#   [COUNT=N] [KEEP=1] bench/export_bench.sh [BUILD_DIR]
set -eu
BUILD=${1:-build}
COUNT=${COUNT:-100}
CACHE="$BUILD/bench-cache"
PHOTOS="$CACHE/photos"
# KEEP=1 keeps the pictures written (zentaro/, magick/, libvips/) and says where.
OUT=$(mktemp -d /tmp/zentaro-export-bench.XXXXXX)
if [ "${KEEP:-0}" = 1 ]; then trap 'echo "pictures kept in $OUT"' EXIT; else trap 'rm -rf "$OUT"' EXIT; fi
CONVERT=/usr/bin/convert  # /usr/local/bin/convert may be something else

# Installs the Debian package $2 when the program $1 is missing (as root), else says how.
need() {
  [ -x "$1" ] && return 0
  if [ "$(id -u)" = 0 ]; then
    DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "$2" >/dev/null
  else
    echo "$1 is missing: sudo apt-get install $2" >&2
    exit 1
  fi
}
need "$CONVERT" imagemagick
need /usr/bin/vips libvips-tools

"$BUILD/bench/picture_list_bench" make "$PHOTOS" "$COUNT" >/dev/null
# Only the first COUNT photographs of the shared cache.
LIST="$OUT/list"
ls "$PHOTOS"/*.jpg | sort | head -n "$COUNT" >"$LIST"
mkdir -p "$OUT/in"
while read -r F; do ln -s "$(realpath "$F")" "$OUT/in/"; done <"$LIST"

load() { echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"; }
load
echo "== zentaro: batch export of $COUNT photographs to 1024 px"
/usr/bin/time -f "wall %e s, peak resident %M KB" \
  xvfb-run -a -s "-screen 0 1280x1024x24" "$BUILD/bench/export_bench" "$OUT/in" "$OUT/zentaro" 1024

load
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

# libvips: the same decorations as a pipeline of vips commands a picture, each through
# vips's own uncompressed files in a folder of its own (its threads as many as processors).
# What is the same for every picture (the rounded mask, the stroke, the reflection's fade,
# the glow's and the shadow's colours) is made once.
load
echo "== libvips: the same decorations, a pipeline of vips commands a picture"
V="$OUT/vips"
mkdir -p "$V/work" "$OUT/libvips"
cat >"$V/mask.svg" <<'SVG'
<svg xmlns="http://www.w3.org/2000/svg" width="1024" height="768"><rect width="1024" height="768" rx="40" ry="40" fill="#fff"/></svg>
SVG
cat >"$V/stroke.svg" <<'SVG'
<svg xmlns="http://www.w3.org/2000/svg" width="1024" height="768"><rect x="2" y="2" width="1020" height="764" rx="38" ry="38" fill="none" stroke="#808080" stroke-width="4"/></svg>
SVG
cat >"$V/fade.svg" <<'SVG'
<svg xmlns="http://www.w3.org/2000/svg" width="1024" height="300"><defs><linearGradient id="g" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#fff" stop-opacity="0.4"/><stop offset="1" stop-color="#fff" stop-opacity="0"/></linearGradient></defs><rect width="1024" height="300" fill="url(#g)"/></svg>
SVG
for S in mask stroke fade; do vips svgload "$V/$S.svg" "$V/$S.v"; done
vips black "$V/b.v" 1104 1148 --bands 3
vips copy "$V/b.v" "$V/black.v" --interpretation srgb
vips linear "$V/black.v" "$V/g.v" 1 32 --uchar
vips copy "$V/g.v" "$V/grey.v" --interpretation srgb
: >"$PEAK"
START=$(date +%s.%N)
while read -r F; do
  W="$V/work"
  T() { /usr/bin/time -a -o "$PEAK" -f "%M" vips "$@"; }
  T thumbnail "$F" "$W/t.v" 1024 --height 768
  T composite2 "$W/t.v" "$V/mask.v" "$W/a.v" dest-in             # rounded corners
  T composite2 "$W/a.v" "$V/stroke.v" "$W/s.v" over              # the stroke
  T crop "$W/s.v" "$W/c.v" 0 468 1024 300                         # the reflection
  T flip "$W/c.v" "$W/f.v" vertical
  T composite2 "$W/f.v" "$V/fade.v" "$W/r.v" dest-in
  T join "$W/s.v" "$W/r.v" "$W/j.v" vertical
  T extract_band "$W/j.v" "$W/ja.v" 3                             # the silhouette
  T embed "$W/ja.v" "$W/ga.v" 40 40 1104 1148
  T embed "$W/ja.v" "$W/sa.v" 52 52 1104 1148
  T gaussblur "$W/ga.v" "$W/gb.v" 10                              # the dark glow
  T linear "$W/gb.v" "$W/gc.v" 0.8 0 --uchar
  T bandjoin "$V/grey.v $W/gc.v" "$W/glow.v"
  T gaussblur "$W/sa.v" "$W/sb.v" 8                               # the drop shadow
  T linear "$W/sb.v" "$W/sc.v" 0.6 0 --uchar
  T bandjoin "$V/black.v $W/sc.v" "$W/shadow.v"
  T embed "$W/j.v" "$W/e.v" 40 40 1104 1148
  T composite "$W/shadow.v $W/glow.v $W/e.v" "$OUT/libvips/$(basename "$F" .jpg).png" "2 2"  # over, over
done <"$LIST"
END=$(date +%s.%N)
echo "wall $(echo "$END - $START" | bc) s, peak resident $(sort -n "$PEAK" | tail -1) KB (largest vips)"
load
