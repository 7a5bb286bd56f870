/*
 * Serves the layer mask suite and the mask outline suite. A mask handle points at a Mask, and
 * LiveMask checks that the mask is still in its layer's list, so most calls made through the
 * handle of a deleted mask fail with A_Err_PARAMETER. GetMaskID resolves the handle without that
 * check, and it still answers, because a deleted mask is moved into removed_masks and never
 * destroyed. An outline handle carries a MaskShape in its tracked entry, and the outline calls
 * read and change that shape. A closed shape has as many segments as vertices, while an open one
 * has one fewer.
 */
#include "Suites.h"

namespace host {

namespace {

// The live mask behind a handle (a mask removed from its layer is no longer live).
Mask* LiveMask(Host& host, AEGP_MaskRefH maskH, const char* call) {
    // A handle of the wrong kind, or one already disposed, fails here before any layer is touched.
    Tracked* t = Resolve(host, maskH, HandleKind::Mask, call);
    if (t == nullptr)
        return nullptr;
    // Liveness is found by comparing pointers in a linear scan of the owning layer's current
    // masks.
    for (const auto& m : t->mask->layer->masks) {
        if (m.get() == t->mask)
            return t->mask;
    }
    return nullptr;
}

// ---- "AEGP Layer Mask Suite" ----

A_Err GetLayerNumMasks(AEGP_LayerH layerH, A_long* num) {
    return HostCall("AEGP_GetLayerNumMasks", [&](Host& host) -> A_Err {
        Layer* layer = host.project().findLayer(layerH);
        if (layer == nullptr || num == nullptr)
            return A_Err_PARAMETER;
        *num = static_cast<A_long>(layer->masks.size());
        return A_Err_NONE;
    });
}

// Indices run from 0 to the mask count minus one, and each call issues a new handle that needs its
// own DisposeMask.
A_Err GetLayerMaskByIndex(AEGP_LayerH layerH, A_long index, AEGP_MaskRefH* maskPH) {
    return HostCall("AEGP_GetLayerMaskByIndex", [&](Host& host) -> A_Err {
        Layer* layer = host.project().findLayer(layerH);
        if (layer == nullptr || maskPH == nullptr || index < 0 ||
            index >= static_cast<A_long>(layer->masks.size())) {
            return A_Err_PARAMETER;
        }
        *maskPH = NewMaskHandle(host, *layer->masks[static_cast<std::size_t>(index)],
                                "AEGP_GetLayerMaskByIndex");
        return A_Err_NONE;
    });
}

// Disposing only releases the handle and leaves the mask on its layer.
A_Err DisposeMask(AEGP_MaskRefH maskH) {
    return HostCall("AEGP_DisposeMask", [&](Host& host) -> A_Err {
        return host.handles().release(maskH, HandleKind::Mask, "AEGP_DisposeMask")
                   ? A_Err_NONE
                   : A_Err_PARAMETER;
    });
}

A_Err GetMaskColor(AEGP_MaskRefH maskH, AEGP_ColorVal* color) {
    return HostCall("AEGP_GetMaskColor", [&](Host& host) -> A_Err {
        Mask* m = LiveMask(host, maskH, "AEGP_GetMaskColor");
        if (m == nullptr || color == nullptr)
            return A_Err_PARAMETER;
        *color = m->color;
        return A_Err_NONE;
    });
}

A_Err DuplicateMask(AEGP_MaskRefH maskH, AEGP_MaskRefH* dupPH) {
    return HostCall("AEGP_DuplicateMask", [&](Host& host) -> A_Err {
        Mask* m = LiveMask(host, maskH, "AEGP_DuplicateMask");
        if (m == nullptr || dupPH == nullptr)
            return A_Err_PARAMETER;
        // The copy takes every field of the original, then gets a fresh project id so that lookups
        // by id can tell the two apart.
        auto copy = std::make_unique<Mask>(*m);
        copy->id = host.project().nextMaskId();
        auto& masks = m->layer->masks;
        // LiveMask has just found m in this list, so the scan always ends on it.
        auto it = masks.begin();
        while (it->get() != m)
            ++it;
        // The copy lands right after the original; later masks move down one index.
        Mask& placed = **masks.insert(it + 1, std::move(copy));
        *dupPH = NewMaskHandle(host, placed, "AEGP_DuplicateMask");
        return A_Err_NONE;
    });
}

A_Err GetMaskMode(AEGP_MaskRefH maskH, PF_MaskMode* mode) {
    return HostCall("AEGP_GetMaskMode", [&](Host& host) -> A_Err {
        Mask* m = LiveMask(host, maskH, "AEGP_GetMaskMode");
        if (m == nullptr || mode == nullptr)
            return A_Err_PARAMETER;
        *mode = m->mode;
        return A_Err_NONE;
    });
}

A_Err SetMaskMode(AEGP_MaskRefH maskH, PF_MaskMode mode) {
    return HostCall("AEGP_SetMaskMode", [&](Host& host) -> A_Err {
        Mask* m = LiveMask(host, maskH, "AEGP_SetMaskMode");
        if (m == nullptr)
            return A_Err_PARAMETER;
        // The mode is stored without checking it against the known mask modes.
        m->mode = mode;
        return A_Err_NONE;
    });
}

A_Err SetMaskLockState(AEGP_MaskRefH maskH, A_Boolean lock) {
    return HostCall("AEGP_SetMaskLockState", [&](Host& host) -> A_Err {
        Mask* m = LiveMask(host, maskH, "AEGP_SetMaskLockState");
        if (m == nullptr)
            return A_Err_PARAMETER;
        // Any nonzero value counts as locked.
        m->locked = lock != 0;
        return A_Err_NONE;
    });
}

A_Err GetMaskID(AEGP_MaskRefH maskH, AEGP_MaskIDVal* id) {
    return HostCall("AEGP_GetMaskID", [&](Host& host) -> A_Err {
        // This call uses Resolve rather than LiveMask, so the id of a deleted mask can still be
        // read.
        Tracked* t = Resolve(host, maskH, HandleKind::Mask, "AEGP_GetMaskID");
        if (t == nullptr || id == nullptr)
            return A_Err_PARAMETER;
        *id = t->mask->id;
        return A_Err_NONE;
    });
}

A_Err DeleteMaskFromLayer(AEGP_MaskRefH maskH) {
    return HostCall("AEGP_DeleteMaskFromLayer", [&](Host& host) -> A_Err {
        Mask* m = LiveMask(host, maskH, "AEGP_DeleteMaskFromLayer");
        if (m == nullptr)
            return A_Err_PARAMETER;
        Layer& layer = *m->layer;
        // The loop breaks right after the erase because that erase invalidates the iterator.
        for (auto it = layer.masks.begin(); it != layer.masks.end(); ++it) {
            if (it->get() == m) {
                // Kept aside so that handles naming it stay safe to check.
                layer.removed_masks.push_back(std::move(*it));
                layer.masks.erase(it);
                break;
            }
        }
        return A_Err_NONE;
    });
}

// ---- "AEGP Mask Outline Suite" ----

MaskShape* ShapeOf(Host& host, AEGP_MaskOutlineValH outlineH, const char* call) {
    // The shape lives inside the tracked entry, so it stays valid for as long as the handle does.
    Tracked* t = Resolve(host, outlineH, HandleKind::MaskOutline, call);
    return t ? &t->shape : nullptr;
}

A_Err IsMaskOutlineOpen(AEGP_MaskOutlineValH outlineH, A_Boolean* open) {
    return HostCall("AEGP_IsMaskOutlineOpen", [&](Host& host) -> A_Err {
        MaskShape* s = ShapeOf(host, outlineH, "AEGP_IsMaskOutlineOpen");
        // The suite speaks of open while the shape stores closed, so the answer is the inverse of
        // the stored flag.
        if (s == nullptr || open == nullptr)
            return A_Err_PARAMETER;
        *open = s->closed ? FALSE : TRUE;
        return A_Err_NONE;
    });
}

A_Err SetMaskOutlineOpen(AEGP_MaskOutlineValH outlineH, A_Boolean open) {
    return HostCall("AEGP_SetMaskOutlineOpen", [&](Host& host) -> A_Err {
        MaskShape* s = ShapeOf(host, outlineH, "AEGP_SetMaskOutlineOpen");
        if (s == nullptr)
            return A_Err_PARAMETER;
        // Any nonzero value for open makes the shape not closed.
        s->closed = open == 0;
        return A_Err_NONE;
    });
}

A_Err GetMaskOutlineNumSegments(AEGP_MaskOutlineValH outlineH, A_long* num) {
    return HostCall("AEGP_GetMaskOutlineNumSegments", [&](Host& host) -> A_Err {
        MaskShape* s = ShapeOf(host, outlineH, "AEGP_GetMaskOutlineNumSegments");
        if (s == nullptr || num == nullptr)
            return A_Err_PARAMETER;
        // A closed outline with four vertices has four segments and an open one has three; an
        // empty outline has zero in either case, not minus one.
        const auto n = static_cast<A_long>(s->vertices.size());
        *num = s->closed ? n : (n > 0 ? n - 1 : 0);
        return A_Err_NONE;
    });
}

A_Err GetMaskOutlineVertexInfo(AEGP_MaskOutlineValH outlineH, AEGP_VertexIndex index,
                               AEGP_MaskVertex* vertex) {
    return HostCall("AEGP_GetMaskOutlineVertexInfo", [&](Host& host) -> A_Err {
        MaskShape* s = ShapeOf(host, outlineH, "AEGP_GetMaskOutlineVertexInfo");
        // Indices run from 0 to the vertex count minus one, so a vertex index is never limited by
        // the segment count.
        if (s == nullptr || vertex == nullptr || index < 0 ||
            index >= static_cast<A_long>(s->vertices.size())) {
            return A_Err_PARAMETER;
        }
        *vertex = s->vertices[static_cast<std::size_t>(index)];
        return A_Err_NONE;
    });
}

A_Err SetMaskOutlineVertexInfo(AEGP_MaskOutlineValH outlineH, AEGP_VertexIndex index,
                               const AEGP_MaskVertex* vertex) {
    return HostCall("AEGP_SetMaskOutlineVertexInfo", [&](Host& host) -> A_Err {
        MaskShape* s = ShapeOf(host, outlineH, "AEGP_SetMaskOutlineVertexInfo");
        if (s == nullptr || vertex == nullptr || index < 0 ||
            index >= static_cast<A_long>(s->vertices.size())) {
            return A_Err_PARAMETER;
        }
        // Only the handle's shape changes; when that shape reaches the mask is not decided here.
        s->vertices[static_cast<std::size_t>(index)] = *vertex;
        return A_Err_NONE;
    });
}

// Both tables must keep the suite structs' field order.
const AEGP_LayerMaskSuite6 g_layer_mask = {&GetLayerNumMasks,   &GetLayerMaskByIndex, &DisposeMask,
                                           &GetMaskColor,       &DuplicateMask,       &GetMaskMode,
                                           &SetMaskMode,        &SetMaskLockState,    &GetMaskID,
                                           &DeleteMaskFromLayer};
const AEGP_MaskOutlineSuite3 g_mask_outline = {
    &IsMaskOutlineOpen, &SetMaskOutlineOpen, &GetMaskOutlineNumSegments, &GetMaskOutlineVertexInfo,
    &SetMaskOutlineVertexInfo};

} // namespace

// Each suite is registered under one version only.
void InstallMaskSuites(SuiteRegistry& registry) {
    AddUnderVersions(registry, kAEGPLayerMaskSuite, &g_layer_mask, {6});
    AddUnderVersions(registry, kAEGPMaskOutlineSuite, &g_mask_outline, {3});
}

} // namespace host
