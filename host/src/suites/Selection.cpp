// Collections and the selection of a composition (layers, and properties of layers).
#include "Suites.h"

#include <algorithm>

namespace host {

namespace {

// Matching is by pointer identity over the transform streams, the zoom stream, each mask outline
// and each effect parameter's stream. It is a linear scan over all of them.
bool StreamOnLayer(const Layer& layer, const Stream* stream) {
    const Transform& t = layer.transform;
    for (const Stream* s : {&t.anchor, &t.position, &t.scale, &t.orientation, &t.rotate_x,
                            &t.rotate_y, &t.rotate_z, &t.opacity, &layer.zoom}) {
        if (s == stream) {
            return true;
        }
    }
    for (const auto& mask : layer.masks) {
        if (&mask->outline == stream) {
            return true;
        }
    }
    for (const auto& fx : layer.effects) {
        for (const Param& p : fx->params) {
            if (&p.stream == stream) {
                return true;
            }
        }
    }
    return false;
}

// An entry still names a layer of the comp (and a property that the layer still has): layers,
// masks and effects removed since the snapshot drop out.
bool Live(const Comp& comp, const SelectionEntry& e) {
    // The layer is looked for first, and && stops the test early, so StreamOnLayer only
    // dereferences e.layer once that pointer is known to belong to a layer still in the comp.
    const bool on_comp = std::any_of(comp.layers.begin(), comp.layers.end(),
                                     [&](const auto& l) { return l.get() == e.layer; });
    return on_comp && (e.stream == nullptr || StreamOnLayer(*e.layer, e.stream));
}

Tracked& NewCollection(Host& host, const char* origin) {
    // Collections are tracked handles of the Collection kind. The returned reference stays owned
    // by the handle registry until the handle is released.
    return host.handles().issue(HandleKind::Collection, origin);
}

} // namespace

A_Err CollectionNew(AEGP_PluginID, AEGP_Collection2H* collectionPH) {
    return HostCall("AEGP_NewCollection", [&](Host& host) -> A_Err {
        // The plug-in ID is ignored, and the new collection starts empty.
        if (collectionPH == nullptr) {
            return A_Err_PARAMETER;
        }
        *collectionPH = static_cast<AEGP_Collection2H>(
            HandleRegistry::handleOf(NewCollection(host, "AEGP_NewCollection")));
        return A_Err_NONE;
    });
}

A_Err CollectionDispose(AEGP_Collection2H collectionH) {
    return HostCall("AEGP_DisposeCollection", [&](Host& host) -> A_Err {
        // A handle that is unknown, already released or of another kind makes release return
        // false, which is reported as A_Err_PARAMETER.
        return host.handles().release(collectionH, HandleKind::Collection, "AEGP_DisposeCollection")
                   ? A_Err_NONE
                   : A_Err_PARAMETER;
    });
}

A_Err CollectionGetNumItems(AEGP_Collection2H collectionH, A_u_long* num_itemsPL) {
    return HostCall("AEGP_GetCollectionNumItems", [&](Host& host) -> A_Err {
        Tracked* t =
            Resolve(host, collectionH, HandleKind::Collection, "AEGP_GetCollectionNumItems");
        if (t == nullptr || num_itemsPL == nullptr) {
            return A_Err_PARAMETER;
        }
        *num_itemsPL = static_cast<A_u_long>(t->collection.size());
        return A_Err_NONE;
    });
}

A_Err CompGetNewCollectionFromCompSelection(AEGP_PluginID, AEGP_CompH compH,
                                            AEGP_Collection2H* collectionPH) {
    return HostCall("AEGP_GetNewCollectionFromCompSelection", [&](Host& host) -> A_Err {
        if (collectionPH == nullptr) {
            return A_Err_PARAMETER;
        }
        *collectionPH = nullptr;
        Comp* comp = host.project().findComp(compH);
        if (comp == nullptr) {
            return A_Err_PARAMETER;
        }
        // The collection is issued only after the comp has resolved, so a bad comp handle leaves
        // no handle to dispose.
        Tracked& t = NewCollection(host, "AEGP_GetNewCollectionFromCompSelection");
        // Entries whose layer or property has since been removed are filtered out, while the order
        // of the selection is kept.
        std::copy_if(comp->selection.begin(), comp->selection.end(),
                     std::back_inserter(t.collection),
                     [&](const SelectionEntry& e) { return Live(*comp, e); });
        *collectionPH = static_cast<AEGP_Collection2H>(HandleRegistry::handleOf(t));
        return A_Err_NONE;
    });
}

A_Err CompSetSelection(AEGP_CompH compH, AEGP_Collection2H collectionH) {
    return HostCall("AEGP_SetSelection", [&](Host& host) -> A_Err {
        Comp* comp = host.project().findComp(compH);
        Tracked* t = Resolve(host, collectionH, HandleKind::Collection, "AEGP_SetSelection");
        if (comp == nullptr || t == nullptr) {
            return A_Err_PARAMETER;
        }
        // The selection is cleared first, so an empty collection leaves the comp with nothing
        // selected.
        comp->selection.clear();
        for (const SelectionEntry& e : t->collection) {
            // Entries that are dead or already added are skipped, so repeated entries collapse to
            // their first occurrence. The find is linear, which makes the whole loop quadratic in
            // the collection's size.
            if (Live(*comp, e) && std::find(comp->selection.begin(), comp->selection.end(), e) ==
                                      comp->selection.end()) {
                comp->selection.push_back(e);
            }
        }
        return A_Err_NONE;
    });
}

} // namespace host
