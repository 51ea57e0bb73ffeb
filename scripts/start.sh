#!/usr/bin/env bash
# Installs the dependencies, builds the player without its tests into build-player/ (a folder
# of its own, so that scripts/test.sh and this script do not rebuild each other's), prepares a
# working folder (run/) and starts the player there.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
export VELMORA_BUILD_DIR=build-player
bash scripts/build.sh -DVELMORA_TESTS=OFF
bash scripts/prepare_folder.sh run
cd run
exec ../build-player/player/velmora
