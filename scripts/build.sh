#!/usr/bin/env bash
# Configures and builds into build/, or into $VELMORA_BUILD_DIR when that is set (arguments go
# to cmake's configure step).
set -euo pipefail
cd "$(dirname "$0")/.."
dir="${VELMORA_BUILD_DIR:-build}"
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
cmake --build "$dir" -j "$(nproc)"
