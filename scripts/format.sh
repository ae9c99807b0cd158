#!/usr/bin/env bash
# Formats the tracked C and C++ sources with clang-format-14 and the style of
# .clang-format.
#   scripts/format.sh           rewrites them in place
#   scripts/format.sh --check   changes nothing; prints every line it would
#                               rewrite and their count, exits 1 if there is one
set -euo pipefail
cd "$(dirname "$0")/.."

check=0
case "${1:-}" in
  "") ;;
  --check) check=1 ;;
  *) echo "usage: scripts/format.sh [--check]" >&2; exit 2 ;;
esac

clang_format=clang-format-14
command -v "$clang_format" > /dev/null || { echo "format: $clang_format is missing (apt-get install clang-format-14)" >&2; exit 2; }

mapfile -d '' sources < <(git ls-files -z -- '*.c' '*.cpp' '*.h')

if [ "$check" = 0 ]; then
  printf '%s\0' "${sources[@]}" | xargs -0 -P "$(nproc)" -n 16 "$clang_format" -i --style=file
  exit 0
fi

# One line per source line it would rewrite: "file: old text".
changed="$(printf '%s\0' "${sources[@]}" | xargs -0 -P "$(nproc)" -I{} sh -c \
  "$clang_format"' --style=file "$1" | diff --unchanged-line-format= --old-line-format="$1: %L" --new-line-format= "$1" - || true' _ {})"
if [ -z "$changed" ]; then
  echo "format: ${#sources[@]} files, no line to change"
  exit 0
fi
printf '%s\n' "$changed"
echo "format: ${#sources[@]} files, $(printf '%s\n' "$changed" | wc -l) lines to change"
exit 1
