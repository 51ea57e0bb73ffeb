#!/usr/bin/env bash
# Installs the dependencies, builds everything and runs every test (build/). Then builds
# everything again with AddressSanitizer and UndefinedBehaviorSanitizer, which end a process at
# their first finding (build-sanitize/), and runs every test a second time there. Leaks that the
# system's own libraries keep are passed over by scripts/lsan.supp; every other report fails.
# A test that skips fails too, unless tests/allowed_skips.txt allows it (scripts/run_tests.sh).
# The player that scripts/start.sh builds has a folder of its own, so neither undoes the other.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
bash scripts/deps.sh
export QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy

VELMORA_BUILD_DIR=build bash scripts/build.sh -DVELMORA_TESTS=ON
bash scripts/run_tests.sh build

VELMORA_BUILD_DIR=build-sanitize bash scripts/build.sh -DVELMORA_TESTS=ON -DVELMORA_SANITIZE=ON
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:abort_on_error=0"
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0:use_tls=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
bash scripts/run_tests.sh build-sanitize
