#!/usr/bin/env bash
# Runs our pixel benchmark and FFmpeg's nearest filters on 1920x1080 frames
# and prints, per operation, the wall and the CPU time per frame of both
# sides and the ratio (ours / FFmpeg's; at or below 1.0 means we are as fast
# or cheaper).
#
# Fairness:
# - Both sides run their row loops on the same number of threads: ours on the
#   pool (its size is printed), FFmpeg's filters with -filter_threads set to
#   that number. Filters without slice threads run on one thread; the
#   "ffmpeg thr" column says which did. Where FFmpeg runs a filter of the
#   chain on one thread, the ratio is taken in CPU time ("basis" cpu): wall
#   time would set our 8-15 threads against its one. Elsewhere it is taken
#   in wall time. Our memory-bound effects (mirror,
#   flip, lightness, contrast, saturation) split a 1080p frame into tasks of
#   four megabytes, so at most two of the pool's threads take part in them.
# - FFmpeg's source frame is made writable by a `copy` filter, so a filter
#   that works in place does not have to copy the frame first; the copy is in
#   the baseline and subtracted. FFmpeg's time per frame is (time with the
#   filter - time without it, same source and pixel format) / FRAMES.
# - Repetitions alternate between the two sides, row by row; the table gives
#   the medians and the spread of the ratio over the pairs.
# - Our time is ApplyEffects' (or the routine's) time per frame, median of
#   the benchmark's own repetitions within each pair. Our CPU time per
#   frame is that wall time times the process's CPU / wall while it ran the
#   benchmark (a run of one iteration, the set-up, subtracted from both);
#   FFmpeg's is (user + system with the filter - without it) / FRAMES.
# - Like for like: what our layers prepare once and keep between frames
#   (the picture in its pixel format, scaled; the turned tiles of text),
#   FFmpeg's chain also makes once and repeats with `loop`; our turned rows
#   that turn every frame are set against a `rotate` every frame of the
#   picture alone, never of the whole frame. drawtext has no fade at the
#   ends of a scrolling window, so the scrolling row runs ours without it.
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
# The 400x150 picture with its own alpha, for the overlay rows: made once and
# repeated, as our routines get it.
PICTURE="color=c=red@0.8:s=400x150:r=25:d=1,format=yuva444p,loop=loop=-1:size=1"
# The text rows: the face our "Arial" resolves to, 48 pixels, white with a
# 2-pixel shadow, as the text benchmarks draw it.
FONT=$(fc-match -f '%{file}' 'Liberation Sans')
TEXT="drawtext=fontfile=$FONT:fontsize=48:fontcolor=white:shadowcolor=black:shadowx=2:shadowy=2"
# The same picture as a PNG file, which the picture layer rows load on both
# sides (our benchmark reads it from VESTREL_BENCH_PICTURE).
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
PICTURE_PNG="$WORK/picture.png"
PNG_SOURCE="movie=$PICTURE_PNG,format=yuva444p"
# Repeats what was made of the picture before it.
ONCE="loop=loop=-1:size=1"
# Tiled text turned by 30 degrees, made once as our layer keeps its render:
# one tile (the text with its gap), repeated in a grid, turned and cut to
# the frame, at opacity 160.
TILE="color=c=black@0:s=220x80:r=25:d=1,format=rgba,$TEXT:fontsize=32:text='Vestrel tile':x=20:y=20,$ONCE"
TILES="$TILE,tile=layout=12x24,rotate=30*PI/180:ow=1920:oh=1080:c=none,colorchannelmixer=aa=0.627,$ONCE"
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
drawtext scrolling|BM_TextScrollingNoFade/real_time|bgra|[main]$TEXT:text='Breaking - scrolling text crosses the frame from right to left':x=w-mod(t*100\,w+tw):y=934
tiled text turned 30|BM_TextTiledTurned/real_time|bgra|$TILES[tiles];[main][tiles]overlay=0:0:format=rgb
picture layer|BM_PictureLayer/0/real_time|yuv444p|$PNG_SOURCE,$ONCE[pic];[main][pic]overlay=700:400:format=yuv444
picture layer 150%|BM_PictureLayerScaled/real_time|yuv444p|$PNG_SOURCE,scale=600:225,$ONCE[pic];[main][pic]overlay=700:400:format=yuv444
picture layer turned|BM_PictureLayerTurned/real_time|yuv444p|$PNG_SOURCE,$ONCE,rotate=30*PI/180:ow=rotw(30*PI/180):oh=roth(30*PI/180):c=none[pic];[main][pic]overlay=700:400:format=yuv444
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

# One run of our benchmark, as CSV; with a second argument, one iteration
# only (what the set-up costs).
our_run() {
  local name=${1%/real_time}
  name=$(sed 's|[][().*+?^$]|\\&|g' <<<"$name")
  if [[ -n "${2:-}" ]]; then
    "$BENCH" --benchmark_filter="^$name(/real_time)?\$" --benchmark_format=csv --benchmark_min_time=0 2>/dev/null
  else
    "$BENCH" --benchmark_filter="^$name(/real_time)?\$" --benchmark_format=csv --benchmark_repetitions=3 \
      --benchmark_report_aggregates_only=true 2>/dev/null
  fi
}

# Wall and CPU seconds of a command ("wall cpu"); its output goes to $WORK/out.
timed() {
  local TIMEFORMAT='%R %U %S' t
  t=$( { time "$@" >"$WORK/out"; } 2>&1 ) || return 1
  awk '{ printf "%.3f %.3f", $1, $2 + $3 }' <<<"$t"
}

# Our wall and CPU ms per frame ("wall cpu"): the benchmark's wall time, and
# that times the process's CPU / wall over the benchmark with the set-up (a
# one-iteration run) taken off both.
our_times() {
  local full one m
  full=$(timed our_run "$1") || return 1
  m=$(csv_field "$1" ms <"$WORK/out")
  [[ -n "$m" ]] || return 1
  one=$(timed our_run "$1" once) || return 1
  awk -v m="$m" -v f="$full" -v o="$one" 'BEGIN {
    split(f, a, " "); split(o, b, " ")
    w = a[1] - b[1]; c = a[2] - b[2]
    if (w > 0 && c > 0) { printf "%s %.3f", m, m * c / w; exit }
    print "warning: the set-up took the whole run; the CPU column shows wall time" > "/dev/stderr"
    printf "%s %s", m, m
  }'
}

# The pool's size, from the effects benchmark's counter.
[[ -n "${THREADS:-}" ]] && export VESTREL_BENCH_THREADS=$THREADS
THREADS=$(our_run BM_ApplyEffects/0/real_time | csv_field BM_ApplyEffects/0/real_time threads)
THREADS=${THREADS%%.*}
[[ "$THREADS" =~ ^[0-9]+$ ]] || { echo "could not read the pool's size from $BENCH" >&2; exit 1; }

# Wall and CPU seconds ("wall cpu") of FFmpeg running a filter graph for
# FRAMES frames, from its own -benchmark line.
ffmpeg_times() {
  local t
  t=$("$FFMPEG" -hide_banner -nostdin -nostats -benchmark -filter_threads "$THREADS" -f lavfi -i "$1" \
    -frames:v "$FRAMES" -f null - 2>&1 |
    sed -n 's/.*utime=\([0-9.]*\)s stime=\([0-9.]*\)s rtime=\([0-9.]*\)s.*/\3 \1 \2/p' | tail -1)
  [[ -n "$t" ]] || { echo "ffmpeg failed on: $1" >&2; return 1; }
  awk '{ printf "%s %.3f", $1, $2 + $3 }' <<<"$t"
}

# Filters with slice threads, from FFmpeg's own list (flag S).
SLICED=" $("$FFMPEG" -hide_banner -filters 2>/dev/null | awk '$1 ~ /^[T.]S/ { printf "%s ", $2 }') "
# The threads FFmpeg's working filters in a chain ran on: THREADS, 1, or
# 1-THREADS when some have slice threads and some not.
ffmpeg_threads() {
  local names sliced=0 single=0 f
  # What comes before a loop is made once, not per frame.
  names=$(sed "s/'[^']*'//g; s/[^;]*$ONCE//g" <<<"$1" | grep -oE '(^|[],;])[a-z0-9_]+(=|,|;|\[|$)' | sed -E 's/^[],;]//; s/[=,;[]$//' || true)
  for f in $names; do
    case "$f" in main | pic | film | color | movie | format | setpts | loop) continue ;; esac  # sources, bookkeeping
    if [[ "$SLICED" == *" $f "* ]]; then sliced=1; else single=1; fi
  done
  if ((sliced && single)); then echo "1-$THREADS"; elif ((sliced)); then echo "$THREADS"; else echo 1; fi
}

median() { sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else printf "%.3f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

echo "machine: $(nproc) cores; $(uptime)"
echo "threads: ours $THREADS (pool), ffmpeg -filter_threads $THREADS; $REPEATS alternating pairs, $FRAMES frames a run"
printf '%-22s %9s %9s %10s %10s %6s %-5s %-11s %s\n' "operation" "ours ms" "ours cpu" "ffmpeg ms" "ffmpeg cpu" \
  "ratio" "basis" "spread" "ffmpeg thr"
while IFS='|' read -r name ours format chain; do
  [[ -n "$name" ]] || continue
  [[ -z "$ONLY" || "$name" =~ $ONLY ]] || continue
  main="$SOURCE,format=$format,copy"
  threads=$(ffmpeg_threads "$chain")
  # One thread anywhere in FFmpeg's chain: compare the work, not the wait.
  if [[ "$threads" == "$THREADS" ]]; then basis=wall; else basis=cpu; fi
  mine=() mine_cpu=() theirs=() theirs_cpu=() ratios=()
  for ((r = 0; r < REPEATS; r++)); do
    read -r m mc < <(our_times "$ours") || true
    [[ -n "${m:-}" ]] || { echo "benchmark $ours did not run" >&2; continue 2; }
    without=$(ffmpeg_times "$main")
    with=$(ffmpeg_times "$main[main];$chain")
    read -r t tc < <(awk -v a="$with" -v b="$without" -v n="$FRAMES" 'BEGIN {
      split(a, x, " "); split(b, y, " ")
      printf "%.3f %.3f\n", (x[1] - y[1]) * 1000 / n, (x[2] - y[2]) * 1000 / n }')
    mine+=("$m") mine_cpu+=("$mc") theirs+=("$t") theirs_cpu+=("$tc")
    if [[ $basis == cpu ]]; then a=$mc b=$tc; else a=$m b=$t; fi
    ratios+=("$(awk -v a="$a" -v b="$b" 'BEGIN { if (b > 0.01) printf "%.2f", a / b; else print "nan" }')")
  done
  m=$(printf '%s\n' "${mine[@]}" | median)
  mc=$(printf '%s\n' "${mine_cpu[@]}" | median)
  t=$(printf '%s\n' "${theirs[@]}" | median)
  tc=$(printf '%s\n' "${theirs_cpu[@]}" | median)
  # vflip only rewrites FFmpeg's line pointers: what it measures is noise
  # around 0, so it has no ratio.
  if [[ "$chain" == "[main]vflip" ]]; then
    ratio="n/a"
  elif [[ $basis == cpu ]]; then
    ratio=$(awk -v a="$mc" -v b="$tc" 'BEGIN { if (b > 0.01) printf "%.2f", a / b; else print "n/a" }')
  else
    ratio=$(awk -v a="$m" -v b="$t" 'BEGIN { if (b > 0.01) printf "%.2f", a / b; else print "n/a" }')
  fi
  spread=$(printf '%s\n' "${ratios[@]}" | { grep -v nan || true; } | sort -g | sed -n '1p;$p' | paste -sd'-')
  [[ "$ratio" == "n/a" ]] && spread="n/a"
  printf '%-22s %9s %9s %10s %10s %6s %-5s %-11s %s\n' "$name" "$m" "$mc" "$t" "$tc" "$ratio" "$basis" \
    "${spread:-n/a}" "$threads"
done <<<"$OPERATIONS"
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
