#!/usr/bin/env bash
# Builds the fuzz targets (preset "fuzz") and runs every target for SECONDS
# seconds, as many at once as there are processors. New inputs are kept in
# build/fuzz/corpus/<target>; a crash leaves its input in
# build/fuzz/artifacts/<target>/, and the script then fails.
set -euo pipefail
seconds="${1:?usage: fuzz/run.sh SECONDS}"
cd "$(dirname "$0")/.."
cmake --preset fuzz > /dev/null
cmake --build --preset fuzz -j"$(nproc)"

build=build/fuzz
mkdir -p "$build/logs"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

run_target() {
    local name="$1" executable="$2"
    shift 2
    mkdir -p "$build/corpus/$name" "$build/artifacts/$name"
    # The first folder takes the new inputs; the seed folders are only read.
    "$executable" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$build/artifacts/$name/" "$build/corpus/$name" "$@" > "$build/logs/$name.log" 2>&1
}

declare -A pids
while read -r name executable seeds; do
    while [ "$(jobs -rp | wc -l)" -ge "$(nproc)" ]; do wait -n || true; done
    # shellcheck disable=SC2086 # the seed folders are separate words
    run_target "$name" "$executable" $seeds &
    pids[$name]=$!
done < "$build/fuzz/targets.txt"

failed=0
printf '%-18s %12s %8s  %s\n' target executions seconds result
for name in $(cut -d' ' -f1 "$build/fuzz/targets.txt"); do
    result=ok
    wait "${pids[$name]}" || { result="FAILED, see $build/logs/$name.log"; failed=1; }
    log="$build/logs/$name.log"
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    time=$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$log" | tail -1)
    printf '%-18s %12s %8s  %s\n' "$name" "${runs:-?}" "${time:-?}" "$result"
done
exit "$failed"
