#include "OutlineVertices.h"

#include "Camera.h"
#include "ChosenMask.h"
#include "Guards.h"
#include "Skeleton.h"

#include <algorithm>

namespace {

// Where the value of a point parameter lands on the layer: its x and y in 2D, its projection
// through the record's camera in 3D.
A_FloatPoint PlacedPoint(const PF_InData* in_data, const AEGP_ThreeDVal& value, bool threeD,
                         const SequenceData& seq) {
    if (!threeD) {
        return A_FloatPoint{value.x, value.y};
    }
    A_FloatPoint3 projected{};
    PointToScreen(in_data, A_FloatPoint3{value.x, value.y, value.z}, seq.cameraMatrix,
                  seq.cameraZoom, &projected);
    return A_FloatPoint{projected.x, projected.y};
}

} // namespace

A_u_char ColourChannel(double channel) {
    const double scaled = channel * 255.0;
    if (!(scaled > 0.0)) {
        return 0;
    }
    return static_cast<A_u_char>(std::min(scaled, 255.0));
}

void CollectOutline(const AEGP_SuiteHandler& suites, velmora::ErrorChain& err, PF_InData* in_data,
                    PF_ParamDef* params[], const SequenceData& seq, MaskOutline& outline) {
    const AEGP_StreamSuite9* streams = suites.StreamSuite9();
    velmora::EffectGuard effect(suites.EffectSuite3()->AEGP_DisposeEffect, err);
    err([&] {
        return suites.PFInterfaceSuite1()->AEGP_GetNewEffectForEffect(plugID, in_data->effect_ref,
                                                                      effect.put());
    });

    const PF_PathID chosen = params[MV_MASK_PATH]->u.path_d.path_id;
    if (chosen == 0) {
        return;
    }
    const bool threeD = params[MV_MASK_DIMENSION]->u.pd.value == 2;
    const bool withTangents = params[MV_PATH_MODE]->u.pd.value == 2;
    const A_Time now{in_data->current_time, in_data->time_scale};

    // The value of parameter `index` placed on the layer, or nothing when its stream is not
    // obtained (no handle, no error) or an error is set.
    auto readPoint = [&](int index, bool read, A_FloatPoint& placed) {
        velmora::StreamGuard stream(streams->AEGP_DisposeStream, err);
        if (effect) {
            err([&] {
                return streams->AEGP_GetNewEffectStreamByIndex(plugID, effect.get(), index,
                                                               stream.put());
            });
        }
        if (!stream) {
            return false;
        }
        if (!read) {
            return true;
        }
        velmora::StreamValueGuard value(streams->AEGP_DisposeStreamValue, err);
        err([&] {
            return value.take(streams->AEGP_GetNewStreamValue(
                plugID, stream.get(), AEGP_LTimeMode_LayerTime, &now, FALSE, value.put()));
        });
        if (!value.isHeld()) {
            return false;
        }
        placed = PlacedPoint(in_data, value.value().val.three_d, threeD, seq);
        return true;
    };

    auto collect = [&](AEGP_MaskRefH mask, AEGP_MaskOutlineValH shape) {
        const AEGP_MaskOutlineSuite3* outlines = suites.MaskOutlineSuite3();
        AEGP_ColorVal colour{};
        err([&] { return suites.LayerMaskSuite6()->AEGP_GetMaskColor(mask, &colour); });
        if (err.ok()) {
            outline.colour.red = ColourChannel(colour.redF);
            outline.colour.green = ColourChannel(colour.greenF);
            outline.colour.blue = ColourChannel(colour.blueF);
        }
        bool open = false;
        const int count = OutlineVertexCount(outlines, err, shape, &open);
        if (!err.ok()) {
            return;
        }
        outline.open = open;
        outline.vertices.reserve(static_cast<std::size_t>(count));

        for (int k = 0; k < count && err.ok(); ++k) {
            PF_PathVertex v{};
            err([&] { return outlines->AEGP_GetMaskOutlineVertexInfo(shape, k, &v); });
            // The mask's own tangents are offsets from its vertex; the list holds positions. A
            // tangent whose parameter has no stream keeps the mask's offset, from the vertex as
            // placed below, instead of being read as a position near the layer's corner.
            const A_FloatPoint inOffset{v.tan_in_x, v.tan_in_y};
            const A_FloatPoint outOffset{v.tan_out_x, v.tan_out_y};

            A_FloatPoint placed{};
            if (readPoint(PointIndex(k + 1), true, placed)) {
                v.x = placed.x;
                v.y = placed.y;
            }
            auto tangent = [&](int index, const A_FloatPoint& offset, double& tx, double& ty) {
                A_FloatPoint handle{};
                if (readPoint(index, withTangents, handle)) {
                    if (!withTangents) {
                        handle = A_FloatPoint{v.x, v.y};
                    }
                } else {
                    handle = A_FloatPoint{v.x + offset.x, v.y + offset.y};
                }
                tx = handle.x;
                ty = handle.y;
            };
            tangent(InTangentIndex(k + 1), inOffset, v.tan_in_x, v.tan_in_y);
            tangent(OutTangentIndex(k + 1), outOffset, v.tan_out_x, v.tan_out_y);
            if (!err.ok()) {
                break;
            }

            // Parameters and the mask are in full-resolution layer pixels; the output may be
            // downsampled (the numerators are always 1).
            const auto sx = static_cast<double>(in_data->downsample_x.den);
            const auto sy = static_cast<double>(in_data->downsample_y.den);
            v.x /= sx;
            v.tan_in_x /= sx;
            v.tan_out_x /= sx;
            v.y /= sy;
            v.tan_in_y /= sy;
            v.tan_out_y /= sy;
            outline.vertices.push_back(v);
        }
    };
    VisitChosenMask(suites, err, in_data, chosen, true, collect);
}
