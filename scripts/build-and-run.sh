#!/usr/bin/env bash
# Installs what is needed, builds the release preset and runs torvin on the
# default sample profile.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset default
cmake --build --preset default -j"$(nproc)"
exec build/default/bin/torvin query "$@"
