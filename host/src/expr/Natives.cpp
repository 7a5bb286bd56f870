// The native functions under the expression runtime's objects (Runtime.cpp). Objects are passed
// as ids of Engine's node table; indices are 1-based; times are seconds of comp time, and an
// undefined time is the time of the evaluation in progress.
#include "Engine.h"

#include <cmath>
#include <string_view>

namespace host::expr {

namespace {

// Raises a script error with the message passed as a printf argument, so a '%' in the message is
// printed as it is. It never returns, so natives may end with a call to it and need no return
// after it.
[[noreturn]] void Throw(duk_context* ctx, const std::string& message,
                        duk_errcode_t code = DUK_ERR_ERROR) {
    duk_error_raw(ctx, code, nullptr, 0, "%s", message.c_str());
    __builtin_unreachable(); // duk_error_raw throws; the engine's header does not say so to g++
}

// Reads the argument as engine text with its byte length, so a string holding a zero byte is not
// cut short.
std::string StringArg(duk_context* ctx, duk_idx_t idx) {
    duk_size_t n = 0;
    const char* s = duk_get_lstring(ctx, idx, &n);
    return script::FromEngineText(s, n);
}

Node& NodeArg(duk_context* ctx, duk_idx_t idx) {
    // A non-number argument, or an id that Engine's table no longer holds, gives no node. Both
    // report the same error.
    Node* n = duk_is_number(ctx, idx) ? Engine::of(ctx).find(duk_get_number(ctx, idx)) : nullptr;
    if (n == nullptr) {
        Throw(ctx, "the object is no longer valid (kept from another evaluation)");
    }
    return *n;
}

// Same look-up as above, but it also raises a TypeError naming `what` when the node is of another
// kind. For example, passing a layer where a comp is wanted reads "a comp was expected".
Node& NodeArg(duk_context* ctx, duk_idx_t idx, Node::Kind kind, const char* what) {
    Node& n = NodeArg(ctx, idx);
    if (n.kind != kind) {
        Throw(ctx, std::string(what) + " was expected", DUK_ERR_TYPE_ERROR);
    }
    return n;
}

void PushNode(duk_context* ctx, const Node& node) {
    // The script sees only the number Engine gives the node; later calls turn it back into the
    // node with NodeArg.
    duk_push_number(ctx, Engine::of(ctx).idOf(node));
}

// A layer node carries its layer and the layer's comp; the effect, mask and prop fields keep their
// defaults.
Node LayerNode(Layer& layer) {
    Node n;
    n.kind = Node::Kind::Layer;
    n.layer = &layer;
    n.comp = layer.comp;
    return n;
}

// The node keeps the whole target and copies its layer, effect and mask. A target without a layer
// gives a node with no comp.
Node PropNode(const StreamTarget& target) {
    Node n;
    n.kind = Node::Kind::Property;
    n.layer = target.layer;
    n.comp = target.layer ? target.layer->comp : nullptr;
    n.effect = target.effect;
    n.mask = target.mask;
    n.prop = target;
    return n;
}

// An index (a whole number from 1) or a name at idx.
bool IndexArg(duk_context* ctx, duk_idx_t idx, int& index) {
    // Any non-number is read as a name, and the caller then fetches it with StringArg.
    if (!duk_is_number(ctx, idx)) {
        return false;
    }
    const double v = duk_get_number(ctx, idx);
    // A number that is not a whole number from 1 becomes index 0, which no look-up accepts. For
    // example, 2.5 or 0 still returns true, so the caller reports "index 2.5" rather than
    // searching by name.
    index = (v >= 1 && v == std::floor(v) && v < 1e9) ? static_cast<int>(v) : 0;
    return true;
}

std::string Quoted(duk_context* ctx, duk_idx_t idx) {
    if (duk_is_number(ctx, idx)) {
        // duk_to_string turns the argument into a string in place on the stack. This only runs
        // just before a Throw, so no later read sees the changed slot.
        return "index " + std::string(duk_to_string(ctx, idx));
    }
    return "named '" + std::string(duk_to_string(ctx, idx)) + "'";
}

Time CompTimeArg(duk_context* ctx, duk_idx_t idx, const Comp& comp) {
    Engine& engine = Engine::of(ctx);
    // A missing time is the current frame's layer time, mapped to comp time.
    if (duk_is_undefined(ctx, idx)) {
        const Frame& f = engine.frame();
        return f.layer->toCompTime(f.layer_time);
    }
    if (!duk_is_number(ctx, idx)) {
        Throw(ctx, "a time in seconds was expected", DUK_ERR_TYPE_ERROR);
    }
    // A fine scale: expressions ask for times between frames.
    const std::uint32_t scale = comp.time_scale * 1000u;
    // For example, a comp time_scale of 30 gives scale 30000, and 1.5 seconds gives 45000 units.
    const double units = std::round(duk_get_number(ctx, idx) * scale);
    // Written as a negated "<" so that NaN and infinities also fail. The bound keeps units under
    // 2^53, where a double still holds every integer exactly.
    if (!(std::fabs(units) < 9.0e15)) {
        Throw(ctx, "time out of range", DUK_ERR_RANGE_ERROR);
    }
    return Time{static_cast<std::int64_t>(units), scale};
}

// ---- the natives ----

duk_ret_t KindOf(duk_context* ctx) {
    // Effects and Masks nodes both read as "group"; the script tells them apart through get(node,
    // "name").
    switch (NodeArg(ctx, 0).kind) {
    case Node::Kind::Comp:
        duk_push_string(ctx, "comp");
        break;
    case Node::Kind::Layer:
        duk_push_string(ctx, "layer");
        break;
    case Node::Kind::Effect:
        duk_push_string(ctx, "effect");
        break;
    case Node::Kind::Property:
        duk_push_string(ctx, "property");
        break;
    case Node::Kind::Mask:
        duk_push_string(ctx, "mask");
        break;
    case Node::Kind::Transform:
        duk_push_string(ctx, "transform");
        break;
    case Node::Kind::Effects:
    case Node::Kind::Masks:
        duk_push_string(ctx, "group");
        break;
    }
    return 1;
}

// comp(name)
duk_ret_t CompByName(duk_context* ctx) {
    const std::string name = StringArg(ctx, 0);
    // The first project item that has a comp and matches the name wins, so a later comp with the
    // same name is never returned.
    for (const auto& item : Engine::of(ctx).host().project().items) {
        if (item->comp && item->name == name) {
            Node n;
            n.kind = Node::Kind::Comp;
            n.comp = item->comp.get();
            PushNode(ctx, n);
            return 1;
        }
    }
    Throw(ctx, "comp named '" + name + "' is missing or does not exist");
}

// layer(comp, index or name)
duk_ret_t LayerOf(duk_context* ctx) {
    Node& c = NodeArg(ctx, 0, Node::Kind::Comp, "a comp");
    int index = 0;
    if (IndexArg(ctx, 1, index)) {
        // Script indices are 1-based: index 1 is layers[0]. Out-of-range indices fall through to
        // the error below.
        if (index >= 1 && index <= static_cast<int>(c.comp->layers.size())) {
            PushNode(ctx, LayerNode(*c.comp->layers[static_cast<std::size_t>(index - 1)]));
            return 1;
        }
    } else {
        const std::string name = StringArg(ctx, 1);
        // The first layer with a matching name is returned.
        for (const auto& layer : c.comp->layers) {
            if (layer->name == name) {
                PushNode(ctx, LayerNode(*layer));
                return 1;
            }
        }
    }
    Throw(ctx, "layer " + Quoted(ctx, 1) + " is missing or does not exist");
}

// effect(layer, index or name)
duk_ret_t EffectOf(duk_context* ctx) {
    Node& l = NodeArg(ctx, 0, Node::Kind::Layer, "a layer");
    auto& effects = l.layer->effects;
    EffectInstance* found = nullptr;
    int index = 0;
    // Looks up by 1-based index or by the first matching name, as in LayerOf. Both paths end with
    // `found` left null when nothing matches.
    if (IndexArg(ctx, 1, index)) {
        if (index >= 1 && index <= static_cast<int>(effects.size())) {
            found = effects[static_cast<std::size_t>(index - 1)].get();
        }
    } else {
        const std::string name = StringArg(ctx, 1);
        for (const auto& fx : effects) {
            if (fx->name == name) {
                found = fx.get();
                break;
            }
        }
    }
    if (found == nullptr) {
        Throw(ctx, "effect " + Quoted(ctx, 1) + " is missing or does not exist");
    }
    // An effect node also keeps the layer and the comp, so GroupOf and later look-ups can reach
    // them.
    Node n;
    n.kind = Node::Kind::Effect;
    n.layer = l.layer;
    n.comp = l.layer->comp;
    n.effect = found;
    PushNode(ctx, n);
    return 1;
}

// param(effect or mask, index or name)
duk_ret_t ParamOf(duk_context* ctx) {
    Node& owner = NodeArg(ctx, 0);
    int index = 0;
    const bool by_index = IndexArg(ctx, 1, index);
    // A mask has one property: index 1 or any of the three names listed below gives its outline.
    // Any other index or name is an error.
    if (owner.kind == Node::Kind::Mask) {
        // For an index no name is read, so the name comparisons below all fail and only `index ==
        // 1` decides.
        const std::string name = by_index ? "" : StringArg(ctx, 1);
        if ((by_index && index == 1) || name == "Mask Path" || name == "maskPath" ||
            name == "ADBE Mask Shape") {
            PushNode(ctx, PropNode(MaskTarget(*owner.mask)));
            return 1;
        }
        Throw(ctx, "property " + Quoted(ctx, 1) + " is missing or does not exist");
    }
    if (owner.kind != Node::Kind::Effect) {
        Throw(ctx, "an effect was expected", DUK_ERR_TYPE_ERROR);
    }
    EffectInstance& fx = *owner.effect;
    const int count = static_cast<int>(fx.params.size());
    int found = 0;
    if (by_index) {
        // Parameters are numbered from 1 and index params directly. params[0] is never reached,
        // and an index must be below the size. For example, with 4 entries, indices 1 to 3 are
        // valid.
        found = (index >= 1 && index < count) ? index : 0;
    } else {
        const std::string name = StringArg(ctx, 1);
        // The name search also starts at 1, so params[0] is never matched by name.
        for (int i = 1; i < count; ++i) {
            if (fx.params[static_cast<std::size_t>(i)].stream.name == name) {
                found = i;
                break;
            }
        }
    }
    // A parameter that exists but is marked no_stream reports the same error as a missing one.
    if (found == 0 || fx.params[static_cast<std::size_t>(found)].no_stream) {
        Throw(ctx, "property " + Quoted(ctx, 1) + " of effect '" + fx.name +
                       "' is missing or does not exist");
    }
    PushNode(ctx, PropNode(ParamTarget(fx, found)));
    return 1;
}

// mask(layer, index or name)
duk_ret_t MaskOf(duk_context* ctx) {
    Node& l = NodeArg(ctx, 0, Node::Kind::Layer, "a layer");
    auto& masks = l.layer->masks;
    Mask* found = nullptr;
    int index = 0;
    if (IndexArg(ctx, 1, index)) {
        if (index >= 1 && index <= static_cast<int>(masks.size())) {
            found = masks[static_cast<std::size_t>(index - 1)].get();
        }
    } else {
        const std::string name = StringArg(ctx, 1);
        for (const auto& m : masks) {
            if (m->name == name) {
                found = m.get();
                break;
            }
        }
    }
    if (found == nullptr) {
        Throw(ctx, "mask " + Quoted(ctx, 1) + " is missing or does not exist");
    }
    Node n;
    n.kind = Node::Kind::Mask;
    n.layer = l.layer;
    n.comp = l.layer->comp;
    n.mask = found;
    PushNode(ctx, n);
    return 1;
}

// Maps a script attribute name to the layer's transform stream. "rotation" and "zRotation" name
// the same stream. An unknown name gives null.
Stream* TransformStream(Layer& layer, std::string_view name) {
    Transform& t = layer.transform;
    if (name == "anchorPoint")
        return &t.anchor;
    if (name == "position")
        return &t.position;
    if (name == "scale")
        return &t.scale;
    if (name == "orientation")
        return &t.orientation;
    if (name == "xRotation")
        return &t.rotate_x;
    if (name == "yRotation")
        return &t.rotate_y;
    if (name == "zRotation" || name == "rotation")
        return &t.rotate_z;
    if (name == "opacity")
        return &t.opacity;
    return nullptr;
}

// transform(layer, name): a transform property of the layer.
duk_ret_t TransformOf(duk_context* ctx) {
    Node& l = NodeArg(ctx, 0, Node::Kind::Layer, "a layer");
    // The name comes straight from StringArg, so a non-string argument is not given any special
    // error here.
    Stream* s = TransformStream(*l.layer, StringArg(ctx, 1));
    if (s == nullptr) {
        Throw(ctx, "no transform property " + Quoted(ctx, 1));
    }
    // The target is built through LayerTarget, so its owner is not EffectParam or MaskOutline.
    // GroupOf therefore treats it as a transform property.
    PushNode(ctx, PropNode(LayerTarget(*l.layer, *s)));
    return 1;
}

// group(object, n): propertyGroup(n); for a layer, n = 0 gives its Transform group.
duk_ret_t GroupOf(duk_context* ctx) {
    // Taken by value because the chain built below copies it once per level.
    const Node node = NodeArg(ctx, 0);
    int levels = 0;
    // A non-number or a number that is not a whole number from 1 becomes level 0. Level 0 is only
    // accepted for a layer.
    if (!IndexArg(ctx, 1, levels) || levels < 1) {
        levels = 0;
    }
    if (node.kind == Node::Kind::Layer && levels == 0) {
        Node t = node;
        t.kind = Node::Kind::Transform;
        PushNode(ctx, t);
        return 1;
    }
    if (levels < 1) {
        Throw(ctx, "propertyGroup: a level of 1 or more was expected", DUK_ERR_RANGE_ERROR);
    }
    // The chain of groups above the object, nearest first.
    std::vector<Node> chain;
    // Each entry is a copy of the node with only its kind changed, so every group keeps the layer,
    // effect and mask pointers it needs.
    Node up = node;
    auto push = [&](Node::Kind kind) {
        up.kind = kind;
        chain.push_back(up);
    };
    // The resulting chains, nearest first: an effect parameter gives Effect, Effects, Layer; a
    // mask outline gives Mask, Masks, Layer; a transform property gives Transform, Layer; an
    // effect gives Effects, Layer; a mask gives Masks, Layer. Transform, Effects and Masks give
    // Layer alone.
    switch (node.kind) {
    case Node::Kind::Property:
        switch (node.prop.owner) {
        case StreamTarget::Owner::EffectParam:
            // The effect, whatever group the parameter sits in (parameters are numbered flat).
            push(Node::Kind::Effect);
            push(Node::Kind::Effects);
            break;
        case StreamTarget::Owner::MaskOutline:
            push(Node::Kind::Mask);
            push(Node::Kind::Masks);
            break;
        default:
            push(Node::Kind::Transform);
            break;
        }
        break;
    case Node::Kind::Effect:
        push(Node::Kind::Effects);
        break;
    case Node::Kind::Mask:
        push(Node::Kind::Masks);
        break;
    default:
        break;
    }
    // A layer or a comp has no group above it here, so its chain stays empty and any level of 1 or
    // more is refused below.
    if (node.kind != Node::Kind::Layer && node.kind != Node::Kind::Comp) {
        push(Node::Kind::Layer);
    }
    // For example, propertyGroup(3) on a transform property has a chain of 2 and is refused with a
    // RangeError.
    if (levels > static_cast<int>(chain.size())) {
        Throw(ctx, "propertyGroup(" + std::to_string(levels) + "): there is no such group",
              DUK_ERR_RANGE_ERROR);
    }
    PushNode(ctx, chain[static_cast<std::size_t>(levels - 1)]);
    return 1;
}

void PushTime(duk_context* ctx, const Time& t) {
    duk_push_number(ctx, t.seconds());
}

// get(object, attribute)
duk_ret_t Get(duk_context* ctx) {
    // Every attribute is read fresh from the node on each call. An attribute name this kind does
    // not know gives undefined rather than an error.
    const Node node = NodeArg(ctx, 0);
    const std::string key = StringArg(ctx, 1);
    switch (node.kind) {
    case Node::Kind::Comp: {
        const Comp& c = *node.comp;
        if (key == "name") {
            // A comp without a project item reads as the empty string.
            duk_push_string(ctx, c.item ? c.item->name.c_str() : "");
        } else if (key == "numLayers") {
            duk_push_int(ctx, static_cast<int>(c.layers.size()));
        } else if (key == "width") {
            duk_push_int(ctx, c.width);
        } else if (key == "height") {
            duk_push_int(ctx, c.height);
        } else if (key == "duration") {
            PushTime(ctx, c.duration);
        } else if (key == "frameDuration") {
            // A comp whose fps is zero or less reads as one second per frame, so no division by
            // zero happens.
            duk_push_number(ctx, 1.0 / (c.fps > 0 ? c.fps : 1.0));
        } else {
            duk_push_undefined(ctx);
        }
        return 1;
    }
    case Node::Kind::Layer: {
        Layer& l = *node.layer;
        if (key == "name") {
            duk_push_string(ctx, l.name.c_str());
        } else if (key == "index") {
            // index() is 0-based here, and scripts see it 1-based.
            duk_push_int(ctx, l.index() + 1);
        } else if (key == "width") {
            duk_push_int(ctx, l.source.width());
        } else if (key == "height") {
            duk_push_int(ctx, l.source.height());
        } else if (key == "hasParent") {
            duk_push_boolean(ctx, l.parent != nullptr ? 1 : 0);
        } else if (key == "parent") {
            if (l.parent == nullptr) {
                duk_push_null(ctx);
            } else {
                PushNode(ctx, LayerNode(*l.parent));
            }
        } else if (key == "inPoint") {
            PushTime(ctx, l.in_point);
        } else if (key == "outPoint") {
            // The out point is derived as the in point plus the duration. For example, in 2 s with
            // duration 3 s gives 5 s.
            PushTime(ctx, l.in_point + l.duration);
        } else if (key == "startTime") {
            PushTime(ctx, l.start_time);
        } else if (key == "threeDLayer") {
            duk_push_boolean(ctx, l.three_d ? 1 : 0);
        } else {
            duk_push_undefined(ctx);
        }
        return 1;
    }
    case Node::Kind::Effect: {
        const EffectInstance& fx = *node.effect;
        if (key == "name") {
            duk_push_string(ctx, fx.name.c_str());
        } else if (key == "matchName") {
            duk_push_string(ctx, fx.module ? fx.module->match_name.c_str() : "");
        } else if (key == "active") {
            duk_push_boolean(ctx, fx.enabled ? 1 : 0);
        } else if (key == "numProperties") {
            // One less than the size, matching ParamOf, which never hands out params[0].
            duk_push_int(ctx, static_cast<int>(fx.params.size()) - 1);
        } else {
            duk_push_undefined(ctx);
        }
        return 1;
    }
    case Node::Kind::Property: {
        const Stream& s = *node.prop.stream;
        if (key == "name") {
            duk_push_string(ctx, s.name.c_str());
        } else if (key == "numKeys") {
            duk_push_int(ctx, static_cast<int>(s.keys.size()));
        } else if (key == "propertyIndex") {
            duk_push_int(ctx,
                         node.prop.owner == StreamTarget::Owner::EffectParam ? node.prop.param : 1);
        } else {
            duk_push_undefined(ctx);
        }
        return 1;
    }
    case Node::Kind::Mask:
        if (key == "name") {
            duk_push_string(ctx, node.mask->name.c_str());
        } else if (key == "maskIndex") {
            int index = 0;
            // The loop does not stop at the first match. If the same mask pointer appeared twice,
            // the last position would be reported; a mask not found reads 0.
            for (std::size_t i = 0; i < node.layer->masks.size(); ++i) {
                if (node.layer->masks[i].get() == node.mask) {
                    index = static_cast<int>(i) + 1;
                }
            }
            duk_push_int(ctx, index);
        } else {
            duk_push_undefined(ctx);
        }
        return 1;
    case Node::Kind::Transform:
        if (key == "name") {
            duk_push_string(ctx, "Transform");
        } else if (key == "layer") {
            PushNode(ctx, LayerNode(*node.layer));
        } else {
            duk_push_undefined(ctx);
        }
        return 1;
    case Node::Kind::Effects:
    case Node::Kind::Masks:
        if (key == "name") {
            duk_push_string(ctx, node.kind == Node::Kind::Effects ? "Effects" : "Masks");
        } else if (key == "numProperties") {
            // Counts the layer's effects or masks, depending on which group this is.
            duk_push_int(ctx, static_cast<int>(node.kind == Node::Kind::Effects
                                                   ? node.layer->effects.size()
                                                   : node.layer->masks.size()));
        } else {
            duk_push_undefined(ctx);
        }
        return 1;
    }
    // Reached only for a kind that no case above matches; nothing is pushed then.
    return 0;
}

// value(property, time or undefined): the value after its expression.
duk_ret_t ValueOf(duk_context* ctx) {
    Node& n = NodeArg(ctx, 0, Node::Kind::Property, "a property");
    Layer& layer = *n.prop.layer;
    // The argument is comp time; readValue works in layer time.
    const Time t = layer.toLayerTime(CompTimeArg(ctx, 1, *layer.comp));
    Engine& engine = Engine::of(ctx);
    Value v;
    std::string error;
    const StreamTarget target = n.prop;
    // readValue gives the value after the property's own expression. On failure its message
    // becomes the script error.
    if (!engine.readValue(target, t, v, error)) {
        Throw(ctx, error);
    }
    PushValue(ctx, *target.stream, v);
    // PushValue first pushes the raw mask id, which is then popped and replaced by the index.
    if (target.stream->kind == StreamKind::MaskId) {
        // A mask choice reads as the chosen mask's 1-based index on the layer, 0 for none.
        int index = 0;
        for (std::size_t i = 0; i < layer.masks.size(); ++i) {
            // An id of 0 never matches, so "none" stays 0 even if a mask had id 0.
            if (v.mask_id != 0 && layer.masks[i]->id == v.mask_id) {
                index = static_cast<int>(i) + 1;
            }
        }
        duk_pop(ctx);
        duk_push_int(ctx, index);
    }
    return 1;
}

// toWorld(layer, point, time or undefined, inverse)
duk_ret_t ToWorld(duk_context* ctx) {
    Node& n = NodeArg(ctx, 0, Node::Kind::Layer, "a layer");
    // Only a real array is accepted; an array-like object is refused.
    if (!duk_is_array(ctx, 1)) {
        Throw(ctx, "toWorld: a point (an array of 2 or 3 numbers) was expected",
              DUK_ERR_TYPE_ERROR);
    }
    const auto count = static_cast<std::size_t>(duk_get_length(ctx, 1));
    if (count < 2) {
        Throw(ctx, "toWorld: a point of 2 or 3 numbers was expected", DUK_ERR_RANGE_ERROR);
    }
    double p[3] = {0, 0, 0};
    // At most three elements are read. A 2-element point keeps z at 0, and elements past the third
    // are ignored.
    for (std::size_t i = 0; i < 3 && i < count; ++i) {
        duk_get_prop_index(ctx, 1, static_cast<duk_uarridx_t>(i));
        // The element is popped only on success; on failure Throw unwinds the stack anyway.
        if (!duk_is_number(ctx, -1)) {
            Throw(ctx, "toWorld: the point's elements must be numbers", DUK_ERR_TYPE_ERROR);
        }
        p[i] = duk_get_number(ctx, -1);
        duk_pop(ctx);
    }
    Layer& layer = *n.layer;
    const Time t = layer.toLayerTime(CompTimeArg(ctx, 2, *layer.comp));
    std::string error;
    // duk_to_boolean makes a missing fourth argument false, so the forward mapping is the default.
    // LayerToWorld works on p in place.
    if (!LayerToWorld(Engine::of(ctx), layer, t, p, duk_to_boolean(ctx, 3) != 0, error)) {
        Throw(ctx, error);
    }
    const duk_idx_t arr = duk_push_array(ctx);
    // The result has the input's dimension, capped at 3. For example, [1,2] gives two numbers
    // back, and [1,2,3,4] gives three.
    const std::size_t out = count >= 3 ? 3 : 2;
    for (std::size_t i = 0; i < out; ++i) {
        duk_push_number(ctx, p[i]);
        duk_put_prop_index(ctx, arr, static_cast<duk_uarridx_t>(i));
    }
    return 1;
}

void PushNumbers(duk_context* ctx, std::initializer_list<double> values) {
    // Each number is stored at the next array index in turn, and the new array is left on the
    // stack top.
    const duk_idx_t arr = duk_push_array(ctx);
    duk_uarridx_t i = 0;
    for (double v : values) {
        duk_push_number(ctx, v);
        duk_put_prop_index(ctx, arr, i++);
    }
}

// Only called with counts from 1 to 4; any other value would also read "4".
const char* DimensionName(std::size_t n) {
    switch (n) {
    case 1:
        return "1";
    case 2:
        return "2";
    case 3:
        return "3";
    default:
        return "4";
    }
}

} // namespace

void PushNatives(duk_context* ctx) {
    // The counts are fixed argument counts. Duktape fills missing arguments with undefined and
    // drops extra ones, which is why CompTimeArg can test for undefined. The list must end with
    // the null entry.
    const duk_function_list_entry natives[] = {
        {"kind", &KindOf, 1},           {"comp", &CompByName, 1}, {"layer", &LayerOf, 2},
        {"effect", &EffectOf, 2},       {"param", &ParamOf, 2},   {"mask", &MaskOf, 2},
        {"transform", &TransformOf, 2}, {"group", &GroupOf, 2},   {"get", &Get, 2},
        {"value", &ValueOf, 2},         {"toWorld", &ToWorld, 4}, {nullptr, nullptr, 0}};
    // Puts the natives onto the object the caller has left on the top of the stack.
    duk_put_function_list(ctx, -1, natives);
}

void PushValue(duk_context* ctx, const Stream& stream, const Value& v) {
    switch (stream.kind) {
    case StreamKind::OneD:
        duk_push_number(ctx, v.one_d);
        return;
    case StreamKind::TwoD:
        PushNumbers(ctx, {v.x, v.y});
        return;
    case StreamKind::ThreeD:
        PushNumbers(ctx, {v.x, v.y, v.z});
        return;
    case StreamKind::Color:
        // Colors go to the script as [red, green, blue, alpha], each component a float.
        PushNumbers(ctx, {v.color.redF, v.color.greenF, v.color.blueF, v.color.alphaF});
        return;
    case StreamKind::MaskId:
        duk_push_number(ctx, static_cast<double>(v.mask_id));
        return;
    case StreamKind::Mask: {
        // A shape becomes an object with three arrays of [x, y] pairs, one pair per vertex, plus
        // the "closed" flag.
        duk_push_object(ctx);
        const char* names[] = {"vertices", "inTangents", "outTangents"};
        for (int which = 0; which < 3; ++which) {
            const duk_idx_t arr = duk_push_array(ctx);
            duk_uarridx_t i = 0;
            for (const PF_PathVertex& p : v.shape.vertices) {
                if (which == 0) {
                    PushNumbers(ctx, {p.x, p.y});
                } else if (which == 1) {
                    PushNumbers(ctx, {p.tan_in_x, p.tan_in_y});
                } else {
                    PushNumbers(ctx, {p.tan_out_x, p.tan_out_y});
                }
                // Moves the pair just pushed into the current array at the vertex's position.
                duk_put_prop_index(ctx, arr, i++);
            }
            // At this point the stack holds the object, then the finished array, so -2 is the
            // object.
            duk_put_prop_string(ctx, -2, names[which]);
        }
        duk_push_boolean(ctx, v.shape.closed ? 1 : 0);
        duk_put_prop_string(ctx, -2, "closed");
        return;
    }
    case StreamKind::NoData:
        duk_push_undefined(ctx);
        return;
    }
}

bool ReadResult(duk_context* ctx, duk_idx_t idx, const Stream& stream, Value& out,
                std::string& error) {
    // Made absolute because the loops below push values, which would shift any negative index.
    idx = duk_normalize_index(ctx, idx);
    std::size_t want = 1;
    switch (stream.kind) {
    case StreamKind::OneD:
        want = 1;
        break;
    case StreamKind::TwoD:
        want = 2;
        break;
    case StreamKind::ThreeD:
        want = 3;
        break;
    case StreamKind::Color:
        want = 4;
        break;
    default:
        // Only numeric kinds are accepted as results: a mask, mask id or no-data property fails
        // here, before the value is read.
        error = "Error: expressions on this kind of property are not evaluated";
        return false;
    }
    double values[4] = {0, 0, 0, 0};
    // A boolean counts as a number, 1 or 0, and only fits a one-dimensional property.
    if (duk_is_number(ctx, idx) || duk_is_boolean(ctx, idx)) {
        if (want != 1) {
            error = std::string("Error: expression result must be of dimension ") +
                    DimensionName(want) + ", not 1";
            return false;
        }
        values[0] = duk_is_boolean(ctx, idx) ? (duk_get_boolean(ctx, idx) ? 1.0 : 0.0)
                                             : duk_get_number(ctx, idx);
    } else if (duk_is_array(ctx, idx)) {
        // For example, on a two-dimensional property the result [1] fails with "dimension 2, not
        // 1", while [1, 2, 3] gives x = 1 and y = 2.
        const auto n = static_cast<std::size_t>(duk_get_length(ctx, idx));
        if (n < want) {
            error = std::string("Error: expression result must be of dimension ") +
                    DimensionName(want) + ", not " + std::to_string(n);
            return false;
        }
        // More dimensions than the property has are cut.
        for (std::size_t i = 0; i < want; ++i) {
            duk_get_prop_index(ctx, idx, static_cast<duk_uarridx_t>(i));
            const bool number = duk_is_number(ctx, -1) != 0;
            // The element is read, then popped, before the check, so the stack is the same on both
            // paths.
            values[i] = number ? duk_get_number(ctx, -1) : 0.0;
            duk_pop(ctx);
            if (!number) {
                error = "Error: expression result must be numbers (element " + std::to_string(i) +
                        " is not a number)";
                return false;
            }
        }
    } else {
        // For example, a string result on a 3D property reads "must be of dimension 3, not a
        // string". Any non-array object, such as a function, is "an object".
        const char* type = duk_is_undefined(ctx, idx) ? "undefined"
                           : duk_is_null(ctx, idx)    ? "null"
                           : duk_is_string(ctx, idx)  ? "a string"
                                                      : "an object";
        error = std::string("Error: expression result must be of dimension ") +
                DimensionName(want) + ", not " + type;
        return false;
    }
    for (std::size_t i = 0; i < want; ++i) {
        // NaN or an infinity in any used component fails the whole result.
        if (!std::isfinite(values[i])) {
            error = "Error: expression result is not a finite number";
            return false;
        }
    }
    // Starts from the stream's stored value so that fields this kind does not set keep their
    // values.
    out = stream.value;
    switch (stream.kind) {
    case StreamKind::OneD:
        out.one_d = values[0];
        break;
    case StreamKind::TwoD:
        out.x = values[0];
        out.y = values[1];
        break;
    case StreamKind::ThreeD:
        out.x = values[0];
        out.y = values[1];
        out.z = values[2];
        break;
    case StreamKind::Color:
        // The value type lists alpha first, followed by red, green and blue, while the script
        // gives alpha last.
        out.color = AEGP_ColorVal{values[3], values[0], values[1], values[2]};
        break;
    default:
        break;
    }
    return true;
}

} // namespace host::expr
