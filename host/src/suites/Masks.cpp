#include "Suites.h"

namespace host {

namespace {

// Filled in with the render and mask-choice work.
const AEGP_LayerMaskSuite6 g_layer_mask = {};
const AEGP_MaskOutlineSuite3 g_mask_outline = {};

} // namespace

void InstallMaskSuites(SuiteRegistry& registry) {
    AddUnderVersions(registry, kAEGPLayerMaskSuite, &g_layer_mask, {6});
    AddUnderVersions(registry, kAEGPMaskOutlineSuite, &g_mask_outline, {3});
}

} // namespace host
