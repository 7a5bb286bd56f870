#include "ScriptAction.h"

// Not built yet: no script runs and 305 keeps its value. The dispatch is complete around it, and
// the forced Bake of ParamChange's common tail still follows a change of 305.
PF_Err ScriptAction(PF_InData* /*in_data*/, PF_OutData* /*out_data*/, PF_ParamDef* /*params*/[],
                    AEGP_EffectRefH /*effect*/) {
    return PF_Err_NONE;
}
