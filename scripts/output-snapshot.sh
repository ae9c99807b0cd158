#!/usr/bin/env bash
# Writes what torvin prints for every sample profile and every SMBIOS dump in
# the given folders (table, JSON, MOF and Prometheus output, standard error,
# the log and the exit code), one file each, so that two builds can be
# compared with `diff -r`. A change meant to keep behaviour must leave the
# folder byte-identical.
#
#   scripts/output-snapshot.sh TORVIN OUT_DIR [DUMP_DIR ...]
#
# The live machine is kept out: TORVIN_ROOT is an empty folder, so a dump run
# sees only the dump.
set -euo pipefail

if [ $# -lt 2 ]; then
  echo "usage: $0 TORVIN OUT_DIR [DUMP_DIR ...]" >&2
  exit 2
fi
torvin=$(realpath "$1")
out=$2
shift 2
here=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$out"
empty_root=$(mktemp -d)
trap 'rm -rf "$empty_root"' EXIT

snapshot() { # NAME SOURCE_OPTION FILE
  local name=$1 option=$2 file=$3 format
  for format in table json mof prometheus; do
    local base="$out/$name.$format"
    rm -f "$base.log"
    set +e
    TORVIN_ROOT=$empty_root COLUMNS=100 "$torvin" query "$option" "$file" \
      --format "$format" --log "$base.log" >"$base.out" 2>"$base.err"
    echo "exit $?" >"$base.exit"
    set -e
  done
  # When a run started and how long its collection took are the values that
  # differ between two runs of one build.
  sed -i 's/^\(    "time": \)"[^"]*"/\1"(time)"/' "$out/$name.json.out"
  sed -i '/^torvin_collection_seconds /d' "$out/$name.prometheus.out"
}

for profile in "$here"/profiles/*.json; do
  snapshot "profile-$(basename "$profile" .json)" --profile "$profile"
done
for folder in "$@"; do
  for dump in "$folder"/*.bin; do
    snapshot "dump-$(basename "$dump" .bin)" --smbios-dump "$dump"
  done
done
