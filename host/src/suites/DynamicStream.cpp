/*
 * Serves the dynamic stream suite from the host's stream model: each handle resolves to a tracked
 * StreamTarget, whose owner chooses the behaviour. A parent is one level up only, an effect
 * parameter to its effect group or a mask outline to its mask group. An index comes from the
 * owner's position in its layer, and the flags live where FlagsOf points. One table is registered
 * under versions 2 and 5.
 */
#include "Suites.h"

namespace host {

namespace {

A_Err GetNewParentStreamRef(AEGP_PluginID, AEGP_StreamRefH streamH, AEGP_StreamRefH* parentPH) {
    return HostCall("AEGP_GetNewParentStreamRef", [&](Host& host) -> A_Err {
        // The output is cleared before the handle is resolved, so a bad handle or an owner without
        // a parent leaves *parentPH null.
        if (parentPH == nullptr)
            return A_Err_PARAMETER;
        *parentPH = nullptr;
        Tracked* t = Resolve(host, streamH, HandleKind::Stream, "AEGP_GetNewParentStreamRef");
        if (t == nullptr)
            return A_Err_PARAMETER;
        // The parent copies the child's target, effect or mask included, and drops its stream
        // pointer; a group target is found by its owner, not by a stream.
        StreamTarget parent = t->stream;
        parent.stream = nullptr;
        switch (t->stream.owner) {
        case StreamTarget::Owner::EffectParam:
            parent.owner = StreamTarget::Owner::EffectGroup;
            break;
        case StreamTarget::Owner::MaskOutline:
            parent.owner = StreamTarget::Owner::MaskGroup;
            break;
        default:
            // Groups and layer properties have no parent here, and asking for one fails.
            return A_Err_PARAMETER; // groups end here in our model
        }
        *parentPH = NewStreamHandle(host, parent, "AEGP_GetNewParentStreamRef");
        return A_Err_NONE;
    });
}

A_Err GetStreamIndexInParent(AEGP_StreamRefH streamH, A_long* indexPL) {
    return HostCall("AEGP_GetStreamIndexInParent", [&](Host& host) -> A_Err {
        Tracked* t = Resolve(host, streamH, HandleKind::Stream, "AEGP_GetStreamIndexInParent");
        if (t == nullptr || indexPL == nullptr)
            return A_Err_PARAMETER;
        const StreamTarget& s = t->stream;
        switch (s.owner) {
        case StreamTarget::Owner::EffectGroup: {
            // A group's index is its place in its layer's list, found by a linear search;
            // A_Err_GENERIC means the effect or mask is no longer in its layer.
            const auto& fx = s.effect->layer->effects;
            for (std::size_t i = 0; i < fx.size(); ++i) {
                if (fx[i].get() == s.effect) {
                    *indexPL = static_cast<A_long>(i);
                    return A_Err_NONE;
                }
            }
            return A_Err_GENERIC;
        }
        case StreamTarget::Owner::MaskGroup: {
            const auto& masks = s.mask->layer->masks;
            for (std::size_t i = 0; i < masks.size(); ++i) {
                if (masks[i].get() == s.mask) {
                    *indexPL = static_cast<A_long>(i);
                    return A_Err_NONE;
                }
            }
            return A_Err_GENERIC;
        }
        // A parameter's index is the one stored in its target; a mask outline is always index 0 in
        // its group.
        case StreamTarget::Owner::EffectParam:
            *indexPL = s.param;
            return A_Err_NONE;
        case StreamTarget::Owner::MaskOutline:
            *indexPL = 0;
            return A_Err_NONE;
        case StreamTarget::Owner::LayerProperty:
            return A_Err_PARAMETER;
        }
        // Reached only for an owner value outside the cases above.
        return A_Err_PARAMETER;
    });
}

// Group flags are kept on the effect or mask itself; any other target uses its stream's flags, and
// with no stream the result is null, which both callers turn into A_Err_PARAMETER.
AEGP_DynStreamFlags* FlagsOf(const StreamTarget& s) {
    switch (s.owner) {
    case StreamTarget::Owner::EffectGroup:
        return &s.effect->group_dyn_flags;
    case StreamTarget::Owner::MaskGroup:
        return &s.mask->group_dyn_flags;
    default:
        return s.stream ? &s.stream->dyn_flags : nullptr;
    }
}

A_Err GetDynamicStreamFlags(AEGP_StreamRefH streamH, AEGP_DynStreamFlags* flagsP) {
    return HostCall("AEGP_GetDynamicStreamFlags", [&](Host& host) -> A_Err {
        Tracked* t = Resolve(host, streamH, HandleKind::Stream, "AEGP_GetDynamicStreamFlags");
        AEGP_DynStreamFlags* flags = t ? FlagsOf(t->stream) : nullptr;
        if (flags == nullptr || flagsP == nullptr)
            return A_Err_PARAMETER;
        *flagsP = *flags;
        return A_Err_NONE;
    });
}

// The unnamed A_Boolean is ignored. setB sets or clears every bit in one_flag: with flags 0b101
// and one_flag 0b100, false gives 0b001.
A_Err SetDynamicStreamFlag(AEGP_StreamRefH streamH, AEGP_DynStreamFlags one_flag, A_Boolean,
                           A_Boolean setB) {
    return HostCall("AEGP_SetDynamicStreamFlag", [&](Host& host) -> A_Err {
        Tracked* t = Resolve(host, streamH, HandleKind::Stream, "AEGP_SetDynamicStreamFlag");
        AEGP_DynStreamFlags* flags = t ? FlagsOf(t->stream) : nullptr;
        if (flags == nullptr)
            return A_Err_PARAMETER;
        *flags = setB ? (*flags | one_flag) : (*flags & ~one_flag);
        return A_Err_NONE;
    });
}

const AEGP_DynamicStreamSuite5 g_dynamic = {&GetNewParentStreamRef, &GetStreamIndexInParent,
                                            &GetDynamicStreamFlags, &SetDynamicStreamFlag};

} // namespace

void InstallDynamicStreamSuite(SuiteRegistry& registry) {
    AddUnderVersions(registry, kAEGPDynamicStreamSuite, &g_dynamic, {2, 5});
}

} // namespace host
