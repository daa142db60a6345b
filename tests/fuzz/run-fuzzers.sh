#!/usr/bin/env bash
# Long fuzzing, by hand: builds the libFuzzer programs with clang (ASan +
# UBSan) into ./build-fuzz and runs each for a while. New inputs that widen
# coverage go to a scratch folder; crashes land in build-fuzz/fuzz/findings/.
# Copy the inputs worth keeping (small ones, and every crash once fixed) into
# tests/fuzz/corpus/<target>/, where the normal test run replays them.
#   tests/fuzz/run-fuzzers.sh [seconds per target, default 600] [target...]
# Targets: option_text settings_file picture_loader file_info_text text_layer
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds="${1:-600}"
[ $# -gt 0 ] && shift
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(option_text settings_file picture_loader file_info_text text_layer)

CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVESTREL_SANITIZE=address -DVESTREL_FUZZ=ON >/dev/null
programs=()
for t in "${targets[@]}"; do
  programs+=("fuzz_$(echo "$t" | sed -E 's/(^|_)([a-z])/\U\2/g')")
done
cmake --build build-fuzz --parallel "$(nproc)" --target "${programs[@]}"

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=1"
export LSAN_OPTIONS="suppressions=$PWD/tests/sanitizers/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
for i in "${!targets[@]}"; do
  t="${targets[$i]}"
  found="build-fuzz/fuzz/found/$t"
  findings="build-fuzz/fuzz/findings/$t"
  mkdir -p "$found" "$findings"
  echo "== $t for ${seconds}s"
  "build-fuzz/fuzz/${programs[$i]}" -max_total_time="$seconds" -max_len=4096 -rss_limit_mb=4096 \
    -timeout=20 -artifact_prefix="$findings/" "$found" "tests/fuzz/corpus/$t" || true
done
