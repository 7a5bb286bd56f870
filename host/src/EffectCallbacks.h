// The PF_InData an effect command receives: its callbacks (inter, utils) and its fields, and the
// parameter array with the values at the call's time.
#pragma once

#include "host/Host.h"

#include <vector>

namespace host {

void FillInData(Host& host, EffectModule& module, EffectInstance* instance,
                const RenderOptions* render, PF_InData& in_data);
// defs[i] is parameter i at the call's time; defs[0].u.ld views input (the layer's pixels) when
// the command takes pixels, else it has the input's size and no pixels.
void BuildParams(Host& host, EffectInstance& instance, const PF_InData& in_data,
                 const RenderOptions* render, bool pixels, std::vector<PF_ParamDef>& defs,
                 Image& input);

} // namespace host
