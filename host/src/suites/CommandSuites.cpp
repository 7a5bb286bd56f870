#include "Suites.h"

namespace host {

namespace {

// The host's own commands (command 21 for the mask effect's DeleteKeys); the rest of the
// command suite comes with the general plug-in work.
A_Err DoCommand(AEGP_Command command) {
    return HostCall("AEGP_DoCommand", [&](Host& host) { return host.performHostCommand(command); });
}

// Filled in with the general plug-in work.
const AEGP_CommandSuite1 g_command = {nullptr, nullptr, nullptr, nullptr, nullptr, &DoCommand};
const AEGP_RegisterSuite6 g_register = {};

} // namespace

void InstallCommandSuites(SuiteRegistry& registry) {
    AddUnderVersions(registry, kAEGPCommandSuite, &g_command, {1});
    AddUnderVersions(registry, kAEGPRegisterSuite, &g_register, {6});
}

} // namespace host
