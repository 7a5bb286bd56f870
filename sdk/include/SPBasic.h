// The suite registry: every suite, the host's and a plug-in's own, is found by name and version.
#ifndef VELMORA_SDK_SPBASIC_H
#define VELMORA_SDK_SPBASIC_H

#include "A.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef A_long SPErr;
typedef struct SPSuiteList* SPSuiteListRef;
typedef struct SPPlugin* SPPluginRef;
typedef struct SPSuite* SPSuiteRef;

enum { kSPNoError = 0, kSPSuiteNotFoundError = 0x53214e46 /* 'S!NF' */ };

typedef struct SPBasicSuite {
    // On success *suite points at the suite's function table until the matching ReleaseSuite.
    // An unknown name or version is kSPSuiteNotFoundError and leaves *suite null.
    SPErr (*AcquireSuite)(const char* name, A_long version, const void** suite);
    // Balances one successful AcquireSuite of the same name and version.
    SPErr (*ReleaseSuite)(const char* name, A_long version);
    // Non-zero when the two texts are equal.
    A_Boolean (*IsEqual)(const char* token1, const char* token2);
} SPBasicSuite;

#define kSPSuitesSuite "SP Suites Suite"
#define kSPSuitesSuiteVersion2 2

typedef struct SPSuitesSuite2 {
    // Adds a suite to the registry (suiteList null: the host's global list). The table at
    // suiteProcs must stay valid as long as the host runs; the suite is never removed.
    // An existing name and version is refused with a non-zero error.
    SPErr (*AddSuite)(SPSuiteListRef suiteList, SPPluginRef host, const char* name,
                      A_long apiVersion, A_long internalVersion, const void* suiteProcs,
                      SPSuiteRef* suite);
} SPSuitesSuite2;

#ifdef __cplusplus
}
#endif

#endif
