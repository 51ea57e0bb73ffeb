#!/usr/bin/env bash
# Installs the dependencies, builds everything and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
bash scripts/build.sh -DVELMORA_TESTS=ON
cd build
export QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy
ctest --output-on-failure -j "$(nproc)" --timeout 600
