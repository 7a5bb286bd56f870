// The outline that render draws: the chosen mask's vertices as the point parameters now place
// them, with absolute tangents, in output pixels.
#pragma once

#include "ErrorChain.h"
#include "SequenceData.h"
#include "SuiteHandler.h"

#include <vector>

struct MaskOutline {
    std::vector<PF_PathVertex> vertices; // at most 100; tangents are positions, not offsets
    bool open = false;
    PF_Pixel colour{255, 255, 255, 255}; // the chosen mask's colour once read
};

// Builds the outline of the mask that "Mask Path" names (nothing when it names none). Host calls
// run while no error is set; after an error the vertices added before it stay in the list.
void CollectOutline(const AEGP_SuiteHandler& suites, velmora::ErrorChain& err, PF_InData* in_data,
                    PF_ParamDef* params[], const SequenceData& seq, MaskOutline& outline);

// The mask's colour channel (0 to 1) as an 8-bit channel: the integer part of channel * 255,
// held to 0..255 (a NaN is 0).
A_u_char ColourChannel(double channel);
