// Temporal eases of keyframes, as scripts read and set them: one ease per dimension of the
// property's value, except for spatial properties (positions, anchor points, the effects' point
// parameters), whose keys move along one path and carry one ease.
#include "Session.h"

#include <cmath>
#include <string>

namespace host::script {

namespace {

constexpr const char* kSessionKey = "\xFF"
                                    "easeSession";

Session& SessionOf(duk_context* ctx) {
    duk_push_current_function(ctx);
    duk_get_prop_string(ctx, -1, kSessionKey);
    auto* session = static_cast<Session*>(duk_get_pointer(ctx, -1));
    duk_pop_2(ctx);
    return *session;
}

[[noreturn]] void Throw(duk_context* ctx, const std::string& text, duk_errcode_t code) {
    duk_error_raw(ctx, code, nullptr, 0, "%s", text.c_str());
    __builtin_unreachable(); // duk_error_raw throws; the engine's header does not say so to g++
}

// The keyframe k (1-based) of the property whose id is at index 0.
struct KeyOf {
    Node& node;
    Keyframe& key;
};

KeyOf KeyArg(duk_context* ctx) {
    Node* node = duk_is_number(ctx, 0) ? SessionOf(ctx).find(duk_get_int(ctx, 0)) : nullptr;
    if (node == nullptr || node->kind != NodeKind::Prop) {
        Throw(ctx, "not a property of the project", DUK_ERR_TYPE_ERROR);
    }
    const double k = duk_is_number(ctx, 1) ? duk_get_number(ctx, 1) : 0;
    auto& keys = node->stream->keys;
    if (!(k >= 1 && k <= static_cast<double>(keys.size()))) {
        Throw(ctx, "index out of range", DUK_ERR_RANGE_ERROR);
    }
    return KeyOf{*node, keys[static_cast<std::size_t>(k) - 1]};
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

void PushEaseNatives(duk_context* ctx, Session& session) {
    const struct {
        const char* name;
        duk_c_function fn;
        duk_idx_t nargs;
    } natives[] = {{"keyEase", &KeyEases, 3}, {"setKeyEase", &SetKeyEases, 4}};
    for (const auto& n : natives) {
        duk_push_c_function(ctx, n.fn, n.nargs);
        duk_push_pointer(ctx, &session);
        duk_put_prop_string(ctx, -2, kSessionKey);
        duk_put_prop_string(ctx, -2, n.name);
    }
}

} // namespace host::script
