// FreeTransform: the mask becomes the source. Copies the chosen mask's vertices (and, in
// "Vertices & Tangents", its tangents as handle positions) at the current time into the point
// parameters. 2D masks only.
#include "ChosenMask.h"
#include "ErrorChain.h"
#include "Guards.h"
#include "ParamStreams.h"
#include "SequenceData.h"
#include "Skeleton.h"
#include "SuiteHandler.h"

namespace {

constexpr const char* kRefusal = "'Free transform tool' only available for 2D masks";

// Sets x and y of the point parameter at the time; its z stays as read.
void MovePoint(const AEGP_SuiteHandler& suites, velmora::ErrorChain& err, AEGP_EffectRefH effect,
               int index, const A_Time& time, double x, double y) {
    const AEGP_StreamSuite9* streams = suites.StreamSuite9();
    velmora::StreamGuard stream(streams->AEGP_DisposeStream, err);
    err([&] {
        return streams->AEGP_GetNewEffectStreamByIndex(plugID, effect, index, stream.put());
    });
    if (!stream) {
        return;
    }
    velmora::StreamValueGuard value(streams->AEGP_DisposeStreamValue, err);
    err([&] {
        return value.take(streams->AEGP_GetNewStreamValue(
            plugID, stream.get(), AEGP_LTimeMode_LayerTime, &time, FALSE, value.put()));
    });
    if (!value.isHeld()) {
        return;
    }
    value.value().val.three_d.x = x;
    value.value().val.three_d.y = y;
    err([&] { return streams->AEGP_SetStreamValue(plugID, stream.get(), &value.value()); });
}

// The outline's vertices into the point parameters at the time, and with tangents its handles
// as positions.
void CopyOutline(const AEGP_SuiteHandler& suites, velmora::ErrorChain& err, AEGP_EffectRefH effect,
                 AEGP_MaskOutlineValH shape, const A_Time& now, bool withTangents) {
    const AEGP_MaskOutlineSuite3* outlines = suites.MaskOutlineSuite3();
    const int n = OutlineVertexCount(outlines, err, shape);
    for (int k = 0; k < n && err.ok(); ++k) {
        AEGP_MaskVertex v{};
        err([&] { return outlines->AEGP_GetMaskOutlineVertexInfo(shape, k, &v); });
        if (!err.ok()) {
            break;
        }
        MovePoint(suites, err, effect, PointIndex(k + 1), now, v.x, v.y);
        if (withTangents) {
            MovePoint(suites, err, effect, InTangentIndex(k + 1), now, v.x + v.tan_in_x,
                      v.y + v.tan_in_y);
            MovePoint(suites, err, effect, OutTangentIndex(k + 1), now, v.x + v.tan_out_x,
                      v.y + v.tan_out_y);
        }
    }
}

} // namespace

PF_Err FreeTransform(PF_InData* in_data, PF_OutData* /*out_data*/, PF_ParamDef* params[]) {
    AEGP_SuiteHandler suites(in_data->pica_basicP);
    velmora::ErrorChain err;
    SequenceData* seq = SequenceRecord(in_data);
    velmora::EffectGuard effect(suites.EffectSuite3()->AEGP_DisposeEffect, err);
    err([&] {
        return suites.PFInterfaceSuite1()->AEGP_GetNewEffectForEffect(plugID, in_data->effect_ref,
                                                                      effect.put());
    });
    if (!effect) {
        if (seq != nullptr) {
            seq->bakeCursor = kPointsNotLoaded;
        }
        return err.error();
    }

    if (params[MV_MASK_DIMENSION]->u.pd.value == 2) {
        // Shown in the Info panel at the end of a later bake.
        infoString = kRefusal;
        SetParamOneD(suites, err, effect.get(), MV_FREE_TRANSFORM, 1.0);
        effect.reset();
        return err.error();
    }

    // A copy that fails or is cut short by a missing suite leaves the points stale: no bake may
    // write them over the mask.
    if (seq != nullptr) {
        seq->bakeCursor = kPointsNotLoaded;
    }
    const PF_PathID chosen = params[MV_MASK_PATH]->u.path_d.path_id;
    if (chosen != 0) {
        const bool withTangents = params[MV_PATH_MODE]->u.pd.value == 2;
        const A_Time now{in_data->current_time, in_data->time_scale};
        VisitChosenMask(suites, err, in_data, chosen, false,
                        [&](AEGP_MaskRefH /*mask*/, AEGP_MaskOutlineValH shape) {
                            CopyOutline(suites, err, effect.get(), shape, now, withTangents);
                        });
    }

    effect.reset();
    if (seq != nullptr && err.ok()) {
        seq->bakeCursor = kBakeNotStarted;
    }
    return err.error();
}
