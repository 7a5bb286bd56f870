// ParamChange: the handler of PF_Cmd_USER_CHANGED_PARAM. By the changed parameter it chooses the
// action (the mask choice, the show/hide pass, the script actions, "Free Transform", the
// keyframe bake of "Baker"), then bakes the points forced and leaves "Baker" waiting for the
// companion's next idle pass.
#include "ChosenMask.h"
#include "ErrorChain.h"
#include "Guards.h"
#include "NumConvert.h"
#include "ParamStreams.h"
#include "ScriptAction.h"
#include "SequenceData.h"
#include "Skeleton.h"
#include "StoredScripts.h"
#include "SuiteHandler.h"

#include <string>

namespace {

constexpr const char* kStoreQuestion = "confirm('Do you want to store original mask?', '')";
constexpr const char* kRestoreQuestion = "confirm('Do you want to restore original mask?', '')";
constexpr const char* kMaskToPointsUndo = "Mask -> Points";
constexpr const char* kPointsToMaskUndo = "Points -> Mask";
constexpr const char* kNotLoaded = "Mask Velmora: the points were not loaded from the mask";
constexpr const char* kLoadAgain = "Choose the mask again, or run Free Transform";

// What every step of one call works with.
struct Change {
    const AEGP_SuiteHandler& suites;
    velmora::ErrorChain& err;
    PF_InData* in_data;
    PF_ParamDef** params;
    AEGP_EffectRefH effect;
    bool pointsLoaded; // false after a failed load: the points are not the mask's
};

// The layer, its place and the effect's place, as scripts address them (0-based here).
struct Placement {
    AEGP_LayerH layer = nullptr;
    AEGP_CompH comp = nullptr;
    A_long layerIndex = 0;
    A_long effectIndex = 0;
};

// Runs a question dialog; only the answer "true" is a yes.
bool Ask(const Change& c, const char* question) {
    const AEGP_MemorySuite1* memory = c.suites.MemorySuite1();
    velmora::MemHandleGuard result(memory->AEGP_FreeMemHandle, c.err);
    c.err([&] {
        return c.suites.UtilitySuite11()->AEGP_ExecuteScript(plugID, question, FALSE, result.put(),
                                                             nullptr);
    });
    if (!result) {
        return false;
    }
    void* text = nullptr;
    bool locked = false;
    c.err([&] {
        const A_Err e = memory->AEGP_LockMemHandle(result.get(), &text);
        locked = e == A_Err_NONE;
        return e;
    });
    std::string answer;
    if (locked) {
        if (text != nullptr) {
            answer = static_cast<const char*>(text);
        }
        // Unlocked before the guard frees it: freeing a locked handle is misuse.
        c.err.keep(memory->AEGP_UnlockMemHandle(result.get()));
    }
    return answer == "true";
}

// A stored script after its prefix, inside its own undo group.
void RunStoredScript(const Change& c, const char* undoName, const std::string& text) {
    const AEGP_UtilitySuite11* utility = c.suites.UtilitySuite11();
    velmora::UndoGroupGuard undo(utility->AEGP_EndUndoGroup, c.err);
    undo.open(utility->AEGP_StartUndoGroup, undoName);
    c.err(
        [&] { return utility->AEGP_ExecuteScript(plugID, text.c_str(), TRUE, nullptr, nullptr); });
}

std::string ScriptPrefix(const Placement& at) {
    return "myComp = app.project.activeItem;myLayer = myComp.layer(" +
           numConvert(at.layerIndex + 1) + ");myFX = myLayer.Effects.property(" +
           numConvert(at.effectIndex + 1);
}

// The outline stream of the mask and its parent, the mask group; both guards must be empty.
void TakeMaskGroup(const Change& c, AEGP_MaskRefH mask, velmora::StreamGuard& outline,
                   velmora::StreamGuard& group) {
    c.err([&] {
        return c.suites.StreamSuite9()->AEGP_GetNewMaskStream(plugID, mask, AEGP_MaskStream_OUTLINE,
                                                              outline.put());
    });
    if (outline) {
        c.err([&] {
            return c.suites.DynamicStreamSuite5()->AEGP_GetNewParentStreamRef(plugID, outline.get(),
                                                                              group.put());
        });
    }
}

std::string StreamName(const Change& c, AEGP_StreamRefH stream) {
    A_char name[AEGP_MAX_STREAM_NAME_SIZE] = {};
    c.err([&] { return c.suites.StreamSuite9()->AEGP_GetStreamName(stream, FALSE, name); });
    name[AEGP_MAX_STREAM_NAME_SIZE - 1] = '\0';
    return name;
}

// Shows the point parameters of the chosen mask's vertices (in "Vertices only" the Points
// alone) and hides the rest; with no mask chosen hides 2 to 302.
void ShowHidePass(const Change& c) {
    const PF_PathID chosen = c.params[MV_MASK_PATH]->u.path_d.path_id;
    if (chosen == 0) {
        SetParamsHidden(c.suites, c.err, c.effect, MV_FIRST_VERTEX_PARAM, MV_INDEX, true);
        return;
    }
    const PF_PathQuerySuite1* query = c.suites.PathQuerySuite1();
    const PF_PathDataSuite1* data = c.suites.PathDataSuite1();
    PF_InData* in_data = c.in_data;
    PF_PathOutlinePtr path = nullptr;
    bool checkedOut = false;
    c.err([&] {
        const PF_Err e = query->PF_CheckoutPath(in_data->effect_ref, chosen, in_data->current_time,
                                                in_data->time_step, in_data->time_scale, &path);
        checkedOut = e == PF_Err_NONE && path != nullptr;
        return e;
    });
    A_long segments = 0;
    PF_Boolean open = FALSE;
    if (checkedOut) {
        c.err([&] { return data->PF_PathNumSegments(in_data->effect_ref, path, &segments); });
        c.err([&] { return data->PF_PathIsOpen(in_data->effect_ref, path, &open); });
    }
    const long long vertices = static_cast<long long>(segments) + (open != FALSE ? 1 : 0);
    const long long lastOwned = 3 * vertices + 1;
    const bool pointsOnly = c.params[MV_PATH_MODE]->u.pd.value != 2;
    for (int i = MV_FIRST_VERTEX_PARAM; i <= MV_LAST_VERTEX_PARAM && c.err.ok(); ++i) {
        const bool hidden = i > lastOwned || (pointsOnly && i % 3 != 0);
        SetParamHidden(c.suites, c.err, c.effect, i, hidden);
    }
    // Checked in also after an error: a path left checked out is never given back.
    if (checkedOut) {
        c.err.keep(query->PF_CheckinPath(in_data->effect_ref, chosen, FALSE, path));
    }
}

// A hidden, locked copy of the working mask that does not act on the layer, named after
// it with "*"; 315 and 314 record the copy and the working mask.
void StoreCopy(const Change& c, const Placement& at, AEGP_MaskRefH working, PF_PathID workingId) {
    const AEGP_LayerMaskSuite6* masks = c.suites.LayerMaskSuite6();
    const AEGP_StreamSuite9* streams = c.suites.StreamSuite9();
    velmora::MaskGuard copy(masks->AEGP_DisposeMask, c.err);
    c.err([&] { return masks->AEGP_DuplicateMask(working, copy.put()); });
    if (!copy) {
        return;
    }
    c.err([&] {
        return c.suites.LayerSuite13()->AEGP_SetLayerFlag(at.layer,
                                                          AEGP_LayerFlag_HIDE_LOCKED_MASKS, TRUE);
    });
    c.err([&] { return masks->AEGP_SetMaskMode(copy.get(), PF_MaskMode_NONE); });
    {
        velmora::StreamGuard workingOutline(streams->AEGP_DisposeStream, c.err);
        velmora::StreamGuard workingGroup(streams->AEGP_DisposeStream, c.err);
        velmora::StreamGuard copyOutline(streams->AEGP_DisposeStream, c.err);
        velmora::StreamGuard copyGroup(streams->AEGP_DisposeStream, c.err);
        TakeMaskGroup(c, working, workingOutline, workingGroup);
        TakeMaskGroup(c, copy.get(), copyOutline, copyGroup);
        const std::string name = StreamName(c, workingGroup.get());
        c.err([&] { return streams->AEGP_SetStreamName(copyGroup.get(), (name + "*").c_str()); });
        c.err([&] { return masks->AEGP_SetMaskLockState(copy.get(), TRUE); });
        c.err([&] {
            return c.suites.DynamicStreamSuite5()->AEGP_SetDynamicStreamFlag(
                copyGroup.get(), AEGP_DynStreamFlag_HIDDEN, FALSE, TRUE);
        });
    }
    AEGP_MaskIDVal copyId = 0;
    c.err([&] { return masks->AEGP_GetMaskID(copy.get(), &copyId); });
    SetParamMaskId(c.suites, c.err, c.effect, MV_STORE_MASK, copyId);
    const bool recorded = c.err.ok();
    SetParamMaskId(c.suites, c.err, c.effect, MV_HIDDEN_MASK,
                   static_cast<AEGP_MaskIDVal>(workingId));
    if (!c.err.ok()) {
        // A half-made copy goes, and 315 names what it named before: the user never finds a
        // visible duplicate named like the original, nor a restore of a copy that is not there.
        velmora::ErrorChain undo;
        undo([&] { return masks->AEGP_DeleteMaskFromLayer(copy.get()); });
        if (recorded) {
            SetParamMaskId(c.suites, undo, c.effect, MV_STORE_MASK,
                           static_cast<AEGP_MaskIDVal>(c.params[MV_STORE_MASK]->u.path_d.path_id));
        }
        c.err.keep(undo.error());
    }
}

// A mask was chosen.
void MaskChosen(const Change& c, const Placement& at, velmora::CollectionGuard& selection) {
    const AEGP_LayerMaskSuite6* masks = c.suites.LayerMaskSuite6();
    const PF_PathID chosen = c.params[MV_MASK_PATH]->u.path_d.path_id;
    A_long count = 0;
    c.err([&] { return masks->AEGP_GetLayerNumMasks(at.layer, &count); });
    ForChosenMask(c.suites, c.err, c.in_data, at.layer, count, chosen, false,
                  [&](A_long i, AEGP_MaskRefH mask) {
                      if (Ask(c, kStoreQuestion)) {
                          StoreCopy(c, at, mask, chosen);
                      }
                      SetParamOneD(c.suites, c.err, c.effect, MV_INDEX, static_cast<double>(i));
                      SetParamsHidden(c.suites, c.err, c.effect, MV_FIRST_VERTEX_PARAM, numPar - 1,
                                      false);
                      RunStoredScript(c, kMaskToPointsUndo,
                                      ScriptPrefix(at) + ");myMask = myLayer.Masks.property(" +
                                          numConvert(i + 1) + ");" + MaskToPointsScript());
                  });

    // Parameters without keyframes go; "Path mode : " has no count (it cannot vary) and stays.
    const AEGP_StreamSuite9* streams = c.suites.StreamSuite9();
    for (int index = MV_FIRST_VERTEX_PARAM; index < numPar && c.err.ok(); ++index) {
        velmora::StreamGuard stream(streams->AEGP_DisposeStream, c.err);
        c.err([&] {
            return streams->AEGP_GetNewEffectStreamByIndex(plugID, c.effect, index, stream.put());
        });
        if (!stream) {
            continue;
        }
        A_long keys = AEGP_NumKF_NO_DATA;
        c.err([&] { return c.suites.KeyframeSuite4()->AEGP_GetStreamNumKFs(stream.get(), &keys); });
        if (c.err.ok() && keys == 0) {
            c.err([&] {
                return c.suites.DynamicStreamSuite5()->AEGP_SetDynamicStreamFlag(
                    stream.get(), AEGP_DynStreamFlag_HIDDEN, FALSE, TRUE);
            });
        }
    }

    // Put back also after an error: the stored script may have changed the selection.
    if (selection) {
        c.err.keep(c.suites.CompSuite18()->AEGP_SetSelection(at.comp, selection.get()));
    }
    selection.reset();
    ShowHidePass(c);
}

// Reads a path parameter's mask id from its stream at time 0.
AEGP_MaskIDVal ReadMaskId(const Change& c, int index) {
    const AEGP_StreamSuite9* streams = c.suites.StreamSuite9();
    velmora::StreamGuard stream(streams->AEGP_DisposeStream, c.err);
    velmora::StreamValueGuard value(streams->AEGP_DisposeStreamValue, c.err);
    c.err([&] {
        return streams->AEGP_GetNewEffectStreamByIndex(plugID, c.effect, index, stream.put());
    });
    if (!stream) {
        return 0;
    }
    const A_Time start{0, 1};
    c.err([&] {
        return value.take(streams->AEGP_GetNewStreamValue(
            plugID, stream.get(), AEGP_LTimeMode_LayerTime, &start, FALSE, value.put()));
    });
    return value.isHeld() ? value.value().val.mask_id : 0;
}

// The layer's mask at index i into the guard, and its id (0 when the host gave no mask).
AEGP_MaskIDVal TakeMaskAt(const Change& c, AEGP_LayerH layer, A_long i, velmora::MaskGuard& mask) {
    const AEGP_LayerMaskSuite6* masks = c.suites.LayerMaskSuite6();
    c.err([&] { return masks->AEGP_GetLayerMaskByIndex(layer, i, mask.put()); });
    AEGP_MaskIDVal id = 0;
    if (mask) {
        c.err([&] { return masks->AEGP_GetMaskID(mask.get(), &id); });
    }
    return id;
}

// The 0-based index of the layer's mask with the id, or -1.
A_long FindMaskById(const Change& c, AEGP_LayerH layer, AEGP_MaskIDVal wanted) {
    A_long count = 0;
    c.err([&] { return c.suites.LayerMaskSuite6()->AEGP_GetLayerNumMasks(layer, &count); });
    for (A_long i = 0; i < count && c.err.ok(); ++i) {
        velmora::MaskGuard mask(c.suites.LayerMaskSuite6()->AEGP_DisposeMask, c.err);
        const AEGP_MaskIDVal id = TakeMaskAt(c, layer, i, mask);
        if (c.err.ok() && mask && id == wanted) {
            return i;
        }
    }
    return -1;
}

// The copy as it was kept: hidden, locked, acting on nothing, named with its "*".
void PutBackCopy(const Change& c, AEGP_MaskRefH copy, AEGP_StreamRefH group,
                 const std::string& name) {
    const AEGP_LayerMaskSuite6* masks = c.suites.LayerMaskSuite6();
    velmora::ErrorChain undo;
    undo([&] { return masks->AEGP_SetMaskMode(copy, PF_MaskMode_NONE); });
    undo([&] { return masks->AEGP_SetMaskLockState(copy, TRUE); });
    if (group != nullptr) {
        undo([&] { return c.suites.StreamSuite9()->AEGP_SetStreamName(group, name.c_str()); });
        undo([&] {
            return c.suites.DynamicStreamSuite5()->AEGP_SetDynamicStreamFlag(
                group, AEGP_DynStreamFlag_HIDDEN, FALSE, TRUE);
        });
    }
    c.err.keep(undo.error());
}

// The stored copy takes the working mask's place, mode and name. The copy is made complete
// while the working mask still stands, and the working mask goes last; when a step fails the
// copy is put back as it was kept and the working mask stays.
void RestoreCopy(const Change& c, const Placement& at) {
    const AEGP_LayerMaskSuite6* masks = c.suites.LayerMaskSuite6();
    const AEGP_StreamSuite9* streams = c.suites.StreamSuite9();
    const AEGP_MaskIDVal storedId = ReadMaskId(c, MV_STORE_MASK);
    const AEGP_MaskIDVal workingId = ReadMaskId(c, MV_HIDDEN_MASK);
    const A_long workingAt = FindMaskById(c, at.layer, workingId);
    const A_long storedAt = FindMaskById(c, at.layer, storedId);
    if (!c.err.ok() || storedAt < 0) {
        return; // no copy to restore: the working mask stays as it is
    }

    velmora::MaskGuard stored(masks->AEGP_DisposeMask, c.err);
    velmora::MaskGuard working(masks->AEGP_DisposeMask, c.err);
    (void)TakeMaskAt(c, at.layer, storedAt, stored);
    // When the working mask is gone already, the copy acts again as masks do by default.
    PF_MaskMode mode = PF_MaskMode_ADD;
    if (workingAt >= 0) {
        (void)TakeMaskAt(c, at.layer, workingAt, working);
        if (working) {
            c.err([&] { return masks->AEGP_GetMaskMode(working.get(), &mode); });
        }
    }
    if (!stored || !c.err.ok()) {
        return;
    }

    velmora::StreamGuard outline(streams->AEGP_DisposeStream, c.err);
    velmora::StreamGuard group(streams->AEGP_DisposeStream, c.err);
    TakeMaskGroup(c, stored.get(), outline, group);
    const std::string kept = StreamName(c, group.get());
    if (!c.err.ok()) {
        return; // nothing changed yet
    }
    std::string name = kept;
    // Only the "*" that the copy was given goes, never a letter of a name changed since.
    if (!name.empty() && name.back() == '*') {
        name.pop_back();
    }
    c.err([&] { return masks->AEGP_SetMaskMode(stored.get(), mode); });
    c.err([&] { return masks->AEGP_SetMaskLockState(stored.get(), FALSE); });
    c.err([&] { return streams->AEGP_SetStreamName(group.get(), name.c_str()); });
    c.err([&] {
        return c.suites.DynamicStreamSuite5()->AEGP_SetDynamicStreamFlag(
            group.get(), AEGP_DynStreamFlag_HIDDEN, FALSE, FALSE);
    });
    if (working) {
        c.err([&] { return masks->AEGP_DeleteMaskFromLayer(working.get()); });
    }
    if (!c.err.ok()) {
        PutBackCopy(c, stored.get(), group.get(), kept);
        return;
    }
    SetParamMaskId(c.suites, c.err, c.effect, MV_STORE_MASK, 0);
}

// The choice was cleared.
void MaskCleared(const Change& c, const Placement& at) {
    bool restore = false;
    if (c.params[MV_STORE_MASK]->u.path_d.path_id != 0) {
        restore = Ask(c, kRestoreQuestion);
    }
    if (restore) {
        RestoreCopy(c, at);
    }
    SetParamsHidden(c.suites, c.err, c.effect, MV_FIRST_VERTEX_PARAM, numPar - 1, false);
    // "INDEX" holds the 0-based index of the mask last chosen, so 0 is the layer's first mask
    // and is written back like any other; an index that names no mask (the mask was deleted, or
    // a script set it) has nothing to write back into.
    // Points that were not loaded are never written back over the mask.
    const A_long index = c.pointsLoaded ? c.params[MV_INDEX]->u.sd.value : -1;
    A_long count = 0;
    if (!restore && index >= 0) {
        c.err([&] { return c.suites.LayerMaskSuite6()->AEGP_GetLayerNumMasks(at.layer, &count); });
    }
    if (!restore && index >= 0 && index < count) {
        RunStoredScript(c, kPointsToMaskUndo,
                        ScriptPrefix(at) + ");myMask = myLayer.Masks.property(" +
                            numConvert(index + 1) + ").maskShape;" + PointsToMaskScript());
    }
    SetParamsHidden(c.suites, c.err, c.effect, MV_FIRST_VERTEX_PARAM, MV_INDEX, true);
    ShowHidePass(c);
}

// The layer, its composition and selection, and the places that scripts address.
void MaskPathChanged(const Change& c) {
    const AEGP_StreamSuite9* streams = c.suites.StreamSuite9();
    const AEGP_LayerSuite13* layers = c.suites.LayerSuite13();
    Placement at;
    velmora::CollectionGuard selection(c.suites.CollectionSuite2()->AEGP_DisposeCollection, c.err);
    A_long effects = 0;
    c.err([&] {
        return c.suites.PFInterfaceSuite1()->AEGP_GetEffectLayer(c.in_data->effect_ref, &at.layer);
    });
    c.err([&] { return layers->AEGP_GetLayerParentComp(at.layer, &at.comp); });
    c.err([&] {
        return c.suites.CompSuite18()->AEGP_GetNewCollectionFromCompSelection(plugID, at.comp,
                                                                              selection.put());
    });
    c.err([&] { return c.suites.EffectSuite3()->AEGP_GetLayerNumEffects(at.layer, &effects); });
    c.err([&] { return layers->AEGP_GetLayerIndex(at.layer, &at.layerIndex); });
    if (effects >= 1) {
        // The parent of a parameter's stream is the effect, whose place is the effect's index.
        velmora::StreamGuard param(streams->AEGP_DisposeStream, c.err);
        velmora::StreamGuard parent(streams->AEGP_DisposeStream, c.err);
        c.err([&] {
            return streams->AEGP_GetNewEffectStreamByIndex(plugID, c.effect, MV_MASK_PATH,
                                                           param.put());
        });
        if (param) {
            c.err([&] {
                return c.suites.DynamicStreamSuite5()->AEGP_GetNewParentStreamRef(
                    plugID, param.get(), parent.put());
            });
        }
        if (parent) {
            c.err([&] {
                return c.suites.DynamicStreamSuite5()->AEGP_GetStreamIndexInParent(parent.get(),
                                                                                   &at.effectIndex);
            });
        }
    }

    if (c.params[MV_MASK_PATH]->u.path_d.path_id != 0) {
        MaskChosen(c, at, selection);
    } else {
        MaskCleared(c, at);
    }
}

} // namespace

PF_Err ParamChange(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[],
                   PF_UserChangedParamExtra* extra) {
    SequenceData* seq = SequenceRecord(in_data);
    if (seq == nullptr || extra == nullptr) {
        return PF_Err_NONE;
    }
    const PF_ParamIndex index = extra->param_index;
    // A mask choice and the last copy of "Free Transform" load the points from the mask. Until
    // one succeeds the points are not the mask's, also when this call ends early, fails or a
    // suite is missing: no bake may write them, and a point edit does not change that.
    const bool loads = index == MV_MASK_PATH ||
                       (index == MV_FREE_TRANSFORM && params[MV_FREE_TRANSFORM]->u.pd.value == 1);
    const float cursorBefore = seq->bakeCursor;
    if (loads) {
        seq->bakeCursor = kPointsNotLoaded;
    }
    AEGP_SuiteHandler suites(in_data->pica_basicP);
    velmora::ErrorChain err;
    velmora::EffectGuard effect(suites.EffectSuite3()->AEGP_DisposeEffect, err);
    err([&] {
        return suites.PFInterfaceSuite1()->AEGP_GetNewEffectForEffect(plugID, in_data->effect_ref,
                                                                      effect.put());
    });
    if (!effect) {
        // Nothing here works without the effect handle. The bake takes its own, so a change of
        // "Baker" still resumes a sliced bake.
        if (index == MV_BAKER) {
            err.keep(Bake(in_data, out_data, params, false, 0));
        }
        return err.error();
    }
    const Change c{suites, err, in_data, params, effect.get(), cursorBefore != kPointsNotLoaded};

    switch (index) {
    case MV_MASK_PATH:
        MaskPathChanged(c);
        if (err.ok()) {
            // The bake goes on as before the choice; after points that were not loaded it
            // starts as in a new instance.
            seq->bakeCursor = c.pointsLoaded ? cursorBefore : kNoBake;
        }
        break;
    case MV_PATH_MODE:
        ShowHidePass(c);
        break;
    case MV_SCRIPTS:
        ScriptAction(in_data, out_data, params, effect.get(), err);
        break;
    case MV_BAKER: {
        const PF_Err baked = Bake(in_data, out_data, params, false, 0);
        err.keep(baked);
        // A bake that failed before it held its own effect handle could not leave "Baker" at
        // "Update" for the next pass; a bake still to finish is left for it here.
        if (baked != PF_Err_NONE && !BakeInert(seq->bakeCursor)) {
            RequestBakeUpdate(suites, err, effect.get());
        }
        break;
    }
    case MV_FREE_TRANSFORM:
        if (params[MV_FREE_TRANSFORM]->u.pd.value == 1) {
            err([&] { return FreeTransform(in_data, out_data, params); });
            // A copy sets the cursor itself; a refusal (a 3D mask) copies nothing.
            if (err.ok() && seq->bakeCursor == kPointsNotLoaded) {
                seq->bakeCursor = cursorBefore;
            }
            SetParamOneD(suites, err, effect.get(), MV_BAKER, 1.0);
        }
        break;
    default:
        break;
    }

    if (seq->bakeCursor == kPointsNotLoaded) {
        // Until the points are loaded every change says why nothing is baked (a load that
        // failed returns its error instead).
        err([&] { return suites.AdvAppSuite2()->PF_InfoDrawText(kNotLoaded, kLoadAgain); });
    } else if (index != MV_BAKER) {
        const bool point = index > 0 && index < in_data->num_params &&
                           params[index]->param_type == PF_Param_POINT_3D;
        // Only the vertex whose in tangent, point or out tangent changed is written. The bake
        // runs also after an error, but the first error stays the result.
        const A_long vertex = point ? static_cast<A_long>((index - 2) / 3) + 1 : 0;
        err.keep(Bake(in_data, out_data, params, true, vertex));
        // A copy of "Free Transform" at "Running..." inside the bake may have failed.
        if (seq->bakeCursor != kPointsNotLoaded) {
            // The value passed in: after "Free Transform" set it to 1 above, 2 still reads as 2.
            // Asked for also after an error, so that the keyframe bake still follows the change.
            if (params[MV_BAKER]->u.pd.value != 2) {
                RequestBakeUpdate(suites, err, effect.get());
            }
            seq->bakeCursor = kBakeNotStarted;
        }
    }

    SetParamHidden(suites, err, effect.get(), MV_HIDDEN_MASK, true);
    SetParamHidden(suites, err, effect.get(), MV_STORE_MASK, true);
    effect.reset();
    if (loads && !err.ok()) {
        seq->bakeCursor = kPointsNotLoaded; // a load that reports failure counts as not made
    }
    return err.error();
}
