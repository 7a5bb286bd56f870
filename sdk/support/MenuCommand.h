// The Layer-menu command of a general plug-in: made and hooked when the plug-in loads, named and
// enabled again each time the host updates its menus.
#pragma once

#include "AE_GeneralPlug.h"
#include "ErrorChain.h"
#include "Firewall.h"
#include "SuiteHandler.h"

namespace velmora {

// Further registrations of a plug-in's entry, run after its menu command is installed.
using MoreRegistrations = void (*)(const AEGP_SuiteHandler& suites, ErrorChain& err);

// A general plug-in that adds one Layer-menu command: the command's name and hooks, the text
// shown when registering fails, its further registrations (may be null), and the module values
// its entry writes before any hook can run.
struct LayerMenuPlugin {
    const char* menuName;
    AEGP_CommandHook commandHook;
    AEGP_UpdateMenuHook menuHook;
    const char* registerFailed;
    MoreRegistrations more;
    AEGP_PluginID* pluginP;
    SPBasicSuite** basicP;
    AEGP_Command* commandP;
};

// The body of a general plug-in's EntryPointFunc: records the plug-in's id and basic suite,
// installs its command and hooks (InstallLayerMenuCommand), then `more` while no error is set.
// On an error, registerFailed goes to the info panel and the first error is returned; what was
// registered before it stays registered.
A_Err RegisterLayerMenuPlugin(const LayerMenuPlugin& plugin, SPBasicSuite* basic,
                              AEGP_PluginID id) noexcept;

// The walk of a command hook that answers its own menu command only: any other command is left
// to the host and takes no suite; the own one is marked handled and `body(suites)` gives the
// result. Runs behind the firewall.
template <typename Body>
A_Err OnOwnMenuCommand(AEGP_Command command, AEGP_Command own, A_Boolean* handledPB,
                       SPBasicSuite* basic, Body&& body) noexcept {
    return Firewall([&]() -> A_Err {
        if (command != own) {
            return A_Err_NONE;
        }
        if (handledPB != nullptr) {
            *handledPB = TRUE;
        }
        AEGP_SuiteHandler suites(basic);
        return body(suites);
    });
}

// The body of an update-menu hook: NameAndEnableMenuCommand behind the firewall.
A_Err UpdateLayerMenuCommand(SPBasicSuite* basic, AEGP_PluginID plugin, AEGP_Command command,
                             const char* name) noexcept;

// Gets a unique command, inserts it sorted into the Layer menu as `name`, then registers
// `commandHook` for every command and `menuHook` for menu updates. The first error ends the
// steps and is returned; what was registered before it stays registered.
A_Err InstallLayerMenuCommand(const AEGP_SuiteHandler& suites, AEGP_PluginID plugin,
                              const char* name, AEGP_CommandHook commandHook,
                              AEGP_UpdateMenuHook menuHook, AEGP_Command* commandP);

// Names the command and enables it. On an error an empty info text is reported (so the host
// shows that the menu could not be set up) and the error is returned.
A_Err NameAndEnableMenuCommand(const AEGP_SuiteHandler& suites, AEGP_PluginID plugin,
                               AEGP_Command command, const char* name);

// Shows text in the info panel; a failure to do so is dropped, so that the caller's own error
// stays what it returns.
void ReportInfoQuietly(const AEGP_SuiteHandler& suites, AEGP_PluginID plugin, const char* text);

} // namespace velmora
