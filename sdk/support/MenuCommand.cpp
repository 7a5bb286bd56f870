#include "MenuCommand.h"

#include "ErrorChain.h"

namespace velmora {

A_Err InstallLayerMenuCommand(const AEGP_SuiteHandler& suites, AEGP_PluginID plugin,
                              const char* name, AEGP_CommandHook commandHook,
                              AEGP_UpdateMenuHook menuHook, AEGP_Command* commandP) {
    ErrorChain err;
    try {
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
        try {
            (void)suites.UtilitySuite7()->AEGP_ReportInfo(plugin, "");
        } catch (A_Err) {
            // Nothing to report through; the error is returned all the same.
        }
    }
    return err.error();
}

} // namespace velmora
