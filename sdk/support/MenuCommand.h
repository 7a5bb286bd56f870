// The Layer-menu command of a general plug-in: made and hooked when the plug-in loads, named and
// enabled again each time the host updates its menus.
#pragma once

#include "AE_GeneralPlug.h"
#include "SuiteHandler.h"

namespace velmora {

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

} // namespace velmora
