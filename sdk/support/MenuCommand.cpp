/*
 * Installs and updates a Layer-menu command for a general plug-in. Registration stores the plug-in
 * ID and basic suite, installs the command and its hooks, then runs the plug-in's optional extra
 * setup. Each step goes through an ErrorChain, so the first failure is kept and later host calls
 * are skipped. An A_Err thrown inside is caught and kept as the result.
 */
#include "MenuCommand.h"

namespace velmora {

A_Err RegisterLayerMenuPlugin(const LayerMenuPlugin& plugin, SPBasicSuite* basic,
                              AEGP_PluginID id) noexcept {
    *plugin.pluginP = id;
    *plugin.basicP = basic;
    return Firewall([&]() -> A_Err {
        ErrorChain err;
        AEGP_SuiteHandler suites(basic);
        err([&] {
            return InstallLayerMenuCommand(suites, id, plugin.menuName, plugin.commandHook,
                                           plugin.menuHook, plugin.commandP);
        });
        // The extra setup runs only when the command was installed; its chained errors and a
        // thrown A_Err land in the same chain.
        if (err.ok() && plugin.more != nullptr) {
            try {
                plugin.more(suites, err);
            } catch (A_Err thrown) {
                err.keep(thrown);
            }
        }
        if (!err.ok()) {
            ReportInfoQuietly(suites, id, plugin.registerFailed);
        }
        return err.error();
    });
}

A_Err InstallLayerMenuCommand(const AEGP_SuiteHandler& suites, AEGP_PluginID plugin,
                              const char* name, AEGP_CommandHook commandHook,
                              AEGP_UpdateMenuHook menuHook, AEGP_Command* commandP) {
    ErrorChain err;
    try {
        // The insert and both hooks use the command number obtained here, so a failure skips every
        // later step.
        err([&] { return suites.CommandSuite1()->AEGP_GetUniqueCommand(commandP); });
        err([&] {
            return suites.CommandSuite1()->AEGP_InsertMenuCommand(*commandP, name, AEGP_Menu_LAYER,
                                                                  AEGP_MENU_INSERT_SORTED);
        });
        err([&] {
            return suites.RegisterSuite6()->AEGP_RegisterCommandHook(
                plugin, AEGP_HP_BeforeAE, AEGP_Command_ALL, commandHook, nullptr);
        });
        err([&] {
            return suites.RegisterSuite6()->AEGP_RegisterUpdateMenuHook(plugin, menuHook, nullptr);
        });
    } catch (A_Err thrown) {
        err.keep(thrown);
    }
    return err.error();
}

A_Err NameAndEnableMenuCommand(const AEGP_SuiteHandler& suites, AEGP_PluginID plugin,
                               AEGP_Command command, const char* name) {
    ErrorChain err;
    try {
        err([&] { return suites.CommandSuite1()->AEGP_SetMenuCommandName(command, name); });
        err([&] { return suites.CommandSuite1()->AEGP_EnableCommand(command); });
    } catch (A_Err thrown) {
        err.keep(thrown);
    }
    if (!err.ok()) {
        ReportInfoQuietly(suites, plugin, "");
    }
    return err.error();
}

A_Err UpdateLayerMenuCommand(SPBasicSuite* basic, AEGP_PluginID plugin, AEGP_Command command,
                             const char* name) noexcept {
    // Firewall turns anything thrown while building the suite handler, or not caught below, into
    // an error code for this noexcept function.
    return Firewall([&]() -> A_Err {
        AEGP_SuiteHandler suites(basic);
        return NameAndEnableMenuCommand(suites, plugin, command, name);
    });
}

// The report's own result is discarded, so reporting never alters the error the caller returns.
void ReportInfoQuietly(const AEGP_SuiteHandler& suites, AEGP_PluginID plugin, const char* text) {
    try {
        (void)suites.UtilitySuite7()->AEGP_ReportInfo(plugin, text);
    } catch (A_Err) {
        // Nothing to report through; the error is returned all the same.
    }
}

} // namespace velmora
