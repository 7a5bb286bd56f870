// The chosen mask and its outline. Finding the layer mask that "Mask Path" names: the outline step
// and the final measurement of render both walk the effect's layer masks to the one whose path id
// is the chosen one.
#pragma once

#include "ErrorChain.h"
#include "Guards.h"
#include "Skeleton.h"
#include "SuiteHandler.h"

#include <algorithm>

// A vertex count held to what the parameters have room for (0 to 100 vertices).
inline int BoundedVertexCount(long long count) {
    return static_cast<int>(std::clamp<long long>(count, 0, MV_MAX_VERTICES));
}

// The vertex count of an outline value: its segments, plus one when it is open, bounded. Each
// read runs only while no error is set; a read that did not happen counts as closed with no
// segments. openP, when given, receives whether the outline is open.
inline int OutlineVertexCount(const AEGP_MaskOutlineSuite3* outlines, velmora::ErrorChain& err,
                              AEGP_MaskOutlineValH shape, bool* openP = nullptr) {
    A_Boolean open = FALSE;
    A_long segments = 0;
    err([&] { return outlines->AEGP_IsMaskOutlineOpen(shape, &open); });
    err([&] { return outlines->AEGP_GetMaskOutlineNumSegments(shape, &segments); });
    if (openP != nullptr) {
        *openP = open != FALSE;
    }
    // An open outline without segments has one vertex or none; only asking for the first tells.
    if (err.ok() && open != FALSE && segments == 0) {
        AEGP_MaskVertex first{};
        if (outlines->AEGP_GetMaskOutlineVertexInfo(shape, 0, &first) != A_Err_NONE) {
            return 0;
        }
    }
    return BoundedVertexCount(static_cast<long long>(segments) + (open != FALSE ? 1 : 0));
}

// Walks the masks of the effect's layer while no error is set; for the mask whose path id is
// `chosen` calls visit(mask, outline) with its outline value at the current time, then stops.
// Every mask, stream and value obtained is released before the next mask is looked at. With
// abortCheck the host's abort check runs after every mask index (its answer is not used).
template <typename Visit>
void VisitChosenMask(const AEGP_SuiteHandler& suites, velmora::ErrorChain& err, PF_InData* in_data,
                     PF_PathID chosen, bool abortCheck, Visit&& visit) {
    const AEGP_LayerMaskSuite6* masks = suites.LayerMaskSuite6();
    const AEGP_StreamSuite9* streams = suites.StreamSuite9();
    AEGP_LayerH layer = nullptr;
    A_long count = 0;
    err([&] {
        return suites.PFInterfaceSuite1()->AEGP_GetEffectLayer(in_data->effect_ref, &layer);
    });
    err([&] { return masks->AEGP_GetLayerNumMasks(layer, &count); });

    const A_Time now{in_data->current_time, in_data->time_scale};
    for (A_long m = 0; m < count && err.ok(); ++m) {
        bool found = false;
        {
            velmora::MaskGuard mask(masks->AEGP_DisposeMask, err);
            err([&] { return masks->AEGP_GetLayerMaskByIndex(layer, m, mask.put()); });
            if (mask) {
                velmora::StreamGuard stream(streams->AEGP_DisposeStream, err);
                velmora::StreamValueGuard outline(streams->AEGP_DisposeStreamValue, err);
                err([&] {
                    return streams->AEGP_GetNewMaskStream(plugID, mask.get(),
                                                          AEGP_MaskStream_OUTLINE, stream.put());
                });
                if (stream) {
                    err([&] {
                        return outline.take(streams->AEGP_GetNewStreamValue(
                            plugID, stream.get(), AEGP_LTimeMode_LayerTime, &now, FALSE,
                            outline.put()));
                    });
                }
                PF_PathID id = 0;
                err([&] {
                    return suites.PathQuerySuite1()->PF_PathInfo(in_data->effect_ref, m, &id);
                });
                if (err.ok() && outline.isHeld() && id == chosen) {
                    found = true;
                    visit(mask.get(), outline.value().val.mask);
                }
            }
        }
        if (abortCheck) {
            PF_ABORT(in_data);
        }
        if (found) {
            break;
        }
    }
}
