#!/usr/bin/env bash
# Builds everything and runs every test in each preset of ${PRESETS:-default asan tsan windows},
# after the formatting check; clang-tidy runs on the default build. The tsan preset builds and
# runs the host and companion tests only; windows cross-builds the .aex files with MinGW-w64 and
# runs their checks and the tests under Wine. Then builds the plug-ins and the host program once
# the way a user would, with a plain Release configure and no preset. Stops at the first failure.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh

jobs=${JOBS:-$(nproc)}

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

# A plain configure has no preset: warnings stay warnings, and -O3 meets code the presets'
# optimisation levels do not. What a user installs is built, the plug-ins and the host program;
# the presets built and ran the tests.
echo "=== plain Release configure and build ==="
cmake -B build/plain-release -DCMAKE_BUILD_TYPE=Release
cmake --build build/plain-release -j"$jobs" --target Mask_Velmora_win Mask_Velmora_mac \
    Velmora_AEGP Mask_Nuvex Shape_Velmora_AEGP aehost
