// What a script adds to the project: solids (layers.addSolid), masks and effects
// (PropertyGroup.addProperty on a layer's Masks and Effects), and the list of effects the host
// has installed (app.effects).
#include "Natives.h"

#include "host/Host.h"

#include <cmath>
#include <cstdint>
#include <string>

namespace host::script {

namespace {

// The largest solid side the host makes, in pixels.
constexpr int kMaxSolidSide = 30000;

// An installed effect: loaded, and both of its set-up commands succeeded.
bool Installed(const EffectModule& module) {
    return module.global_setup_err == PF_Err_NONE && module.params_setup_err == PF_Err_NONE;
}

// [r, g, b], each 0 to 1, as an 8-bit pixel.
PF_Pixel ColourArg(duk_context* ctx, duk_idx_t idx) {
    if (!duk_is_array(ctx, idx) || duk_get_length(ctx, idx) != 3) {
        Throw(ctx, "a colour [r, g, b] was expected", DUK_ERR_TYPE_ERROR);
    }
    double rgb[3] = {};
    for (duk_uarridx_t i = 0; i < 3; ++i) {
        duk_get_prop_index(ctx, idx, i);
        rgb[i] = NumberArg(ctx, -1);
        duk_pop(ctx);
        if (rgb[i] < 0 || rgb[i] > 1) {
            Throw(ctx, "colour values range from 0 to 1", DUK_ERR_RANGE_ERROR);
        }
    }
    auto byte = [](double v) { return static_cast<A_u_char>(std::lround(v * 255)); };
    return PF_Pixel{255, byte(rgb[0]), byte(rgb[1]), byte(rgb[2])};
}

int SideArg(duk_context* ctx, duk_idx_t idx) {
    const double v = NumberArg(ctx, idx);
    if (v != std::floor(v) || v < 1 || v > kMaxSolidSide) {
        Throw(ctx, "a solid's width and height are whole numbers from 1 to 30000",
              DUK_ERR_RANGE_ERROR);
    }
    return static_cast<int>(v);
}

// addSolid(comp id, colour, name, width, height, pixel aspect, duration in seconds or undefined
// for the comp's): the id of the new layer, on top of the comp, starting at time 0. The host's
// pixels are square: the pixel aspect is checked and not kept.
duk_ret_t AddSolid(duk_context* ctx) {
    Session& s = SessionOf(ctx);
    Node& n = NodeArg(ctx, s, 0, NodeKind::Item);
    Comp* comp = n.item->comp.get();
    if (comp == nullptr) {
        Throw(ctx, "the item is not a composition", DUK_ERR_TYPE_ERROR);
    }
    const PF_Pixel colour = ColourArg(ctx, 1);
    const std::string name = StringArg(ctx, 2);
    const int width = SideArg(ctx, 3);
    const int height = SideArg(ctx, 4);
    const double aspect = NumberArg(ctx, 5);
    if (aspect < 0.01 || aspect > 100) {
        Throw(ctx, "pixel aspect out of range", DUK_ERR_RANGE_ERROR);
    }
    Time duration = comp->duration;
    if (!duk_is_undefined(ctx, 6)) {
        const double units = std::round(NumberArg(ctx, 6) * comp->time_scale);
        if (units < 1 || units > 2147483647.0) {
            Throw(ctx, "duration out of range", DUK_ERR_RANGE_ERROR);
        }
        duration = Time{static_cast<std::int64_t>(units), comp->time_scale};
    }

    Layer& layer = s.project().addLayer(*comp, name, LayerKind::AV);
    layer.duration = duration;
    layer.source = Image(width, height, false);
    layer.source.fill(colour);
    layer.transform.anchor.value.x = width / 2.0;
    layer.transform.anchor.value.y = height / 2.0;
    PushId(ctx, s, LayerNode(layer));
    return 1;
}

// addProperty(group id, name): the id of the new member. Masks take "Mask" or "ADBE Mask Atom"
// (a new mask "Mask n" with an empty path, in Add mode); Effects take the match name of an
// installed effect, applied as the host applies one (its set-up commands run now).
duk_ret_t AddProperty(duk_context* ctx) {
    Session& s = SessionOf(ctx);
    Node& n = NodeArg(ctx, s, 0);
    const std::string name = StringArg(ctx, 1);
    switch (n.kind) {
    case NodeKind::Masks: {
        if (name != "Mask" && name != "ADBE Mask Atom") {
            Throw(ctx, "cannot add a property named \"" + name + "\" to Masks");
        }
        Layer& layer = *n.layer;
        Mask& mask = s.project().addMask(layer, "Mask " + std::to_string(layer.masks.size() + 1),
                                         MaskShape{});
        PushId(ctx, s, MaskNode(mask));
        return 1;
    }
    case NodeKind::Effects:
        for (const auto& module : s.host().effectModules()) {
            if (module->match_name == name && Installed(*module)) {
                EffectInstance& fx = s.host().applyEffect(*n.layer, *module);
                PushId(ctx, s, EffectNode(fx));
                return 1;
            }
        }
        Throw(ctx, "no installed effect has the match name \"" + name + "\"");
    default:
        Throw(ctx, "cannot add properties to this group");
    }
}

// effects(): [{displayName, matchName}] of every installed effect, in the order of loading.
duk_ret_t Effects(duk_context* ctx) {
    const duk_idx_t list = duk_push_array(ctx);
    duk_uarridx_t i = 0;
    for (const auto& module : SessionOf(ctx).host().effectModules()) {
        if (!Installed(*module)) {
            continue;
        }
        duk_push_object(ctx);
        duk_push_lstring(ctx, module->display_name.data(), module->display_name.size());
        duk_put_prop_string(ctx, -2, "displayName");
        duk_push_lstring(ctx, module->match_name.data(), module->match_name.size());
        duk_put_prop_string(ctx, -2, "matchName");
        duk_put_prop_index(ctx, list, i++);
    }
    return 1;
}

} // namespace

void AddCreationNatives(duk_context* ctx) {
    duk_push_c_function(ctx, &AddSolid, 7);
    duk_put_prop_string(ctx, -2, "addSolid");
    duk_push_c_function(ctx, &AddProperty, 2);
    duk_put_prop_string(ctx, -2, "addProperty");
    duk_push_c_function(ctx, &Effects, 0);
    duk_put_prop_string(ctx, -2, "effects");
}

} // namespace host::script
