// Acquiring a suite by name and version without throwing: a failure is reported through the
// effect's message buffer (text copied to return_msg, PF_OutFlag_DISPLAY_ERROR_MESSAGE set).
#pragma once

#include "AE_Effect.h"

PF_Err AEFX_AcquireSuite(PF_InData* in_data, PF_OutData* out_data, const char* name, A_long version,
                         const char* error_stringPC0, void** suitePP);

PF_Err AEFX_ReleaseSuite(PF_InData* in_data, PF_OutData* out_data, const char* name, A_long version,
                         const char* error_stringPC0);
