#include "Suites.h"

namespace host {

namespace {

// Filled in with the bake work.
const AEGP_KeyframeSuite4 g_keyframe = {};

} // namespace

void InstallKeyframeSuite(SuiteRegistry& registry) {
    AddUnderVersions(registry, kAEGPKeyframeSuite, &g_keyframe, {4});
}

} // namespace host
