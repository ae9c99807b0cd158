#!/usr/bin/env bash
# Big servers, from 1 node x 1 DIMM to the largest the plug-in supports
# (255 x 255): for each, the profile's size; loading it alone (`torvin profile
# check`) and the query of every class as JSON, table and MOF, each the best
# of RUNS runs (default 3) by elapsed time, with its CPU time (user and
# system) and peak resident memory; then, per format, the query's peak over
# the profile's size, its elapsed and CPU time over the check's, and its
# elapsed time per DIMM beyond the 1 x 1 server's, which stays flat where the
# time grows linearly with the server. Last, the goals on the 255 x 255
# server, each with its verdict: the peak at most 3 x the profile, the CPU
# time at most 1.5 x the check's (CPU time, since the elapsed time of a loaded
# machine holds the waits for a core), and the time per DIMM at most 1.25 x
# that of 64 x 128, the first server whose DIMMs outweigh the start. Run by
# bench/compare.sh on its copied tree.
#   bench/big-servers.sh TREE       TREE holds bin/torvin and bin/spfw_bench_profile
set -euo pipefail
tree=$1
runs=${RUNS:-3}
for tool in /usr/bin/time "$tree/bin/torvin" "$tree/bin/spfw_bench_profile"; do
  command -v "$tool" >/dev/null || { echo "big-servers.sh: $tool not found" >&2; exit 2; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The best of $runs runs of a command by elapsed time: "seconds cpu_seconds peak_KiB".
best() {
  local i start end
  for ((i = 0; i < runs; i++)); do
    start=$(date +%s%N)
    /usr/bin/time -f "%U %S %M" -o "$work/time" "$@" >/dev/null
    end=$(date +%s%N)
    read -r user system kib < <(tail -1 "$work/time")
    echo "$(((end - start) / 1000))e-6 $(awk -v u="$user" -v s="$system" 'BEGIN {print u + s}') $kib"
  done | sort -g | head -1
}

echo "load average $(cut -d' ' -f1-3 /proc/loadavg) at the start"
printf '%-9s %10s | %8s %7s %9s | %-6s %8s %7s %9s %6s %7s %7s %8s\n' server "profile B" check cpu "check MiB" \
  format query cpu "query MiB" "x file" "x check" "x cpu" "us/DIMM"
declare -A first
for size in 1x1 8x8 32x64 64x128 128x255 255x255; do
  nodes=${size%x*} dimms=${size#*x}
  profile=$work/$size.json
  "$tree/bin/spfw_bench_profile" --nodes "$nodes" --dimms "$dimms" >"$profile"
  bytes=$(stat -c %s "$profile")
  read -r checkSeconds checkCpu checkKiB < <(best "$tree/bin/torvin" profile check "$profile")
  for format in json table mof; do
    read -r seconds cpu kib < <(best "$tree/bin/torvin" query --profile "$profile" --format "$format")
    first[$format]=${first[$format]:-$seconds}
    awk -v s="$size" -v b="$bytes" -v cs="$checkSeconds" -v cc="$checkCpu" -v ck="$checkKiB" -v f="$format" \
      -v qs="$seconds" -v qc="$cpu" -v qk="$kib" -v d="$((nodes * dimms))" -v q1="${first[$format]}" 'BEGIN {
        perDimm = d > 1 ? sprintf("%8.2f", (qs - q1) * 1e6 / (d - 1)) : sprintf("%8s", "-")
        printf "%-9s %10d | %7.3fs %6.3fs %9.1f | %-6s %7.3fs %6.3fs %9.1f %6.2f %7.2f %7.2f %s\n", s, b, cs, cc,
          ck / 1024, f, qs, qc, qk / 1024, qk * 1024 / b, qs / cs, (cc > 0 ? qc / cc : 0), perDimm }'
  done
done | tee "$work/series.txt"

echo "goals on 255 x 255:"
# Fields: server, bytes, |, check, cpu, MiB, |, format, query, cpu, MiB, x file, x check, x cpu, us/DIMM.
awk '$1 == "64x128" {base[$8] = $15}
  $1 == "255x255" {
    printf "  %-6s peak %4.2f x the profile (goal <= 3): %s; CPU %4.2f x the check (goal <= 1.5): %s; ", $8,
      $12, ($12 <= 3 ? "met" : "MISSED"), $14, ($14 <= 1.5 ? "met" : "MISSED")
    printf "us/DIMM %4.2f x 64x128 (goal <= 1.25): %s\n", $15 / base[$8], ($15 / base[$8] <= 1.25 ? "met" : "MISSED")
  }' "$work/series.txt"
