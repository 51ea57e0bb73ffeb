#!/usr/bin/env bash
# Installs the dependencies, builds the player, prepares a working folder (run/) and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
bash scripts/build.sh -DVELMORA_TESTS=OFF
bash scripts/prepare_folder.sh run
cd run
exec ../build/player/velmora
