#!/usr/bin/env bash
# Usage: check_exports.sh <module> [nm]
# Fails unless EntryPointFunc is a defined function in <module>'s dynamic symbol
# table and nothing else is defined there.
set -euo pipefail

module=${1:?usage: check_exports.sh <module> [nm]}
nm=${2:-nm}

# Symbols a sanitizer runtime needs the module to export. None so far: gcc's
# -fsanitize=address,undefined leaves all its instrumentation symbols local or
# undefined, and exports.map hides the rest. Add a name here only together with
# a note on which runtime requires it.
tolerated=()

syms=$("$nm" -D --defined-only "$module")

status=0
entry=no
while read -r _addr type name; do
    [[ -z "${name:-}" ]] && continue
    if [[ "$name" == EntryPointFunc ]]; then
        if [[ "$type" == T ]]; then
            entry=yes
        else
            echo "EntryPointFunc has symbol type '$type', expected a function (T)" >&2
            status=1
        fi
        continue
    fi
    for t in "${tolerated[@]}"; do
        [[ "$name" == "$t" ]] && continue 2
    done
    echo "unexpected exported symbol: $type $name" >&2
    status=1
done <<<"$syms"

if [[ $entry != yes ]]; then
    echo "EntryPointFunc is not exported by $module" >&2
    status=1
fi
if [[ $status -ne 0 ]]; then
    echo "export check failed for $module; nm -D --defined-only says:" >&2
    echo "$syms" >&2
else
    echo "$module exports only EntryPointFunc"
fi
exit $status
