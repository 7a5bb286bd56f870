#include "Skeleton.h"

#include "Firewall.h"
#include "Flavour.h"
#include "Skeleton_Strings.h"
#include "SuiteHandler.h"

AEGP_PluginID plugID = 0;
A_long numPar = 0;
bool needBake = true;
bool forceDelete = false;
bool aegpCall = false;
A_long numDelete = 0;
float WADur = 0.0F;
std::string infoString;

PF_Err About(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* /*params*/[],
             PF_LayerDef* /*output*/) {
    AEGP_SuiteHandler suites(in_data->pica_basicP);
    suites.ANSICallbacksSuite1()->sprintf(
        out_data->return_msg, "%s, v%d.%d.%d\r%s", flavour::kAboutProduct, flavour::kAboutMajor,
        flavour::kAboutMinor, flavour::kAboutPatch, GetStringPtr(StrID_Description));
    return PF_Err_NONE;
}

PF_Err GlobalSetup(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* /*params*/[],
                   PF_LayerDef* /*output*/) {
    out_data->my_version = kMyVersion;
    out_data->out_flags |= kGlobalOutFlags;
    out_data->out_flags2 = kGlobalOutFlags2;

    AEGP_SuiteHandler suites(in_data->pica_basicP);
    return suites.UtilitySuite11()->AEGP_RegisterWithAEGP(nullptr, kMatchName, &plugID);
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
        case PF_Cmd_SEQUENCE_SETUP:
            return SequenceSetup(in_data, out_data, params, output);
        case PF_Cmd_SEQUENCE_RESETUP:
            return SequenceResetup(in_data, out_data, params, output);
        case PF_Cmd_SEQUENCE_SETDOWN:
            return SequenceSetdown(in_data, out_data, params, output);
        case PF_Cmd_RENDER:
            return Render(in_data, out_data, params, output);
        case PF_Cmd_USER_CHANGED_PARAM:
            return ParamChange(in_data, out_data, params,
                               static_cast<PF_UserChangedParamExtra*>(extra));
        case PF_Cmd_UPDATE_PARAMS_UI:
            return UpdateParamsUI(in_data, out_data, params);
        case PF_Cmd_QUERY_DYNAMIC_FLAGS:
            return QueryDynamicFlags(in_data, out_data, params, extra);
        default:
            // Global set-down, flattening, dialogs, frame set-up/set-down, events and anything
            // newer: nothing to do.
            return PF_Err_NONE;
        }
    });
}
