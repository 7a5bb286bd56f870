/*
 * Holds the module values shared by all instances, and the handlers that kEffectHandlers hands to
 * the entry point. GlobalSetup reports the version and flags and registers with the general
 * plug-in layer to obtain plugID. About writes the name and description, and Render passes the
 * input through unchanged.
 */
#include "Mask_Nuvex.h"

#include "Nuvex_Strings.h"
#include "SuiteHandler.h"

AEGP_PluginID plugID = 0;
A_long numSeg = 0;
std::string maskEffectName;

PF_Err GlobalSetup(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* /*params*/[],
                   PF_LayerDef* /*output*/) {
    out_data->my_version = kMyVersion;
    out_data->out_flags |= kGlobalOutFlags;

    AEGP_SuiteHandler suites(in_data->pica_basicP);
    // plugID stays 0 until this succeeds, and ParamChange passes it to the effect and stream
    // suites.
    return suites.UtilitySuite11()->AEGP_RegisterWithAEGP(nullptr, kRegistrationName, &plugID);
}

PF_Err About(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* /*params*/[],
             PF_LayerDef* /*output*/) {
    AEGP_SuiteHandler suites(in_data->pica_basicP);
    suites.ANSICallbacksSuite1()->sprintf(out_data->return_msg, "%s v%d.%d\r%s",
                                          GetStringPtr(StrID_Name), 1, 0,
                                          GetStringPtr(StrID_Description));
    return PF_Err_NONE;
}

PF_Err Render(PF_InData* in_data, PF_OutData* /*out_data*/, PF_ParamDef* params[],
              PF_LayerDef* output) {
    // Pixels are never altered: the output is a copy of the input layer.
    return PF_COPY(&params[MN_INPUT]->u.ld, output, nullptr, nullptr);
}

// No sequence data, no global data, no interface updates: nothing else to do.
const velmora::EffectHandlers kEffectHandlers{.about = &About,
                                              .globalSetup = &GlobalSetup,
                                              .paramsSetup = &ParamsSetup,
                                              .render = &Render,
                                              .userChangedParam = &ParamChange};
