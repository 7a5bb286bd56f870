/*
 * Runs the companion's update pass over the mask effect instances of one composition. The idle
 * hook reads a snapshot of the pending request; RunUpdatePass picks the target with GetTargetComp
 * (the active composition, or the recorded one while the project still holds it),
 * UpdateMaskInstances walks each layer and effect, and UpdateEffect runs the request and reset
 * scripts through ExecuteScript on instances whose match name and popups qualify. Errors collect
 * in an ErrorChain and the loops stop once it fails. The outcome goes back to pendingRequest: a
 * failed pass counts against the request, a good one clears its mark, and its composition too when
 * a target was found.
 */
#include "Velmora_AEGP.h"

#include "ErrorChain.h"
#include "Firewall.h"
#include "Guards.h"
#include "Scripts.h"

#include <cstring>
#include <string>

namespace {

using velmora::ErrorChain;
using Request = velmora::PendingRequest::Snapshot;

// Whether comp is still one of the project's compositions. A stale handle is never handed
// back to the host: it is only compared with the handles of the project's items.
A_Err ProjectHoldsComp(const AEGP_SuiteHandler& suites, AEGP_CompH comp, bool* found) {
    *found = false;
    ErrorChain err;
    AEGP_ProjectH project = nullptr;
    AEGP_ItemH item = nullptr;
    // Only project index 0 is searched; the first item starts a walk continued by GetNextProjItem
    // until it yields null.
    err([&] { return suites.ProjSuite8()->AEGP_GetProjectByIndex(0, &project); });
    err([&] { return suites.ItemSuite10()->AEGP_GetFirstProjItem(project, &item); });
    while (err.ok() && item != nullptr) {
        AEGP_ItemType type = AEGP_ItemType_NONE;
        err([&] { return suites.ItemSuite10()->AEGP_GetItemType(item, &type); });
        if (err.ok() && type == AEGP_ItemType_COMP) {
            AEGP_CompH itemComp = nullptr;
            err([&] { return suites.CompSuite9()->AEGP_GetCompFromItem(item, &itemComp); });
            *found = err.ok() && itemComp == comp;
        }
        // A match ends the walk; a non-composition item or a different handle moves on to the next
        // item.
        if (*found) {
            break;
        }
        AEGP_ItemH next = nullptr;
        err([&] { return suites.ItemSuite10()->AEGP_GetNextProjItem(project, item, &next); });
        item = next;
    }
    // found stays false when the chain fails before a match.
    return err.error();
}

// Reads a popup of the effect at layer time 0, before expressions. False when there is no
// value to test (a failed read, or a parameter without a stream).
bool ReadPopup(const AEGP_SuiteHandler& suites, ErrorChain& err, AEGP_EffectRefH effect, int index,
               double* value) {
    const AEGP_StreamSuite9* streams = suites.StreamSuite9();
    bool read = false;
    {
        // The guards close with the inner block, before read && err.ok() is evaluated, so anything
        // they record on closing counts in the result.
        velmora::StreamGuard stream(streams->AEGP_DisposeStream, err);
        err([&] {
            return streams->AEGP_GetNewEffectStreamByIndex(plugID, effect, index, stream.put());
        });
        // A successful call that yields no stream, a parameter without one, also returns false.
        if (!err.ok() || !stream) {
            return false;
        }
        velmora::StreamValueGuard held(streams->AEGP_DisposeStreamValue, err);
        const A_Time readTime{0, 1};
        err([&] {
            return held.take(streams->AEGP_GetNewStreamValue(
                plugID, stream.get(), AEGP_LTimeMode_LayerTime, &readTime, TRUE, held.put()));
        });
        if (held.isHeld()) {
            *value = held.value().val.one_d;
            read = true;
        }
    }
    return read && err.ok();
}

// The reset script in an undo group, all of it quiet: whatever fails here is neither shown nor
// kept; the end of the quiet span decides the result.
A_Err ResetBaker(const AEGP_SuiteHandler& suites, const std::string& script) {
    try {
        const AEGP_UtilitySuite11* utility = suites.UtilitySuite11();
        // The guard holds only the end call; close() below returns the result of ending the span,
        // which is what this function reports.
        velmora::QuietErrorsGuard quiet(utility->AEGP_EndQuietErrors);
        // A failure to start the span is returned at once, and no undo group or script runs.
        if (const A_Err started = quiet.open(utility->AEGP_StartQuietErrors)) {
            return started;
        }
        {
            // A separate chain: errors of the undo group and the script stay in step and never
            // reach the caller.
            ErrorChain step;
            velmora::UndoGroupGuard undo(utility->AEGP_EndUndoGroup, step);
            undo.open(utility->AEGP_StartUndoGroup, "");
            if (undo.isOpen()) {
                step([&] {
                    return utility->AEGP_ExecuteScript(plugID, script.c_str(), FALSE, nullptr,
                                                       nullptr);
                });
            }
        }
        // Runs after the inner block has ended, so the undo group is closed before the quiet span.
        return quiet.close();
    } catch (A_Err thrown) {
        return thrown;
    }
}

// One effect of the layer: an instance of the mask effect at "Stop" gets the request script
// when the mark is set, then the reset script when "Baker" reads "Update".
void UpdateEffect(const AEGP_SuiteHandler& suites, ErrorChain& err, AEGP_LayerH layer,
                  A_long layerIndex, A_long effectIndex, A_long itemId, bool mark,
                  bool keepUpdate) {
    velmora::EffectGuard effect(suites.EffectSuite3()->AEGP_DisposeEffect, err);
    err([&] {
        return suites.EffectSuite3()->AEGP_GetLayerEffectByIndex(plugID, layer, effectIndex,
                                                                 effect.put());
    });
    AEGP_InstalledEffectKey key = 0;
    err([&] {
        return suites.EffectSuite2()->AEGP_GetInstalledKeyFromLayerEffect(effect.get(), &key);
    });
    A_char matchName[AEGP_MAX_EFFECT_MATCH_NAME_SIZE] = {};
    err([&] { return suites.EffectSuite2()->AEGP_GetEffectMatchName(key, matchName); });
    // Forces a terminator in case the name fills the whole buffer.
    matchName[AEGP_MAX_EFFECT_MATCH_NAME_SIZE - 1] = '\0';
    // A failed look-up or another effect ends here; the guard still disposes the effect.
    if (!err.ok() || std::strcmp(matchName, kMaskEffectMatchName) != 0) {
        return;
    }

    double freeTransform = 0.0;
    // Only Free Transform exactly 1 goes on; a failed read ends the effect as well.
    if (!ReadPopup(suites, err, effect.get(), kFreeTransformParam, &freeTransform) ||
        freeTransform != 1.0) {
        return;
    }
    const AEGP_UtilitySuite11* utility = suites.UtilitySuite11();
    if (mark) {
        // The scripts take 1-based numbers: loop indices 0 and 2 become layer 1 and effect 3.
        const std::string script = velmora::RequestScript(itemId, layerIndex + 1, effectIndex + 1);
        // The request script runs only inside an open undo group; if the group fails to open, it
        // is skipped.
        velmora::UndoGroupGuard undo(utility->AEGP_EndUndoGroup, err);
        undo.open(utility->AEGP_StartUndoGroup, "");
        if (undo.isOpen()) {
            err([&] {
                return utility->AEGP_ExecuteScript(plugID, script.c_str(), FALSE, nullptr, nullptr);
            });
        }
    }

    // Baker is read after the request script, so an instance that script just set to 2 gets its
    // reset in the same pass.
    double baker = 0.0;
    if (!ReadPopup(suites, err, effect.get(), kBakerParam, &baker) || baker != 2.0) {
        return;
    }
    // ResetBaker reports only the end of its quiet span, so a failing reset script does not stop
    // the pass.
    err([&] {
        return ResetBaker(
            suites, velmora::ResetScript(itemId, layerIndex + 1, effectIndex + 1, keepUpdate));
    });
}

} // namespace

A_Err GetTargetComp(const AEGP_SuiteHandler& suites, const Request& request, AEGP_CompH* compPH,
                    AEGP_ItemH* itemPH, A_Err* quietErrP) {
    *quietErrP = A_Err_NONE;
    // With a failed count the pass returns that error; with no project it returns no error but no
    // target, since comp stays null.
    A_long numProjects = 0;
    if (const A_Err err = suites.ProjSuite8()->AEGP_GetNumProjects(&numProjects);
        err != A_Err_NONE || numProjects <= 0) {
        return err;
    }

    const AEGP_UtilitySuite11* utility = suites.UtilitySuite11();
    // From here the look-ups run in a quiet span: their errors go to quietErrP, while the return
    // value is the span's end.
    velmora::QuietErrorsGuard quiet(utility->AEGP_EndQuietErrors);
    if (const A_Err started = quiet.open(utility->AEGP_StartQuietErrors)) {
        return started;
    }
    ErrorChain err;
    err([&] { return suites.ItemSuite10()->AEGP_GetActiveItem(itemPH); });
    AEGP_ItemType type = AEGP_ItemType_NONE;
    // No active item leaves type at NONE, so no target is set and no error is raised.
    if (err.ok() && *itemPH != nullptr) {
        err([&] { return suites.ItemSuite10()->AEGP_GetItemType(*itemPH, &type); });
    }
    if (err.ok() && type == AEGP_ItemType_COMP) {
        AEGP_CompH active = nullptr;
        err([&] { return suites.CompSuite9()->AEGP_GetCompFromItem(*itemPH, &active); });
        if (err.ok()) {
            *compPH = active;
        }
        if (err.ok() && request.comp != nullptr) {
            // Equal handles need no project walk; otherwise ProjectHoldsComp compares the recorded
            // handle with the project's compositions.
            bool held = request.comp == active;
            // A failed look-up proves nothing: the active comp stays the target, and the
            // recorded one stays recorded.
            const A_Err looked = held ? A_Err_NONE : ProjectHoldsComp(suites, request.comp, &held);
            if (looked == A_Err_NONE) {
                if (held) {
                    *compPH = request.comp;
                } else {
                    // The recorded composition is gone from the project, so it is cleared unless a
                    // newer request arrived, and the active one stays the target.
                    pendingRequest.clearComp(request);
                }
            }
            // A failed look-up still reaches quietErrP, so the pass counts as failed.
            err.keep(looked);
        }
    }
    *quietErrP = err.error();
    return quiet.close();
}

A_Err UpdateMaskInstances(const AEGP_SuiteHandler& suites, AEGP_CompH compH, AEGP_LayerH* layerPH,
                          bool keepUpdate, const Request& request) {
    ErrorChain err;
    A_long numLayers = 0;
    A_long itemId = 0;
    // The item id lets the scripts find the composition; it is fetched only when there are layers
    // to walk.
    err([&] { return suites.LayerSuite11()->AEGP_GetCompNumLayers(compH, &numLayers); });
    if (err.ok() && numLayers > 0) {
        AEGP_ItemH item = nullptr;
        err([&] { return suites.CompSuite18()->AEGP_GetItemFromComp(compH, &item); });
        err([&] { return suites.ItemSuite13()->AEGP_GetItemID(item, &itemId); });
    }
    // Suite indices are 0-based; a failure in any effect ends the loops and the rest of the
    // composition is left for another pass.
    for (A_long i = 0; err.ok() && i < numLayers; ++i) {
        // The layer handle is written into the caller's storage.
        err([&] { return suites.LayerSuite11()->AEGP_GetCompLayerByIndex(compH, i, layerPH); });
        A_long numEffects = 0;
        err([&] { return suites.EffectSuite3()->AEGP_GetLayerNumEffects(*layerPH, &numEffects); });
        for (A_long j = 0; err.ok() && j < numEffects; ++j) {
            UpdateEffect(suites, err, *layerPH, i, j, itemId, request.mark, keepUpdate);
        }
    }
    return err.error();
}

A_Err RunUpdatePass(const AEGP_SuiteHandler& suites, const Request& request, bool keepUpdate,
                    bool* failedP) {
    AEGP_CompH comp = nullptr;
    AEGP_ItemH item = nullptr;
    A_Err quietErr = A_Err_NONE;
    A_Err err = GetTargetComp(suites, request, &comp, &item, &quietErr);
    // A target needs no error and a non-null comp; a pass without one and without error is not
    // failed.
    const bool target = err == A_Err_NONE && comp != nullptr;
    if (target) {
        AEGP_LayerH layer = nullptr;
        err = UpdateMaskInstances(suites, comp, &layer, keepUpdate, request);
    }
    // Look-up errors from the quiet span fail the pass even when the update itself succeeded.
    const bool failed = err != A_Err_NONE || quietErr != A_Err_NONE;
    // A failed pass leaves the recorded composition to the idle hook's next try.
    if (target && !failed) {
        pendingRequest.clearComp(request);
    }
    if (failedP != nullptr) {
        *failedP = failed;
    }
    return err;
}

A_Err IdleHook(AEGP_GlobalRefcon /*plugin_refconP*/, AEGP_IdleRefcon /*refconP*/,
               A_long* /*max_sleepPL*/) {
    return velmora::Firewall([&]() -> A_Err {
        // The snapshot is read once and used by the pass and the clear, so a request posted
        // meanwhile has a newer generation and survives both.
        const Request request = pendingRequest.read();
        A_Err err = A_Err_NONE;
        // Starts true so that a throw before RunUpdatePass sets it counts as a failed pass.
        bool failed = true;
        try {
            AEGP_SuiteHandler suites(basicSuite);
            err = RunUpdatePass(suites, request, false, &failed);
        } catch (A_Err thrown) {
            err = thrown;
        }
        // A pass that found no composition without an error consumes the mark all the same.
        if (failed) {
            pendingRequest.passFailed(request);
        } else {
            pendingRequest.clearMark(request);
        }
        return err;
    });
}
