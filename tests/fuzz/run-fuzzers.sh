#!/usr/bin/env bash
# Long fuzzing, by hand: builds the libFuzzer programs with clang (ASan +
# UBSan) into ./build-fuzz and runs each for a while. New inputs that widen
# coverage go to a scratch folder; crashes land in build-fuzz/fuzz/findings/.
# Copy the inputs worth keeping (small ones, and every crash once fixed) into
# tests/fuzz/corpus/<target>/, where the normal test run replays them.
#   tests/fuzz/run-fuzzers.sh [seconds per target, default 600] [target...]
#   tests/fuzz/run-fuzzers.sh --replay [target...]
# --replay (CI) builds the programs and runs each kept input through them
# once, without fuzzing; it fails on the first input that crashes.
# JOBS sets the build's parallel jobs (default: every processor).
# Targets: option_text settings_file picture_loader file_info_text text_layer
#          update_text response_head registry_key
#          update_list_check payload_reader uninstall_lines
set -euo pipefail
cd "$(dirname "$0")/../.."
replay=0
seconds=600
if [ "${1:-}" = "--replay" ]; then
  replay=1
  shift
elif [ $# -gt 0 ]; then
  seconds="$1"
  shift
fi
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(option_text settings_file picture_loader file_info_text text_layer
  update_text response_head registry_key update_list_check payload_reader uninstall_lines)

CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVESTREL_SANITIZE=address -DVESTREL_FUZZ=ON >/dev/null
programs=()
for t in "${targets[@]}"; do
  programs+=("fuzz_$(echo "$t" | sed -E 's/(^|_)([a-z])/\U\2/g')")
done
cmake --build build-fuzz --parallel "${JOBS:-$(nproc)}" --target "${programs[@]}"

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=1"
export LSAN_OPTIONS="suppressions=$PWD/tests/sanitizers/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
for i in "${!targets[@]}"; do
  t="${targets[$i]}"
  if [ "$replay" = 1 ]; then
    mapfile -t inputs < <(find tests/fuzz/corpus/"$t" -maxdepth 1 -type f | sort)
    echo "== $t: ${#inputs[@]} kept inputs"
    "build-fuzz/fuzz/${programs[$i]}" -rss_limit_mb=4096 -timeout=60 "${inputs[@]}" >"build-fuzz/fuzz/replay-$t.log" 2>&1 ||
      { tail -40 "build-fuzz/fuzz/replay-$t.log"; exit 1; }
    continue
  fi
  found="build-fuzz/fuzz/found/$t"
  findings="build-fuzz/fuzz/findings/$t"
  mkdir -p "$found" "$findings"
  echo "== $t for ${seconds}s"
  "build-fuzz/fuzz/${programs[$i]}" -max_total_time="$seconds" -max_len=4096 -rss_limit_mb=4096 \
    -timeout=20 -artifact_prefix="$findings/" "$found" "tests/fuzz/corpus/$t" || true
done
# A fuzzer stops at its first finding; each lands in findings/<target>/.
if [ "$replay" = 0 ] && [ -n "$(find build-fuzz/fuzz/findings -type f 2>/dev/null | head -1)" ]; then
  echo "findings:"; find build-fuzz/fuzz/findings -type f
  exit 1
fi
