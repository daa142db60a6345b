#!/usr/bin/env bash
# Configures and builds (Ninja, RelWithDebInfo). Into ./build by default;
# scripts/build.sh <folder> [cmake options...] builds elsewhere, e.g.
# scripts/build.sh build-asan -DVESTREL_SANITIZE=address.
set -euo pipefail
cd "$(dirname "$0")/.."
dir="${1:-build}"
[ $# -gt 0 ] && shift
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
cmake --build "$dir" --parallel "$(nproc)"
