// Bake: writes the point parameters into the mask that "Mask Path" names, forced at the current
// time, or as keyframes across the key range (the work area clipped to the layer) from
// bakeCursor, in time slices that the companion's idle passes resume through "Baker".
#include "BakePass.h"
#include "BakePlatform.h"
#include "Camera.h"
#include "ChosenMask.h"
#include "Guards.h"
#include "NumConvert.h"
#include "ParamStreams.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The title of the info-panel line that WriteVertex draws next to each key's progress text.
constexpr const char* kProcessing = "Mask Velmora processing";

// The integer part of a double as a 32-bit value, held to the type's range (NaN: 0). Times here
// are whole counts of time-scale units; only absurd values reach the limits.
A_long TruncatedLong(double v) {
    // NaN fails every comparison, so clamp would pass it through, and converting NaN to an integer
    // is undefined; it is mapped to 0 first.
    if (std::isnan(v)) {
        return 0;
    }
    v = std::trunc(v);
    // The value is clamped while still a double, because converting an out-of-range double to an
    // integer is undefined. For example, 3e9 becomes 2147483647.
    v = std::clamp(v, static_cast<double>(std::numeric_limits<A_long>::min()),
                   static_cast<double>(std::numeric_limits<A_long>::max()));
    return static_cast<A_long>(v);
}

// Used for sums of two A_long values that are computed in long long, such as first plus a key
// offset, so an overflowing sum stops at the limit instead of wrapping.
A_long ClampedLong(long long v) {
    return static_cast<A_long>(std::clamp<long long>(v, std::numeric_limits<A_long>::min(),
                                                     std::numeric_limits<A_long>::max()));
}

// A duration in units of ts: the value times ts / scale, the ratio first, truncated.
A_Time Rescaled(const A_Time& t, A_u_long ts) {
    // For example, 300 at scale 30 (10 s) with ts 600 gives a ratio of 20 and a result of 6000 at
    // 600. A scale of 0 makes the ratio infinite: a non-zero value then clamps to a limit, and a
    // zero value gives NaN and so becomes 0.
    const double ratio = static_cast<double>(ts) / static_cast<double>(t.scale);
    return A_Time{TruncatedLong(static_cast<double>(t.value) * ratio), ts};
}

// What a bake reads once per call.
struct BakeContext {
    AEGP_LayerH layer = nullptr;
    A_long layerIndex = 0;
    AEGP_CompH comp = nullptr;
    AEGP_ItemH compItem = nullptr;
    // Compared with compItem in the key loop: a slice ends as soon as the composition is no longer
    // the active item.
    AEGP_ItemH active = nullptr;
    // In comp time; bakeMask converts it to layer time before it is used.
    A_Time inPoint{0, 1};
    // In comp time at the host's scale; bakeMask rescales it to ts.
    A_Time duration{0, 1};
};

// Made once per RunBake call and run once. It holds references to the caller's suites, error chain
// and sequence data, so it must not outlive them, and written_ gathers across every key and mask
// it touches.
class Baker {
public:
    Baker(const AEGP_SuiteHandler& suites, velmora::ErrorChain& err, PF_InData* in_data,
          PF_OutData* out_data, PF_ParamDef* params[], AEGP_EffectRefH effect, SequenceData& seq,
          const BakePlatform& platform, bool force, A_long vertex)
        : suites_(suites), err_(err), in_data_(in_data), out_data_(out_data), params_(params),
          effect_(effect), seq_(seq), platform_(platform), force_(force), vertex_(vertex) {}

    // Finds the chosen mask and bakes it; whether a vertex was written.
    bool run() {
        // Runs first because ForChosenMask needs ctx_.layer and maskCount_.
        readContext();
        const AEGP_StreamSuite9* streams = suites_.StreamSuite9();
        const PF_PathID chosen = params_[MV_MASK_PATH]->u.path_d.path_id;
        ForChosenMask(suites_, err_, in_data_, ctx_.layer, maskCount_, chosen, false,
                      [&](A_long i, AEGP_MaskRefH mask) {
                          // The guard disposes the outline stream when each call of the lambda
                          // ends.
                          velmora::StreamGuard path(streams->AEGP_DisposeStream, err_);
                          TakeOutlineStream(suites_, err_, mask, path);
                          // No outline stream was taken, so this mask is skipped.
                          if (path) {
                              bakeMask(i, path.get());
                          }
                      });
        return written_;
    }

private:
    void readContext() {
        const AEGP_LayerSuite13* layers = suites_.LayerSuite13();
        err_([&] {
            return suites_.PFInterfaceSuite1()->AEGP_GetEffectLayer(in_data_->effect_ref,
                                                                    &ctx_.layer);
        });
        err_([&] { return layers->AEGP_GetLayerIndex(ctx_.layer, &ctx_.layerIndex); });
        err_([&] { return layers->AEGP_GetLayerParentComp(ctx_.layer, &ctx_.comp); });
        err_(
            [&] { return suites_.CompSuite15()->AEGP_GetItemFromComp(ctx_.comp, &ctx_.compItem); });
        err_([&] { return suites_.ItemSuite13()->AEGP_GetActiveItem(&ctx_.active); });
        err_([&] {
            return layers->AEGP_GetLayerInPoint(ctx_.layer, AEGP_LTimeMode_CompTime, &ctx_.inPoint);
        });
        err_([&] {
            return layers->AEGP_GetLayerDuration(ctx_.layer, AEGP_LTimeMode_CompTime,
                                                 &ctx_.duration);
        });
        err_([&] {
            return suites_.LayerMaskSuite6()->AEGP_GetLayerNumMasks(ctx_.layer, &maskCount_);
        });
    }

    // The key range and the keys of the chosen mask, mask index i.
    void bakeMask(A_long i, AEGP_StreamRefH path) {
        const AEGP_KeyframeSuite4* keys = suites_.KeyframeSuite4();
        const AEGP_CompSuite15* comps = suites_.CompSuite15();
        const AEGP_LayerSuite13* layers = suites_.LayerSuite13();
        const A_u_long ts = in_data_->time_scale;

        // Starts at -1, so that a failed read is not mistaken for a stream with no keys; only a
        // confirmed count of zero resets the cursor.
        A_long keyCount = -1;
        err_([&] { return keys->AEGP_GetStreamNumKFs(path, &keyCount); });
        if (err_.ok() && keyCount == 0) {
            seq_.bakeCursor = kBakeNotStarted;
        }

        A_Time workStart{0, 1};
        A_Time workDuration{0, 1};
        double fps = 0.0;
        err_([&] { return comps->AEGP_GetCompWorkAreaStart(ctx_.comp, &workStart); });
        err_([&] { return comps->AEGP_GetCompWorkAreaDuration(ctx_.comp, &workDuration); });
        err_([&] { return comps->AEGP_GetCompFramerate(ctx_.comp, &fps); });
        A_Time start{0, ts};
        err_([&] { return layers->AEGP_ConvertCompToLayerTime(ctx_.layer, &workStart, &start); });
        // Rescaled to ts so that it compares with layerDuration and the key offsets in the same
        // units.
        workDuration = Rescaled(workDuration, ts);
        A_Time inPoint{0, ts};
        err_([&] {
            return layers->AEGP_ConvertCompToLayerTime(ctx_.layer, &ctx_.inPoint, &inPoint);
        });
        if (!err_.ok()) {
            // A range from values that were not read would delete keys and place new ones
            // outside the work area: the cursor stays where it is for the next call.
            return;
        }
        A_Time layerDuration = Rescaled(ctx_.duration, ts);
        // When the layer starts before the work area, the gap is taken off its duration so that
        // the duration counts from first. For example, start 60, in-point 30 and duration 300 give
        // 270.
        if (inPoint.value < start.value) {
            layerDuration.value = ClampedLong(static_cast<long long>(layerDuration.value) +
                                              inPoint.value - start.value);
        }
        // The converted starts count units of ts as they are (the host gives layer times in the
        // comp time's scale, which is ts).
        const A_long first = std::max(start.value, inPoint.value);
        const A_long duration = std::min(workDuration.value, layerDuration.value);
        // The number of frame steps in the range. For example, a duration of 300 at ts 30 and 30
        // fps gives 300, and the inclusive loop then writes 301 keys that cover both ends.
        double count = std::floor(static_cast<double>(duration) * fps / static_cast<double>(ts));
        if (!std::isfinite(count)) {
            count = -1.0; // no frame rate or time scale: no key
        }

        // DeleteKeys runs also after an error, but the first error stays the result.
        if (count != static_cast<double>(WADur) || forceDelete) {
            const PF_Err deleted =
                DeleteKeys(in_data_, out_data_, params_, i, ctx_.comp, ctx_.layerIndex);
            err_.keep(deleted);
            // A deletion that failed is tried again by the next call.
            if (deleted == PF_Err_NONE) {
                WADur = static_cast<float>(count);
            }
            seq_.bakeCursor = kBakeNotStarted;
        } else if (force_) {
            err_.keep(DeleteKeys(in_data_, out_data_, params_, i, ctx_.comp, ctx_.layerIndex));
        }

        // Keys added before an error are committed too: each holds a whole outline.
        velmora::KeyframeBatchGuard batch(keys->AEGP_EndAddKeyframes, err_);
        // The cursor holds the index of the next key to write, so a pending bake resumes there.
        double k = BakeInProgress(seq_.bakeCursor) ? static_cast<double>(seq_.bakeCursor) : 0.0;
        // A forced call writes one outline at the current time: count 0 runs the loop once, and no
        // keyframe batch is started because bakeKey sets the stream value directly.
        if (force_) {
            count = 0.0;
            k = 0.0;
            seq_.bakeCursor = kBakeNotStarted;
        } else {
            err_([&] { return keys->AEGP_StartAddKeyframes(path, batch.put()); });
        }

        const float sliceStart = static_cast<float>(k);
        // The slice's time budget is 100 times the interval parameter, compared with the
        // difference of two Milliseconds readings. For example, an interval of 0.5 gives 50.
        const double budget = 100.0 * params_[MV_INTERVAL]->u.fs_d.value;
        const double t0 = platform_.Milliseconds();
        for (; k <= count && err_.ok(); k += 1.0) {
            // For example, first 60, ts 600, 29.97 fps and k 3 give 1800 / 29.97 = 60.06,
            // truncated to 60, so the key lands at 120.
            const A_Time time =
                force_ ? A_Time{in_data_->current_time, ts}
                       : A_Time{ClampedLong(static_cast<long long>(first) +
                                            TruncatedLong(k * static_cast<double>(ts) / fps)),
                                ts};
            bakeKey(path, batch.get(), time, k, count);

            if (!err_.ok()) {
                // Key k was not written: the next call starts with it.
                if (!force_) {
                    seq_.bakeCursor = static_cast<float>(k);
                }
                break;
            }
            if (k >= count) {
                // Nothing pending: a later request bakes the whole range again.
                seq_.bakeCursor = kBakeNotStarted;
                break;
            }
            // A slice ends after at least one key, so every slice adds a key it had not written.
            if (ctx_.compItem != ctx_.active || platform_.Milliseconds() - t0 > budget) {
                seq_.bakeCursor = static_cast<float>(k + 1.0);
                break;
            }
        }
        // Read before the reset, so that only an error from ending the batch rewinds the slice; an
        // error inside the loop has already set the cursor to k.
        const bool endedClean = err_.ok();
        batch.reset();
        if (endedClean && !err_.ok() && !force_) {
            seq_.bakeCursor = sliceStart; // the batch may not hold this slice's keys
        }
    }

    void bakeKey(AEGP_StreamRefH path, AEGP_AddKeyframesInfoH batch, const A_Time& time, double k,
                 double count) {
        const AEGP_StreamSuite9* streams = suites_.StreamSuite9();
        const AEGP_MaskOutlineSuite3* outlines = suites_.MaskOutlineSuite3();
        // Value 2 is the 3D mode. The camera is read at the key's own time so that Placed projects
        // points with the seq camera matrix and zoom for that moment.
        if (params_[MV_MASK_DIMENSION]->u.pd.value == 2) {
            err_([&] {
                return CompCamera(suites_, in_data_, out_data_, seq_, time.value, time.scale);
            });
        }
        // The mask's outline at the key time. The passes edit its vertices in place, and the
        // result is then written back as a value or a key.
        velmora::StreamValueGuard outline(streams->AEGP_DisposeStreamValue, err_);
        err_([&] {
            return outline.take(streams->AEGP_GetNewStreamValue(
                plugID, path, AEGP_LTimeMode_LayerTime, &time, FALSE, outline.put()));
        });
        // Gives text such as "Adding key: 3/300".
        const std::string progress =
            "Adding key: " + numConvert(TruncatedLong(k)) + "/" + numConvert(TruncatedLong(count));
        // Without an outline value the key is skipped and nothing is written for it.
        if (!outline.isHeld()) {
            return;
        }
        const AEGP_MaskOutlineValH shape = outline.value().val.mask;
        const int vertices = OutlineVertexCount(outlines, err_, shape);
        const BakeKey key{suites_, err_,  in_data_, params_, effect_,  seq_,
                          time,    shape, vertices, vertex_, progress, written_};
        // Interpolation 1 selects the standard pass; any other value selects the smart pass.
        if (params_[MV_INTERPOLATION]->u.pd.value == 1) {
            StandardPass(key);
        } else {
            SmartPass(key);
        }

        // written_ is never cleared within a Baker, so once any key has written a vertex, every
        // later key is committed too.
        if (written_) {
            if (force_) {
                err_([&] { return streams->AEGP_SetStreamValue(plugID, path, &outline.value()); });
            } else {
                const AEGP_KeyframeSuite4* keys = suites_.KeyframeSuite4();
                // AddKeyframes gives the key's index inside the batch, and SetAddKeyframe fills
                // that slot with the outline.
                AEGP_KeyframeIndex index = 0;
                err_([&] {
                    return keys->AEGP_AddKeyframes(batch, AEGP_LTimeMode_LayerTime, &time, &index);
                });
                err_([&] { return keys->AEGP_SetAddKeyframe(batch, index, &outline.value()); });
            }
        }
    }

    const AEGP_SuiteHandler& suites_;
    velmora::ErrorChain& err_;
    PF_InData* in_data_;
    PF_OutData* out_data_;
    PF_ParamDef** params_;
    AEGP_EffectRefH effect_;
    SequenceData& seq_;
    const BakePlatform& platform_;
    bool force_;
    A_long vertex_;
    BakeContext ctx_;
    // Read by readContext and bounds the masks that ForChosenMask walks.
    A_long maskCount_ = 0;
    // Set by the passes through BakeKey and returned by run.
    bool written_ = false;
};

PF_Err RunBake(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[], SequenceData& seq,
               bool force, A_long vertex) {
    AEGP_SuiteHandler suites(in_data->pica_basicP);
    velmora::ErrorChain err;
    const AEGP_UtilitySuite11* utility = suites.UtilitySuite11();
    // The guard disposes the effect reference however the call ends.
    velmora::EffectGuard effect(suites.EffectSuite3()->AEGP_DisposeEffect, err);
    err([&] {
        return suites.PFInterfaceSuite1()->AEGP_GetNewEffectForEffect(plugID, in_data->effect_ref,
                                                                      effect.put());
    });
    if (!effect) {
        return err.error(); // nothing of the call works without the effect
    }

    const BakePlatform platform(in_data->pica_basicP);
    // Escape cancels the bake: Baker goes back to 1, the cursor is reset, and the call returns
    // before any undo group is opened.
    if (platform.EscapeDown()) {
        SetParamOneD(suites, err, effect.get(), MV_BAKER, 1.0);
        effect.reset();
        seq.bakeCursor = kBakeNotStarted;
        return err.error();
    }

    // Groups the call's changes into one undo step; the guard closes the group if the call leaves
    // early.
    velmora::UndoGroupGuard undo(utility->AEGP_EndUndoGroup, err);
    undo.open(utility->AEGP_StartUndoGroup, "");

    // The flag is consumed here and turns the call into a forced bake at vertex 0 with deletion of
    // the existing keys.
    if (aegpCall) {
        aegpCall = false;
        forceDelete = true;
        force = true;
        vertex = 0;
    }

    bool written = false;
    // A path id of 0 skips the bake, and written stays false.
    if (params[MV_MASK_PATH]->u.path_d.path_id != 0) {
        Baker baker(suites, err, in_data, out_data, params, effect.get(), seq, platform, force,
                    vertex);
        written = baker.run();
    }

    needBake = force ? false : written;
    const bool failed = !err.ok();
    // The info text is drawn only when no bake is left pending, then cleared in every case.
    if (!BakeInProgress(seq.bakeCursor)) {
        err([&] { return suites.AdvAppSuite2()->PF_InfoDrawText(infoString.c_str(), ""); });
    }
    infoString.clear();
    // A forced call that left a bake pending sets Baker to 2 in the last branch; a call with
    // nothing more to write sets Baker back to 1 (Auto).
    if (!force && (failed || BakeInProgress(seq.bakeCursor))) {
        // Left for the companion's next idle pass, also after a failure: it resumes here.
        RequestBakeUpdate(suites, err, effect.get());
    } else if (!force && !needBake) {
        SetParamOneD(suites, err, effect.get(), MV_BAKER, 1.0);
        seq.bakeCursor = kBakeNotStarted;
    } else if (BakeInProgress(seq.bakeCursor)) {
        SetParamOneD(suites, err, effect.get(), MV_BAKER, 2.0);
    }

    // The effect reference is released before the undo group closes.
    effect.reset();
    undo.close();
    return err.error();
}

} // namespace

// Opens the effect's parameter stream at index; failures go into key.err and leave the guard
// empty.
void TakeParamStream(const BakeKey& key, int index, velmora::StreamGuard& stream) {
    key.err([&] {
        return key.suites.StreamSuite9()->AEGP_GetNewEffectStreamByIndex(plugID, key.effect, index,
                                                                         stream.put());
    });
}

// Reads the 3D value of stream at time. It returns false and leaves out unchanged when no value
// could be taken.
bool ReadPoint(const BakeKey& key, AEGP_StreamRefH stream, const A_Time& time, A_FloatPoint3& out) {
    const AEGP_StreamSuite9* streams = key.suites.StreamSuite9();
    velmora::StreamValueGuard value(streams->AEGP_DisposeStreamValue, key.err);
    key.err([&] {
        return value.take(streams->AEGP_GetNewStreamValue(plugID, stream, AEGP_LTimeMode_LayerTime,
                                                          &time, FALSE, value.put()));
    });
    if (!value.isHeld()) {
        return false;
    }
    const AEGP_ThreeDVal& v = value.value().val.three_d;
    out = A_FloatPoint3{v.x, v.y, v.z};
    return true;
}

// In 2D the point passes through unchanged; in 3D it is projected to screen space.
A_FloatPoint3 Placed(const BakeKey& key, const A_FloatPoint3& p) {
    if (!key.threeD()) {
        return p;
    }
    A_FloatPoint3 screen{};
    PointToScreen(key.in_data, p, key.seq.cameraMatrix, key.seq.cameraZoom, &screen);
    return screen;
}

// Does nothing until a parameter stream has been taken for this key. Each written vertex also
// refreshes the info-panel progress line.
void WriteVertex(const BakeKey& key, int v, const AEGP_MaskVertex& vertex) {
    if (!key.written) {
        return;
    }
    key.err([&] {
        return key.suites.MaskOutlineSuite3()->AEGP_SetMaskOutlineVertexInfo(key.outline, v,
                                                                             &vertex);
    });
    key.err([&] {
        return key.suites.AdvAppSuite2()->PF_InfoDrawText(kProcessing, key.progress.c_str());
    });
}

// Writes each selected vertex from its point parameter and both tangent parameters; unselected
// vertices keep the outline's values.
void StandardPass(const BakeKey& key) {
    const AEGP_MaskOutlineSuite3* outlines = key.suites.MaskOutlineSuite3();
    for (int v = 0; v < key.vertexCount; ++v) {
        if (!key.selected(v)) {
            continue;
        }
        AEGP_MaskVertex vertex{};
        {
            velmora::StreamGuard point(key.suites.StreamSuite9()->AEGP_DisposeStream, key.err);
            TakeParamStream(key, PointIndex(v + 1), point);
            key.err(
                [&] { return outlines->AEGP_GetMaskOutlineVertexInfo(key.outline, v, &vertex); });
            if (point) {
                A_FloatPoint3 p{};
                // When the read fails, the outline's x and y stay as they are, yet the vertex
                // still counts as written.
                if (ReadPoint(key, point.get(), key.time, p)) {
                    const A_FloatPoint3 placed = Placed(key, p);
                    vertex.x = placed.x;
                    vertex.y = placed.y;
                }
                key.written = true;
            }
        }
        // A tangent is the handle's position less the vertex as just placed.
        auto tangent = [&](int index, double& tx, double& ty) {
            velmora::StreamGuard stream(key.suites.StreamSuite9()->AEGP_DisposeStream, key.err);
            TakeParamStream(key, index, stream);
            if (!stream) {
                return;
            }
            // Without tangents, both handles are set to zero, which places them on the vertex.
            if (key.withTangents()) {
                A_FloatPoint3 t{};
                if (ReadPoint(key, stream.get(), key.time, t)) {
                    const A_FloatPoint3 placed = Placed(key, t);
                    // For example, a vertex at (100,50) and a handle at (120,50) give a tangent of
                    // (20,0).
                    tx = placed.x - vertex.x;
                    ty = placed.y - vertex.y;
                }
            } else {
                tx = 0.0;
                ty = 0.0;
            }
            key.written = true;
        };
        tangent(InTangentIndex(v + 1), vertex.tan_in_x, vertex.tan_in_y);
        tangent(OutTangentIndex(v + 1), vertex.tan_out_x, vertex.tan_out_y);
        WriteVertex(key, v, vertex);
    }
}

PF_Err Bake(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[], bool force,
            A_long vertex) {
    SequenceData* seq = SequenceRecord(in_data);
    // Returns without error, and without touching anything, when there is no sequence record, the
    // state parameter is 2, or the cursor is inert.
    if (seq == nullptr || params[MV_STATE]->u.pd.value == 2 || BakeInert(seq->bakeCursor)) {
        return PF_Err_NONE;
    }
    // A value of 2 hands the call to FreeTransform instead of baking.
    if (params[MV_FREE_TRANSFORM]->u.pd.value == 2) {
        try {
            return FreeTransform(in_data, out_data, params);
        } catch (A_Err thrown) {
            return thrown;
        }
    }
    try {
        return RunBake(in_data, out_data, params, *seq, force, vertex);
    } catch (A_Err thrown) {
        // A missing suite: the guards have released what the call held.
        return thrown;
    }
}
