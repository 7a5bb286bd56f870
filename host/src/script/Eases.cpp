// Temporal eases of keyframes, as scripts read and set them: one ease per dimension of the
// property's value, except for spatial properties (positions, anchor points, the effects' point
// parameters), whose keys move along one path and carry one ease.
#include "Natives.h"

#include <cmath>
#include <string>

namespace host::script {

namespace {

// The keyframe k (1-based, at index 1) of the property whose id is at index 0.
struct KeyOf {
    Node& node;
    Keyframe& key;
};

KeyOf KeyArg(duk_context* ctx) {
    Node& node = NodeArg(ctx, SessionOf(ctx), 0, NodeKind::Prop);
    const long k = IndexArg(ctx, 1);
    auto& keys = node.stream->keys;
    if (k < 1 || k > static_cast<long>(keys.size())) {
        OutOfRange(ctx);
    }
    return KeyOf{node, keys[static_cast<std::size_t>(k - 1)]};
}

std::size_t Dimensions(const Node& node) {
    if (node.owner == PropOwner::Transform && node.stream == &node.layer->transform.scale) {
        return 3;
    }
    return 1;
}

// [[speed, influence], ...] at idx, one pair per dimension.
Keyframe::Eases EasesArg(duk_context* ctx, duk_idx_t idx, std::size_t dimensions) {
    if (!duk_is_array(ctx, idx) || duk_get_length(ctx, idx) != dimensions) {
        Throw(ctx,
              "an array of " + std::to_string(dimensions) + " KeyframeEase objects was expected",
              DUK_ERR_RANGE_ERROR);
    }
    Keyframe::Eases eases{};
    for (std::size_t d = 0; d < dimensions; ++d) {
        duk_get_prop_index(ctx, idx, static_cast<duk_uarridx_t>(d));
        duk_get_prop_index(ctx, -1, 0);
        duk_get_prop_index(ctx, -2, 1);
        if (!duk_is_number(ctx, -2) || !duk_is_number(ctx, -1)) {
            Throw(ctx, "a KeyframeEase was expected", DUK_ERR_TYPE_ERROR);
        }
        const KeyEase e{duk_get_number(ctx, -2), duk_get_number(ctx, -1)};
        if (!std::isfinite(e.speed) || !(e.influence >= 0.1 && e.influence <= 100)) {
            Throw(ctx, "ease speed or influence out of range", DUK_ERR_RANGE_ERROR);
        }
        eases[d] = e;
        duk_pop_3(ctx);
    }
    return eases;
}

// keyEase(id, k, in): the key's in or out eases, [[speed, influence], ...].
duk_ret_t KeyEases(duk_context* ctx) {
    const KeyOf at = KeyArg(ctx);
    const Keyframe::Eases& eases = duk_to_boolean(ctx, 2) ? at.key.in_ease : at.key.out_ease;
    const duk_idx_t list = duk_push_array(ctx);
    for (std::size_t d = 0; d < Dimensions(at.node); ++d) {
        const duk_idx_t pair = duk_push_array(ctx);
        duk_push_number(ctx, eases[d].speed);
        duk_put_prop_index(ctx, pair, 0);
        duk_push_number(ctx, eases[d].influence);
        duk_put_prop_index(ctx, pair, 1);
        duk_put_prop_index(ctx, list, static_cast<duk_uarridx_t>(d));
    }
    return 1;
}

// setKeyEase(id, k, in list, out list): both checked before either is set.
duk_ret_t SetKeyEases(duk_context* ctx) {
    const KeyOf at = KeyArg(ctx);
    const std::size_t dimensions = Dimensions(at.node);
    const Keyframe::Eases in = EasesArg(ctx, 2, dimensions);
    const Keyframe::Eases out = EasesArg(ctx, 3, dimensions);
    at.key.in_ease = in;
    at.key.out_ease = out;
    return 0;
}

} // namespace

void AddEaseNatives(duk_context* ctx) {
    duk_push_c_function(ctx, &KeyEases, 3);
    duk_put_prop_string(ctx, -2, "keyEase");
    duk_push_c_function(ctx, &SetKeyEases, 4);
    duk_put_prop_string(ctx, -2, "setKeyEase");
}

} // namespace host::script
