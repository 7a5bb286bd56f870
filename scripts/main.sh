#!/usr/bin/env bash
# The main job: builds everything (default preset), then shows the system at work in the
# stand-in host, one deliverable after another, with a line for each step and the rendered
# frames written as PNG files. Only the deliverables that are built take part.
# The mask effect's parameter list: build/default/host/aehost info <Mask_Velmora module>.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build/default
frames=build/main-job
aehost=$build/host/aehost

scripts/deps.sh
mkdir -p "$build"
echo "building everything (preset default; the compiler's output goes to $build/main-build.log)"
if ! { cmake --preset default && cmake --build --preset default -j"$(nproc)"; } \
    >"$build/main-build.log" 2>&1; then
    tail -n 40 "$build/main-build.log"
    echo "main: the build failed (whole log: $build/main-build.log)" >&2
    exit 1
fi

# The module of a plug-in target, empty when it is not built (add_host_plugin writes the path).
module() {
    local file=$build/plugins/$1.path
    if [[ -f "$file" ]] && [[ -f "$(<"$file")" ]]; then
        cat "$file"
    fi
}

# Whether aehost has the sub-command (its usage lists one per line).
has_command() {
    { "$aehost" 2>&1 || true; } | grep -q "^  $1 "
}

rm -rf "$frames"
mkdir -p "$frames"

effect=$(module Mask_Velmora_win)
companion=$(module Velmora_AEGP)
if [[ -z "$effect" || -z "$companion" ]]; then
    echo "main: Mask_Velmora or Velmora_AEGP is not built" >&2
    exit 1
fi

cat <<'TEXT'

== Mask_Velmora and Velmora_AEGP: the update loop ==
A composition "Comp 1" (25 fps, work area 1.00 s to 3.00 s) has a layer with a four-point mask
and Mask_Velmora on it. At 1.40 s the mask is chosen in the effect and its point 2 is dragged;
each render draws the effect's outline on the layer and asks the companion, Velmora_AEGP, for an
update. The companion serves it at the host's next idle call: the edit is written into the mask
at 1.40 s, then keyed across the work area, one time slice per idle call, until nothing is left.
Last, frames at the work area's start and end are rendered after the bake.

TEXT
"$aehost" loop "$companion" --effect "$effect" --brief --frames "$frames/loop" \
    --demo --idle --time 25 --render --time 75 --render

shape=$(module Shape_Velmora_AEGP)
if [[ -n "$shape" ]]; then
    cat <<'TEXT'

== Shape_Velmora_AEGP: the Layer menu's "Shape Velmora" ==
On a composition with one layer, the menu command runs its script in one undo step: a new solid
with an elliptical mask and Mask_Velmora on it, the effect choosing that mask, so that its point
controls sit on the mask's vertices; the work area is set back as it was.

TEXT
    "$aehost" menu "$shape" --effect "$effect" --choose "Shape Velmora"
fi

if has_command actions; then
    cat <<'TEXT'

== Mask_Velmora's "Scripts & Expressions": Create Null controllers ==
A null layer is made for each point of the chosen mask and the points follow them by
expression; a null is then moved in the composition and the baked mask follows it.

TEXT
    "$aehost" actions "$effect"
fi

nuvex=$(module Mask_Nuvex)
if [[ -n "$nuvex" ]] && has_command nuvex; then
    cat <<'TEXT'

== Mask_Nuvex: points that follow the mask's path ==
On a layer whose mask Mask_Velmora has chosen, with the effect's point 2 keyed to move from
frame 0 to frame 50, Mask_Nuvex chooses the same mask: it finds Mask_Velmora by script, sizes its
controls to the mask's segments and gives each of its points an expression that places it along
the path. Its points and angles, read after expressions at both frames, follow the moving path;
the picture shows both paths with each point's cross and a tick along its angle.

TEXT
    "$aehost" nuvex "$effect" "$nuvex" --out "$frames/nuvex.png"
fi

echo
echo "== the rendered frames =="
find "$frames" -name '*.png' | sort
