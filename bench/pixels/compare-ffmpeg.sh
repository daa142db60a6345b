#!/usr/bin/env bash
# Runs our pixel benchmark and FFmpeg's nearest filters on 1920x1080 frames
# and prints, per operation, our time per frame, FFmpeg's and the ratio (ours
# / FFmpeg's; at or below 1.0 means we are as fast or faster).
#
# Fairness:
# - Both sides run their row loops on the same number of threads: ours on the
#   pool (its size is printed), FFmpeg's filters with -filter_threads set to
#   that number. Filters without slice threads run on one thread; the
#   "ffmpeg thr" column says which did. Our memory-bound effects (mirror,
#   flip, lightness, contrast, saturation) split a 1080p frame into tasks of
#   a megabyte, so at most eight of the pool's threads take part in them.
# - FFmpeg's source frame is made writable by a `copy` filter, so a filter
#   that works in place does not have to copy the frame first; the copy is in
#   the baseline and subtracted. FFmpeg's time per frame is (time with the
#   filter - time without it, same source and pixel format) / FRAMES.
# - Repetitions alternate between the two sides, row by row; the table gives
#   the medians and the spread of the ratio over the pairs.
# - Our time is ApplyEffects' (or the routine's) time per frame, median of
#   the benchmark's own repetitions within each pair.
# - Noise: ours adds Random(A) - A div 2 to every colour byte, fresh each
#   frame; the nearest is noise=allf=t+u (uniform, a new draw per frame) with
#   alls=A, which draws RAND_N(A) - A/2 (FFmpeg's strength is at most 100).
#
# Usage: bench/pixels/compare-ffmpeg.sh [build-dir]   (default: the tree's build/)
# Environment: FRAMES (default 400), REPEATS (pairs, default 5), FFMPEG
# (default ffmpeg), ONLY (a regular expression on the operation names, e.g.
# '^fx ' for the ApplyEffects rows), THREADS (both sides' thread count;
# default: our pool's, one a core).
set -euo pipefail

BUILD_DIR=${1:-$(cd "$(dirname "$0")/../.." && pwd)/build}
BENCH="$BUILD_DIR/bench/vestrel_pixel_bench"
FFMPEG=${FFMPEG:-ffmpeg}
FRAMES=${FRAMES:-400}
REPEATS=${REPEATS:-5}
ONLY=${ONLY:-}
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
noise 64|BM_AddColorNoise/64/real_time|gbrp|[main]noise=alls=64:allf=t+u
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
fx mirror|BM_ApplyEffects/0/real_time|bgra|[main]hflip
fx flip|BM_ApplyEffects/1/real_time|bgra|[main]vflip
fx lightness|BM_ApplyEffects/2/real_time|yuv444p|[main]eq=brightness=0.4
fx contrast|BM_ApplyEffects/3/real_time|yuv444p|[main]eq=contrast=1.4
fx saturation|BM_ApplyEffects/4/real_time|yuv444p|[main]eq=saturation=1.4
fx mosaic 10|BM_ApplyEffects/5/real_time|gbrp|[main]pixelize=w=10:h=10
fx blur 3|BM_ApplyEffects/6/real_time|gbrp|[main]boxblur=3:1
fx sharpen 3|BM_ApplyEffects/7/real_time|yuv444p|[main]unsharp=7:7:1.5:7:7:1.5
fx emboss|BM_ApplyEffects/8/real_time|gbrp|[main]convolution=-2 -1 0 -1 1 1 0 1 2:-2 -1 0 -1 1 1 0 1 2:-2 -1 0 -1 1 1 0 1 2:-2 -1 0 -1 1 1 0 1 2
fx noise 64|BM_ApplyEffects/9/real_time|gbrp|[main]noise=alls=64:allf=t+u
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

# ms per iteration of the benchmark in the CSV on stdin (the median row when
# there are repetitions), or the value of one of its counters.
csv_field() {
  awk -F, -v want="\"$1_median\"" -v plain="\"$1\"" -v field="$2" '
    NR == 1 { for (i = 1; i <= NF; i++) { h = $i; gsub(/"/, "", h); col[h] = i }; next }
    ($1 == want || $1 == plain) {
      if (field == "ms") {
        t = $col["real_time"]; unit = $col["time_unit"]
        if (unit == "ns") t /= 1e6; else if (unit == "us") t /= 1e3; else if (unit == "s") t *= 1e3
        printf "%.3f", t
      } else printf "%s", $col[field]
      exit
    }'
}

# One run of our benchmark, as CSV.
our_run() {
  local name=${1%/real_time}
  name=$(sed 's|[][().*+?^$]|\\&|g' <<<"$name")
  "$BENCH" --benchmark_filter="^$name(/real_time)?\$" --benchmark_format=csv --benchmark_repetitions=3 \
    --benchmark_report_aggregates_only=true 2>/dev/null
}

# The pool's size, from the effects benchmark's counter.
[[ -n "${THREADS:-}" ]] && export VESTREL_BENCH_THREADS=$THREADS
THREADS=$(our_run BM_ApplyEffects/0/real_time | csv_field BM_ApplyEffects/0/real_time threads)
THREADS=${THREADS%%.*}
[[ "$THREADS" =~ ^[0-9]+$ ]] || { echo "could not read the pool's size from $BENCH" >&2; exit 1; }

# Wall time in seconds of FFmpeg running a filter graph for FRAMES frames.
ffmpeg_seconds() {
  local t
  t=$("$FFMPEG" -hide_banner -nostdin -nostats -benchmark -filter_threads "$THREADS" -f lavfi -i "$1" \
    -frames:v "$FRAMES" -f null - 2>&1 | sed -n 's/.*rtime=\([0-9.]*\)s.*/\1/p' | tail -1)
  [[ -n "$t" ]] || { echo "ffmpeg failed on: $1" >&2; return 1; }
  echo "$t"
}

# Filters with slice threads, from FFmpeg's own list (flag S).
SLICED=" $("$FFMPEG" -hide_banner -filters 2>/dev/null | awk '$1 ~ /^[T.]S/ { printf "%s ", $2 }') "
# The threads FFmpeg's working filters in a chain ran on: THREADS, 1, or
# 1-THREADS when some have slice threads and some not.
ffmpeg_threads() {
  local names sliced=0 single=0 f
  names=$(sed "s/'[^']*'//g" <<<"$1" | grep -oE '(^|[],;])[a-z0-9_]+(=|,|;|\[|$)' | sed -E 's/^[],;]//; s/[=,;[]$//' || true)
  for f in $names; do
    case "$f" in main | pic | film | color | movie | format | setpts | loop) continue ;; esac  # sources, bookkeeping
    if [[ "$SLICED" == *" $f "* ]]; then sliced=1; else single=1; fi
  done
  if ((sliced && single)); then echo "1-$THREADS"; elif ((sliced)); then echo "$THREADS"; else echo 1; fi
}

median() { sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else printf "%.3f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

echo "machine: $(nproc) cores; $(uptime)"
echo "threads: ours $THREADS (pool), ffmpeg -filter_threads $THREADS; $REPEATS alternating pairs, $FRAMES frames a run"
printf '%-20s %9s %10s %6s  %-8s %s\n' "operation" "ours ms" "ffmpeg ms" "ratio" "spread" "ffmpeg thr"
while IFS='|' read -r name ours format chain; do
  [[ -n "$name" ]] || continue
  [[ -z "$ONLY" || "$name" =~ $ONLY ]] || continue
  main="$SOURCE,format=$format,copy"
  mine=() theirs=() ratios=()
  for ((r = 0; r < REPEATS; r++)); do
    m=$(our_run "$ours" | csv_field "$ours" ms)
    [[ -n "$m" ]] || { echo "benchmark $ours did not run" >&2; continue 2; }
    without=$(ffmpeg_seconds "$main")
    with=$(ffmpeg_seconds "$main[main];$chain")
    t=$(awk -v a="$with" -v b="$without" -v n="$FRAMES" 'BEGIN { printf "%.3f", (a - b) * 1000 / n }')
    mine+=("$m") theirs+=("$t")
    ratios+=("$(awk -v a="$m" -v b="$t" 'BEGIN { if (b > 0.01) printf "%.2f", a / b; else print "nan" }')")
  done
  m=$(printf '%s\n' "${mine[@]}" | median)
  t=$(printf '%s\n' "${theirs[@]}" | median)
  # vflip only rewrites FFmpeg's line pointers: what it measures is noise
  # around 0, so it has no ratio.
  if [[ "$chain" == "[main]vflip" ]]; then
    ratio="n/a"
  else
    ratio=$(awk -v a="$m" -v b="$t" 'BEGIN { if (b > 0.01) printf "%.2f", a / b; else print "n/a" }')
  fi
  spread=$(printf '%s\n' "${ratios[@]}" | grep -v nan | sort -g | sed -n '1p;$p' | paste -sd'-')
  printf '%-20s %9s %10s %6s  %-8s %s\n' "$name" "$m" "$t" "$ratio" "${spread:-n/a}" "$(ffmpeg_threads "$chain")"
done <<<"$OPERATIONS"
