// The host's project model: what the suites and scripts read and change. Objects are owned by
// their parent through unique_ptr; a removed mask, effect or layer is moved to its parent's
// graveyard rather than freed, so a handle that still names it stays safe to check.
#pragma once

#include "AE_GeneralPlug.h"
#include "Image.h"
#include "Time.h"

#include <array>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

// Field by field: the host compares stored values exactly (undo shares the streams a step left
// equal).
inline bool operator==(const PF_PathVertex& a, const PF_PathVertex& b) {
    return a.x == b.x && a.y == b.y && a.tan_in_x == b.tan_in_x && a.tan_in_y == b.tan_in_y &&
           a.tan_out_x == b.tan_out_x && a.tan_out_y == b.tan_out_y;
}
inline bool operator==(const AEGP_ColorVal& a, const AEGP_ColorVal& b) {
    return a.alphaF == b.alphaF && a.redF == b.redF && a.greenF == b.greenF && a.blueF == b.blueF;
}

namespace host {

struct Comp;
struct Layer;
struct EffectInstance;
class EffectModule;

enum class StreamKind { NoData, OneD, TwoD, ThreeD, Color, Mask, MaskId };

struct MaskShape {
    std::vector<PF_PathVertex> vertices; // tangents relative to the vertex
    bool closed = true;
    friend bool operator==(const MaskShape&, const MaskShape&) = default;
};

// A closed shape through the points, with no tangents (straight segments).
MaskShape Polygon(std::initializer_list<std::pair<double, double>> points);

// One value of any stream kind; the kind of the stream says which member counts.
struct Value {
    double one_d = 0;
    double x = 0, y = 0, z = 0; // TwoD, ThreeD
    AEGP_ColorVal color{};
    MaskShape shape;
    AEGP_MaskIDVal mask_id = 0; // path parameters: the chosen mask's id, 0 for none
    friend bool operator==(const Value&, const Value&) = default;
};

struct KeyEase {
    double speed = 0;
    double influence = 16.666666667;
    friend bool operator==(const KeyEase&, const KeyEase&) = default;
};

struct Keyframe {
    // One ease per dimension of the value; a spatial or one-dimensional property uses the first.
    using Eases = std::array<KeyEase, 3>;
    Time time; // layer time
    Value value;
    Eases in_ease, out_ease;

    // The same time in the same scale: Time's own == holds 1/25 and 2/50 equal.
    friend bool operator==(const Keyframe& a, const Keyframe& b) {
        return a.time.value == b.time.value && a.time.scale == b.time.scale && a.value == b.value &&
               a.in_ease == b.in_ease && a.out_ease == b.out_ease;
    }
};

// A property with a static value, keyframes (sorted by time, at most one per time), an
// expression and dynamic flags.
struct Stream {
    std::string name;
    StreamKind kind = StreamKind::NoData;
    Value value;
    std::vector<Keyframe> keys;
    bool can_vary = true;
    std::string expression;
    bool expression_enabled = false;
    // The error of the expression's last evaluation, or its syntax error ("" when none).
    std::string expression_error;
    AEGP_DynStreamFlags dyn_flags = 0;

    // The stored value at a layer time: the static value without keys, else linear between
    // keys (a mask shape holds the earlier key's shape), clamped at the ends.
    [[nodiscard]] Value valueAt(const Time& t) const;
    // Adds or replaces the key at t; the index of the key.
    std::size_t setKey(const Time& t, const Value& v);
    // Sets the value: the static value without keys, else the key at t (added when missing).
    void setValueAt(const Time& t, const Value& v);

    friend bool operator==(const Stream&, const Stream&) = default;
};

struct Mask {
    Layer* layer = nullptr;
    AEGP_MaskIDVal id = 0; // unique in the project; equals its path id
    std::string name;
    PF_MaskMode mode = PF_MaskMode_ADD;
    bool locked = false;
    AEGP_ColorVal color{1.0, 1.0, 1.0, 0.0};
    Stream outline;                          // kind Mask
    AEGP_DynStreamFlags group_dyn_flags = 0; // the mask group's own flags (hidden)
};

// A parameter of an effect instance: the definition as added (and as updated through
// PF_UpdateParamUI) and the stream that holds its value over time.
struct Param {
    PF_ParamDef def{};
    std::string popup_names; // owned copy of the popup or button text the definition points at
    Stream stream;
    // The host has no stream for it: AEGP_GetNewEffectStreamByIndex gives null and no error.
    bool no_stream = false;
};

struct EffectInstance {
    Layer* layer = nullptr;
    EffectModule* module = nullptr;
    std::string name; // the instance name that scripts and expressions use
    bool enabled = true;
    std::vector<Param> params; // index = id; 0 is the input layer
    PF_Handle sequence_data = nullptr;
    AEGP_DynStreamFlags group_dyn_flags = 0;
    bool removed = false; // taken off its layer (Host::removeEffect)
};

enum class LayerKind { AV, Null, Camera };

struct Transform {
    Stream anchor, position, scale, orientation, rotate_x, rotate_y, rotate_z, opacity;
};

struct Layer {
    Comp* comp = nullptr;
    LayerKind kind = LayerKind::AV;
    std::string name;
    Time in_point;   // comp time
    Time duration;   // comp time
    Time start_time; // comp time of layer time 0
    AEGP_LayerFlags flags = AEGP_LayerFlag_VIDEO_ACTIVE;
    bool three_d = false;
    bool shy = false;
    int label = 0;
    Layer* parent = nullptr;
    Image source; // the layer's pixels, handed to effects as their input
    Transform transform;
    Stream zoom; // cameras only
    std::vector<std::unique_ptr<Mask>> masks;
    std::vector<std::unique_ptr<EffectInstance>> effects;
    std::vector<std::unique_ptr<Mask>> removed_masks;
    std::vector<std::unique_ptr<EffectInstance>> removed_effects;

    [[nodiscard]] int index() const; // 0-based place in its comp, -1 when not in it
    [[nodiscard]] Time toLayerTime(const Time& compTime) const;
    [[nodiscard]] Time toCompTime(const Time& layerTime) const;

    // Where index() found it last: checked first, searched again only when the layers moved.
    mutable std::size_t place = 0;
};

// One selected thing: a layer, or a property of one.
struct SelectionEntry {
    Layer* layer = nullptr;
    Stream* stream = nullptr; // null: the layer itself
    friend bool operator==(const SelectionEntry&, const SelectionEntry&) = default;
};

struct Item;

struct Comp {
    Item* item = nullptr;
    int width = 1920;
    int height = 1080;
    double fps = 25.0;
    std::uint32_t time_scale = 25; // the scale of this comp's times
    Time duration{250, 25};
    Time work_start{0, 25};
    Time work_duration{250, 25};
    Time current_time{0, 25};
    std::vector<std::unique_ptr<Layer>> layers;
    std::vector<std::unique_ptr<Layer>> removed_layers;
    std::vector<SelectionEntry> selection;

    // The camera layer that is active at the comp time (the topmost one covering it), or null.
    [[nodiscard]] Layer* activeCamera(const Time& t) const;
};

struct Item {
    A_long id = 0;
    AEGP_ItemType type = AEGP_ItemType_COMP;
    std::string name;
    std::unique_ptr<Comp> comp;    // for comps
    mutable std::size_t place = 0; // where Project::contains found it last
};

class Project {
public:
    bool open = true;
    std::vector<std::unique_ptr<Item>> items;
    std::vector<std::unique_ptr<Item>> removed_items;
    Item* active = nullptr;

    Comp& addComp(const std::string& name, int width, int height, double fps, Time duration);
    Item& addFolder(const std::string& name);
    Layer& addLayer(Comp& comp, const std::string& name, LayerKind kind = LayerKind::AV);
    Mask& addMask(Layer& layer, const std::string& name, const MaskShape& shape);
    void removeItem(Item& item);

    AEGP_MaskIDVal nextMaskId() { return next_mask_id_++; }
    A_long nextItemId() { return next_item_id_++; }

    // Look-ups that say whether a pointer is a live object of the project.
    [[nodiscard]] bool contains(const Item* item) const;
    [[nodiscard]] Comp* findComp(const void* comp) const;
    [[nodiscard]] Layer* findLayer(const void* layer) const;
    [[nodiscard]] Item* findItem(const void* item) const;
    [[nodiscard]] Item* itemById(A_long id) const;

private:
    // Everything the project ever made (removed things are kept, so the pointers stay valid):
    // a look-up is a hash, then the object's own place is checked.
    std::unordered_set<const void*> made_items_;
    std::unordered_set<const void*> made_comps_;
    std::unordered_set<const void*> made_layers_;
    std::unordered_map<A_long, Item*> by_id_;
    AEGP_MaskIDVal next_mask_id_ = 1;
    A_long next_item_id_ = 1;
};

} // namespace host
