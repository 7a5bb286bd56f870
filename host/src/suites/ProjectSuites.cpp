#include "Suites.h"

namespace host {

namespace {

// Filled in as the plug-ins come to need them.
const AEGP_ProjSuite8 g_proj = {};
const AEGP_ItemSuite13 g_item = {};
const AEGP_CompSuite18 g_comp = {};
const AEGP_LayerSuite13 g_layer = {};
const AEGP_CameraSuite2 g_camera = {};
const AEGP_CollectionSuite2 g_collection = {};

} // namespace

void InstallProjectSuites(SuiteRegistry& registry) {
    AddUnderVersions(registry, kAEGPProjSuite, &g_proj, {8});
    AddUnderVersions(registry, kAEGPItemSuite, &g_item, {10, 13});
    AddUnderVersions(registry, kAEGPCompSuite, &g_comp, {9, 15, 18});
    AddUnderVersions(registry, kAEGPLayerSuite, &g_layer, {11, 12, 13});
    AddUnderVersions(registry, kAEGPCameraSuite, &g_camera, {2});
    AddUnderVersions(registry, kAEGPCollectionSuite, &g_collection, {2});
}

} // namespace host
