#!/usr/bin/env bash
# The whole-process comparisons of docs/performance.md, run by hand on a built
# tree: torvin against dmidecode on the largest SMBIOS dump (and torvin's start
# alone against the same run of dmidecode), torvin against
# decode-dimms on the SPD images, and the peak resident memory of torvin on the
# 32-node server. Needs hyperfine and jq (Debian packages of those names).
#   bench/compare.sh [BUILD_DIR]      default: build/default
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/default}
torvin=$build/bin/torvin
makeProfile=$build/bin/spfw_bench_profile
dump=$root/tests/data/smbios/sidero-supermicro-sys-1027r-wrf.bin
spd=$root/tests/data/spd
runs=${RUNS:-100}

for tool in hyperfine jq dmidecode decode-dimms /usr/bin/time "$torvin" "$makeProfile"; do
  command -v "$tool" >/dev/null || { echo "compare.sh: $tool not found" >&2; exit 2; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$makeProfile" --spd "$spd"/*.bin >"$work/spd.json"
"$makeProfile" --nodes 32 --dimms 64 >"$work/nodes32.json"

# Median of each command over $runs runs, both in one hyperfine run so that
# they share the machine's state; prints "name torvin_ms peer_ms ratio".
compare() {
  local name=$1 ours=$2 peer=$3
  hyperfine --shell=none --warmup 10 --runs "$runs" --style none \
    --export-json "$work/$name-times.json" "$ours" "$peer" >/dev/null
  jq -r --arg name "$name" \
    '[.results[].median * 1000] | "\($name) \(.[0]) \(.[1]) \(.[0] / .[1])"' "$work/$name-times.json"
}

echo "comparison torvin_median_ms peer_median_ms ratio"
# torvin's start alone (loading its libraries, no query), against the same peer.
compare startup "$torvin --version" "dmidecode --from-dump $dump -t 0 -t 11"
compare smbios "$torvin query --smbios-dump $dump VeltroSG_SystemBIOSElement" \
  "dmidecode --from-dump $dump -t 0 -t 11"
compare spd "$torvin query --profile $work/spd.json VeltroSG_Vpd" \
  "decode-dimms -x $(ls "$spd"/*.hex | tr '\n' ' ')"

# The collection run is the same whatever is asked; asking for one class
# leaves out what printing every instance as a table holds.
peakRss() {
  /usr/bin/time -v "$torvin" query --profile "$work/nodes32.json" "$@" >/dev/null 2>"$work/time.txt"
  awk -F': ' '/Maximum resident set size/ {print $2}' "$work/time.txt"
}
echo "peak_rss_kib_32_nodes_64_dimms_one_class $(peakRss VeltroSG_SystemBIOSElement)"
echo "peak_rss_kib_32_nodes_64_dimms_all_classes_table $(peakRss)"
