// "Velmora Test Platform Suite" 1: the Escape key and clock of Host::testPlatform().
#include "Suites.h"

#include "VelmoraTestPlatform.h"

namespace host {

namespace {

// Reports the host's escape_down flag as TRUE or FALSE; a null out-pointer gets A_Err_PARAMETER
// before the host state is read.
A_Err IsEscapeDown(A_Boolean* downPB) {
    return HostCall("IsEscapeDown", [&](Host& host) -> A_Err {
        if (downPB == nullptr) {
            return A_Err_PARAMETER;
        }
        *downPB = host.testPlatform().escape_down ? TRUE : FALSE;
        return A_Err_NONE;
    });
}

// Hands back the value of testPlatform().read() as the millisecond reading; a null out-pointer
// gets A_Err_PARAMETER.
A_Err GetMilliseconds(A_FpLong* msPF) {
    return HostCall("GetMilliseconds", [&](Host& host) -> A_Err {
        if (msPF == nullptr) {
            return A_Err_PARAMETER;
        }
        *msPF = host.testPlatform().read();
        return A_Err_NONE;
    });
}

const VelmoraTestPlatformSuite1 g_test_platform = {&IsEscapeDown, &GetMilliseconds};

} // namespace

void InstallTestPlatformSuite(SuiteRegistry& registry) {
    // The table is registered under version 1 only.
    AddUnderVersions(registry, kVelmoraTestPlatformSuite, &g_test_platform, {1});
}

} // namespace host
