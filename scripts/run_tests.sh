#!/usr/bin/env bash
# Runs every test of a build folder with CTest, then checks what did not run:
#   run_tests.sh BUILD_DIR [CTEST_ARGUMENTS...]   (-R PATTERN, say, for some of them)
# A test that skipped (a GoogleTest case's GTEST_SKIP counts) or is disabled fails the run unless
# tests/allowed_skips.txt allows it in this kind of build (plain, or sanitize when the folder was
# configured with VELMORA_SANITIZE). The output of every test that did not run is printed, so the
# log shows the reason of each skip. Exits 1 when a test failed or skipped without leave.
set -uo pipefail
cd "$(dirname "$0")/.."
dir=$(cd "$1" && pwd)  # BUILD_DIR: from the repository's root, or absolute
shift
results="$dir/test_results.xml"
rm -f "$results"

status=0
(cd "$dir" && ctest --output-on-failure -j "$(nproc)" --timeout 600 --output-junit "$results" "$@") ||
  status=1
[ -f "$results" ] || { echo "no test results in $results" >&2; exit 1; }

build=plain
grep -q '^VELMORA_SANITIZE:BOOL=ON$' "$dir/CMakeCache.txt" && build=sanitize
# CTest's JUnit file: one <testcase name=... status=...> element a test, with the reason of a
# skip in <skipped message=...> and the test's output in <system-out>, escaped, so a line that
# starts an element never comes from a test's output.
awk -v build="$build" '
  function attr(line, key,    m) {
    if (!match(line, key "=\"[^\"]*\"")) return ""
    return substr(line, RSTART + length(key) + 2, RLENGTH - length(key) - 3)
  }
  function plain(t) {
    gsub(/&lt;/, "<", t); gsub(/&gt;/, ">", t); gsub(/&quot;/, "\"", t); gsub(/&apos;/, "\047", t)
    gsub(/&amp;/, "\\&", t)
    return t
  }
  FNR == NR {
    if ($0 ~ /^[ \t]*(#|$)/) next
    if ($1 == build) {
      reason = $0
      sub(/^[ \t]*[^ \t]+[ \t]+[^ \t]+[ \t]*/, "", reason)
      allowed[$2] = reason
    }
    next
  }
  !inout && /^[ \t]*<testcase / {
    name = attr($0, "name"); status = attr($0, "status"); why = ""; out = ""; lines = 0
    next
  }
  !inout && /^[ \t]*<skipped / { why = attr($0, "message"); next }
  !inout && /<system-out>/ { inout = 1; sub(/.*<system-out>/, "") }
  inout {
    line = $0
    ended = sub(/<\/system-out>.*/, "", line)
    if (line != "" || !ended) { held[lines % 40] = plain(line); lines++ }
    if (ended) inout = 0
    next
  }
  /^[ \t]*<\/testcase>/ {
    if (status != "notrun" && status != "disabled") next
    ok = name in allowed
    printf "%s %s did not run (%s)%s\n", ok ? "Allowed skip:" : "SKIP WITHOUT LEAVE:", name,
           why == "" ? status : why, ok ? ": " allowed[name] : ""
    for (i = (lines > 40 ? lines - 40 : 0); i < lines; i++) print "    | " held[i % 40]
    if (!ok) refused++
  }
  END {
    if (refused) {
      printf "%d test(s) did not run without leave in tests/allowed_skips.txt (%s build)\n",
             refused, build
      exit 1
    }
  }
' tests/allowed_skips.txt "$results" || status=1
exit $status
