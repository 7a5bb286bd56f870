#!/usr/bin/env bash
# Usage: wine-run.sh <prefix dir> <program.exe> [arguments...]
# Runs a cross-built Windows program under Wine with its own prefix in the build tree. The first
# run creates the prefix (quietly, bounded in time); Mono, Gecko and the menu builder are kept
# out, so nothing is downloaded or asked.
set -euo pipefail

prefix=${1:?usage: wine-run.sh <prefix dir> <program.exe> [arguments...]}
shift

export WINEPREFIX=$prefix
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export WINEARCH=win64
unset DISPLAY WAYLAND_DISPLAY

# Debian's wine64 package installs the loader outside PATH.
wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
if [[ ! -x "$wine" ]]; then
    echo "wine-run.sh: wine64 is not installed (package wine64)" >&2
    exit 1
fi
wineserver=$(dirname "$wine")/wineserver

# The Wine server and Wine's own service processes are started here, away from the program's
# output: started by the program, they would hold its output pipe open for as long as they live,
# and ctest would wait for them. The server stays a minute after the last program ends, so the
# programs of one ctest run share it instead of paying its start each.
if ! "$wineserver" -k0 2>/dev/null; then
    mkdir -p "$(dirname "$prefix")"
    (
        flock 9
        if [[ ! -f "$prefix/.velmora-ready" ]]; then
            timeout 180 "$wine" wineboot --init </dev/null >/dev/null 2>&1 || {
                echo "wine-run.sh: creating the Wine prefix $prefix failed or timed out" >&2
                exit 1
            }
            timeout 60 "$wineserver" -w || true
            touch "$prefix/.velmora-ready"
        fi
        if ! "$wineserver" -k0 2>/dev/null; then
            "$wineserver" -p60 </dev/null >/dev/null 2>&1
            timeout 60 "$wine" cmd.exe /c exit </dev/null >/dev/null 2>&1 || true
        fi
    ) 9>"$prefix.lock"
fi

exec "$wine" "$@"
