#!/usr/bin/env bash
# Installs the Debian packages the build, the program and the tests need. Safe to run again.
#   scripts/install-deps.sh --fuzz   also clang with its sanitizer and libFuzzer
#                                    run-times, for tests/fuzz/run-fuzzers.sh
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev
  libavcodec-dev libavformat-dev libavfilter-dev libswscale-dev libswresample-dev libavutil-dev
  libsdl2-dev
  libjpeg62-turbo-dev libpng-dev zlib1g-dev
  libopenjp2-7-dev libgif-dev libssl-dev
  libfontconfig-dev
  fonts-dejavu-core fonts-liberation2
  libgtest-dev libgmock-dev libbenchmark-dev
  ffmpeg
)
if [ "${1:-}" = "--fuzz" ]; then
  packages+=(clang libclang-rt-14-dev)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
