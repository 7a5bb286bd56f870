// Stand-ins so that the module links while these handlers are being written. Each one is
// replaced by its real handler; delete it from here when that lands.
#include "Skeleton.h"

// STUB: SequenceSetup, until the sequence data handlers land.
PF_Err SequenceSetup(PF_InData* /*in_data*/, PF_OutData* /*out_data*/, PF_ParamDef* /*params*/[],
                     PF_LayerDef* /*output*/) {
    return PF_Err_NONE;
}

// STUB: SequenceResetup, until the sequence data handlers land.
PF_Err SequenceResetup(PF_InData* /*in_data*/, PF_OutData* /*out_data*/, PF_ParamDef* /*params*/[],
                       PF_LayerDef* /*output*/) {
    return PF_Err_NONE;
}

// STUB: SequenceSetdown, until the sequence data handlers land.
PF_Err SequenceSetdown(PF_InData* /*in_data*/, PF_OutData* /*out_data*/, PF_ParamDef* /*params*/[],
                       PF_LayerDef* /*output*/) {
    return PF_Err_NONE;
}

// STUB: Render, until render and change detection land.
PF_Err Render(PF_InData* /*in_data*/, PF_OutData* /*out_data*/, PF_ParamDef* /*params*/[],
              PF_LayerDef* /*output*/) {
    return PF_Err_NONE;
}

// STUB: ParamChange, until the parameter-change dispatch lands.
PF_Err ParamChange(PF_InData* /*in_data*/, PF_OutData* /*out_data*/, PF_ParamDef* /*params*/[],
                   PF_UserChangedParamExtra* /*extra*/) {
    return PF_Err_NONE;
}
