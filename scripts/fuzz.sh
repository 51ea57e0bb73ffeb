#!/usr/bin/env bash
# Runs the fuzz targets with libFuzzer for a while each and reports, per target, the inputs run,
# the coverage reached and whether the run reached the functions the target is there to drive.
# Not part of CI: CI replays the seed corpora once as ordinary tests.
#
#   scripts/fuzz.sh [SECONDS] [TARGET ...]     SECONDS per target, 180 by default
#
# Builds with clang into build-fuzz/ (-DVELMORA_FUZZ=ON). The window-kit and media targets need
# the GUI build: FUZZ_GUI=1 adds them. JOBS sets the build's parallelism (3). Each target runs on
# a copy of its seed corpus in build-fuzz/corpus/TARGET, so what it finds stays out of the
# repository; a crash leaves its input in build-fuzz/artifacts/TARGET/ and the script exits 1.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-180}
[ $# -gt 0 ] && shift
build=build-fuzz
gui=OFF
[ "${FUZZ_GUI:-0}" = 1 ] && gui=ON

# target | seed corpus | functions the run must reach
table=(
  "fuzz_dbf|fuzz/dbf/corpus|TableFile::readRecord Table::assign Table::append TableFile::writeRecord Table::zap"
  "fuzz_cdx_bag|fuzz/cdx/corpus|TagCursor::next TableFileSource::forEach CdxIndexLayer::createTag TreeEditor::add TreeEditor::remove Bag::rebuild"
  "memvar_restore_fuzz|fuzz/memvar/corpus|MVRESTORE advanceMarquee"
)
if [ "$gui" = ON ]; then
  table+=("fuzz_bmp|fuzz/bmp/corpus|" "mp3_open_fuzz|tests/media/fixtures|")
fi

wanted=("$@")
selected=()
for row in "${table[@]}"; do
  name=${row%%|*}
  if [ ${#wanted[@]} -eq 0 ] || [[ " ${wanted[*]} " == *" $name "* ]]; then selected+=("$row"); fi
done
[ ${#selected[@]} -gt 0 ] || { echo "no such target: ${wanted[*]}" >&2; exit 2; }

CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_FUZZ=ON \
  -DVELMORA_TESTS=OFF -DVELMORA_GUI="$gui" >/dev/null
targets=()
for row in "${selected[@]}"; do targets+=("${row%%|*}"); done
cmake --build "$build" -j "${JOBS:-3}" --target "${targets[@]}"

status=0
printf '%-22s %10s %8s %8s  %s\n' target runs cov ft "functions reached"
for row in "${selected[@]}"; do
  IFS='|' read -r name seeds funcs <<<"$row"
  binary=$(find "$build" -type f -name "$name" -perm -u+x | head -n 1)
  work="$build/corpus/$name"
  artifacts="$build/artifacts/$name/"
  log="$build/$name.log"
  mkdir -p "$work" "$artifacts"
  cp -n "$seeds"/* "$work"/ 2>/dev/null || true
  if ! "$binary" "$work" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=1 -print_coverage=1 -artifact_prefix="$artifacts" >"$log" 2>&1; then
    echo "$name: a finding, see $log and $artifacts" >&2
    status=1
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -n 1 | cut -d' ' -f2)
  ft=$(grep -o 'ft: [0-9]*' "$log" | tail -n 1 | cut -d' ' -f2)
  reached=""
  for f in $funcs; do
    if grep -q "COVERED_FUNC: .*$f(" "$log"; then reached+=" $f"; else reached+=" NOT:$f"; status=1; fi
  done
  printf '%-22s %10s %8s %8s %s\n' "$name" "${runs:-?}" "${cov:-?}" "${ft:-?}" "${reached:- -}"
done
exit $status
