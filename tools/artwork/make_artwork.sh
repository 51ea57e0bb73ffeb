#!/usr/bin/env bash
# Builds the artwork program and redraws every picture into Bmp/ and resources/.
# Usage: tools/artwork/make_artwork.sh [BUILD_DIR]   (default: build-artwork)
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$root/build-artwork}"
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -DVELMORA_TESTS=OFF >/dev/null
fi
cmake --build "$build" --target velmora_artwork -j "$(nproc)"
QT_QPA_PLATFORM=offscreen "$build/tools/artwork/velmora_artwork" "$root"
