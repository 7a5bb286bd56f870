// An effect whose set-up on a layer fails, for the host's checks of what aehost shows of it: its
// sequence set-up runs out of memory and its parameter-interface update finds its structures
// damaged. Global and parameter set-up succeed, so the host applies it.
#include "AE_Effect.h"
#include "Export.h"

extern "C" VELMORA_EXPORT PF_Err EntryPointFunc(PF_Cmd cmd, PF_InData* /*in_data*/,
                                                PF_OutData* out_data, PF_ParamDef* /*params*/[],
                                                PF_LayerDef* /*output*/, void* /*extra*/) {
    switch (cmd) {
    case PF_Cmd_GLOBAL_SETUP:
        out_data->out_flags = PF_OutFlag_SEND_UPDATE_PARAMS_UI;
        return PF_Err_NONE;
    case PF_Cmd_PARAMS_SETUP:
        out_data->num_params = 1;
        return PF_Err_NONE;
    case PF_Cmd_SEQUENCE_SETUP:
        return PF_Err_OUT_OF_MEMORY;
    case PF_Cmd_UPDATE_PARAMS_UI:
        return PF_Err_INTERNAL_STRUCT_DAMAGED;
    default:
        return PF_Err_NONE;
    }
}
