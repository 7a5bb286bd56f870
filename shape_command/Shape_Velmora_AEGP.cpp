/*
 * EntryPointFunc hands a fixed plug-in description to RegisterLayerMenuPlugin, which writes the
 * three module values through its pointers before installing the command and hooks that read them.
 */
#include "Shape_Velmora_AEGP.h"

#include "MenuCommand.h"

AEGP_PluginID plugID = 0;
SPBasicSuite* basicSuite = nullptr;
AEGP_Command menuCommand = 0;

namespace {

constexpr const char* kRegisterFailed = "Shape_Velmora_AEGP : Could not register command hook.";

// Fields in declaration order; no further registrations, so `more` is null.
constexpr velmora::LayerMenuPlugin kPlugin{kMenuName,       &ShapeCommandHook, &UpdateMenuHook,
                                           kRegisterFailed, nullptr,           &plugID,
                                           &basicSuite,     &menuCommand};

} // namespace

extern "C" VELMORA_EXPORT A_Err EntryPointFunc(SPBasicSuite* pica_basicP, A_long /*major*/,
                                               A_long /*minor*/, AEGP_PluginID aegp_plugin_id,
                                               AEGP_GlobalRefcon* /*global_refconP*/) {
    return velmora::RegisterLayerMenuPlugin(kPlugin, pica_basicP, aegp_plugin_id);
}
