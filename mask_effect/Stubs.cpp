// Stand-ins so that the module links while these handlers are being written. Each one is
// replaced by its real handler; delete it from here when that lands.
#include "Skeleton.h"

// STUB: ParamChange, until the parameter-change dispatch lands.
PF_Err ParamChange(PF_InData* /*in_data*/, PF_OutData* /*out_data*/, PF_ParamDef* /*params*/[],
                   PF_UserChangedParamExtra* /*extra*/) {
    return PF_Err_NONE;
}
