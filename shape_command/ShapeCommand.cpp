#include "Shape_Velmora_AEGP.h"

#include "ErrorChain.h"
#include "Guards.h"
#include "MenuCommand.h"
#include "ShapeScript.h"
#include "SuiteHandler.h"

namespace {

// The script inside one undo step on the active composition, its work area kept; nothing when
// the active item is no composition.
A_Err RunShapeCommand(const AEGP_SuiteHandler& suites) {
    velmora::ErrorChain err;
    try {
        AEGP_ItemH item = nullptr;
        AEGP_ItemType type = AEGP_ItemType_NONE;
        err([&] { return suites.ItemSuite10()->AEGP_GetActiveItem(&item); });
        if (item != nullptr) {
            err([&] { return suites.ItemSuite10()->AEGP_GetItemType(item, &type); });
        }
        if (!err.ok() || item == nullptr || type != AEGP_ItemType_COMP) {
            return err.error();
        }

        const AEGP_CompSuite9* comps = suites.CompSuite9();
        AEGP_CompH comp = nullptr;
        A_Time start{};
        A_Time duration{};
        err([&] { return comps->AEGP_GetCompFromItem(item, &comp); });
        err([&] { return comps->AEGP_GetCompWorkAreaStart(comp, &start); });
        err([&] { return comps->AEGP_GetCompWorkAreaDuration(comp, &duration); });
        if (!err.ok()) {
            return err.error();
        }

        const AEGP_UtilitySuite11* utility = suites.UtilitySuite11();
        velmora::UndoGroupGuard undo(utility->AEGP_EndUndoGroup, err);
        undo.open(utility->AEGP_StartUndoGroup, kUndoName);
        err([&] {
            return utility->AEGP_ExecuteScript(plugID, shape::kShapeScript, TRUE, nullptr, nullptr);
        });
        // Whatever the script did to the work area is undone, inside the same undo step.
        err([&] { return comps->AEGP_SetCompWorkAreaStartAndDuration(comp, &start, &duration); });
    } catch (A_Err thrown) {
        err.keep(thrown);
    }
    return err.error();
}

} // namespace

A_Err ShapeCommandHook(AEGP_GlobalRefcon /*plugin_refconP*/, AEGP_CommandRefcon /*refconP*/,
                       AEGP_Command command, AEGP_HookPriority /*hook_priority*/,
                       A_Boolean /*already_handledB*/, A_Boolean* handledPB) {
    // Another command: the host goes on with it; no suite is taken.
    return velmora::OnOwnMenuCommand(command, menuCommand, handledPB, basicSuite, &RunShapeCommand);
}

A_Err UpdateMenuHook(AEGP_GlobalRefcon /*plugin_refconP*/, AEGP_UpdateMenuRefcon /*refconP*/,
                     AEGP_WindowType /*active_window*/) {
    return velmora::UpdateLayerMenuCommand(basicSuite, plugID, menuCommand, kMenuName);
}
