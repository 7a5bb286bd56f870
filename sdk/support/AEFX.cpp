/*
 * Wraps the basic suite's acquire and release for effects. A missing basic suite, a non-success
 * result or, on acquire, a null table becomes PF_Err_BAD_CALLBACK_PARAM, and the caller's text, or
 * a default, is shown through the output's message buffer.
 */
#include "AEFX.h"

#include <cstring>

namespace {

void ReportSuiteFailure(PF_OutData* out_data, const char* text) {
    if (text == nullptr) {
        return;
    }
    out_data->out_flags |= PF_OutFlag_DISPLAY_ERROR_MESSAGE;
    // strncpy writes no terminator when the text fills the whole length, so the end byte is set
    // explicitly on the next line.
    std::strncpy(out_data->return_msg, text, PF_MAX_EFFECT_MSG_LEN);
    out_data->return_msg[PF_MAX_EFFECT_MSG_LEN] = '\0';
}

} // namespace

PF_Err AEFX_AcquireSuite(PF_InData* in_data, PF_OutData* out_data, const char* name, A_long version,
                         const char* error_stringPC0, void** suitePP) {
    *suitePP = nullptr;
    const void* suite = nullptr;
    SPBasicSuite* basic = in_data->pica_basicP;
    // A reported success that leaves the table null still counts as failure. Because *suitePP was
    // cleared first, every failure returns it null.
    if (basic == nullptr || basic->AcquireSuite(name, version, &suite) != kSPNoError ||
        suite == nullptr) {
        ReportSuiteFailure(out_data, error_stringPC0 ? error_stringPC0 : "Couldn't load suite.");
        return PF_Err_BAD_CALLBACK_PARAM;
    }
    *suitePP = const_cast<void*>(suite);
    return PF_Err_NONE;
}

PF_Err AEFX_ReleaseSuite(PF_InData* in_data, PF_OutData* out_data, const char* name, A_long version,
                         const char* error_stringPC0) {
    SPBasicSuite* basic = in_data->pica_basicP;
    if (basic == nullptr || basic->ReleaseSuite(name, version) != kSPNoError) {
        ReportSuiteFailure(out_data, error_stringPC0 ? error_stringPC0 : "Couldn't release suite.");
        return PF_Err_BAD_CALLBACK_PARAM;
    }
    return PF_Err_NONE;
}
