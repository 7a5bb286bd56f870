#include "host/Undo.h"

#include "host/Project.h"
#include "host/Records.h"

#include <algorithm>
#include <optional>
#include <unordered_map>
#include <utility>

namespace host {

// The project as a step found it. Objects are kept by address: undo writes the values back into
// the same objects, so what holds a pointer to one (a handle, the selection, a parent) stays valid.
struct UndoHistory::Snapshot {
    struct MaskState {
        Mask* mask;
        std::string name;
        PF_MaskMode mode;
        bool locked;
        AEGP_ColorVal color;
        Stream outline;
    };
    struct EffectState {
        EffectInstance* effect;
        std::string name;
        bool enabled;
        std::vector<Stream> params;
    };
    struct LayerState {
        Layer* layer;
        std::string name;
        Time in_point, duration, start_time;
        AEGP_LayerFlags flags;
        bool three_d, shy;
        int label;
        Layer* parent;
        Transform transform;
        Stream zoom;
        std::vector<MaskState> masks;
        std::vector<EffectState> effects;
    };
    // The current time and the selection are where the user looks, not edits: not kept.
    struct CompState {
        Time duration, work_start, work_duration;
        std::vector<LayerState> layers;
    };
    struct ItemState {
        Item* item;
        std::string name;
        std::optional<CompState> comp;
    };

    std::vector<ItemState> items;
    Item* active = nullptr;
};

namespace {

using Snapshot = UndoHistory::Snapshot;

// The stored value comes back; the flags stay as the plug-ins last set them (not undoable).
void Restore(Stream& stream, const Stream& saved) {
    const AEGP_DynStreamFlags flags = stream.dyn_flags;
    stream = saved;
    stream.dyn_flags = flags;
}

Snapshot::LayerState Take(Layer& layer) {
    Snapshot::LayerState s{&layer,
                           layer.name,
                           layer.in_point,
                           layer.duration,
                           layer.start_time,
                           layer.flags,
                           layer.three_d,
                           layer.shy,
                           layer.label,
                           layer.parent,
                           layer.transform,
                           layer.zoom,
                           {},
                           {}};
    for (const auto& m : layer.masks) {
        s.masks.push_back({m.get(), m->name, m->mode, m->locked, m->color, m->outline});
    }
    for (const auto& fx : layer.effects) {
        Snapshot::EffectState e{fx.get(), fx->name, fx->enabled, {}};
        e.params.reserve(fx->params.size());
        for (const Param& p : fx->params) {
            e.params.push_back(p.stream);
        }
        s.effects.push_back(std::move(e));
    }
    return s;
}

std::unique_ptr<Snapshot> Take(Project& project) {
    auto s = std::make_unique<Snapshot>();
    s->active = project.active;
    for (const auto& item : project.items) {
        Snapshot::ItemState i{item.get(), item->name, std::nullopt};
        if (item->comp) {
            Comp& c = *item->comp;
            i.comp = Snapshot::CompState{c.duration, c.work_start, c.work_duration, {}};
            for (const auto& layer : c.layers) {
                i.comp->layers.push_back(Take(*layer));
            }
        }
        s->items.push_back(std::move(i));
    }
    return s;
}

// Puts the objects named in `order` into `live` in that order, taking them from `live` or from
// the graveyard; the others go to the graveyard.
template <typename T, typename State, typename Of>
void Arrange(std::vector<std::unique_ptr<T>>& live, std::vector<std::unique_ptr<T>>& graveyard,
             const std::vector<State>& order, Of of) {
    std::unordered_map<T*, std::unique_ptr<T>> pool;
    for (auto* from : {&live, &graveyard}) {
        for (auto& p : *from) {
            T* key = p.get();
            pool.emplace(key, std::move(p));
        }
        from->clear();
    }
    for (const State& s : order) {
        auto it = pool.find(of(s));
        if (it != pool.end()) {
            live.push_back(std::move(it->second));
            pool.erase(it);
        }
    }
    for (auto& [key, p] : pool) {
        graveyard.push_back(std::move(p));
    }
}

void Restore(Layer& layer, const Snapshot::LayerState& s) {
    layer.name = s.name;
    layer.in_point = s.in_point;
    layer.duration = s.duration;
    layer.start_time = s.start_time;
    layer.flags = s.flags;
    layer.three_d = s.three_d;
    layer.shy = s.shy;
    layer.label = s.label;
    layer.parent = s.parent;
    Transform& t = layer.transform;
    const Transform& saved = s.transform;
    for (auto [to, from] : {std::pair{&t.anchor, &saved.anchor},
                            {&t.position, &saved.position},
                            {&t.scale, &saved.scale},
                            {&t.orientation, &saved.orientation},
                            {&t.rotate_x, &saved.rotate_x},
                            {&t.rotate_y, &saved.rotate_y},
                            {&t.rotate_z, &saved.rotate_z},
                            {&t.opacity, &saved.opacity}}) {
        Restore(*to, *from);
    }
    Restore(layer.zoom, s.zoom);

    Arrange(layer.masks, layer.removed_masks, s.masks,
            [](const Snapshot::MaskState& m) { return m.mask; });
    for (const Snapshot::MaskState& m : s.masks) {
        m.mask->name = m.name;
        m.mask->mode = m.mode;
        m.mask->locked = m.locked;
        m.mask->color = m.color;
        Restore(m.mask->outline, m.outline);
    }

    // An instance removed since was set down and its sequence data freed: it cannot come back.
    std::vector<Snapshot::EffectState> kept;
    for (const Snapshot::EffectState& e : s.effects) {
        if (!e.effect->removed) {
            kept.push_back(e);
        }
    }
    Arrange(layer.effects, layer.removed_effects, kept,
            [](const Snapshot::EffectState& e) { return e.effect; });
    for (const Snapshot::EffectState& e : kept) {
        e.effect->name = e.name;
        e.effect->enabled = e.enabled;
        for (std::size_t i = 0; i < e.params.size() && i < e.effect->params.size(); ++i) {
            Restore(e.effect->params[i].stream, e.params[i]);
        }
    }
}

bool Live(const Comp& comp, const SelectionEntry& entry) {
    const auto& layers = comp.layers;
    const bool layerLive = std::any_of(layers.begin(), layers.end(),
                                       [&](const auto& l) { return l.get() == entry.layer; });
    if (!layerLive || entry.stream == nullptr) {
        return layerLive;
    }
    const Layer& layer = *entry.layer;
    for (const auto& m : layer.masks) {
        if (&m->outline == entry.stream) {
            return true;
        }
    }
    for (const auto& fx : layer.effects) {
        for (const Param& p : fx->params) {
            if (&p.stream == entry.stream) {
                return true;
            }
        }
    }
    const Transform& t = layer.transform;
    for (const Stream* own : {&t.anchor, &t.position, &t.scale, &t.orientation, &t.rotate_x,
                              &t.rotate_y, &t.rotate_z, &t.opacity, &layer.zoom}) {
        if (own == entry.stream) {
            return true;
        }
    }
    return false;
}

void Restore(Project& project, const Snapshot& s) {
    Arrange(project.items, project.removed_items, s.items,
            [](const Snapshot::ItemState& i) { return i.item; });
    for (const Snapshot::ItemState& i : s.items) {
        i.item->name = i.name;
        if (!i.comp || !i.item->comp) {
            continue;
        }
        Comp& c = *i.item->comp;
        c.duration = i.comp->duration;
        c.work_start = i.comp->work_start;
        c.work_duration = i.comp->work_duration;
        Arrange(c.layers, c.removed_layers, i.comp->layers,
                [](const Snapshot::LayerState& l) { return l.layer; });
        for (const Snapshot::LayerState& l : i.comp->layers) {
            Restore(*l.layer, l);
        }
        // Nothing stays selected that undo took away.
        std::erase_if(c.selection, [&](const SelectionEntry& e) { return !Live(c, e); });
    }
    project.active = s.active;
}

} // namespace

UndoHistory::UndoHistory(Project& project, Records& records)
    : project_(project), records_(records) {}

UndoHistory::~UndoHistory() = default;

int UndoHistory::depth() const {
    return records_.open_undo_groups + resumed_;
}

void UndoHistory::openGroup(const std::string& name) {
    if (depth() == 0) {
        if (steps_.size() == kLevels) {
            steps_.pop_front();
        }
        steps_.push_back(Step{next_serial_++, name, Take(project_)});
    }
    records_.undo_steps.push_back(UndoStep{name, depth()});
    ++records_.open_undo_groups;
}

bool UndoHistory::closeGroup() {
    if (records_.open_undo_groups == 0) {
        return false;
    }
    --records_.open_undo_groups;
    return true;
}

std::uint64_t UndoHistory::currentStep() const {
    return depth() > 0 && !steps_.empty() ? steps_.back().serial : 0;
}

UndoHistory::Resume::Resume(UndoHistory& history, std::uint64_t step) : history_(history) {
    if (step != 0 && !history.steps_.empty() && history.steps_.back().serial >= step) {
        ++history_.resumed_;
        resumed_ = true;
    }
}

UndoHistory::Resume::~Resume() {
    if (resumed_) {
        --history_.resumed_;
    }
}

std::vector<std::string> UndoHistory::stepNames() const {
    std::vector<std::string> out;
    for (const Step& s : steps_) {
        out.push_back(s.name);
    }
    return out;
}

bool UndoHistory::undo() {
    if (steps_.empty() || depth() != 0) {
        return false;
    }
    Restore(project_, *steps_.back().before);
    steps_.pop_back();
    return true;
}

} // namespace host
