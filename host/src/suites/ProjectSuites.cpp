/*
 * Implements the project, item, composition, layer and camera entries of the AEGP interface over
 * the host's single project, plus the suite tables that expose them. Each entry point runs its
 * body as a lambda passed to HostCall under its AEGP name, and returns A_Err_PARAMETER when an
 * output pointer is null or a handle does not resolve through findItem, findComp or findLayer.
 * Handles handed out are the addresses of the host's own Project, Item, Comp and Layer objects
 * cast to the opaque AEGP types, so a handle stays meaningful only while that object lives. Times
 * read back are rescaled to the comp's time scale. The constant tables gather these functions
 * together with the collection and selection ones, and InstallProjectSuites registers each table
 * under a list of suite versions.
 */
#include "Suites.h"

#include <cmath>
#include <numbers>

namespace host {

namespace {

// ---- "AEGP Proj Suite" ----

A_Err GetNumProjects(A_long* num) {
    // At most one project exists, so the count is 1 while it is open and 0 otherwise.
    return HostCall("AEGP_GetNumProjects", [&](Host& host) -> A_Err {
        if (num == nullptr)
            return A_Err_PARAMETER;
        *num = host.project().open ? 1 : 0;
        return A_Err_NONE;
    });
}

A_Err GetProjectByIndex(A_long index, AEGP_ProjectH* projPH) {
    return HostCall("AEGP_GetProjectByIndex", [&](Host& host) -> A_Err {
        // Only index 0 is accepted, and only while the project is open, matching the count that
        // GetNumProjects reports.
        if (projPH == nullptr || index != 0 || !host.project().open)
            return A_Err_PARAMETER;
        *projPH = reinterpret_cast<AEGP_ProjectH>(&host.project());
        return A_Err_NONE;
    });
}

// ---- "AEGP Item Suite" ----

A_Err GetFirstProjItem(AEGP_ProjectH projH, AEGP_ItemH* itemPH) {
    return HostCall("AEGP_GetFirstProjItem", [&](Host& host) -> A_Err {
        // A project handle is valid only if it equals the address of the host's one project, the
        // value GetProjectByIndex hands out.
        if (itemPH == nullptr || projH != reinterpret_cast<AEGP_ProjectH>(&host.project())) {
            return A_Err_PARAMETER;
        }
        auto& items = host.project().items;
        *itemPH = items.empty() ? nullptr : reinterpret_cast<AEGP_ItemH>(items.front().get());
        return A_Err_NONE;
    });
}

A_Err GetNextProjItem(AEGP_ProjectH projH, AEGP_ItemH itemH, AEGP_ItemH* nextPH) {
    return HostCall("AEGP_GetNextProjItem", [&](Host& host) -> A_Err {
        if (nextPH == nullptr || projH != reinterpret_cast<AEGP_ProjectH>(&host.project())) {
            return A_Err_PARAMETER;
        }
        auto& items = host.project().items;
        // The walk is a linear search for the given item's position, so each step costs O(n) and a
        // full walk over n items costs O(n²).
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (reinterpret_cast<AEGP_ItemH>(items[i].get()) == itemH) {
                *nextPH = i + 1 < items.size() ? reinterpret_cast<AEGP_ItemH>(items[i + 1].get())
                                               : nullptr;
                return A_Err_NONE;
            }
        }
        return A_Err_PARAMETER;
    });
}

A_Err GetActiveItem(AEGP_ItemH* itemPH) {
    return HostCall("AEGP_GetActiveItem", [&](Host& host) -> A_Err {
        if (itemPH == nullptr)
            return A_Err_PARAMETER;
        *itemPH = reinterpret_cast<AEGP_ItemH>(host.project().active);
        return A_Err_NONE;
    });
}

A_Err GetItemType(AEGP_ItemH itemH, AEGP_ItemType* type) {
    return HostCall("AEGP_GetItemType", [&](Host& host) -> A_Err {
        Item* item = host.project().findItem(itemH);
        if (item == nullptr || type == nullptr)
            return A_Err_PARAMETER;
        *type = item->type;
        return A_Err_NONE;
    });
}

A_Err GetItemID(AEGP_ItemH itemH, A_long* id) {
    return HostCall("AEGP_GetItemID", [&](Host& host) -> A_Err {
        Item* item = host.project().findItem(itemH);
        if (item == nullptr || id == nullptr)
            return A_Err_PARAMETER;
        *id = item->id;
        return A_Err_NONE;
    });
}

// ---- "AEGP Comp Suite" ----

A_Err GetCompFromItem(AEGP_ItemH itemH, AEGP_CompH* compPH) {
    return HostCall("AEGP_GetCompFromItem", [&](Host& host) -> A_Err {
        Item* item = host.project().findItem(itemH);
        if (item == nullptr || compPH == nullptr)
            return A_Err_PARAMETER;
        *compPH = reinterpret_cast<AEGP_CompH>(item->comp.get());
        return A_Err_NONE;
    });
}

A_Err GetItemFromComp(AEGP_CompH compH, AEGP_ItemH* itemPH) {
    return HostCall("AEGP_GetItemFromComp", [&](Host& host) -> A_Err {
        Comp* comp = host.project().findComp(compH);
        if (comp == nullptr || itemPH == nullptr)
            return A_Err_PARAMETER;
        *itemPH = reinterpret_cast<AEGP_ItemH>(comp->item);
        return A_Err_NONE;
    });
}

A_Err GetCompFramerate(AEGP_CompH compH, A_FpLong* fps) {
    return HostCall("AEGP_GetCompFramerate", [&](Host& host) -> A_Err {
        Comp* comp = host.project().findComp(compH);
        if (comp == nullptr || fps == nullptr)
            return A_Err_PARAMETER;
        *fps = comp->fps;
        return A_Err_NONE;
    });
}

A_Err GetCompWorkAreaStart(AEGP_CompH compH, A_Time* t) {
    return HostCall("AEGP_GetCompWorkAreaStart", [&](Host& host) -> A_Err {
        Comp* comp = host.project().findComp(compH);
        if (comp == nullptr || t == nullptr)
            return A_Err_PARAMETER;
        // In the comp's time scale, as the host gives comp times.
        *t = comp->work_start.rescaled(comp->time_scale).toA();
        return A_Err_NONE;
    });
}

A_Err GetCompWorkAreaDuration(AEGP_CompH compH, A_Time* t) {
    return HostCall("AEGP_GetCompWorkAreaDuration", [&](Host& host) -> A_Err {
        Comp* comp = host.project().findComp(compH);
        if (comp == nullptr || t == nullptr)
            return A_Err_PARAMETER;
        *t = comp->work_duration.rescaled(comp->time_scale).toA();
        return A_Err_NONE;
    });
}

A_Err SetCompWorkAreaStartAndDuration(AEGP_CompH compH, const A_Time* start, const A_Time* dur) {
    return HostCall("AEGP_SetCompWorkAreaStartAndDuration", [&](Host& host) -> A_Err {
        Comp* comp = host.project().findComp(compH);
        // A zero scale is rejected before conversion, as it cannot express a time.
        if (comp == nullptr || start == nullptr || dur == nullptr || start->scale == 0 ||
            dur->scale == 0) {
            return A_Err_PARAMETER;
        }
        // Stored in the caller's own scale; the getters rescale to the comp's scale on the way
        // out.
        comp->work_start = Time::from(*start);
        comp->work_duration = Time::from(*dur);
        return A_Err_NONE;
    });
}

// ---- "AEGP Layer Suite" ----

A_Err GetCompNumLayers(AEGP_CompH compH, A_long* num) {
    return HostCall("AEGP_GetCompNumLayers", [&](Host& host) -> A_Err {
        Comp* comp = host.project().findComp(compH);
        if (comp == nullptr || num == nullptr)
            return A_Err_PARAMETER;
        *num = static_cast<A_long>(comp->layers.size());
        return A_Err_NONE;
    });
}

A_Err GetCompLayerByIndex(AEGP_CompH compH, A_long index, AEGP_LayerH* layerPH) {
    return HostCall("AEGP_GetCompLayerByIndex", [&](Host& host) -> A_Err {
        Comp* comp = host.project().findComp(compH);
        // The index is checked against both ends before it is cast to size_t, so a negative value
        // can never wrap to a huge position.
        if (comp == nullptr || layerPH == nullptr || index < 0 ||
            index >= static_cast<A_long>(comp->layers.size())) {
            return A_Err_PARAMETER;
        }
        *layerPH =
            reinterpret_cast<AEGP_LayerH>(comp->layers[static_cast<std::size_t>(index)].get());
        return A_Err_NONE;
    });
}

A_Err GetLayerIndex(AEGP_LayerH layerH, A_long* index) {
    return HostCall("AEGP_GetLayerIndex", [&](Host& host) -> A_Err {
        Layer* layer = host.project().findLayer(layerH);
        if (layer == nullptr || index == nullptr)
            return A_Err_PARAMETER;
        *index = layer->index();
        return A_Err_NONE;
    });
}

A_Err GetLayerParentComp(AEGP_LayerH layerH, AEGP_CompH* compPH) {
    return HostCall("AEGP_GetLayerParentComp", [&](Host& host) -> A_Err {
        Layer* layer = host.project().findLayer(layerH);
        if (layer == nullptr || compPH == nullptr)
            return A_Err_PARAMETER;
        *compPH = reinterpret_cast<AEGP_CompH>(layer->comp);
        return A_Err_NONE;
    });
}

A_Err GetLayerInPoint(AEGP_LayerH layerH, AEGP_LTimeMode mode, A_Time* t) {
    return HostCall("AEGP_GetLayerInPoint", [&](Host& host) -> A_Err {
        Layer* layer = host.project().findLayer(layerH);
        if (layer == nullptr || t == nullptr)
            return A_Err_PARAMETER;
        const Time in =
            mode == AEGP_LTimeMode_CompTime ? layer->in_point : layer->toLayerTime(layer->in_point);
        *t = in.rescaled(layer->comp->time_scale).toA();
        return A_Err_NONE;
    });
}

// The time-mode argument is unnamed because it does not change the result.
A_Err GetLayerDuration(AEGP_LayerH layerH, AEGP_LTimeMode, A_Time* t) {
    return HostCall("AEGP_GetLayerDuration", [&](Host& host) -> A_Err {
        Layer* layer = host.project().findLayer(layerH);
        if (layer == nullptr || t == nullptr)
            return A_Err_PARAMETER;
        // No time stretch: the same in both modes.
        *t = layer->duration.rescaled(layer->comp->time_scale).toA();
        return A_Err_NONE;
    });
}

A_Err SetLayerFlag(AEGP_LayerH layerH, AEGP_LayerFlags flag, A_Boolean value) {
    return HostCall("AEGP_SetLayerFlag", [&](Host& host) -> A_Err {
        Layer* layer = host.project().findLayer(layerH);
        if (layer == nullptr)
            return A_Err_PARAMETER;
        // The flag bits are set or cleared as a mask, and the separate three_d and shy fields are
        // then kept in step so that code reading either form agrees.
        layer->flags = value ? (layer->flags | flag) : (layer->flags & ~flag);
        if (flag == AEGP_LayerFlag_LAYER_IS_3D)
            layer->three_d = value != 0;
        if (flag == AEGP_LayerFlag_SHY)
            layer->shy = value != 0;
        return A_Err_NONE;
    });
}

// Rotation of the basis rows by degrees about one axis (row vectors: p' = p * R).
void Rotate(A_Matrix4& m, int axis, double degrees) {
    const double r = degrees * std::numbers::pi / 180.0;
    const double c = std::cos(r), s = std::sin(r);
    for (int row = 0; row < 3; ++row) {
        // All three components are copied before the switch, so each new value is computed from
        // the old row and not from one already half updated.
        double x = m.mat[row][0], y = m.mat[row][1], z = m.mat[row][2];
        switch (axis) {
        case 0:
            m.mat[row][1] = y * c + z * s;
            m.mat[row][2] = -y * s + z * c;
            break;
        case 1:
            m.mat[row][0] = x * c - z * s;
            m.mat[row][2] = x * s + z * c;
            break;
        default:
            m.mat[row][0] = x * c + y * s;
            m.mat[row][1] = -x * s + y * c;
            break;
        }
    }
}

// The first time argument is ignored; only comp_time is used, after it is converted to layer time.
A_Err GetLayerToWorldXformFromView(AEGP_LayerH layerH, const A_Time*, const A_Time* comp_time,
                                   A_Matrix4* transform) {
    return HostCall("AEGP_GetLayerToWorldXformFromView", [&](Host& host) -> A_Err {
        Layer* layer = host.project().findLayer(layerH);
        if (layer == nullptr || comp_time == nullptr || transform == nullptr)
            return A_Err_PARAMETER;
        const Time t = layer->toLayerTime(Time::from(*comp_time));
        const Transform& tr = layer->transform;
        // The matrix starts as the identity, and the six rotations then accumulate into its upper
        // 3×3 block.
        A_Matrix4 m{};
        for (int i = 0; i < 4; ++i)
            m.mat[i][i] = 1.0;
        // Orientation first, then the x, y and z rotations, as the host composes them.
        const Value o = tr.orientation.valueAt(t);
        Rotate(m, 0, o.x);
        Rotate(m, 1, o.y);
        Rotate(m, 2, o.z);
        Rotate(m, 0, tr.rotate_x.valueAt(t).one_d);
        Rotate(m, 1, tr.rotate_y.valueAt(t).one_d);
        Rotate(m, 2, tr.rotate_z.valueAt(t).one_d);
        const Value p = tr.position.valueAt(t);
        // The position goes into the fourth row, which suits the row-vector form p' = p * M.
        m.mat[3][0] = p.x;
        m.mat[3][1] = p.y;
        m.mat[3][2] = p.z;
        *transform = m;
        return A_Err_NONE;
    });
}

A_Err ConvertCompToLayerTime(AEGP_LayerH layerH, const A_Time* comp_time, A_Time* layer_time) {
    return HostCall("AEGP_ConvertCompToLayerTime", [&](Host& host) -> A_Err {
        Layer* layer = host.project().findLayer(layerH);
        if (layer == nullptr || comp_time == nullptr || layer_time == nullptr ||
            comp_time->scale == 0) {
            return A_Err_PARAMETER;
        }
        // In the comp time's own scale, so that values count in that scale's units.
        *layer_time = layer->toLayerTime(Time::from(*comp_time)).rescaled(comp_time->scale).toA();
        return A_Err_NONE;
    });
}

// ---- "AEGP Camera Suite" ----

A_Err GetDefaultCameraDistanceToImagePlane(AEGP_CompH compH, A_FpLong* dist) {
    return HostCall("AEGP_GetDefaultCameraDistanceToImagePlane", [&](Host& host) -> A_Err {
        Comp* comp = host.project().findComp(compH);
        if (comp == nullptr || dist == nullptr)
            return A_Err_PARAMETER;
        *dist = DefaultCameraDistance(*comp);
        return A_Err_NONE;
    });
}

// Each table is aggregate-initialized, so the order of the function pointers must follow the suite
// struct's field order exactly.
const AEGP_ProjSuite8 g_proj = {&GetNumProjects, &GetProjectByIndex};
const AEGP_ItemSuite13 g_item = {&GetFirstProjItem, &GetNextProjItem, &GetActiveItem, &GetItemType,
                                 &GetItemID};
// The last two entries are defined in the selection code and share this comp table.
const AEGP_CompSuite18 g_comp = {&GetCompFromItem,
                                 &GetItemFromComp,
                                 &GetCompFramerate,
                                 &GetCompWorkAreaStart,
                                 &GetCompWorkAreaDuration,
                                 &SetCompWorkAreaStartAndDuration,
                                 &CompGetNewCollectionFromCompSelection,
                                 &CompSetSelection};
const AEGP_LayerSuite13 g_layer = {
    &GetCompNumLayers,      &GetCompLayerByIndex, &GetLayerIndex, &GetLayerParentComp,
    &GetLayerInPoint,       &GetLayerDuration,    &SetLayerFlag,  &GetLayerToWorldXformFromView,
    &ConvertCompToLayerTime};
const AEGP_CameraSuite2 g_camera = {&GetDefaultCameraDistanceToImagePlane};
const AEGP_CollectionSuite2 g_collection = {&CollectionNew, &CollectionDispose,
                                            &CollectionGetNumItems};

} // namespace

double DefaultCameraDistance(const Comp& comp) {
    // A 50 mm lens on a 36 mm film width: the image plane is width * 50 / 36 away.
    return comp.width * 50.0 / 36.0;
}

void InstallProjectSuites(SuiteRegistry& registry) {
    // One table is offered under every version listed, so each of those version numbers receives
    // the same function layout.
    AddUnderVersions(registry, kAEGPProjSuite, &g_proj, {8});
    AddUnderVersions(registry, kAEGPItemSuite, &g_item, {10, 13});
    AddUnderVersions(registry, kAEGPCompSuite, &g_comp, {9, 15, 18});
    AddUnderVersions(registry, kAEGPLayerSuite, &g_layer, {11, 12, 13});
    AddUnderVersions(registry, kAEGPCameraSuite, &g_camera, {2});
    AddUnderVersions(registry, kAEGPCollectionSuite, &g_collection, {2});
}

} // namespace host
