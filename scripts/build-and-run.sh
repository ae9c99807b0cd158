#!/usr/bin/env bash
# Installs what is needed, builds the release preset and runs torvin on the
# sample profile, named explicitly: without a source torvin reads this
# machine, which may show no SMBIOS table.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset default
cmake --build --preset default -j"$(nproc)"
exec build/default/bin/torvin query --profile build/default/share/torvin/profiles/default.json "$@"
