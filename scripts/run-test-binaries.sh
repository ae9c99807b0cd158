#!/usr/bin/env bash
# Runs every GoogleTest program of a built preset (default: "default") whole,
# once each, from the folder ctest runs it in. ctest starts one process per
# test, which hides a test that passes only in a fresh process (a log, a
# singleton or a file left behind by the test before it). The programs are
# the ones ctest lists, so a new test program is run without being named here.
# A test preset's own environment (debug-asan's sanitizer options) is not
# applied.
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-default}"

listing=$(ctest --preset "$preset" --show-only -V)
# "N: Test command: PROGRAM "--gtest_filter=..." ..." is followed by
# "N: Working Directory: DIR"; keep one PROGRAM<TAB>DIR line per program.
programs=$(printf '%s\n' "$listing" | awk '
  /: Test command: .*--gtest_filter=/ { program = $4; next }
  /: Working Directory: / && program != "" { print program "\t" $4; program = "" }
' | sort -u)
if [ -z "$programs" ]; then
  echo "run-test-binaries: ctest lists no GoogleTest program for preset $preset" >&2
  exit 1
fi

failed=()
while IFS=$'\t' read -r program folder; do
  name=$(basename "$program")
  if (cd "$folder" && "$program" --gtest_brief=1 > "/tmp/run-test-binaries.$name.log" 2>&1); then
    echo "run-test-binaries: $name passed"
  else
    echo "run-test-binaries: $name FAILED; its output:" >&2
    cat "/tmp/run-test-binaries.$name.log" >&2
    failed+=("$name")
  fi
  rm -f "/tmp/run-test-binaries.$name.log"
done <<< "$programs"

if [ ${#failed[@]} -ne 0 ]; then
  echo "run-test-binaries: failed when run whole: ${failed[*]}" >&2
  exit 1
fi
