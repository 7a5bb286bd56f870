#!/usr/bin/env bash
# Builds everything (default preset) and runs the main job: the stand-in host
# loads the Windows flavour of Mask_Velmora and prints what it received.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh
cmake --preset default
cmake --build --preset default -j"$(nproc)"

# Written at configure time by add_host_plugin (cmake/Plugin.cmake).
module=$(<build/default/plugins/Mask_Velmora_win.path)
exec build/default/host/aehost info "$module"
