#!/usr/bin/env bash
# Big servers, from 32 nodes x 64 DIMMs to the largest the plug-in supports
# (255 x 255): for each, the profile's size; loading it alone (`torvin profile
# check`: seconds, peak RSS and that as a multiple of the file); all classes
# printed as JSON (seconds, peak RSS, output bytes), the best of RUNS runs
# (default 3) by elapsed time; and per DIMM, to show time and memory linear in
# the server's size. Run by bench/compare.sh on its copied tree.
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
  local i
  for ((i = 0; i < runs; i++)); do
    /usr/bin/time -f "%e %M" -o "$work/time" "$@" >"$work/out"
    tail -1 "$work/time"
  done | sort -n | head -1
}

printf '%-9s %10s | %7s %9s %6s | %7s %9s %11s | %9s %9s\n' server profile load "load RSS" "x file" \
  JSON "JSON RSS" "JSON bytes" "us/DIMM" "KiB/DIMM"
for size in 32x64 64x128 128x255 255x255; do
  nodes=${size%x*} dimms=${size#*x}
  profile=$work/$size.json
  "$tree/bin/spfw_bench_profile" --nodes "$nodes" --dimms "$dimms" >"$profile"
  bytes=$(stat -c %s "$profile")
  read -r loadSeconds loadKiB < <(best "$tree/bin/torvin" profile check "$profile")
  read -r jsonSeconds jsonKiB < <(best "$tree/bin/torvin" query --profile "$profile" --format json)
  out=$(stat -c %s "$work/out")
  awk -v s="$size" -v b="$bytes" -v ls="$loadSeconds" -v lk="$loadKiB" -v js="$jsonSeconds" -v jk="$jsonKiB" \
    -v o="$out" -v d="$((nodes * dimms))" 'BEGIN {
      printf "%-9s %10d | %6.2fs %6.1f MiB %5.1fx | %6.2fs %6.1f MiB %11d | %9.1f %9.2f\n",
        s, b, ls, lk / 1024, lk * 1024 / b, js, jk / 1024, o, js * 1e6 / d, jk / d }'
done
