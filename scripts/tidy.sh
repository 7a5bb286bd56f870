#!/usr/bin/env bash
# Runs clang-tidy (.clang-tidy at the root; warnings are errors) over the plug-ins, their shared
# support code and the stand-in host, using the compile commands of the given preset's build.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build/${1:-default}
if [[ ! -f "$build/compile_commands.json" ]]; then
    echo "tidy: configure the ${1:-default} preset first" >&2
    exit 2
fi
# Some test and benchmark executables compile the plug-ins' sources again: tidy reads each source
# as its own target builds it.
db=$build/tidy
mkdir -p "$db"
python3 - "$build/compile_commands.json" "$db/compile_commands.json" <<'EOF_PY'
import json, re, sys
entries = json.load(open(sys.argv[1]))
own = [e for e in entries if not re.search(r" -o (tests|bench)/", e["command"])]
json.dump(own, open(sys.argv[2], "w"), indent=1)
EOF_PY
run-clang-tidy -p "$db" -quiet -j"${JOBS:-$(nproc)}" \
    '/(mask_effect|mask_companion|path_points_effect|shape_command|sdk/support|host/src|host/cli|tools)/' \
    > "$build/clang-tidy.log" 2>&1 || {
    grep -E 'error:|warning:' -A3 "$build/clang-tidy.log" | head -100
    echo "tidy: clang-tidy found problems (whole log: $build/clang-tidy.log)" >&2
    exit 1
}
echo "tidy: clean"
