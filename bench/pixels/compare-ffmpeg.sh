#!/usr/bin/env bash
# Runs our pixel benchmark and FFmpeg's own filters on 1920x1080 frames in the
# same run and prints, per operation, our time per frame, FFmpeg's and the
# ratio (ours / FFmpeg's; at or below 1.0 means we are as fast or faster).
#
# FFmpeg's time per frame is that of its filter alone: each chain is timed
# with and without the filter (same source and pixel format) and the
# difference is divided by the frame count, best of REPEATS runs. Our time is
# the median of REPEATS benchmark repetitions.
#
# Usage: bench/pixels/compare-ffmpeg.sh [build-dir]   (default: the tree's build/)
# Environment: FRAMES (default 200), REPEATS (default 3), FFMPEG (default ffmpeg).
set -euo pipefail

BUILD_DIR=${1:-$(cd "$(dirname "$0")/../.." && pwd)/build}
BENCH="$BUILD_DIR/bench/vestrel_pixel_bench"
FFMPEG=${FFMPEG:-ffmpeg}
FRAMES=${FRAMES:-200}
REPEATS=${REPEATS:-3}
SIZE=1920x1080
SOURCE="color=c=gray:s=$SIZE:r=25"
# The 400x150 picture with its own alpha, for the overlay rows.
PICTURE="color=c=red@0.8:s=400x150:r=25,format=yuva444p"
# The text rows: the face our "Arial" resolves to, 48 pixels, white with a
# 2-pixel shadow, as the text benchmarks draw it.
FONT=$(fc-match -f '%{file}' 'Liberation Sans')
TEXT="drawtext=fontfile=$FONT:fontsize=48:fontcolor=white:shadowcolor=black:shadowx=2:shadowy=2"
# The same picture as a PNG file, which the picture layer rows load on both
# sides (our benchmark reads it from VESTREL_BENCH_PICTURE).
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
PICTURE_PNG="$WORK/picture.png"
PNG_SOURCE="movie=$PICTURE_PNG,loop=loop=-1:size=1,format=yuva444p"
# The old-film row: the generated overlay clip, looped and stretched to the frame.
OLDFILM="movie=$BUILD_DIR/Data/OldFilm.Dat:loop=0,setpts=N/25/TB,scale=1920:1080,format=gbrp"

# One row per operation: name | our benchmark (exact name) | pixel format the
# filter works in natively | filter chain reading [main]. Add rows for new
# operations; unsharp takes at most 13x13.
OPERATIONS=$(cat <<EOF
overlay 400x150|BM_DrawMasked/real_time|yuv444p|$PICTURE[pic];[main][pic]overlay=700:400:format=yuv444
overlay turned 30|BM_DrawMaskedRotated/real_time|yuv444p|$PICTURE,rotate=30*PI/180:ow=rotw(30*PI/180):oh=roth(30*PI/180):c=none[pic];[main][pic]overlay=700:400:format=yuv444
hflip|BM_FlipHorizontal/1/real_time|bgr24|[main]hflip
vflip|BM_FlipVertical/1/real_time|bgr24|[main]vflip
eq contrast|BM_Contrast/100/real_time|yuv444p|[main]eq=contrast=1.4
eq contrast max|BM_Contrast/255/real_time|yuv444p|[main]eq=contrast=2
eq brightness|BM_Lightness/100/real_time|yuv444p|[main]eq=brightness=0.4
eq saturation|BM_Saturation/355/real_time|yuv444p|[main]eq=saturation=1.4
eq saturation max|BM_Saturation/510/real_time|yuv444p|[main]eq=saturation=2
boxblur 3|BM_GaussianBlur/3/real_time|gbrp|[main]boxblur=3:1
boxblur 10|BM_GaussianBlur/10/real_time|gbrp|[main]boxblur=10:1
unsharp 7x7|BM_Sharpen/3/real_time|yuv444p|[main]unsharp=7:7:1.5:7:7:1.5
unsharp 13x13|BM_Sharpen/10/real_time|yuv444p|[main]unsharp=13:13:1.5:13:13:1.5
noise 64|BM_AddColorNoise/64/real_time|gbrp|[main]noise=alls=32:allf=t+u
noise 255|BM_AddColorNoise/255/real_time|gbrp|[main]noise=alls=100:allf=t+u
pixelize 10|BM_Mosaic/10/real_time|gbrp|[main]pixelize=w=10:h=10
pixelize 100|BM_Mosaic/100/real_time|gbrp|[main]pixelize=w=100:h=100
drawtext line|BM_TextGeneralLine/real_time|bgra|[main]$TEXT:text='Vestrel watermark 2026 - sample text':x=96:y=934
drawtext new font|BM_TextGeneralLineNewFontEachFrame/real_time|bgra|[main]$TEXT:text='Vestrel watermark 2026 - sample text':x=96:y=934:fontsize=48+mod(n\,2)
drawtext scrolling|BM_TextScrolling/real_time|bgra|[main]$TEXT:text='Breaking - scrolling text crosses the frame from right to left':x=w-mod(t*100\,w+tw):y=934
drawtext + rotate 30|BM_TextTiledTurned/real_time|bgra|[main]$TEXT:text='Vestrel tile':x=96:y=934,rotate=30*PI/180
picture layer|BM_PictureLayer/0/real_time|yuv444p|$PNG_SOURCE[pic];[main][pic]overlay=700:400:format=yuv444
picture layer 150%|BM_PictureLayerScaled/real_time|yuv444p|$PNG_SOURCE,scale=600:225[pic];[main][pic]overlay=700:400:format=yuv444
picture layer turned|BM_PictureLayerTurned/real_time|yuv444p|$PNG_SOURCE,rotate=30*PI/180:ow=rotw(30*PI/180):oh=roth(30*PI/180):c=none[pic];[main][pic]overlay=700:400:format=yuv444
fx mirror|BM_ApplyEffects/0/real_time|bgr24|[main]hflip
fx flip|BM_ApplyEffects/1/real_time|bgr24|[main]vflip
fx lightness|BM_ApplyEffects/2/real_time|yuv444p|[main]eq=brightness=0.4
fx contrast|BM_ApplyEffects/3/real_time|yuv444p|[main]eq=contrast=1.4
fx saturation|BM_ApplyEffects/4/real_time|yuv444p|[main]eq=saturation=1.4
fx mosaic 10|BM_ApplyEffects/5/real_time|gbrp|[main]pixelize=w=10:h=10
fx blur 3|BM_ApplyEffects/6/real_time|gbrp|[main]boxblur=3:1
fx sharpen 3|BM_ApplyEffects/7/real_time|yuv444p|[main]unsharp=7:7:1.5:7:7:1.5
fx emboss|BM_ApplyEffects/8/real_time|gbrp|[main]convolution=-2 -1 0 -1 1 1 0 1 2:-2 -1 0 -1 1 1 0 1 2:-2 -1 0 -1 1 1 0 1 2:-2 -1 0 -1 1 1 0 1 2
fx noise 64|BM_ApplyEffects/9/real_time|gbrp|[main]noise=alls=32:allf=t+u
fx old film 10|BM_ApplyEffects/10/real_time|gbrp|$OLDFILM[film];[main][film]blend=all_mode=multiply,hue=s=0.02
rectangle shape|BM_ShapeRectangle/0/real_time|yuv444p|[main]drawbox=x=696:y=396:w=408:h=158:color=yellow@0.8:t=8
filled rectangle|BM_ShapeRectangle/1/real_time|yuv444p|[main]drawbox=x=700:y=400:w=400:h=150:color=blue@0.8:t=fill,drawbox=x=696:y=396:w=408:h=158:color=yellow@0.8:t=8
EOF
)

if [[ ! -x "$BENCH" ]]; then
  echo "no benchmark program at $BENCH (build first: bash scripts/build.sh)" >&2
  exit 1
fi
command -v "$FFMPEG" >/dev/null || { echo "ffmpeg not found" >&2; exit 1; }
"$FFMPEG" -hide_banner -loglevel error -nostdin -f lavfi -i "color=c=red@0.8:s=400x150,format=rgba" \
  -frames:v 1 -update 1 "$PICTURE_PNG"
export VESTREL_BENCH_PICTURE="$PICTURE_PNG"

# Our side: one run of every benchmark the table names, as CSV.
names=$(cut -d'|' -f2 <<<"$OPERATIONS" | sed 's|/real_time$||; s|[][().*+?^$]|\\&|g' | paste -sd'|')
ours_csv=$("$BENCH" --benchmark_filter="^($names)(/real_time)?\$" --benchmark_format=csv \
  --benchmark_repetitions="$REPEATS" --benchmark_report_aggregates_only=true 2>/dev/null)

# ms per iteration of the named benchmark (its median over the repetitions).
our_ms() {
  awk -F, -v want="\"$1_median\"" -v plain="\"$1\"" '
    ($1 == want || $1 == plain) {
      t = $3; unit = $5
      if (unit == "ns") t /= 1e6; else if (unit == "us") t /= 1e3; else if (unit == "s") t *= 1e3
      printf "%.3f", t; exit
    }' <<<"$ours_csv"
}

# Wall time in seconds of FFmpeg running a filter graph for FRAMES frames, best of REPEATS.
ffmpeg_seconds() {
  local graph=$1 best="" t
  for ((i = 0; i < REPEATS; i++)); do
    t=$("$FFMPEG" -hide_banner -nostdin -nostats -benchmark -f lavfi -i "$graph" -frames:v "$FRAMES" -f null - 2>&1 |
      sed -n 's/.*rtime=\([0-9.]*\)s.*/\1/p' | tail -1)
    [[ -n "$t" ]] || { echo "ffmpeg failed on: $graph" >&2; return 1; }
    if [[ -z "$best" ]] || awk -v a="$t" -v b="$best" 'BEGIN { exit !(a < b) }'; then best=$t; fi
  done
  echo "$best"
}

printf '%-20s %12s %12s  %s\n' "operation" "ours ms" "ffmpeg ms" "ratio"
declare -A baseline
while IFS='|' read -r name ours format chain; do
  [[ -n "$name" ]] || continue
  if [[ -z "${baseline[$format]:-}" ]]; then
    baseline[$format]=$(ffmpeg_seconds "$SOURCE,format=$format")
  fi
  with=$(ffmpeg_seconds "$SOURCE,format=$format[main];$chain")
  theirs=$(awk -v a="$with" -v b="${baseline[$format]}" -v n="$FRAMES" 'BEGIN { printf "%.3f", (a - b) * 1000 / n }')
  mine=$(our_ms "$ours")
  if [[ -z "$mine" ]]; then
    echo "benchmark $ours did not run" >&2
    continue
  fi
  # A filter that only rewrites line pointers (vflip) costs FFmpeg nothing measurable.
  ratio=$(awk -v a="$mine" -v b="$theirs" 'BEGIN { if (b > 0.01) printf "%.2f", a / b; else print "n/a (ffmpeg ~0)" }')
  printf '%-20s %12s %12s  %s\n' "$name" "$mine" "$theirs" "$ratio"
done <<<"$OPERATIONS"
