// A stand-in for the mask effect in the companion's tests: the same parameter indices for what
// the companion and its scripts touch (306 "Show 2D mask :", 307 "Free Transform", 310 "Baker",
// supervised popups), no behaviour of its own. Every changed parameter that the host reports is
// shown as a message, "<index>=<value>", so a test sees the reports and their order.
#include "AE_Effect.h"
#include "Export.h"

#include <cstdio>

namespace {

constexpr int kNumParams = 316;

PF_Err AddParams(PF_InData* in_data, PF_OutData* out_data) {
    for (int i = 1; i < kNumParams; ++i) {
        PF_ParamDef def{};
        def.uu.id = i;
        std::snprintf(def.name, sizeof def.name, "Param %d", i);
        const int choices = i == 306 ? 3 : (i == 307 || i == 310) ? 2 : 0;
        if (choices > 0) {
            def.param_type = PF_Param_POPUP;
            def.flags = PF_ParamFlag_SUPERVISE | PF_ParamFlag_CANNOT_TIME_VARY;
            def.u.pd.num_choices = static_cast<A_short>(choices);
            def.u.pd.dephault = 1;
            def.u.pd.value = 1;
            def.u.pd.u.namesptr = i == 306   ? "During computation|Always|Never"
                                  : i == 307 ? "Stop|Running..."
                                             : "Auto|Update";
        } else {
            def.param_type = PF_Param_SLIDER;
            def.u.sd.valid_max = def.u.sd.slider_max = 100;
        }
        if (PF_Err err = PF_ADD_PARAM(in_data, -1, &def)) {
            return err;
        }
    }
    out_data->num_params = kNumParams;
    return PF_Err_NONE;
}

} // namespace

extern "C" VELMORA_EXPORT PF_Err EntryPointFunc(PF_Cmd cmd, PF_InData* in_data,
                                                PF_OutData* out_data, PF_ParamDef* params[],
                                                PF_LayerDef* /*output*/, void* extra) {
    switch (cmd) {
    case PF_Cmd_PARAMS_SETUP:
        return AddParams(in_data, out_data);
    case PF_Cmd_USER_CHANGED_PARAM: {
        const auto* changed = static_cast<const PF_UserChangedParamExtra*>(extra);
        const int index = changed->param_index;
        const long value =
            params[index]->param_type == PF_Param_POPUP ? params[index]->u.pd.value : -1;
        std::snprintf(out_data->return_msg, sizeof out_data->return_msg, "%d=%ld", index, value);
        out_data->out_flags |= PF_OutFlag_DISPLAY_ERROR_MESSAGE;
        return PF_Err_NONE;
    }
    default:
        return PF_Err_NONE;
    }
}
