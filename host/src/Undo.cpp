#include "host/Undo.h"

#include "host/Project.h"
#include "host/Records.h"

#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <unordered_map>
#include <utility>

namespace host {

// The project as a step found it. Objects are kept by address: undo writes the values back into
// the same objects, so what holds a pointer to one (a handle, the selection, a parent) stays valid.
// A saved stream is never changed: a step shares the ones it found equal to those of the step
// before, so each step copies only what changed since (keyframes are most of a project).
struct UndoHistory::Snapshot {
    using Saved = std::shared_ptr<const Stream>;
    // The transform's streams and the camera zoom, in the order LayerStreams gives them.
    static constexpr std::size_t kLayerStreams = 9;

    struct MaskState {
        Mask* mask;
        std::string name;
        PF_MaskMode mode;
        bool locked;
        AEGP_ColorVal color;
        Saved outline;
    };
    struct EffectState {
        EffectInstance* effect;
        std::string name;
        bool enabled;
        std::vector<Saved> params;
    };
    struct LayerState {
        Layer* layer;
        std::string name;
        Time in_point, duration, start_time;
        AEGP_LayerFlags flags;
        bool three_d, shy;
        int label;
        Layer* parent;
        std::array<Saved, kLayerStreams> streams;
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

std::array<Stream*, Snapshot::kLayerStreams> LayerStreams(Layer& layer) {
    Transform& t = layer.transform;
    return {&t.anchor,   &t.position, &t.scale,   &t.orientation, &t.rotate_x,
            &t.rotate_y, &t.rotate_z, &t.opacity, &layer.zoom};
}

// Saves streams, sharing those equal to what the step before saved for the same object.
class Saver {
public:
    explicit Saver(const Snapshot* before) {
        if (before == nullptr) {
            return;
        }
        for (const Snapshot::ItemState& i : before->items) {
            if (!i.comp) {
                continue;
            }
            for (const Snapshot::LayerState& l : i.comp->layers) {
                saved_.emplace(l.layer, l.streams);
                for (const Snapshot::MaskState& m : l.masks) {
                    saved_.emplace(m.mask, std::span(&m.outline, 1));
                }
                for (const Snapshot::EffectState& e : l.effects) {
                    saved_.emplace(e.effect, e.params);
                }
            }
        }
    }

    // The stream at `index` among those of `owner`.
    Snapshot::Saved save(const void* owner, std::size_t index, const Stream& stream) const {
        const auto it = saved_.find(owner);
        if (it != saved_.end() && index < it->second.size() && *it->second[index] == stream) {
            return it->second[index];
        }
        return std::make_shared<const Stream>(stream);
    }

private:
    // Keyed by the layer, mask or effect that holds the streams (distinct objects, so one map).
    std::unordered_map<const void*, std::span<const Snapshot::Saved>> saved_;
};

Snapshot::LayerState Take(Layer& layer, const Saver& saver) {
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
                           {},
                           {},
                           {}};
    const auto streams = LayerStreams(layer);
    for (std::size_t k = 0; k < streams.size(); ++k) {
        s.streams[k] = saver.save(&layer, k, *streams[k]);
    }
    for (const auto& m : layer.masks) {
        s.masks.push_back(
            {m.get(), m->name, m->mode, m->locked, m->color, saver.save(m.get(), 0, m->outline)});
    }
    for (const auto& fx : layer.effects) {
        Snapshot::EffectState e{fx.get(), fx->name, fx->enabled, {}};
        e.params.reserve(fx->params.size());
        for (std::size_t k = 0; k < fx->params.size(); ++k) {
            e.params.push_back(saver.save(fx.get(), k, fx->params[k].stream));
        }
        s.effects.push_back(std::move(e));
    }
    return s;
}

std::unique_ptr<Snapshot> Take(Project& project, const Snapshot* before) {
    const Saver saver(before);
    auto s = std::make_unique<Snapshot>();
    s->active = project.active;
    for (const auto& item : project.items) {
        Snapshot::ItemState i{item.get(), item->name, std::nullopt};
        if (item->comp) {
            Comp& c = *item->comp;
            i.comp = Snapshot::CompState{c.duration, c.work_start, c.work_duration, {}};
            for (const auto& layer : c.layers) {
                i.comp->layers.push_back(Take(*layer, saver));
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
    const auto streams = LayerStreams(layer);
    for (std::size_t k = 0; k < streams.size(); ++k) {
        Restore(*streams[k], *s.streams[k]);
    }

    Arrange(layer.masks, layer.removed_masks, s.masks,
            [](const Snapshot::MaskState& m) { return m.mask; });
    for (const Snapshot::MaskState& m : s.masks) {
        m.mask->name = m.name;
        m.mask->mode = m.mode;
        m.mask->locked = m.locked;
        m.mask->color = m.color;
        Restore(m.mask->outline, *m.outline);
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
            Restore(e.effect->params[i].stream, *e.params[i]);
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
    const auto own = LayerStreams(*entry.layer);
    return std::find(own.begin(), own.end(), entry.stream) != own.end();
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
        auto before = Take(project_, steps_.empty() ? nullptr : steps_.back().before.get());
        if (steps_.size() == kLevels) {
            steps_.pop_front();
        }
        steps_.push_back(Step{next_serial_++, name, std::move(before)});
    }
    records_.undo_steps.push_back(UndoStep{KeptText(name), depth()});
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
