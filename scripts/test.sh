#!/usr/bin/env bash
# Builds everything and runs every test in each preset of ${PRESETS:-default asan tsan windows},
# after the formatting check; clang-tidy runs on the default build. The tsan preset builds and
# runs the host and companion tests only; windows cross-builds the .aex files with MinGW-w64 and
# runs their checks and the tests under Wine. Stops at the first failure.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh

jobs=$(nproc)

echo "=== lint ==="
scripts/lint.sh

for preset in ${PRESETS:-default asan tsan windows}; do
    echo "=== preset ${preset}: configure ==="
    cmake --preset "$preset"
    echo "=== preset ${preset}: build ==="
    cmake --build --preset "$preset" -j"$jobs"
    echo "=== preset ${preset}: test ==="
    ctest --preset "$preset" -j"$jobs" --output-on-failure
    if [[ "$preset" == default ]]; then
        echo "=== clang-tidy ==="
        scripts/tidy.sh default
    fi
done
