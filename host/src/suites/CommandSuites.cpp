#include "Suites.h"

namespace host {

namespace {

// Filled in with the general plug-in work.
const AEGP_CommandSuite1 g_command = {};
const AEGP_RegisterSuite6 g_register = {};

} // namespace

void InstallCommandSuites(SuiteRegistry& registry) {
    AddUnderVersions(registry, kAEGPCommandSuite, &g_command, {1});
    AddUnderVersions(registry, kAEGPRegisterSuite, &g_register, {6});
}

} // namespace host
