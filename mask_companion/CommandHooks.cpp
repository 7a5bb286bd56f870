/*
 * Command and menu hooks of the mask companion. HostCommandHook sees each host command before the
 * host performs it, never marks it handled, and for a few command numbers runs a stored script or
 * an update pass through the Utility suite's ExecuteScript. UpdateCommandHook and UpdateMenuHook
 * serve the companion's own menu item through shared helpers, given the globals menuCommand,
 * basicSuite and plugID. Each hook body runs inside velmora::Firewall.
 */
#include "Velmora_AEGP.h"

#include "ErrorChain.h"
#include "Firewall.h"
#include "MenuCommand.h"
#include "Scripts.h"

namespace {

// The host's own command numbers that the companion reacts to.
enum : AEGP_Command {
    kHostCommand2004 = 2004,
    kHostCommand2051 = 2051,
    kHostCommand2161 = 2161,
    kHostCommand2221 = 2221,
    kHostCommand2285 = 2285,
    kHostCommand3800 = 3800
};

// Null result and error handles are passed, so no output or error text is asked for; only the
// A_Err comes back.
A_Err RunScript(const AEGP_SuiteHandler& suites, const char* script, A_Boolean platformEncoding) {
    return suites.UtilitySuite11()->AEGP_ExecuteScript(plugID, script, platformEncoding, nullptr,
                                                       nullptr);
}

} // namespace

A_Err HostCommandHook(AEGP_GlobalRefcon /*plugin_refconP*/, AEGP_CommandRefcon /*refconP*/,
                      AEGP_Command command, AEGP_HookPriority /*hook_priority*/,
                      A_Boolean /*already_handledB*/, A_Boolean* handledPB) {
    return velmora::Firewall([&]() -> A_Err {
        // Never taken over: the host performs the command after this hook.
        if (handledPB != nullptr) {
            *handledPB = FALSE;
        }
        switch (command) {
        case kHostCommand2004: {
            AEGP_SuiteHandler suites(basicSuite);
            return RunScript(suites, velmora::kCommand2004Script, TRUE);
        }
        case kHostCommand2051: {
            AEGP_SuiteHandler suites(basicSuite);
            return RunScript(suites, velmora::kCommand2051Script, TRUE);
        }
        // The pass reads the pending request at this moment and runs with keepUpdate true, so the
        // reset script sets Baker to 2 again; no failure flag is asked for, so a failure here
        // never counts against the request.
        case kHostCommand2221:
        case kHostCommand2285: {
            // "Baker" stays at "Update" where it reads so; the mark is left for the next idle
            // call.
            AEGP_SuiteHandler suites(basicSuite);
            return RunUpdatePass(suites, pendingRequest.read(), true);
        }
        case kHostCommand2161:
        case kHostCommand3800: {
            AEGP_SuiteHandler suites(basicSuite);
            return RunScript(suites, velmora::kRenderCheckScript, TRUE);
        }
        // Any other command passes through untouched and without error.
        default:
            return A_Err_NONE;
        }
    });
}

A_Err UpdateCommandHook(AEGP_GlobalRefcon /*plugin_refconP*/, AEGP_CommandRefcon /*refconP*/,
                        AEGP_Command command, AEGP_HookPriority /*hook_priority*/,
                        A_Boolean /*already_handledB*/, A_Boolean* handledPB) {
    // The lambda sends the update-all script with platformEncoding FALSE, unlike the TRUE used for
    // the host-command scripts.
    return velmora::OnOwnMenuCommand(command, menuCommand, handledPB, basicSuite,
                                     [](const AEGP_SuiteHandler& suites) {
                                         return RunScript(suites, velmora::kUpdateAllScript, FALSE);
                                     });
}

A_Err UpdateMenuHook(AEGP_GlobalRefcon /*plugin_refconP*/, AEGP_UpdateMenuRefcon /*refconP*/,
                     AEGP_WindowType /*active_window*/) {
    return velmora::UpdateLayerMenuCommand(basicSuite, plugID, menuCommand, kMenuName);
}
