#!/usr/bin/env bash
# The whole-process comparison of docs/performance.md, run by hand on a built
# tree. One run measures everything side by side:
#   - wall and CPU times in interleaved rounds (bench/Interleave.cpp: every
#     round runs each command once, in a new shuffled order), of binaries
#     copied out of the build tree: torvin --version against a C++ and a C hello world built
#     here; torvin's SMBIOS-dump query against dmidecode on the largest and the
#     smallest dump of tests/data/smbios; torvin against decode-dimms on the SPD
#     images of tests/data/spd;
#   - instruction counts under callgrind (independent of the machine's load) of
#     the same commands, where they go, and of the plug-in's collection run on
#     32 nodes x 64 DIMMs; the dynamic loader's relocations;
#   - the dump opens of one query, page faults, and (bench/big-servers.sh) peak
#     resident memory and time of servers from 32 x 64 to 255 x 255, loading
#     their profiles and printing them as JSON.
# Prints the figures and the ratios. Needs valgrind, strace, dmidecode,
# decode-dimms (i2c-tools), GNU time and a C and C++ compiler. On a shared
# machine, pin it to idle cores: taskset -c 10-14 bench/compare.sh
#   bench/compare.sh [BUILD_DIR]      default: build/default; ROUNDS=200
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
# tree ran 11% slower in earlier measurements.
mkdir -p "$work/tree"
cp -a "$build/bin" "$build/lib" "$build/share" "$work/tree/"
torvin=$work/tree/bin/torvin
interleave=$work/tree/bin/spfw_bench_interleave
printf '#include <stdio.h>\nint main(void) { puts("hello"); return 0; }\n' >"$work/hello.c"
printf '#include <iostream>\nint main() { std::cout << "hello\\n"; }\n' >"$work/hello.cpp"
cc -O2 -o "$work/hello_c" "$work/hello.c"
c++ -O2 -o "$work/hello_cpp" "$work/hello.cpp"

"$work/tree/bin/spfw_bench_profile" --spd "$spd"/*.bin >"$work/spd.json"
hex=$(ls "$spd"/*.hex | tr '\n' ' ')

query() { echo "$torvin query --smbios-dump $1 --format json VeltroSG_SystemBIOSElement"; }
dmidecode_of() { echo "dmidecode --from-dump $1 -t 0 -t 11"; }

echo "== wall time: $rounds interleaved rounds, load average $(cut -d' ' -f1-3 /proc/loadavg) at the start"
"$interleave" --rounds "$rounds" --warmup 5 \
  "hello_c=$work/hello_c" "hello_cpp=$work/hello_cpp" "torvin_version=$torvin --version" \
  "torvin_largest=$(query "$largest")" "dmidecode_largest=$(dmidecode_of "$largest")" \
  "torvin_smallest=$(query "$smallest")" "dmidecode_smallest=$(dmidecode_of "$smallest")" \
  "torvin_spd=$torvin query --profile $work/spd.json VeltroSG_Vpd" "decode_dimms=decode-dimms -x $hex" \
  | tee "$work/times.tsv" | column -t
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"

# Column 2 is the wall time's median, column 7 the CPU time's.
median() { awk -v n="$1" -v c="$2" '$1 == n {print $c}' "$work/times.tsv"; }
ratio() {
  awk -v a="$(median "$2" 2)" -v b="$(median "$3" 2)" -v ca="$(median "$2" 7)" -v cb="$(median "$3" 7)" -v name="$1" \
    'BEGIN {printf "%-42s %5.2f %5.2f\n", name, a / b, ca / cb}'
}
echo "== ratios of the medians: wall time, CPU time"
ratio "torvin --version / C++ hello world" torvin_version hello_cpp
ratio "C++ hello world / C hello world" hello_cpp hello_c
ratio "torvin query / dmidecode, largest dump" torvin_largest dmidecode_largest
ratio "torvin query / dmidecode, smallest dump" torvin_smallest dmidecode_smallest
ratio "torvin query / decode-dimms, 12 SPD images" torvin_spd decode_dimms

echo "== instructions (callgrind, whole process)"
instructions() {
  local name=$1
  shift
  valgrind --tool=callgrind --callgrind-out-file="$work/$name.cg" "$@" >/dev/null 2>"$work/$name.vg"
  awk -v n="$name" '/Collected :/ {printf "%-20s %12d\n", n, $4}' "$work/$name.vg"
}
{
  instructions hello_c "$work/hello_c"
  instructions hello_cpp "$work/hello_cpp"
  instructions torvin_version "$torvin" --version
  # shellcheck disable=SC2046
  instructions torvin_largest $(query "$largest")
  # shellcheck disable=SC2046
  instructions dmidecode_largest $(dmidecode_of "$largest")
  # shellcheck disable=SC2046
  instructions torvin_smallest $(query "$smallest")
  # shellcheck disable=SC2046
  instructions dmidecode_smallest $(dmidecode_of "$smallest")
} | tee "$work/instructions.txt"
irRatio() {
  awk -v a="$2" -v b="$3" -v name="$1" '$1 == a {x = $2} $1 == b {y = $2} END {printf "%-42s %.2f\n", name, x / y}' \
    "$work/instructions.txt"
}
irRatio "torvin --version / C++ hello world" torvin_version hello_cpp
irRatio "torvin query / dmidecode, largest dump" torvin_largest dmidecode_largest
irRatio "torvin query / dmidecode, smallest dump" torvin_smallest dmidecode_smallest

# Where the instructions go: the inclusive count of each named function (the
# largest where callgrind splits one over its source files), and its share.
# _dl_start is the dynamic loader's work before main, _dl_runtime_resolve its
# binding of a function at its first call.
breakdown() {
  local name=$1
  shift
  callgrind_annotate --inclusive=yes --threshold=100 "$work/$name.cg" 2>/dev/null >"$work/$name.annotated"
  local total
  total=$(awk '/PROGRAM TOTALS/ {gsub(",", "", $1); print $1}' "$work/$name.annotated")
  for function in "$@"; do
    awk -v f="$function" -v total="$total" -v n="$name" '
      index($0, ":" f "(") || index($0, ":" f " ") || index($0, "::" f "(") {
        gsub(",", "", $1); if ($1 + 0 > best) best = $1 + 0 }
      END { if (best) printf "%-20s %-32s %10d  %4.1f%%\n", n, f, best, 100 * best / total }' "$work/$name.annotated"
  done
}
breakdown torvin_version _dl_start _dl_runtime_resolve_xsave main
breakdown torvin_largest _dl_start _dl_runtime_resolve_xsave main addQueryOptions CLI::App::parse runQuery loadSchema \
  useLiveMachine readAllStructures detectIpmi loadPlugins queryPlugin QueryOutput::write QueryOutput::finish
breakdown hello_cpp _dl_start main
valgrind --tool=callgrind --callgrind-out-file="$work/collection.cg" \
  --toggle-collect='spfirmwarevpd::SPFirmwareVpd::BasicQuery*' \
  "$work/tree/bin/spfw_bench" --benchmark_filter='^collection/nodes:32/dimms:64$' --benchmark_min_time=0.001 \
  >/dev/null 2>"$work/collection.vg"
awk '/Collected :/ {printf "%-42s %d\n", "collection run, 32 nodes x 64 DIMMs", $4}' "$work/collection.vg"

echo "== the dynamic loader's relocations (LD_DEBUG=statistics: at the start, of them from the cache, relative, and with the lazy ones at the end)"
relocations() {
  local name=$1
  shift
  LD_DEBUG=statistics "$@" 2>&1 >/dev/null | awk -v n="$name" '
    /number of relocations:/ && !start {start = $NF} /relocations from cache:/ && !cache {cache = $NF}
    /relative relocations:/ {relative = $NF} /final number of relocations:/ {final = $NF}
    END {printf "%-20s %6d %6d %6d %6d\n", n, start, cache, relative, final}'
}
relocations hello_cpp "$work/hello_cpp"
relocations torvin_version "$torvin" --version
# shellcheck disable=SC2046
relocations torvin_largest $(query "$largest")

echo "== files and page faults"
# shellcheck disable=SC2046
echo "opens of the dump by one query: $(strace -f -e trace=openat $(query "$largest") 2>&1 >/dev/null |
  grep -c "$(basename "$largest")")"
echo "failed openat of torvin --version: $(strace -f -e trace=openat "$torvin" --version 2>&1 >/dev/null |
  grep -c ENOENT)"
faults() { /usr/bin/time -f '%R' "$@" 2>&1 >/dev/null | tail -1; }
# shellcheck disable=SC2046
echo "page faults: torvin --version $(faults "$torvin" --version), C++ hello world $(faults "$work/hello_cpp")," \
  "torvin query (largest dump) $(faults $(query "$largest")), dmidecode $(faults $(dmidecode_of "$largest"))"

# The CPU time split into user and system time, which wait4 gives only to the
# clock tick: the children's times of 500 runs in a row, per run (the loop's
# own fork is in every figure alike).
echo "== user and system time per run (500 runs each, ms)"
userSystem() {
  local name=$1
  shift
  local TIMEFORMAT="%U %S" times
  times=$({ time (for _ in $(seq 500); do "$@" >/dev/null 2>&1; done); } 2>&1)
  awk -v n="$name" -v t="$times" 'BEGIN {split(t, a, " "); printf "%-20s user %.3f  system %.3f\n", n, a[1] * 2, a[2] * 2}'
}
userSystem hello_cpp "$work/hello_cpp"
userSystem torvin_version "$torvin" --version
# shellcheck disable=SC2046
userSystem torvin_largest $(query "$largest")
# shellcheck disable=SC2046
userSystem dmidecode_largest $(dmidecode_of "$largest")

echo "== big servers: loading the profile, all classes as JSON (best of 3)"
"$root/bench/big-servers.sh" "$work/tree"

echo "== the plug-in through the real host layer (spfw_bench, medians of 3)"
"$work/tree/bin/spfw_bench" --benchmark_filter='^collection' --benchmark_repetitions=3 \
  --benchmark_report_aggregates_only=true --benchmark_counters_tabular=true 2>/dev/null | grep -E '^Benchmark|_median'
