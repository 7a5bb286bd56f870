/*
 * Builds and queries an in-memory project: items (comps and folders), layers in comps, masks on
 * layers, and streams whose value at a time comes from their keyframes. addComp, addFolder,
 * addLayer and addMask make objects with default values and record their pointers in the made_*
 * sets and by_id_. The find* functions then check that a raw pointer still names a live object,
 * taking a fast path through those sets and each object's cached place, and a linear scan
 * otherwise. removeItem moves an item into removed_items, so the object stays alive but is no
 * longer found.
 */
#include "host/Project.h"

#include <algorithm>

namespace host {

namespace {

// Linear mix by f: f 0 gives a, f 1 gives b, and mix(10, 20) at f 0.25 is 12.5; kinds that cannot
// be mixed keep a's value.
Value Blend(StreamKind kind, const Value& a, const Value& b, double f) {
    Value v = a;
    auto mix = [f](double p, double q) { return p + (q - p) * f; };
    switch (kind) {
    case StreamKind::OneD:
        v.one_d = mix(a.one_d, b.one_d);
        break;
    // TwoD shares the three-axis mix, so its z is mixed too.
    case StreamKind::TwoD:
    case StreamKind::ThreeD:
        v.x = mix(a.x, b.x);
        v.y = mix(a.y, b.y);
        v.z = mix(a.z, b.z);
        break;
    case StreamKind::Color:
        v.color =
            AEGP_ColorVal{mix(a.color.alphaF, b.color.alphaF), mix(a.color.redF, b.color.redF),
                          mix(a.color.greenF, b.color.greenF), mix(a.color.blueF, b.color.blueF)};
        break;
    case StreamKind::Mask:
        // Shapes with different vertex counts are not mixed; a's shape is held until the next key.
        if (a.shape.vertices.size() == b.shape.vertices.size()) {
            for (std::size_t i = 0; i < v.shape.vertices.size(); ++i) {
                const PF_PathVertex& p = a.shape.vertices[i];
                const PF_PathVertex& q = b.shape.vertices[i];
                v.shape.vertices[i] = PF_PathVertex{mix(p.x, q.x),
                                                    mix(p.y, q.y),
                                                    mix(p.tan_in_x, q.tan_in_x),
                                                    mix(p.tan_in_y, q.tan_in_y),
                                                    mix(p.tan_out_x, q.tan_out_x),
                                                    mix(p.tan_out_y, q.tan_out_y)};
            }
        }
        break;
    case StreamKind::NoData:
    case StreamKind::MaskId:
        break; // hold
    }
    return v;
}

} // namespace

// Each vertex has only x and y set; value-initialisation leaves every tangent at zero.
MaskShape Polygon(std::initializer_list<std::pair<double, double>> points) {
    MaskShape shape;
    for (const auto& [x, y] : points) {
        PF_PathVertex v{};
        v.x = x;
        v.y = y;
        shape.vertices.push_back(v);
    }
    return shape;
}

// Holds the first key's value before it and the last key's after it, and mixes linearly in
// between; keys at 1 s = 0 and 3 s = 10 give 5 at 2 s (f 0.5). Keys are expected in increasing
// time order, as setKey keeps them.
Value Stream::valueAt(const Time& t) const {
    if (keys.empty()) {
        return value;
    }
    if (t <= keys.front().time) {
        return keys.front().value;
    }
    if (keys.back().time <= t) {
        return keys.back().value;
    }
    for (std::size_t i = 1; i < keys.size(); ++i) {
        if (t < keys[i].time) {
            const Keyframe& a = keys[i - 1];
            const Keyframe& b = keys[i];
            const double f =
                (t.seconds() - a.time.seconds()) / (b.time.seconds() - a.time.seconds());
            return Blend(kind, a.value, b.value, f);
        }
    }
    return keys.back().value;
}

// Binary search for the first key not before t: an existing key at t only has its value replaced,
// otherwise a new key is inserted there with its last two fields defaulted. Returns the key's
// index.
std::size_t Stream::setKey(const Time& t, const Value& v) {
    auto it = std::lower_bound(keys.begin(), keys.end(), t,
                               [](const Keyframe& k, const Time& when) { return k.time < when; });
    if (it != keys.end() && it->time == t) {
        it->value = v;
        return static_cast<std::size_t>(it - keys.begin());
    }
    it = keys.insert(it, Keyframe{t, v, {}, {}});
    return static_cast<std::size_t>(it - keys.begin());
}

// With no keys, t is ignored and the static value changes; once there are keys, the change becomes
// a key at t.
void Stream::setValueAt(const Time& t, const Value& v) {
    if (keys.empty()) {
        value = v;
    } else {
        setKey(t, v);
    }
}

// place is a cached guess at the index, refreshed by the scan; -1 when the layer is no longer in
// its comp's list.
int Layer::index() const {
    const auto& layers = comp->layers;
    if (place < layers.size() && layers[place].get() == this) {
        return static_cast<int>(place);
    }
    for (std::size_t i = 0; i < layers.size(); ++i) {
        if (layers[i].get() == this) {
            place = i;
            return static_cast<int>(i);
        }
    }
    return -1;
}

// A layer starting at 2 s sees comp time 5 s as layer time 3 s; toCompTime undoes it.
Time Layer::toLayerTime(const Time& compTime) const {
    return compTime - start_time;
}
Time Layer::toCompTime(const Time& layerTime) const {
    return layerTime + start_time;
}

// Layers are searched from the top (index 0); the first video-active camera whose span [in_point,
// in_point + duration) holds t wins.
Layer* Comp::activeCamera(const Time& t) const {
    for (const auto& layer : layers) {
        if (layer->kind == LayerKind::Camera && (layer->flags & AEGP_LayerFlag_VIDEO_ACTIVE) &&
            layer->in_point <= t && t < layer->in_point + layer->duration) {
            return layer.get();
        }
    }
    return nullptr;
}

// Every time uses the duration's scale; the work area covers the whole comp and the first comp
// made becomes the active item.
Comp& Project::addComp(const std::string& name, int width, int height, double fps, Time duration) {
    auto item = std::make_unique<Item>();
    item->id = nextItemId();
    item->type = AEGP_ItemType_COMP;
    item->name = name;
    item->comp = std::make_unique<Comp>();
    Comp& comp = *item->comp;
    comp.item = item.get();
    comp.width = width;
    comp.height = height;
    comp.fps = fps;
    comp.duration = duration;
    comp.time_scale = duration.scale;
    comp.work_start = Time{0, duration.scale};
    comp.work_duration = duration;
    comp.current_time = Time{0, duration.scale};
    made_items_.insert(item.get());
    made_comps_.insert(&comp);
    by_id_[item->id] = item.get();
    // place caches the index findItem checks first.
    item->place = items.size();
    items.push_back(std::move(item));
    if (active == nullptr) {
        active = items.back().get();
    }
    return comp;
}

Item& Project::addFolder(const std::string& name) {
    auto item = std::make_unique<Item>();
    item->id = nextItemId();
    item->type = AEGP_ItemType_FOLDER;
    item->name = name;
    made_items_.insert(item.get());
    by_id_[item->id] = item.get();
    item->place = items.size();
    items.push_back(std::move(item));
    return *items.back();
}

namespace {

// The anchor starts at the source's centre (a null's at its origin) and the position at the comp's
// centre, so a 1920x1080 comp puts a new layer at (960, 540, 0); scale and opacity start at 100.
void InitTransform(Layer& layer) {
    Transform& t = layer.transform;
    auto three = [](Stream& s, const char* name, double x, double y, double z) {
        s.name = name;
        s.kind = StreamKind::ThreeD;
        s.value.x = x;
        s.value.y = y;
        s.value.z = z;
    };
    auto one = [](Stream& s, const char* name, double v) {
        s.name = name;
        s.kind = StreamKind::OneD;
        s.value.one_d = v;
    };
    // A null's anchor is the origin of its layer space, so toWorld([0,0,0]) is where it stands.
    const bool null = layer.kind == LayerKind::Null;
    const double cx = null ? 0.0 : layer.source.width() / 2.0;
    const double cy = null ? 0.0 : layer.source.height() / 2.0;
    three(t.anchor, "Anchor Point", cx, cy, 0);
    three(t.position, "Position", layer.comp->width / 2.0, layer.comp->height / 2.0, 0);
    three(t.scale, "Scale", 100, 100, 100);
    three(t.orientation, "Orientation", 0, 0, 0);
    one(t.rotate_x, "X Rotation", 0);
    one(t.rotate_y, "Y Rotation", 0);
    one(t.rotate_z, "Z Rotation", 0);
    one(t.opacity, "Opacity", 100);
}

} // namespace

// The source must be sized before InitTransform, which reads it for the anchor. Inserting at the
// front makes the new layer index 0 and shifts the others, whose cached places index() then
// corrects by scanning.
Layer& Project::addLayer(Comp& comp, const std::string& name, LayerKind kind) {
    auto layer = std::make_unique<Layer>();
    layer->comp = &comp;
    layer->kind = kind;
    layer->name = name;
    layer->in_point = Time{0, comp.time_scale};
    layer->duration = comp.duration;
    layer->start_time = Time{0, comp.time_scale};
    if (kind == LayerKind::AV) {
        layer->source = Image(comp.width, comp.height, false);
    } else if (kind == LayerKind::Null) {
        layer->source = Image(100, 100, false);
    }
    if (kind == LayerKind::Camera) {
        layer->three_d = true;
        layer->zoom.name = "Zoom";
        layer->zoom.kind = StreamKind::OneD;
        layer->zoom.value.one_d = 1866.6667;
    }
    InitTransform(*layer);
    made_layers_.insert(layer.get());
    // New layers go on top, as the host adds them.
    comp.layers.insert(comp.layers.begin(), std::move(layer));
    return *comp.layers.front();
}

// The mask is appended and its path is the stream's static value, with no keys.
Mask& Project::addMask(Layer& layer, const std::string& name, const MaskShape& shape) {
    auto mask = std::make_unique<Mask>();
    mask->layer = &layer;
    mask->id = nextMaskId();
    mask->name = name;
    mask->outline.name = "Mask Path";
    mask->outline.kind = StreamKind::Mask;
    mask->outline.value.shape = shape;
    layer.masks.push_back(std::move(mask));
    return *layer.masks.back();
}

// Does nothing when the item is not in the list; later items' cached places go stale and findItem
// corrects them by scanning.
void Project::removeItem(Item& item) {
    for (auto it = items.begin(); it != items.end(); ++it) {
        if (it->get() == &item) {
            if (active == &item) {
                active = nullptr;
            }
            removed_items.push_back(std::move(*it));
            items.erase(it);
            return;
        }
    }
}

bool Project::contains(const Item* item) const {
    return findItem(item) != nullptr;
}

// An object the project did not make itself (a test may add one by hand) is searched for.
Item* Project::findItem(const void* item) const {
    // Only a pointer the project made has its place read, which the && order guarantees.
    const Item* it = static_cast<const Item*>(item);
    if (made_items_.count(item) != 0 && it->place < items.size() && items[it->place].get() == it) {
        return items[it->place].get();
    }
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i].get() == it) {
            // Refreshes the cache so the next lookup takes the fast path.
            it->place = i;
            return items[i].get();
        }
    }
    return nullptr;
}

// A comp the project made counts only while its item is still in items, so removing the item hides
// the comp.
Comp* Project::findComp(const void* comp) const {
    if (made_comps_.count(comp) != 0) {
        Comp* c = const_cast<Comp*>(static_cast<const Comp*>(comp));
        return findItem(c->item) != nullptr ? c : nullptr;
    }
    for (const auto& it : items) {
        if (it->comp && it->comp.get() == comp) {
            return it->comp.get();
        }
    }
    return nullptr;
}

Layer* Project::findLayer(const void* layer) const {
    if (made_layers_.count(layer) != 0) {
        Layer* l = const_cast<Layer*>(static_cast<const Layer*>(layer));
        // A layer counts only while its comp is found and it is still in the comp's list.
        return findComp(l->comp) != nullptr && l->index() >= 0 ? l : nullptr;
    }
    for (const auto& it : items) {
        if (!it->comp) {
            continue;
        }
        for (const auto& l : it->comp->layers) {
            if (l.get() == layer) {
                return l.get();
            }
        }
    }
    return nullptr;
}

// by_id_ keeps entries for removed items too; the entry is used only if its id still matches and
// findItem still finds it, otherwise items are scanned.
Item* Project::itemById(A_long id) const {
    auto it = by_id_.find(id);
    if (it != by_id_.end() && it->second->id == id && findItem(it->second) != nullptr) {
        return it->second;
    }
    // An id changed by hand after the item was made.
    for (const auto& item : items) {
        if (item->id == id) {
            return item.get();
        }
    }
    return nullptr;
}

} // namespace host
