#!/usr/bin/env bash
# Big servers, from 1 node x 1 DIMM to the largest the plug-in supports
# (255 x 255): for each, the profile's size; loading it alone (`torvin profile
# check`) and the query of every class as JSON, table and MOF, each the best
# of RUNS runs (default 3) by elapsed time, with its peak resident memory;
# then, per format, the query's peak over the profile's size (goal: at most
# 3), its time over the check's (goal: at most 1.5) and its time per DIMM
# beyond the 1 x 1 server's, which stays flat where the time grows linearly
# with the server. Run by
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

# The best of $runs runs of a command by elapsed time: "seconds peak_KiB".
best() {
  local i start end
  for ((i = 0; i < runs; i++)); do
    start=$(date +%s%N)
    /usr/bin/time -f "%M" -o "$work/time" "$@" >/dev/null
    end=$(date +%s%N)
    echo "$(((end - start) / 1000))e-6 $(tail -1 "$work/time")"
  done | sort -g | head -1
}

printf '%-9s %10s | %8s %9s | %-6s %8s %9s %6s %7s %8s\n' server "profile B" check "check MiB" format query \
  "query MiB" "x file" "x check" "us/DIMM"
declare -A first
for size in 1x1 8x8 32x64 64x128 128x255 255x255; do
  nodes=${size%x*} dimms=${size#*x}
  profile=$work/$size.json
  "$tree/bin/spfw_bench_profile" --nodes "$nodes" --dimms "$dimms" >"$profile"
  bytes=$(stat -c %s "$profile")
  read -r checkSeconds checkKiB < <(best "$tree/bin/torvin" profile check "$profile")
  for format in json table mof; do
    read -r seconds kib < <(best "$tree/bin/torvin" query --profile "$profile" --format "$format")
    first[$format]=${first[$format]:-$seconds}
    awk -v s="$size" -v b="$bytes" -v cs="$checkSeconds" -v ck="$checkKiB" -v f="$format" -v qs="$seconds" \
      -v qk="$kib" -v d="$((nodes * dimms))" -v q1="${first[$format]}" 'BEGIN {
        perDimm = d > 1 ? sprintf("%8.2f", (qs - q1) * 1e6 / (d - 1)) : sprintf("%8s", "-")
        printf "%-9s %10d | %7.3fs %9.1f | %-6s %7.3fs %9.1f %6.2f %7.2f %s\n", s, b, cs, ck / 1024, f, qs,
          qk / 1024, qk * 1024 / b, qs / cs, perDimm }'
  done
done
