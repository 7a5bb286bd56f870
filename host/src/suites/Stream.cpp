/*
 * Implements the AEGP stream entries: it opens handles on effect-parameter and mask-outline
 * streams, reads and sets their names, types, values and expressions, and reads the value of a
 * layer's transform stream. StreamOf and Resolve turn handles back into streams and their
 * StreamTarget, which records the owning layer, mask or effect. FillVal and ReadVal convert
 * between the host's Value and the AEGP_StreamVal2 union in each direction, keyed by the stream's
 * kind. A mask value is handed out as a newly issued mask-outline handle, which DisposeStreamValue
 * releases, so every value that was got should be disposed. Times given in comp time are turned
 * into layer time before any value is looked up.
 */
#include "Suites.h"

#include <cstring>

namespace host {

namespace {

AEGP_StreamType TypeOf(StreamKind kind) {
    switch (kind) {
    case StreamKind::OneD:
        return AEGP_StreamType_OneD;
    case StreamKind::TwoD:
        return AEGP_StreamType_TwoD_SPATIAL;
    case StreamKind::ThreeD:
        return AEGP_StreamType_ThreeD_SPATIAL;
    case StreamKind::Color:
        return AEGP_StreamType_COLOR;
    case StreamKind::Mask:
        return AEGP_StreamType_MASK;
    case StreamKind::MaskId:
        return AEGP_StreamType_MASK_ID;
    case StreamKind::NoData:
        return AEGP_StreamType_NO_DATA;
    }
    // Reached only by a kind value outside the enumerators, which is then treated as having no
    // data.
    return AEGP_StreamType_NO_DATA;
}

// The layer time of a time given in the mode.
Time LayerTime(const Layer* layer, AEGP_LTimeMode mode, const A_Time& t) {
    const Time time = Time::from(t);
    // Without a layer there is nothing to convert against, so the time is used as given whatever
    // the mode.
    if (layer != nullptr && mode == AEGP_LTimeMode_CompTime) {
        return layer->toLayerTime(time);
    }
    return time;
}

void FillVal(Host& host, StreamKind kind, const Value& v, AEGP_StreamVal2& out,
             const char* origin) {
    // The whole union is zeroed first, so bytes past the active member are never left as garbage.
    std::memset(&out, 0, sizeof out);
    switch (kind) {
    case StreamKind::OneD:
        out.one_d = v.one_d;
        break;
    case StreamKind::TwoD:
        out.two_d = AEGP_TwoDVal{v.x, v.y};
        break;
    case StreamKind::ThreeD:
        out.three_d = AEGP_ThreeDVal{v.x, v.y, v.z};
        break;
    case StreamKind::Color:
        out.color = v.color;
        break;
    case StreamKind::MaskId:
        out.mask_id = v.mask_id;
        break;
    case StreamKind::Mask: {
        // Each call issues a new handle holding a copy of the shape, so every read of a mask value
        // creates one more handle that the caller must dispose.
        Tracked& t = host.handles().issue(HandleKind::MaskOutline, origin);
        t.shape = v.shape;
        out.mask = static_cast<AEGP_MaskOutlineValH>(HandleRegistry::handleOf(t));
        break;
    }
    case StreamKind::NoData:
        break;
    }
}

// The value that a stream value holds, or false when it cannot be read.
bool ReadVal(Host& host, StreamKind kind, const AEGP_StreamVal2& in, Value& v, const char* call) {
    // Only the fields of the given kind are written, so any other fields of v keep whatever values
    // they held on entry.
    switch (kind) {
    case StreamKind::OneD:
        v.one_d = in.one_d;
        return true;
    case StreamKind::TwoD:
        v.x = in.two_d.x;
        v.y = in.two_d.y;
        return true;
    case StreamKind::ThreeD:
        v.x = in.three_d.x;
        v.y = in.three_d.y;
        v.z = in.three_d.z;
        return true;
    case StreamKind::Color:
        v.color = in.color;
        return true;
    case StreamKind::MaskId:
        v.mask_id = in.mask_id;
        return true;
    case StreamKind::Mask: {
        Tracked* t = Resolve(host, in.mask, HandleKind::MaskOutline, call);
        if (t == nullptr)
            return false;
        v.shape = t->shape;
        return true;
    }
    case StreamKind::NoData:
        // A stream with no data has no value to write, so the setter reports an error.
        return false;
    }
    return false;
}

} // namespace

// Shared with the keyframe suite.
void FillStreamValue(Host& host, StreamKind kind, const Value& v, AEGP_StreamVal2& out,
                     const char* origin) {
    FillVal(host, kind, v, out, origin);
}
bool ReadStreamValue(Host& host, StreamKind kind, const AEGP_StreamVal2& in, Value& v,
                     const char* call) {
    return ReadVal(host, kind, in, v, call);
}

namespace {

A_Err GetNewEffectStreamByIndex(AEGP_PluginID, AEGP_EffectRefH effectH, PF_ParamIndex index,
                                AEGP_StreamRefH* streamPH) {
    return HostCall("AEGP_GetNewEffectStreamByIndex", [&](Host& host) -> A_Err {
        if (streamPH == nullptr)
            return A_Err_PARAMETER;
        *streamPH = nullptr;
        EffectInstance* fx = EffectOf(host, effectH, "AEGP_GetNewEffectStreamByIndex");
        if (fx == nullptr || index < 0 || index >= static_cast<A_long>(fx->params.size())) {
            return A_Err_PARAMETER;
        }
        // A parameter without a stream is not an error: the call succeeds and leaves the output
        // null.
        if (fx->params[static_cast<std::size_t>(index)].no_stream) {
            return A_Err_NONE;
        }
        StreamTarget target;
        target.owner = StreamTarget::Owner::EffectParam;
        target.effect = fx;
        target.param = index;
        target.layer = fx->layer;
        // The stream pointer refers to the parameter's storage inside the effect, so the handle
        // stays valid only while that effect's params vector is not reallocated.
        target.stream = &fx->params[static_cast<std::size_t>(index)].stream;
        *streamPH = NewStreamHandle(host, target, "AEGP_GetNewEffectStreamByIndex");
        return A_Err_NONE;
    });
}

A_Err GetNewMaskStream(AEGP_PluginID, AEGP_MaskRefH maskH, AEGP_MaskStream which,
                       AEGP_StreamRefH* streamPH) {
    return HostCall("AEGP_GetNewMaskStream", [&](Host& host) -> A_Err {
        if (streamPH == nullptr)
            return A_Err_PARAMETER;
        *streamPH = nullptr;
        Tracked* m = Resolve(host, maskH, HandleKind::Mask, "AEGP_GetNewMaskStream");
        // Only the outline stream of a mask is offered; any other choice is rejected.
        if (m == nullptr || which != AEGP_MaskStream_OUTLINE) {
            return A_Err_PARAMETER;
        }
        StreamTarget target;
        target.owner = StreamTarget::Owner::MaskOutline;
        target.mask = m->mask;
        target.layer = m->mask->layer;
        target.stream = &m->mask->outline;
        *streamPH = NewStreamHandle(host, target, "AEGP_GetNewMaskStream");
        return A_Err_NONE;
    });
}

A_Err DisposeStream(AEGP_StreamRefH streamH) {
    return HostCall("AEGP_DisposeStream", [&](Host& host) -> A_Err {
        return host.handles().release(streamH, HandleKind::Stream, "AEGP_DisposeStream")
                   ? A_Err_NONE
                   : A_Err_PARAMETER;
    });
}

A_Err GetStreamName(AEGP_StreamRefH streamH, A_Boolean, A_char* nameZ) {
    return HostCall("AEGP_GetStreamName", [&](Host& host) -> A_Err {
        StreamTarget target;
        Tracked* t = Resolve(host, streamH, HandleKind::Stream, "AEGP_GetStreamName");
        if (t == nullptr || nameZ == nullptr)
            return A_Err_PARAMETER;
        target = t->stream;
        std::string name;
        // Group targets take their name from the mask or effect itself, while any other owner
        // takes it from the stream, with an empty name when there is no stream.
        switch (target.owner) {
        case StreamTarget::Owner::MaskGroup:
            name = target.mask->name;
            break;
        case StreamTarget::Owner::EffectGroup:
            name = target.effect->name;
            break;
        default:
            name = target.stream ? target.stream->name : "";
            break;
        }
        // At most AEGP_MAX_STREAM_NAME_SIZE − 1 characters are copied, and the last byte is set
        // explicitly because strncpy leaves the string unterminated when the source is that long.
        std::strncpy(nameZ, name.c_str(), AEGP_MAX_STREAM_NAME_SIZE - 1);
        nameZ[AEGP_MAX_STREAM_NAME_SIZE - 1] = '\0';
        return A_Err_NONE;
    });
}

A_Err SetStreamName(AEGP_StreamRefH streamH, const A_char* nameZ) {
    return HostCall("AEGP_SetStreamName", [&](Host& host) -> A_Err {
        Tracked* t = Resolve(host, streamH, HandleKind::Stream, "AEGP_SetStreamName");
        if (t == nullptr || nameZ == nullptr)
            return A_Err_PARAMETER;
        switch (t->stream.owner) {
        case StreamTarget::Owner::MaskGroup:
            t->stream.mask->name = nameZ;
            break;
        case StreamTarget::Owner::EffectGroup:
            t->stream.effect->name = nameZ;
            break;
        default:
            // A non-group target without a stream has nothing to rename.
            if (t->stream.stream == nullptr)
                return A_Err_PARAMETER;
            t->stream.stream->name = nameZ;
            break;
        }
        return A_Err_NONE;
    });
}

A_Err GetStreamType(AEGP_StreamRefH streamH, AEGP_StreamType* type) {
    return HostCall("AEGP_GetStreamType", [&](Host& host) -> A_Err {
        Stream* s = StreamOf(host, streamH, "AEGP_GetStreamType");
        if (type == nullptr)
            return A_Err_PARAMETER;
        *type = s ? TypeOf(s->kind) : AEGP_StreamType_NO_DATA;
        return s ? A_Err_NONE : A_Err_PARAMETER;
    });
}

A_Err GetNewStreamValue(AEGP_PluginID, AEGP_StreamRefH streamH, AEGP_LTimeMode mode,
                        const A_Time* timePT, A_Boolean pre_expressionB,
                        AEGP_StreamValue2* valueP) {
    return HostCall("AEGP_GetNewStreamValue", [&](Host& host) -> A_Err {
        StreamTarget target;
        Stream* s = StreamOf(host, streamH, "AEGP_GetNewStreamValue", &target);
        if (s == nullptr || timePT == nullptr || valueP == nullptr ||
            s->kind == StreamKind::NoData) {
            return A_Err_PARAMETER;
        }
        // Pre-expression: the stored value; else the value after the stream's expression.
        const Time t = LayerTime(target.layer, mode, *timePT);
        const Value v = pre_expressionB ? s->valueAt(t) : ValueAfterExpression(host, target, t);
        // The value records which stream it came from, alongside the converted value.
        valueP->streamH = streamH;
        FillVal(host, s->kind, v, valueP->val, "AEGP_GetNewStreamValue");
        return A_Err_NONE;
    });
}

A_Err DisposeStreamValue(AEGP_StreamValue2* valueP) {
    return HostCall("AEGP_DisposeStreamValue", [&](Host& host) -> A_Err {
        if (valueP == nullptr)
            return A_Err_PARAMETER;
        // The mask member is read whatever the value's type. The release happens only when the
        // registry knows that handle as a mask-outline handle, so values of the other kinds pass
        // through untouched, and the call always succeeds.
        Tracked* t = host.handles().peek(valueP->val.mask);
        if (t != nullptr && t->kind == HandleKind::MaskOutline) {
            host.handles().release(valueP->val.mask, HandleKind::MaskOutline,
                                   "AEGP_DisposeStreamValue");
        }
        return A_Err_NONE;
    });
}

A_Err SetStreamValue(AEGP_PluginID, AEGP_StreamRefH streamH, AEGP_StreamValue2* valueP) {
    return HostCall("AEGP_SetStreamValue", [&](Host& host) -> A_Err {
        StreamTarget target;
        Stream* s = StreamOf(host, streamH, "AEGP_SetStreamValue", &target);
        if (s == nullptr || valueP == nullptr)
            return A_Err_PARAMETER;
        // v starts as the stream's current value, so the fields that ReadVal does not write for
        // this kind keep their present contents.
        Value v = s->value;
        if (!ReadVal(host, s->kind, valueP->val, v, "AEGP_SetStreamValue")) {
            return A_Err_PARAMETER;
        }
        // A plug-in's own write is not reported back to it as a user change.
        const Layer* layer = target.layer;
        // The write lands at the comp's current time converted to layer time. A stream without a
        // layer is written at a default-constructed Time.
        const Time now = layer ? layer->toLayerTime(layer->comp->current_time) : Time{};
        s->setValueAt(now, v);
        return A_Err_NONE;
    });
}

Stream* LayerStream(Layer& layer, AEGP_LayerStream which) {
    Transform& t = layer.transform;
    switch (which) {
    case AEGP_LayerStream_ANCHORPOINT:
        return &t.anchor;
    case AEGP_LayerStream_POSITION:
        return &t.position;
    case AEGP_LayerStream_SCALE:
        return &t.scale;
    case AEGP_LayerStream_ROTATION:
        // The plain rotation selector maps to the z rotation stream.
        return &t.rotate_z;
    case AEGP_LayerStream_OPACITY:
        return &t.opacity;
    case AEGP_LayerStream_ORIENTATION:
        return &t.orientation;
    case AEGP_LayerStream_ROTATE_X:
        return &t.rotate_x;
    case AEGP_LayerStream_ROTATE_Y:
        return &t.rotate_y;
    case AEGP_LayerStream_ZOOM:
        // Zoom exists only on camera layers; for any other layer, and for selectors not listed
        // here, the null result is reported as A_Err_PARAMETER.
        return layer.kind == LayerKind::Camera ? &layer.zoom : nullptr;
    }
    return nullptr;
}

A_Err GetLayerStreamValue(AEGP_LayerH layerH, AEGP_LayerStream which, AEGP_LTimeMode mode,
                          const A_Time* timePT, A_Boolean pre_expressionB, AEGP_StreamVal2* valP,
                          AEGP_StreamType* typeP0) {
    return HostCall("AEGP_GetLayerStreamValue", [&](Host& host) -> A_Err {
        Layer* layer = host.project().findLayer(layerH);
        if (layer == nullptr || timePT == nullptr || valP == nullptr)
            return A_Err_PARAMETER;
        Stream* s = LayerStream(*layer, which);
        if (s == nullptr)
            return A_Err_PARAMETER;
        const Time t = LayerTime(layer, mode, *timePT);
        // After-expression values are read through a target built from the layer and the stream,
        // since no stream handle exists here.
        const Value v = pre_expressionB ? s->valueAt(t)
                                        : ValueAfterExpression(host, LayerTarget(*layer, *s), t);
        FillVal(host, s->kind, v, *valP, "AEGP_GetLayerStreamValue");
        // The type output is optional and is filled only when a pointer is given.
        if (typeP0 != nullptr)
            *typeP0 = TypeOf(s->kind);
        return A_Err_NONE;
    });
}

A_Err SetExpression(AEGP_PluginID, AEGP_StreamRefH streamH, const A_char* expression) {
    return HostCall("AEGP_SetExpression", [&](Host& host) -> A_Err {
        Stream* s = StreamOf(host, streamH, "AEGP_SetExpression");
        if (s == nullptr || expression == nullptr)
            return A_Err_PARAMETER;
        // Stored whatever it says; a text with a syntax error is stored disabled with its error
        // (the host reports it, the call does not fail).
        host.expressions().set(*s, expression);
        return A_Err_NONE;
    });
}

A_Err SetExpressionState(AEGP_PluginID, AEGP_StreamRefH streamH, A_Boolean enabled) {
    return HostCall("AEGP_SetExpressionState", [&](Host& host) -> A_Err {
        Stream* s = StreamOf(host, streamH, "AEGP_SetExpressionState");
        if (s == nullptr)
            return A_Err_PARAMETER;
        // An expression with a syntax error stays disabled.
        host.expressions().enable(*s, enabled != 0);
        return A_Err_NONE;
    });
}

const AEGP_StreamSuite9 g_stream = {&GetNewEffectStreamByIndex,
                                    &GetNewMaskStream,
                                    &DisposeStream,
                                    &GetStreamName,
                                    &SetStreamName,
                                    &GetStreamType,
                                    &GetNewStreamValue,
                                    &DisposeStreamValue,
                                    &SetStreamValue,
                                    &GetLayerStreamValue,
                                    &SetExpression,
                                    &SetExpressionState};

} // namespace

void InstallStreamSuite(SuiteRegistry& registry) {
    // The same table is registered under versions 4 and 9.
    AddUnderVersions(registry, kAEGPStreamSuite, &g_stream, {4, 9});
}

} // namespace host
