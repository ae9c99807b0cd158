#!/usr/bin/env bash
# Every figure of docs/performance.md, in one run on a built tree, each goal
# printed beside its figure:
#   1. start-up: wall and CPU time in interleaved rounds (bench/Interleave.cpp:
#      every round runs each command once, in a new shuffled order) of binaries
#      copied out of the build tree: torvin --version and torvin's SMBIOS-dump
#      query (both plug-ins, every class, as by default) on the largest and the
#      smallest dump of tests/data/smbios, over a C++ hello world built here;
#      its query of the BIOS class alone beside dmidecode on the same dump;
#      dmidecode on both dumps over a C hello world, the C floor; torvin
#      against decode-dimms on the SPD images of tests/data/spd;
#   2. the same commands' instructions under callgrind (independent of the
#      machine's load), the exceptions a good run throws, the loader's share,
#      the dump's opens and page faults;
#   3. the plug-in's instructions per SP command (callgrind) on every benchmark
#      server of spfw_bench, against 2 us of this machine's CPU stated as
#      instructions, and the wall time over the SP's slept time at 1 ms;
#   4. big servers (bench/big-servers.sh): memory and time of the queries of
#      servers from 1 x 1 to 255 x 255 in JSON, table and MOF.
# Needs valgrind, strace, dmidecode, decode-dimms (i2c-tools), GNU time and a
# C and C++ compiler. On a shared machine, pin it to idle cores:
#   taskset -c 13-14 bench/compare.sh [BUILD_DIR]    default: build/default; ROUNDS=200
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/default}
rounds=${ROUNDS:-200}
largest=$root/tests/data/smbios/sidero-supermicro-sys-1027r-wrf.bin
smallest=$root/tests/data/smbios/smbioslib-microsoft-surface-laptop-3.bin
spd=$root/tests/data/spd

for tool in valgrind callgrind_annotate strace dmidecode decode-dimms /usr/bin/time cc c++ "$build/bin/torvin" \
  "$build/bin/spfw_bench_interleave" "$build/bin/spfw_bench_profile" "$build/bin/spfw_bench"; do
  command -v "$tool" >/dev/null || { echo "compare.sh: $tool not found" >&2; exit 2; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Copies, not the linker's fresh output: a binary run straight from the build
# tree ran 11% slower.
mkdir -p "$work/tree"
cp -a "$build/bin" "$build/lib" "$build/share" "$work/tree/"
torvin=$work/tree/bin/torvin
bench=$work/tree/bin/spfw_bench
printf '#include <stdio.h>\nint main(void) { puts("hello"); return 0; }\n' >"$work/hello.c"
printf '#include <iostream>\nint main() { std::cout << "hello\\n"; }\n' >"$work/hello.cpp"
cc -O2 -o "$work/hello_c" "$work/hello.c"
c++ -O2 -o "$work/hello_cpp" "$work/hello.cpp"
"$work/tree/bin/spfw_bench_profile" --spd "$spd"/*.bin >"$work/spd.json"
hex=$(ls "$spd"/*.hex | tr '\n' ' ')

# The default query: every class of both plug-ins, the live machine beside the dump.
query() { echo "$torvin query --smbios-dump $1 --format json"; }
# What dmidecode -t 0 -t 11 reads: the BIOS class alone, one plug-in.
biosQuery() { echo "$torvin query --smbios-dump $1 --format json VeltroSG_SystemBIOSElement"; }
dmidecode_of() { echo "dmidecode --from-dump $1 -t 0 -t 11"; }
# "name figure goal" with the verdict: a goal is "<= N".
verdict() { awk -v n="$1" -v f="$2" -v g="$3" 'BEGIN {printf "%-46s %9.3f  goal <= %-6s %s\n", n, f, g, (f <= g ? "met" : "MISSED")}'; }

echo "== 1. start-up: $rounds interleaved rounds, load average $(cut -d' ' -f1-3 /proc/loadavg) at the start (ms)"
"$work/tree/bin/spfw_bench_interleave" --rounds "$rounds" --warmup 5 \
  "hello_c=$work/hello_c" "hello_cpp=$work/hello_cpp" "torvin_version=$torvin --version" \
  "torvin_largest=$(query "$largest")" "torvin_bios=$(biosQuery "$largest")" \
  "dmidecode_largest=$(dmidecode_of "$largest")" \
  "torvin_smallest=$(query "$smallest")" "dmidecode_smallest=$(dmidecode_of "$smallest")" \
  "torvin_spd=$torvin query --profile $work/spd.json VeltroSG_Vpd" "decode_dimms=decode-dimms -x $hex" \
  | tee "$work/times.tsv" | column -t
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
# Column 2 is the wall time's median, column 7 the CPU time's.
median() { awk -v n="$1" -v c="$2" '$1 == n {print $c}' "$work/times.tsv"; }
cpuRatio() { awk -v a="$(median "$1" 7)" -v b="$(median "$2" 7)" 'BEGIN {print a / b}'; }
echo "-- CPU time over the floor (medians)"
verdict "torvin --version / C++ hello world" "$(cpuRatio torvin_version hello_cpp)" 1.15
verdict "torvin query, largest dump / C++ hello world" "$(cpuRatio torvin_largest hello_cpp)" 1.4
verdict "torvin query, smallest dump / C++ hello world" "$(cpuRatio torvin_smallest hello_cpp)" 1.4
printf '%-46s %9.3f  the C floor\n' "dmidecode, largest dump / C hello world" "$(cpuRatio dmidecode_largest hello_c)"
printf '%-46s %9.3f  the C floor\n' "dmidecode, smallest dump / C hello world" "$(cpuRatio dmidecode_smallest hello_c)"
printf '%-46s %9.3f\n' "C++ hello world / C hello world" "$(cpuRatio hello_cpp hello_c)"
printf '%-46s %9.3f\n' "torvin BIOS class / C++ hello world" "$(cpuRatio torvin_bios hello_cpp)"
printf '%-46s %9.3f\n' "torvin BIOS class / dmidecode, largest dump" "$(cpuRatio torvin_bios dmidecode_largest)"
printf '%-46s %9.3f\n' "torvin query / decode-dimms, 12 SPD images" "$(cpuRatio torvin_spd decode_dimms)"

echo "== 2. instructions (callgrind, whole process)"
instructions() {
  local name=$1
  shift
  valgrind --tool=callgrind --callgrind-out-file="$work/$name.cg" "$@" >/dev/null 2>"$work/$name.vg"
  callgrind_annotate --inclusive=yes --threshold=100 "$work/$name.cg" 2>/dev/null >"$work/$name.annotated"
  awk -v n="$name" '/Collected :/ {printf "%-20s %12d\n", n, $4}' "$work/$name.vg"
}
# The inclusive count of a function (the largest where callgrind splits one
# over its source files); 0 when it never ran.
inclusive() {
  awk -v f="$2" 'index($0, ":" f " ") || index($0, ":" f "(") || index($0, ":" f "@") {
    gsub(",", "", $1); if ($1 + 0 > best) best = $1 + 0 } END {print best + 0}' "$work/$1.annotated"
}
{
  instructions hello_c "$work/hello_c"
  instructions hello_cpp "$work/hello_cpp"
  instructions torvin_version "$torvin" --version
  # shellcheck disable=SC2046
  instructions torvin_largest $(query "$largest")
  # shellcheck disable=SC2046
  instructions torvin_smallest $(query "$smallest")
  # shellcheck disable=SC2046
  instructions torvin_bios $(biosQuery "$largest")
  # shellcheck disable=SC2046
  instructions dmidecode_largest $(dmidecode_of "$largest")
  # shellcheck disable=SC2046
  instructions dmidecode_smallest $(dmidecode_of "$smallest")
} | tee "$work/instructions.txt"
count() { awk -v n="$1" '$1 == n {print $2}' "$work/instructions.txt"; }
irRatio() { awk -v a="$(count "$1")" -v b="$(count "$2")" 'BEGIN {print a / b}'; }
verdict "instructions: torvin --version / C++ hello world" "$(irRatio torvin_version hello_cpp)" 1.15
verdict "instructions: query, largest dump / C++ hello" "$(irRatio torvin_largest hello_cpp)" 1.4
verdict "instructions: query, smallest dump / C++ hello" "$(irRatio torvin_smallest hello_cpp)" 1.4
printf '%-46s %9.3f\n' "instructions: BIOS class / C++ hello world" "$(irRatio torvin_bios hello_cpp)"
echo "-- where they go: the dynamic loader's start (_dl_start), its binding of functions at their first call, main;"
echo "   within main: loading the plug-ins (dlopen), their queries and, written as the instances come, the output"
# The output's writers: each instance as it is delivered, each query's end, the document's end.
output() {
  local step total=0
  for step in begin instance end finish; do total=$((total + $(inclusive "$1" "torvin::cli::QueryOutput::$step"))); done
  echo "$total"
}
for name in hello_cpp torvin_version torvin_largest torvin_bios; do
  printf '%-16s _dl_start %8d  lazy binding %7d  main %8d  dlopen %7d  queries %8d  output %7d\n' "$name" \
    "$(inclusive "$name" _dl_start)" "$(inclusive "$name" _dl_runtime_resolve_xsave)" "$(inclusive "$name" main)" \
    "$(inclusive "$name" dlopen)" "$(inclusive "$name" torvin::cli::queryPlugin)" "$(output "$name")"
done
for name in torvin_version torvin_largest torvin_smallest torvin_bios; do
  verdict "instructions in thrown exceptions, $name" "$(inclusive "$name" __cxa_throw)" 0
done
# shellcheck disable=SC2046
verdict "opens of the dump by one query" "$(strace -f -e trace=openat $(query "$largest") 2>&1 >/dev/null |
  grep -c "$(basename "$largest")")" 1
faults() { /usr/bin/time -f '%R' "$@" 2>&1 >/dev/null | tail -1; }
# shellcheck disable=SC2046
echo "page faults: C++ hello world $(faults "$work/hello_cpp"), torvin --version $(faults "$torvin" --version)," \
  "torvin query (largest dump) $(faults $(query "$largest")), dmidecode $(faults $(dmidecode_of "$largest"))"

echo "== 3. the plug-in per SP command (collection runs of spfw_bench)"
"$bench" --benchmark_filter='^collection/' --benchmark_repetitions=3 --benchmark_report_aggregates_only=true \
  --benchmark_format=json 2>/dev/null >"$work/collection.json"
# Instructions of one collection run: the plug-in's BasicQuery, with the host
# layer and the simulated SP under it, of two runs less that of one, so that
# what only a process's first run does (binding, first allocations) is left out.
runInstructions() {
  local filter=$1 reps total=()
  for reps in 1 2; do
    valgrind --tool=callgrind --callgrind-out-file="$work/run.cg" \
      --toggle-collect='spfirmwarevpd::SPFirmwareVpd::BasicQuery*' "$bench" --benchmark_filter="$filter" \
      --benchmark_min_time=0 --benchmark_repetitions="$reps" >/dev/null 2>"$work/run.vg"
    total+=("$(awk '/Collected :/ {print $4}' "$work/run.vg")")
  done
  echo $((total[1] - total[0]))
}
# From the medians: "name cpu_ns_per_run sp_commands".
python3 - "$work/collection.json" >"$work/servers.txt" <<'EOF'
import json, sys
for b in json.load(open(sys.argv[1]))["benchmarks"]:
    if b.get("aggregate_name") == "median":
        unit = {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}[b["time_unit"]]
        print(b["run_name"], b["cpu_time"] * unit, int(b["sp_commands"]))
EOF
while read -r name cpuNs commands; do
  echo "$name $cpuNs $commands $(runInstructions "^$name\$")"
done <"$work/servers.txt" >"$work/per-command.txt"
# This machine's rate, instructions per microsecond of CPU, from the largest server.
rate=$(awk '{if ($3 > n) {n = $3; r = $4 / ($2 / 1e3)}} END {print r}' "$work/per-command.txt")
goal=$(awk -v r="$rate" 'BEGIN {printf "%d", 2 * r}')
echo "this machine: $(printf '%.0f' "$rate") instructions per us of CPU (the largest server's run); 2 us = $goal instructions"
printf '%-30s %8s %12s %12s %14s\n' server commands "CPU us/cmd" "instr/cmd" "goal"
awk -v goal="$goal" '{printf "%-30s %8d %12.3f %12.0f %14s\n", $1, $3, $2 / 1e3 / $3, $4 / $3,
  ($4 / $3 <= goal ? "<= " goal " met" : "<= " goal " MISSED")}' "$work/per-command.txt"
"$bench" --benchmark_filter='^collectionWaitingOnSp/nodes:1/dimms:8/latency_ms:1/' --benchmark_repetitions=3 \
  --benchmark_report_aggregates_only=true --benchmark_format=json 2>/dev/null >"$work/latency.json"
verdict "wall time / the SP's slept time at 1 ms" "$(python3 -c '
import json, sys
print(next(b["overhead_ratio"] for b in json.load(open(sys.argv[1]))["benchmarks"] if b.get("aggregate_name") == "median"))
' "$work/latency.json")" 1.005

echo "== 4. big servers: profile check and the query in each format, best of ${RUNS:-3}"
"$root/bench/big-servers.sh" "$work/tree"
