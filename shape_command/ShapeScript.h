// The stored script that "Shape Velmora" hands to the host, unchanged.
#pragma once

namespace shape {

// In the active composition: a solid of the composition's size named "Shape Velmora" with one
// elliptical mask, Mask_Velmora applied to it with its tangents in use and that mask chosen, so
// that the mask's points and tangents appear as the effect's controls. Without Mask_Velmora
// installed it shows one alert and changes nothing. It leaves the work area alone.
extern const char* const kShapeScript;

} // namespace shape
