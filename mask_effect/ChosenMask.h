// The chosen mask and its outline. Finding the layer mask that "Mask Path" names: render's outline
// step and measurement, the bake, "Free Transform" and the mask choice all walk the layer's masks
// to the one whose path id is the chosen one, here.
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

// Walks masks 0 to count - 1 of the layer while no error is set, to the chosen one: the first
// whose path id (PF_PathInfo of its index) is `chosen`. A mask the host does not give is skipped.
// visit(i, mask) runs for the chosen mask and takes whatever of it the caller needs; then the walk
// stops. Each mask is released before the next is taken. With abortCheck the host's abort check
// runs after every mask index (its answer is not used).
template <typename Visit>
void ForChosenMask(const AEGP_SuiteHandler& suites, velmora::ErrorChain& err, PF_InData* in_data,
                   AEGP_LayerH layer, A_long count, PF_PathID chosen, bool abortCheck,
                   Visit&& visit) {
    const AEGP_LayerMaskSuite6* masks = suites.LayerMaskSuite6();
    for (A_long i = 0; i < count && err.ok(); ++i) {
        bool found = false;
        {
            velmora::MaskGuard mask(masks->AEGP_DisposeMask, err);
            err([&] { return masks->AEGP_GetLayerMaskByIndex(layer, i, mask.put()); });
            if (mask) {
                PF_PathID id = 0;
                err([&] {
                    return suites.PathQuerySuite1()->PF_PathInfo(in_data->effect_ref, i, &id);
                });
                found = err.ok() && id == chosen;
                if (found) {
                    visit(i, mask.get());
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

// The mask's outline stream into the guard; none when the host gives none or an error is set.
inline void TakeOutlineStream(const AEGP_SuiteHandler& suites, velmora::ErrorChain& err,
                              AEGP_MaskRefH mask, velmora::StreamGuard& stream) {
    err([&] {
        return suites.StreamSuite9()->AEGP_GetNewMaskStream(plugID, mask, AEGP_MaskStream_OUTLINE,
                                                            stream.put());
    });
}

// The chosen mask among the masks of the effect's layer (see ForChosenMask): visit(mask, outline)
// runs with its outline value at the current time, when that could be read.
template <typename Visit>
void VisitChosenMask(const AEGP_SuiteHandler& suites, velmora::ErrorChain& err, PF_InData* in_data,
                     PF_PathID chosen, bool abortCheck, Visit&& visit) {
    const AEGP_StreamSuite9* streams = suites.StreamSuite9();
    AEGP_LayerH layer = nullptr;
    A_long count = 0;
    err([&] {
        return suites.PFInterfaceSuite1()->AEGP_GetEffectLayer(in_data->effect_ref, &layer);
    });
    err([&] { return suites.LayerMaskSuite6()->AEGP_GetLayerNumMasks(layer, &count); });

    const A_Time now{in_data->current_time, in_data->time_scale};
    ForChosenMask(suites, err, in_data, layer, count, chosen, abortCheck,
                  [&](A_long /*i*/, AEGP_MaskRefH mask) {
                      velmora::StreamGuard stream(streams->AEGP_DisposeStream, err);
                      velmora::StreamValueGuard outline(streams->AEGP_DisposeStreamValue, err);
                      TakeOutlineStream(suites, err, mask, stream);
                      if (stream) {
                          err([&] {
                              return outline.take(streams->AEGP_GetNewStreamValue(
                                  plugID, stream.get(), AEGP_LTimeMode_LayerTime, &now, FALSE,
                                  outline.put()));
                          });
                      }
                      if (err.ok() && outline.isHeld()) {
                          visit(mask, outline.value().val.mask);
                      }
                  });
}
