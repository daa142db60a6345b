#!/usr/bin/env bash
# Tiled layers on 1920x1080 frames: turned text and turned pictures, still,
# with keyframed motion and opacity, with the angle keyframed as well and in a
# blend mode, plus the unturned tilings and the turned tiling by each sampler
# (best, portable, AVX2, AVX-512). Prints the load before and after the run (the
# machine may be shared) and the median and spread of REPEATS repetitions.
#
# Usage: bench/pixels/tiled-layers.sh [build-dir]   (default: the tree's build/)
# Environment: REPEATS (default 5).
set -euo pipefail

BUILD_DIR=${1:-$(cd "$(dirname "$0")/../.." && pwd)/build}
BENCH="$BUILD_DIR/bench/vestrel_pixel_bench"
REPEATS=${REPEATS:-5}

echo "before: $(uptime)"
"$BENCH" --benchmark_filter='Tiled' --benchmark_repetitions="$REPEATS" --benchmark_report_aggregates_only=true \
  2>/dev/null | grep -E '^Benchmark|_median|_stddev'
echo "after:  $(uptime)"
