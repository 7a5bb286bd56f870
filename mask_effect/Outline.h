// Drawing the chosen mask's outline over the render's output: one pixel wide, in the mask's
// colour, into 8-bit or 16-bit worlds.
#pragma once

#include "AE_Effect.h"

#include <vector>

// Whether the outline is drawn: "Show 2D mask :" is not "Never" (3), and "Baker" reads "Update"
// (above 1), or "Show 2D mask :" is "Always" (2), or the render noticed a change.
bool OutlineDue(PF_ParamValue show2DMask, PF_ParamValue baker, bool changed);

// Writes colour into pixel (x, y) when origin_x <= x < width and origin_y <= y < height. A deep
// world (PF_WorldFlag_DEEP) gets the colour widened to 16-bit channels (0..32768) as the host
// widens 8-bit pixels, so 8-bit and 16-bit renders show the same colour.
void SetPixel(PF_EffectWorld* world, A_long x, A_long y, const PF_Pixel* colour);

// Steps from `from` to `to` (x and y only) one pixel length at a time and sets the pixel under
// every step. Ends for every input: only the steps that can land inside the world are taken, so
// NaN, infinite and arbitrarily long chords end, while a chord inside the world gets every pixel
// of the single-precision stepping.
void DrawLine(PF_PathVertex from, PF_PathVertex to, const PF_Pixel* colour, PF_EffectWorld* world);

// Draws the Bezier segments between consecutive vertices (tangents absolute, in output pixels),
// and the closing segment from the last vertex to the first when the outline is closed; each
// segment as 10 straight chords.
void DrawOutline(const std::vector<PF_PathVertex>& vertices, bool open, const PF_Pixel* colour,
                 PF_EffectWorld* world);
