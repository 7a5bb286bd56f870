// DeleteKeys: clears the chosen mask path's keys by selecting it (script), running the host's
// command 21 and adding one key at the current time (script), with the composition's selection
// emptied around it and put back afterwards.
#include "ErrorChain.h"
#include "Guards.h"
#include "NumConvert.h"
#include "SequenceData.h"
#include "Skeleton.h"
#include "SuiteHandler.h"

#include <string>

namespace {

// The host's Clear: deletes the keyframes of the selected property.
constexpr AEGP_Command kClearCommand = 21;

std::string MaskPathPrefix(A_long layerIndex, A_long maskIndex) {
    return "try{myComp = app.project.activeItem;myLayer = myComp.layer(" +
           numConvert(layerIndex + 1) + ");myMask = myLayer.Masks.property(" +
           numConvert(maskIndex + 1) + ").property(1);";
}

} // namespace

PF_Err DeleteKeys(PF_InData* in_data, PF_OutData* /*out_data*/, PF_ParamDef* params[],
                  A_long maskIndex, AEGP_CompH comp, A_long layerIndex) {
    AEGP_SuiteHandler suites(in_data->pica_basicP);
    velmora::ErrorChain err;
    const AEGP_CompSuite18* comps = suites.CompSuite18();
    const AEGP_CollectionSuite2* collections = suites.CollectionSuite2();
    const AEGP_UtilitySuite11* utility = suites.UtilitySuite11();

    AEGP_ItemH compItem = nullptr;
    AEGP_ItemH active = nullptr;
    err([&] { return comps->AEGP_GetItemFromComp(comp, &compItem); });
    err([&] { return suites.ItemSuite13()->AEGP_GetActiveItem(&active); });

    const SequenceData* seq = SequenceRecord(in_data);
    const bool waitingUpdate =
        params[MV_BAKER]->u.pd.value == 2 && seq != nullptr && seq->bakeCursor == 0.0F;
    // Both scripts address the composition as the active item.
    if (numDelete == 0 && !waitingUpdate && compItem == active) {
        velmora::CollectionGuard saved(collections->AEGP_DisposeCollection, err);
        velmora::CollectionGuard empty(collections->AEGP_DisposeCollection, err);
        bool emptied = false;
        if (comp != nullptr) {
            err([&] {
                return comps->AEGP_GetNewCollectionFromCompSelection(plugID, comp, saved.put());
            });
            err([&] { return collections->AEGP_NewCollection(plugID, empty.put()); });
            if (saved) {
                err([&] {
                    const A_Err e = comps->AEGP_SetSelection(comp, empty.get());
                    emptied = e == A_Err_NONE;
                    return e;
                });
            }
        }
        const std::string prefix = MaskPathPrefix(layerIndex, maskIndex);
        const std::string select =
            prefix + "if (myMask.numKeys > 0) {myMask.selected = true;}}catch(e){}";
        err([&] {
            return utility->AEGP_ExecuteScript(plugID, select.c_str(), FALSE, nullptr, nullptr);
        });
        if (err.ok()) {
            const std::string addKey =
                prefix + "myMask.addKey(myComp.time);\t\t\t\t\t\t\t   myMask.selected = "
                         "false;}catch(e){}";
            err([&] { return suites.CommandSuite1()->AEGP_DoCommand(kClearCommand); });
            err([&] {
                return utility->AEGP_ExecuteScript(plugID, addKey.c_str(), FALSE, nullptr, nullptr);
            });
        }
        // Put back also after an error: the user's selection is never left empty.
        if (emptied) {
            err.keep(comps->AEGP_SetSelection(comp, saved.get()));
        }
    }
    forceDelete = false;
    numDelete += 1;
    return err.error();
}
