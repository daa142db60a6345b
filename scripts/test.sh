#!/usr/bin/env bash
# Builds, then runs every test with CTest on the offscreen Qt platform.
#   scripts/test.sh          normal build in ./build
#   scripts/test.sh --asan   AddressSanitizer + UBSan build in ./build-asan
#   scripts/test.sh --tsan   ThreadSanitizer build in ./build-tsan
# Extra arguments after the mode go to ctest (e.g. -R media_tests).
set -euo pipefail
cd "$(dirname "$0")/.."
supp="$PWD/tests/sanitizers"
timeout=600

mode="${1:-}"
case "$mode" in
  --asan)
    shift
    # Also the pixel routines' portable paths, which the normal build skips
    # on processors with AVX2 or AVX-512.
    bash scripts/build.sh build-asan -DVESTREL_SANITIZE=address -DVESTREL_CPU_DISPATCH=OFF
    dir=build-asan
    export ASAN_OPTIONS="detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_string_checks=1"
    export LSAN_OPTIONS="suppressions=$supp/lsan.supp:print_suppressions=0"
    export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
    ;;
  --tsan)
    shift
    # Set before the build too: the asset generators it runs are TSan programs.
    # The tests start ffprobe and ffmpeg (fork) while threads run.
    export TSAN_OPTIONS="suppressions=$supp/tsan.supp:second_deadlock_stack=1:die_after_fork=0"
    bash scripts/build.sh build-tsan -DVESTREL_SANITIZE=thread
    dir=build-tsan
    export VESTREL_TEST_TIMEOUT_SCALE=10
    timeout=6000
    ;;
  *)
    bash scripts/build.sh
    dir=build
    ;;
esac

export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$dir" --output-on-failure --parallel "$(nproc)" --timeout "$timeout" "$@"
