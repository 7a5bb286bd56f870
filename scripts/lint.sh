#!/usr/bin/env bash
# Checks formatting of our C and C++ sources against .clang-format.
# clang-tidy runs separately (scripts/tidy.sh), on a configured build.
set -euo pipefail
cd "$(dirname "$0")/.."

dirs=()
for d in sdk host tools mask_effect mask_companion path_points_effect shape_command tests bench; do
    [[ -d "$d" ]] && dirs+=("$d")
done

files=()
if [[ ${#dirs[@]} -gt 0 ]]; then
    if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
        list() { git ls-files -z --cached --others --exclude-standard -- "${dirs[@]}"; }
    else
        list() { find "${dirs[@]}" -type f -print0; }
    fi
    while IFS= read -r -d '' f; do
        case "$f" in
            *.h | *.hpp | *.cpp | *.c) [[ -f "$f" ]] && files+=("$f") ;;
        esac
    done < <(list)
fi

if [[ ${#files[@]} -eq 0 ]]; then
    echo "lint: no source files to check"
    exit 0
fi

clang-format --dry-run --Werror "${files[@]}"
echo "lint: ${#files[@]} files formatted correctly"
