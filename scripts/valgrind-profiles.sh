#!/usr/bin/env bash
# Runs `torvin query --profile P --format json` under Valgrind memcheck on
# every sample profile and on the rich server of the fault sweep, and fails on
# any invalid access, leak or crash. torvin's own exit code, 0 or 1 as the
# query ended, is shown but not judged here. Builds the default preset first;
# each run's report is kept in build/valgrind/.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset default > /dev/null
cmake --build --preset default -j"$(nproc)"
mkdir -p build/valgrind
memcheckFailed=99
failed=0
for profile in profiles/*.json tests/data/reliability/rich-server.json; do
    report="build/valgrind/$(basename "$profile" .json).log"
    status=0
    valgrind --error-exitcode="$memcheckFailed" --leak-check=full --show-leak-kinds=definite,indirect,possible \
        --errors-for-leak-kinds=definite,indirect,possible --log-file="$report" \
        build/default/bin/torvin query --profile "$profile" --format json > /dev/null 2>&1 || status=$?
    if [ "$status" -le 1 ]; then
        echo "clean   $profile (torvin exit $status)"
    else
        echo "FAILED  $profile (exit $status, see $report)"
        failed=1
    fi
done
exit "$failed"
