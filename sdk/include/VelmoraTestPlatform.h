// "Velmora Test Platform Suite": the operating-system facilities of Mask_Velmora's bake (the
// Escape key and a millisecond clock) as the stand-in host serves them to the Linux and Windows
// builds, so that tests drive them. The real hosts do not offer it; without it the Windows build
// asks the system, and the macOS build always does.
#ifndef VELMORA_SDK_VELMORA_TEST_PLATFORM_H
#define VELMORA_SDK_VELMORA_TEST_PLATFORM_H

#include "A.h"

#ifdef __cplusplus
extern "C" {
#endif

#define kVelmoraTestPlatformSuite "Velmora Test Platform Suite"
#define kVelmoraTestPlatformSuiteVersion1 1

typedef struct VelmoraTestPlatformSuite1 {
    // *downPB TRUE while the Escape key is held down.
    A_Err (*IsEscapeDown)(A_Boolean* downPB);
    // *msPF: milliseconds on a clock that never goes back; its origin is the host's.
    A_Err (*GetMilliseconds)(A_FpLong* msPF);
} VelmoraTestPlatformSuite1;

#ifdef __cplusplus
}
#endif

#endif
