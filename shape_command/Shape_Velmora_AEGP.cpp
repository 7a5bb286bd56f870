#include "Shape_Velmora_AEGP.h"

#include "ErrorChain.h"
#include "Firewall.h"
#include "MenuCommand.h"
#include "SuiteHandler.h"

AEGP_PluginID plugID = 0;
SPBasicSuite* basicSuite = nullptr;
AEGP_Command menuCommand = 0;

namespace {

constexpr const char* kRegisterFailed = "Shape_Velmora_AEGP : Could not register command hook.";

} // namespace

// Nothing that succeeded before a failed step is undone: the host keeps what was registered.
extern "C" VELMORA_EXPORT A_Err EntryPointFunc(SPBasicSuite* pica_basicP, A_long /*major*/,
                                               A_long /*minor*/, AEGP_PluginID aegp_plugin_id,
                                               AEGP_GlobalRefcon* /*global_refconP*/) {
    plugID = aegp_plugin_id;
    basicSuite = pica_basicP;
    return velmora::Firewall([&]() -> A_Err {
        velmora::ErrorChain err;
        AEGP_SuiteHandler suites(pica_basicP);
        err([&] {
            return velmora::InstallLayerMenuCommand(suites, plugID, kMenuName, &ShapeCommandHook,
                                                    &UpdateMenuHook, &menuCommand);
        });
        if (!err.ok()) {
            try {
                (void)suites.UtilitySuite7()->AEGP_ReportInfo(plugID, kRegisterFailed);
            } catch (A_Err) {
                // No utility suite to report through: the step's error is what remains.
            }
        }
        return err.error();
    });
}
