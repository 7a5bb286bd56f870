/*
 * Serves the path query and path data suites for effects. An effect asks for the ids of its
 * layer's masks by index, checks out one mask's outline at a chosen time by id, reads that outline
 * through the data suite, and then checks it back in. Checkout issues a PathOutline entry holding
 * the mask and its shape sampled at that time, so later reads see that sample and not later edits
 * to the mask. Errors are reported as PF_Err_BAD_CALLBACK_PARAM, except for a bad index in
 * PathInfo.
 */
#include "Suites.h"

namespace host {

namespace {

// Only masks currently on the layer are searched, so a deleted mask's id is not found.
Mask* MaskById(Layer& layer, PF_PathID id) {
    for (const auto& m : layer.masks) {
        if (static_cast<PF_PathID>(m->id) == id)
            return m.get();
    }
    return nullptr;
}

PF_Err PathInfo(PF_ProgPtr effect_ref, PF_PathIndex index, PF_PathID* idP) {
    return HostCall("PF_PathInfo", [&](Host& host) -> A_Err {
        EffectInstance* fx = host.instanceFor(effect_ref);
        if (fx == nullptr || idP == nullptr)
            return PF_Err_BAD_CALLBACK_PARAM;
        const auto& masks = fx->layer->masks;
        // An index out of range gets PF_Err_INVALID_INDEX, unlike every other failure in these
        // suites.
        if (index < 0 || index >= static_cast<PF_PathIndex>(masks.size()))
            return PF_Err_INVALID_INDEX;
        *idP = static_cast<PF_PathID>(masks[static_cast<std::size_t>(index)]->id);
        return PF_Err_NONE;
    });
}

PF_Err CheckoutPath(PF_ProgPtr effect_ref, PF_PathID id, A_long what_time, A_long,
                    A_u_long time_scale, PF_PathOutlinePtr* pathPP) {
    return HostCall("PF_CheckoutPath", [&](Host& host) -> A_Err {
        EffectInstance* fx = host.instanceFor(effect_ref);
        if (fx == nullptr || pathPP == nullptr)
            return PF_Err_BAD_CALLBACK_PARAM;
        *pathPP = nullptr;
        // An unknown id fails after the out pointer has already been cleared.
        Mask* m = MaskById(*fx->layer, id);
        if (m == nullptr)
            return PF_Err_BAD_CALLBACK_PARAM;
        Tracked& t = host.handles().issue(HandleKind::PathOutline, "PF_CheckoutPath");
        t.mask = m;
        // A zero scale is taken as 1 rather than rejected, and the parameter after what_time is
        // ignored.
        t.shape = m->outline.valueAt(Time{what_time, time_scale == 0 ? 1u : time_scale}).shape;
        *pathPP = static_cast<PF_PathOutlinePtr>(HandleRegistry::handleOf(t));
        return PF_Err_NONE;
    });
}

// The id and the changed flag are ignored, and only the checked-out handle is released.
PF_Err CheckinPath(PF_ProgPtr effect_ref, PF_PathID, PF_Boolean, PF_PathOutlinePtr pathP) {
    return HostCall("PF_CheckinPath", [&](Host& host) -> A_Err {
        if (host.instanceFor(effect_ref) == nullptr)
            return PF_Err_BAD_CALLBACK_PARAM;
        // Checking in a handle twice, or a handle that was never issued, fails here.
        return host.handles().release(pathP, HandleKind::PathOutline, "PF_CheckinPath")
                   ? PF_Err_NONE
                   : PF_Err_BAD_CALLBACK_PARAM;
    });
}

MaskShape* PathShape(Host& host, PF_PathOutlinePtr pathP, const char* call) {
    Tracked* t = Resolve(host, pathP, HandleKind::PathOutline, call);
    return t ? &t->shape : nullptr;
}

PF_Err PathIsOpen(PF_ProgPtr, PF_PathOutlinePtr pathP, PF_Boolean* openPB) {
    return HostCall("PF_PathIsOpen", [&](Host& host) -> A_Err {
        MaskShape* s = PathShape(host, pathP, "PF_PathIsOpen");
        if (s == nullptr || openPB == nullptr)
            return PF_Err_BAD_CALLBACK_PARAM;
        *openPB = s->closed ? FALSE : TRUE;
        return PF_Err_NONE;
    });
}

// Segments are counted the same way as in the mask outline suite: n for a closed path, n minus one
// for an open one, and 0 when the path is empty.
PF_Err PathNumSegments(PF_ProgPtr, PF_PathOutlinePtr pathP, A_long* num) {
    return HostCall("PF_PathNumSegments", [&](Host& host) -> A_Err {
        MaskShape* s = PathShape(host, pathP, "PF_PathNumSegments");
        if (s == nullptr || num == nullptr)
            return PF_Err_BAD_CALLBACK_PARAM;
        const auto n = static_cast<A_long>(s->vertices.size());
        *num = s->closed ? n : (n > 0 ? n - 1 : 0);
        return PF_Err_NONE;
    });
}

PF_Err PathVertexInfo(PF_ProgPtr, PF_PathOutlinePtr pathP, PF_PathVertexIndex index,
                      PF_PathVertex* vertex) {
    return HostCall("PF_PathVertexInfo", [&](Host& host) -> A_Err {
        MaskShape* s = PathShape(host, pathP, "PF_PathVertexInfo");
        // Indices run from 0 to the vertex count minus one.
        if (s == nullptr || vertex == nullptr || index < 0 ||
            index >= static_cast<A_long>(s->vertices.size())) {
            return PF_Err_BAD_CALLBACK_PARAM;
        }
        *vertex = s->vertices[static_cast<std::size_t>(index)];
        return PF_Err_NONE;
    });
}

// Each table's pointers must follow its suite struct's field order.
const PF_PathQuerySuite1 g_path_query = {&PathInfo, &CheckoutPath, &CheckinPath};
const PF_PathDataSuite1 g_path_data = {&PathIsOpen, &PathNumSegments, &PathVertexInfo};

} // namespace

void InstallPathSuites(SuiteRegistry& registry) {
    AddUnderVersions(registry, kPFPathQuerySuite, &g_path_query, {1});
    AddUnderVersions(registry, kPFPathDataSuite, &g_path_data, {1});
}

} // namespace host
