#!/usr/bin/env bash
# A fuzzing campaign: every target run to RUNS executions (default ten
# million) or SECONDS seconds, whichever comes first, JOBS targets at a time
# (default: all of them at once), at the lowest CPU priority so that it shares
# the machine. Prints, per target, the executions reached, the rate, the
# coverage (libFuzzer's cov and ft) and the corpus before and after, and the
# load average at the start and the end; the corpus is kept in
# build/fuzz/corpus/<target> as with run.sh. TARGETS, when set, names the
# targets to run (blank-separated); default all. CORES, when set, is the CPU
# list (taskset -c) the targets run on, e.g. CORES=0-9; the build runs
# wherever the script runs.
#   [TARGETS="a b"] [CORES=LIST] fuzz/campaign.sh [RUNS [SECONDS [JOBS]]]
set -euo pipefail
runs="${1:-10000000}"
seconds="${2:-3600}"
jobs="${3:-0}"
cd "$(dirname "$0")/.."
nice -n 19 cmake --preset fuzz > /dev/null
nice -n 19 cmake --build --preset fuzz -j3
pin=()
[ -z "${CORES:-}" ] || pin=(taskset -c "$CORES")

build=build/fuzz
mkdir -p "$build/campaign"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

corpusSize() { find "$1" -type f 2>/dev/null | wc -l; }

run_target() {
    local name="$1" executable="$2"
    shift 2
    mkdir -p "$build/corpus/$name" "$build/artifacts/$name"
    corpusSize "$build/corpus/$name" > "$build/campaign/$name.before"
    # -timeout=60: on a shared machine a run can stall for seconds; an input
    # that takes a minute is still a finding.
    nice -n 19 "${pin[@]}" "$executable" -runs="$runs" -max_total_time="$seconds" -timeout=60 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$build/artifacts/$name/" "$build/corpus/$name" "$@" \
        > "$build/campaign/$name.log" 2>&1
}

selected() { [ -z "${TARGETS:-}" ] || [[ " $TARGETS " == *" $1 "* ]]; }

echo "load average at the start: $(cut -d' ' -f1-3 /proc/loadavg)"
declare -A pids
while read -r name executable seeds; do
    selected "$name" || continue
    while [ "$jobs" -gt 0 ] && [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
    # shellcheck disable=SC2086 # the seed folders are separate words
    run_target "$name" "$executable" $seeds &
    pids[$name]=$!
done < "$build/fuzz/targets.txt"

failed=0
printf '%-18s %12s %8s %8s %6s %7s %15s  %s\n' target executions seconds "exec/s" cov ft "corpus" result
for name in $(cut -d' ' -f1 "$build/fuzz/targets.txt"); do
    selected "$name" || continue
    result=ok
    wait "${pids[$name]}" || { result="FAILED, see $build/campaign/$name.log"; failed=1; }
    log="$build/campaign/$name.log"
    executed=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
    time=$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$log" | tail -1)
    last=$(grep -E '^#[0-9]+' "$log" | tail -1)
    cov=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<< "$last")
    ft=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<< "$last")
    printf '%-18s %12s %8s %8s %6s %7s %15s  %s\n' "$name" "${executed:-?}" "${time:-?}" "${rate:-?}" "${cov:-?}" \
        "${ft:-?}" "$(cat "$build/campaign/$name.before") -> $(corpusSize "$build/corpus/$name")" "$result"
done
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
exit "$failed"
