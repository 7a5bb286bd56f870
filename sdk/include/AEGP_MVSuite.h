// "AEGP MV Suite": the update-request suite that Velmora_AEGP adds to the host's registry and
// Mask_Velmora calls from its render.
#ifndef VELMORA_SDK_AEGP_MV_SUITE_H
#define VELMORA_SDK_AEGP_MV_SUITE_H

#include "AE_GeneralPlug.h"

#ifdef __cplusplus
extern "C" {
#endif

#define kAEGPMVSuite "AEGP MV Suite"
#define kAEGPMVSuiteVersion1 1

typedef struct AEGP_MVSuite1 {
    // Asks for an update pass over compH at the next idle time. The layer and effect numbers
    // (1-based) are the caller's; only the composition is used. Always A_Err_NONE. May run on
    // a render thread.
    A_Err (*RequestUpdate)(A_long layerIndexL, A_long effectIndexL, AEGP_CompH compH);
} AEGP_MVSuite1;

#ifdef __cplusplus
}
#endif

#endif
