#include "Mask_Nuvex.h"

#include "Firewall.h"
#include "Nuvex_Strings.h"
#include "SuiteHandler.h"

AEGP_PluginID plugID = 0;
A_long numSeg = 0;
std::string maskEffectName;

PF_Err About(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* /*params*/[],
             PF_LayerDef* /*output*/) {
    AEGP_SuiteHandler suites(in_data->pica_basicP);
    suites.ANSICallbacksSuite1()->sprintf(out_data->return_msg, "%s v%d.%d\r%s",
                                          GetStringPtr(StrID_Name), 1, 0,
                                          GetStringPtr(StrID_Description));
    return PF_Err_NONE;
}

PF_Err GlobalSetup(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* /*params*/[],
                   PF_LayerDef* /*output*/) {
    out_data->my_version = kMyVersion;
    out_data->out_flags |= kGlobalOutFlags;

    AEGP_SuiteHandler suites(in_data->pica_basicP);
    return suites.UtilitySuite11()->AEGP_RegisterWithAEGP(nullptr, kRegistrationName, &plugID);
}

PF_Err Render(PF_InData* in_data, PF_OutData* /*out_data*/, PF_ParamDef* params[],
              PF_LayerDef* output) {
    return PF_COPY(&params[MN_INPUT]->u.ld, output, nullptr, nullptr);
}

extern "C" VELMORA_EXPORT PF_Err EntryPointFunc(PF_Cmd cmd, PF_InData* in_data,
                                                PF_OutData* out_data, PF_ParamDef* params[],
                                                PF_LayerDef* output, void* extra) {
    return velmora::Firewall([&]() -> PF_Err {
        switch (cmd) {
        case PF_Cmd_ABOUT:
            return About(in_data, out_data, params, output);
        case PF_Cmd_GLOBAL_SETUP:
            return GlobalSetup(in_data, out_data, params, output);
        case PF_Cmd_PARAMS_SETUP:
            return ParamsSetup(in_data, out_data, params);
        case PF_Cmd_RENDER:
            return Render(in_data, out_data, params, output);
        case PF_Cmd_USER_CHANGED_PARAM:
            return ParamChange(in_data, out_data, params,
                               static_cast<PF_UserChangedParamExtra*>(extra));
        default:
            // No sequence data, no global data, no interface updates: nothing to do.
            return PF_Err_NONE;
        }
    });
}
