/*
 * Defines the module values shared by every instance, answers the About and global set-up
 * commands, and gathers the handlers into the table that the entry point dispatches through.
 * GlobalSetup stores the version and flags and registers with AEGP, which fills plugID. Later host
 * calls that pass plugID rely on that registration having run first.
 */
#include "Skeleton.h"

#include "Flavour.h"
#include "Skeleton_Strings.h"
#include "SuiteHandler.h"

// Stays 0 until AEGP_RegisterWithAEGP in GlobalSetup writes the registered ID here.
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
    // The message is the product name and a major.minor.patch version, then a carriage return and
    // the description text.
    suites.ANSICallbacksSuite1()->sprintf(
        out_data->return_msg, "%s, v%d.%d.%d\r%s", flavour::kAboutProduct, flavour::kAboutMajor,
        flavour::kAboutMinor, flavour::kAboutPatch, GetStringPtr(StrID_Description));
    return PF_Err_NONE;
}

PF_Err GlobalSetup(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* /*params*/[],
                   PF_LayerDef* /*output*/) {
    out_data->my_version = kMyVersion;
    // ORed into whatever out_flags already holds, whereas out_flags2 on the next line is replaced
    // whole.
    out_data->out_flags |= kGlobalOutFlags;
    out_data->out_flags2 = kGlobalOutFlags2;

    AEGP_SuiteHandler suites(in_data->pica_basicP);
    // The registration result is the command's result, so a failed registration fails global
    // set-up.
    return suites.UtilitySuite11()->AEGP_RegisterWithAEGP(nullptr, kMatchName, &plugID);
}

// Global set-down, flattening, dialogs, frame set-up/set-down, events and anything newer:
// nothing to do.
const velmora::EffectHandlers kEffectHandlers{.about = &About,
                                              .globalSetup = &GlobalSetup,
                                              .paramsSetup = &ParamsSetup,
                                              .sequenceSetup = &SequenceSetup,
                                              .sequenceResetup = &SequenceResetup,
                                              .sequenceSetdown = &SequenceSetdown,
                                              .render = &Render,
                                              .userChangedParam = &ParamChange,
                                              .updateParamsUI = &UpdateParamsUI,
                                              .queryDynamicFlags = &QueryDynamicFlags};
