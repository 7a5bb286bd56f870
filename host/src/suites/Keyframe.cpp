/*
 * Serves the keyframe suite over host streams: key counts, key times and values, and batches that
 * add keys. StartAddKeyframes saves the stream's keys in a tracked KeyframeBatch entry.
 * AddKeyframes and SetAddKeyframe change the stream at once, and EndAddKeyframes either keeps
 * those changes or puts the saved keys back, then releases the batch. Key times are held in layer
 * time, and comp-time mode converts through the stream's layer when one is known.
 */
#include "Suites.h"

namespace host {

namespace {

// Without a layer, or in layer-time mode, the time comes back unchanged, so a stream with no layer
// reports layer time in either mode.
Time KeyTimeIn(const Layer* layer, AEGP_LTimeMode mode, const Time& layerTime) {
    return (layer != nullptr && mode == AEGP_LTimeMode_CompTime) ? layer->toCompTime(layerTime)
                                                                 : layerTime;
}

A_Err GetStreamNumKFs(AEGP_StreamRefH streamH, A_long* num) {
    return HostCall("AEGP_GetStreamNumKFs", [&](Host& host) -> A_Err {
        Stream* s = StreamOf(host, streamH, "AEGP_GetStreamNumKFs");
        // A stream that cannot vary reports AEGP_NumKF_NO_DATA instead of its key count, even if
        // it holds keys.
        if (s == nullptr || num == nullptr)
            return A_Err_PARAMETER;
        *num = s->can_vary ? static_cast<A_long>(s->keys.size()) : AEGP_NumKF_NO_DATA;
        return A_Err_NONE;
    });
}

A_Err GetKeyframeTime(AEGP_StreamRefH streamH, AEGP_KeyframeIndex index, AEGP_LTimeMode mode,
                      A_Time* t) {
    return HostCall("AEGP_GetKeyframeTime", [&](Host& host) -> A_Err {
        // Filled by StreamOf so the key time can be converted through the stream's layer.
        StreamTarget target;
        Stream* s = StreamOf(host, streamH, "AEGP_GetKeyframeTime", &target);
        if (s == nullptr || t == nullptr || index < 0 ||
            index >= static_cast<A_long>(s->keys.size())) {
            return A_Err_PARAMETER;
        }
        *t = KeyTimeIn(target.layer, mode, s->keys[static_cast<std::size_t>(index)].time).toA();
        return A_Err_NONE;
    });
}

A_Err GetNewKeyframeValue(AEGP_PluginID, AEGP_StreamRefH streamH, AEGP_KeyframeIndex index,
                          AEGP_StreamValue2* value) {
    return HostCall("AEGP_GetNewKeyframeValue", [&](Host& host) -> A_Err {
        Stream* s = StreamOf(host, streamH, "AEGP_GetNewKeyframeValue");
        if (s == nullptr || value == nullptr || index < 0 ||
            index >= static_cast<A_long>(s->keys.size())) {
            return A_Err_PARAMETER;
        }
        // The value is tagged with the handle that asked for it.
        value->streamH = streamH;
        // The stream's kind decides which field of the value union gets filled.
        FillStreamValue(host, s->kind, s->keys[static_cast<std::size_t>(index)].value, value->val,
                        "AEGP_GetNewKeyframeValue");
        return A_Err_NONE;
    });
}

// A batch changes the stream as keys are added; ending it without adding puts the keys back
// as they were when it started.
A_Err StartAddKeyframes(AEGP_StreamRefH streamH, AEGP_AddKeyframesInfoH* infoPH) {
    return HostCall("AEGP_StartAddKeyframes", [&](Host& host) -> A_Err {
        // Once the out pointer is known to be good, it is cleared first, so every later failure
        // leaves the caller holding null.
        if (infoPH == nullptr)
            return A_Err_PARAMETER;
        *infoPH = nullptr;
        StreamTarget target;
        Stream* s = StreamOf(host, streamH, "AEGP_StartAddKeyframes", &target);
        // Only streams that can vary over time can start a batch.
        if (s == nullptr || !s->can_vary)
            return A_Err_PARAMETER;
        Tracked& t = host.handles().issue(HandleKind::KeyframeBatch, "AEGP_StartAddKeyframes");
        t.batch.stream = s;
        t.batch.layer = target.layer;
        t.batch.pending = s->keys; // the keys before the batch
        *infoPH = static_cast<AEGP_AddKeyframesInfoH>(HandleRegistry::handleOf(t));
        return A_Err_NONE;
    });
}

A_Err AddKeyframes(AEGP_AddKeyframesInfoH infoH, AEGP_LTimeMode mode, const A_Time* time,
                   AEGP_KeyframeIndex* index) {
    return HostCall("AEGP_AddKeyframes", [&](Host& host) -> A_Err {
        Tracked* t = Resolve(host, infoH, HandleKind::KeyframeBatch, "AEGP_AddKeyframes");
        // A zero scale is rejected before Time::from ever sees it.
        if (t == nullptr || time == nullptr || index == nullptr || time->scale == 0) {
            return A_Err_PARAMETER;
        }
        Time at = Time::from(*time);
        // A comp time is turned into layer time because keys are stored in layer time, the reverse
        // of KeyTimeIn.
        if (mode == AEGP_LTimeMode_CompTime && t->batch.layer != nullptr) {
            at = t->batch.layer->toLayerTime(at);
        }
        // The new key takes the value the stream already has at that time, so the curve looks the
        // same until SetAddKeyframe gives it a value.
        Stream& s = *t->batch.stream;
        *index = static_cast<AEGP_KeyframeIndex>(s.setKey(at, s.valueAt(at)));
        return A_Err_NONE;
    });
}

A_Err SetAddKeyframe(AEGP_AddKeyframesInfoH infoH, AEGP_KeyframeIndex index,
                     const AEGP_StreamValue2* value) {
    return HostCall("AEGP_SetAddKeyframe", [&](Host& host) -> A_Err {
        Tracked* t = Resolve(host, infoH, HandleKind::KeyframeBatch, "AEGP_SetAddKeyframe");
        if (t == nullptr || value == nullptr)
            return A_Err_PARAMETER;
        Stream& s = *t->batch.stream;
        // The index is checked against the stream's current keys, which include keys added earlier
        // in this batch.
        if (index < 0 || index >= static_cast<A_long>(s.keys.size()))
            return A_Err_PARAMETER;
        // The value is read into a copy of the current one and written back only when reading
        // succeeds, so a failed read leaves the key as it was.
        Value v = s.keys[static_cast<std::size_t>(index)].value;
        if (!ReadStreamValue(host, s.kind, value->val, v, "AEGP_SetAddKeyframe")) {
            return A_Err_PARAMETER;
        }
        s.keys[static_cast<std::size_t>(index)].value = v;
        return A_Err_NONE;
    });
}

A_Err EndAddKeyframes(A_Boolean add, AEGP_AddKeyframesInfoH infoH) {
    return HostCall("AEGP_EndAddKeyframes", [&](Host& host) -> A_Err {
        Tracked* t = Resolve(host, infoH, HandleKind::KeyframeBatch, "AEGP_EndAddKeyframes");
        if (t == nullptr)
            return A_Err_PARAMETER;
        // Ending without adding restores the saved keys, which drops every key added and every
        // value set during the batch.
        if (!add) {
            t->batch.stream->keys = t->batch.pending;
        }
        // The release result is ignored because the handle resolved just above.
        host.handles().release(infoH, HandleKind::KeyframeBatch, "AEGP_EndAddKeyframes");
        return A_Err_NONE;
    });
}

// Slot order must match the suite struct's field order.
const AEGP_KeyframeSuite4 g_keyframe = {&GetStreamNumKFs,   &GetKeyframeTime, &GetNewKeyframeValue,
                                        &StartAddKeyframes, &AddKeyframes,    &SetAddKeyframe,
                                        &EndAddKeyframes};

} // namespace

void InstallKeyframeSuite(SuiteRegistry& registry) {
    AddUnderVersions(registry, kAEGPKeyframeSuite, &g_keyframe, {4});
}

} // namespace host
