// "AEGP Command Suite" 1, "AEGP Register Suite" 6 and the suite registry's "SP Suites Suite" 2:
// what general plug-ins use to add menu commands, hooks and suites of their own.
#include "Suites.h"

namespace host {

namespace {

// ---- Command ----

A_Err GetUniqueCommand(AEGP_Command* command) {
    // HostCall gets the suite function's name and a body that uses the host; a null output pointer
    // is rejected before a command is made, so no command number is used up on a failed call.
    return HostCall("AEGP_GetUniqueCommand", [&](Host& host) -> A_Err {
        if (command == nullptr) {
            return A_Err_PARAMETER;
        }
        *command = host.general().newCommand();
        return A_Err_NONE;
    });
}

A_Err InsertMenuCommand(AEGP_Command command, const A_char* name, AEGP_MenuID menu, A_long after) {
    return HostCall("AEGP_InsertMenuCommand", [&](Host& host) -> A_Err {
        if (name == nullptr) {
            return A_Err_PARAMETER;
        }
        // Any further check of command, menu and position is left to insertMenuCommand, and its
        // error is passed back unchanged.
        return host.general().insertMenuCommand(command, name, menu, after);
    });
}

A_Err SetMenuCommandName(AEGP_Command command, const A_char* name) {
    return HostCall("AEGP_SetMenuCommandName", [&](Host& host) -> A_Err {
        if (name == nullptr) {
            return A_Err_PARAMETER;
        }
        return host.general().setMenuCommandName(command, name);
    });
}

// EnableCommand and DisableCommand share setEnabled and differ only in the flag; neither checks
// command here, so an unknown command gets whatever error setEnabled gives.
A_Err EnableCommand(AEGP_Command command) {
    return HostCall("AEGP_EnableCommand",
                    [&](Host& host) { return host.general().setEnabled(command, true); });
}

A_Err DisableCommand(AEGP_Command command) {
    return HostCall("AEGP_DisableCommand",
                    [&](Host& host) { return host.general().setEnabled(command, false); });
}

A_Err DoCommand(AEGP_Command command) {
    return HostCall("AEGP_DoCommand", [&](Host& host) -> A_Err {
        // An unknown command is turned away with A_Err_PARAMETER here, before doCommandFromPlugin
        // is reached.
        if (!host.general().isCommand(command)) {
            return A_Err_PARAMETER;
        }
        return host.general().doCommandFromPlugin(command);
    });
}

// ---- Register ----

A_Err RegisterCommandHook(AEGP_PluginID plugin, AEGP_HookPriority priority, AEGP_Command command,
                          AEGP_CommandHook func, AEGP_CommandRefcon refcon) {
    return HostCall("AEGP_RegisterCommandHook", [&](Host& host) {
        // The hook's fields go in the order plugin, priority, command, function, refcon; the
        // registry's result is the suite's result.
        return host.general().registerCommandHook(
            GeneralPlugins::CommandHook{plugin, priority, command, func, refcon});
    });
}

A_Err RegisterUpdateMenuHook(AEGP_PluginID plugin, AEGP_UpdateMenuHook func,
                             AEGP_UpdateMenuRefcon refcon) {
    return HostCall("AEGP_RegisterUpdateMenuHook", [&](Host& host) {
        return host.general().registerUpdateMenuHook(
            GeneralPlugins::UpdateMenuHook{plugin, func, refcon});
    });
}

A_Err RegisterIdleHook(AEGP_PluginID plugin, AEGP_IdleHook func, AEGP_IdleRefcon refcon) {
    return HostCall("AEGP_RegisterIdleHook", [&](Host& host) {
        // An idle hook is registered with its fourth field set to 0.
        return host.general().registerIdleHook(GeneralPlugins::IdleHook{plugin, func, refcon, 0});
    });
}

// ---- SP Suites ----

SPErr AddSuite(SPSuiteListRef list, SPPluginRef, const char* name, A_long apiVersion,
               A_long internalVersion, const void* procs, SPSuiteRef* suite) {
    return HostCall("AddSuite", [&](Host& host) -> A_Err {
        // The output is cleared first, so every failure path below leaves *suite null.
        if (suite != nullptr) {
            *suite = nullptr;
        }
        // Only the global list exists here.
        if (list != nullptr || name == nullptr || procs == nullptr || apiVersion <= 0 ||
            internalVersion <= 0) {
            // A suite list other than null, a missing name or procs, or a zero or negative version
            // fails. internalVersion is only checked here and is not passed to add.
            return A_Err_PARAMETER;
        }
        // If the registry refuses the suite, the caller gets A_Err_PARAMETER.
        if (!host.suites().add(name, apiVersion, procs)) {
            return A_Err_PARAMETER;
        }
        if (suite != nullptr) {
            // An opaque token: nothing takes a suite reference back.
            *suite = reinterpret_cast<SPSuiteRef>(const_cast<void*>(procs));
        }
        return A_Err_NONE;
    });
}

// The order of each initializer must match the order of the suite struct's function fields, since
// they are filled by position.
const AEGP_CommandSuite1 g_command = {&GetUniqueCommand, &InsertMenuCommand, &SetMenuCommandName,
                                      &EnableCommand,    &DisableCommand,    &DoCommand};
const AEGP_RegisterSuite6 g_register = {&RegisterCommandHook, &RegisterUpdateMenuHook,
                                        &RegisterIdleHook};
const SPSuitesSuite2 g_sp_suites = {&AddSuite};

} // namespace

// Each table is registered only under the versions listed: Command 1, Register 6, SP Suites 2.
void InstallCommandSuites(SuiteRegistry& registry) {
    AddUnderVersions(registry, kAEGPCommandSuite, &g_command, {1});
    AddUnderVersions(registry, kAEGPRegisterSuite, &g_register, {6});
    AddUnderVersions(registry, kSPSuitesSuite, &g_sp_suites, {2});
}

} // namespace host
