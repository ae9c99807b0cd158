#!/usr/bin/env bash
# A fuzzing campaign: every target run to RUNS executions (default ten
# million) or SECONDS seconds, whichever comes first, JOBS targets at a time
# (default: all of them at once), at the lowest CPU priority so that it shares
# the machine, or at normal priority on the cores CORES names. Prints, per target, the executions reached, the rate, the
# coverage (libFuzzer's cov and ft) and the corpus before and after, and the
# load average at the start and the end; the corpus is kept in
# build/fuzz/corpus/<target> as with run.sh. TARGETS, when set, names the
# targets to run (blank-separated); default all. CORES, when set, is the CPU
# list (taskset -c) the targets run on, e.g. CORES=0-9, cores given to the
# campaign; the build runs wherever the script runs. PROCESSES, when set, runs the targets it names as
# several processes sharing the target's RUNS and corpus, e.g.
# PROCESSES="dot_answers=3", so that a slow target uses the cores the fast
# ones leave when they are done; the figures are then the processes' sum.
#   [TARGETS="a b"] [CORES=LIST] [PROCESSES="name=N ..."] fuzz/campaign.sh [RUNS [SECONDS [JOBS]]]
set -euo pipefail
runs="${1:-10000000}"
seconds="${2:-3600}"
jobs="${3:-0}"
cd "$(dirname "$0")/.."
nice -n 19 cmake --preset fuzz > /dev/null
nice -n 19 cmake --build --preset fuzz -j3
pin=()
niceness=19
if [ -n "${CORES:-}" ]; then
    pin=(taskset -c "$CORES")
    niceness=0
fi

build=build/fuzz
mkdir -p "$build/campaign"
# A quarantine of 64 MiB instead of 256: an input allocates far less, so a use
# after free within one input is still caught, and twenty-odd processes at
# once stay within the machine's memory.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:quarantine_size_mb=64"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

corpusSize() { find "$1" -type f 2>/dev/null | wc -l; }

# How many processes run target $1: PROCESSES lists "name=count" words.
processesOf() {
    local entry
    for entry in ${PROCESSES:-}; do
        [ "${entry%%=*}" != "$1" ] || { echo "${entry#*=}"; return; }
    done
    echo 1
}

# The processes of one target share its corpus folder, and libFuzzer reloads
# it every ten seconds, so that each goes on from what the others found; each runs
# its share of RUNS.
run_target() {
    local name="$1" executable="$2"
    shift 2
    local processes share i failed=0
    processes="$(processesOf "$name")"
    share=$(( (runs + processes - 1) / processes ))
    # libFuzzer lists and stats the whole corpus folder at every reload (every
    # second by default), a cost that grows with the corpus: a lone process
    # finds nothing new there, processes that share it look every ten seconds.
    local reload=0
    [ "$processes" -eq 1 ] || reload=10
    mkdir -p "$build/corpus/$name" "$build/artifacts/$name"
    corpusSize "$build/corpus/$name" > "$build/campaign/$name.before"
    rm -f "$build/campaign/$name".*.log
    local running=()
    for (( i = 1; i <= processes; i++ )); do
        # -timeout=60: on a shared machine a run can stall for seconds; an
        # input that takes a minute is still a finding.
        nice -n "$niceness" "${pin[@]}" "$executable" -runs="$share" -max_total_time="$seconds" -timeout=60 \
            -reload="$reload" -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$build/artifacts/$name/" \
            "$build/corpus/$name" "$@" > "$build/campaign/$name.$i.log" 2>&1 &
        running+=($!)
    done
    for i in "${running[@]}"; do wait "$i" || failed=1; done
    return "$failed"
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
    wait "${pids[$name]}" || { result="FAILED, see $build/campaign/$name.*.log"; failed=1; }
    logs=("$build/campaign/$name".*.log)
    executed=$(sed -n 's/^stat::number_of_executed_units: *//p' "${logs[@]}" | awk '{ n += $1 } END { print n }')
    time=$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "${logs[@]}" | sort -n | tail -1)
    rate=$(( ${time:-0} > 0 ? executed / time : 0 ))
    # The processes of a target share their coverage through the corpus: the
    # highest figures of any of them are the target's.
    cov=$(grep -h -E '^#[0-9]+' "${logs[@]}" | sed -n 's/.* cov: \([0-9]*\).*/\1/p' | sort -n | tail -1)
    ft=$(grep -h -E '^#[0-9]+' "${logs[@]}" | sed -n 's/.* ft: \([0-9]*\).*/\1/p' | sort -n | tail -1)
    printf '%-18s %12s %8s %8s %6s %7s %15s  %s\n' "$name" "${executed:-?}" "${time:-?}" "${rate:-?}" "${cov:-?}" \
        "${ft:-?}" "$(cat "$build/campaign/$name.before") -> $(corpusSize "$build/corpus/$name")" "$result"
done
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
exit "$failed"
