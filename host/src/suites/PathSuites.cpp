#include "Suites.h"

namespace host {

namespace {

// Filled in with the render and mask-choice work.
const PF_PathQuerySuite1 g_path_query = {};
const PF_PathDataSuite1 g_path_data = {};

} // namespace

void InstallPathSuites(SuiteRegistry& registry) {
    AddUnderVersions(registry, kPFPathQuerySuite, &g_path_query, {1});
    AddUnderVersions(registry, kPFPathDataSuite, &g_path_data, {1});
}

} // namespace host
