/*
 * Serves the effect suite from the host's project model. A plugin counts a layer's effects, takes
 * a tracked handle to one by index, turns that handle into an installed-effect key, turns the key
 * into a match name, and then releases the handle. A key is a one-based position in the host's
 * effect module list, so keys and names agree only while that list keeps its order. Every call
 * runs inside HostCall and answers bad input with A_Err_PARAMETER.
 */
#include "Suites.h"

#include <cstring>

namespace host {

namespace {

A_Err GetLayerNumEffects(AEGP_LayerH layerH, A_long* num) {
    return HostCall("AEGP_GetLayerNumEffects", [&](Host& host) -> A_Err {
        Layer* layer = host.project().findLayer(layerH);
        if (layer == nullptr || num == nullptr) {
            return A_Err_PARAMETER;
        }
        *num = static_cast<A_long>(layer->effects.size());
        return A_Err_NONE;
    });
}

A_Err GetLayerEffectByIndex(AEGP_PluginID, AEGP_LayerH layerH, AEGP_EffectIndex index,
                            AEGP_EffectRefH* effectPH) {
    return HostCall("AEGP_GetLayerEffectByIndex", [&](Host& host) -> A_Err {
        Layer* layer = host.project().findLayer(layerH);
        // Valid indices run from 0 to the effect count minus one; anything else is rejected before
        // a handle is issued.
        if (layer == nullptr || effectPH == nullptr || index < 0 ||
            index >= static_cast<A_long>(layer->effects.size())) {
            return A_Err_PARAMETER;
        }
        *effectPH = NewEffectHandle(host, *layer->effects[static_cast<std::size_t>(index)],
                                    "AEGP_GetLayerEffectByIndex");
        return A_Err_NONE;
    });
}

A_Err GetInstalledKeyFromLayerEffect(AEGP_EffectRefH effectH, AEGP_InstalledEffectKey* key) {
    return HostCall("AEGP_GetInstalledKeyFromLayerEffect", [&](Host& host) -> A_Err {
        EffectInstance* fx = EffectOf(host, effectH, "AEGP_GetInstalledKeyFromLayerEffect");
        if (fx == nullptr || key == nullptr) {
            return A_Err_PARAMETER;
        }
        auto& modules = host.effectModules();
        for (std::size_t i = 0; i < modules.size(); ++i) {
            // Modules are matched by pointer, and the key is the index plus one, so the third
            // module gets key 3. An effect whose module is not in the list gives A_Err_GENERIC.
            if (modules[i].get() == fx->module) {
                *key = static_cast<AEGP_InstalledEffectKey>(i + 1);
                return A_Err_NONE;
            }
        }
        return A_Err_GENERIC;
    });
}

A_Err GetEffectMatchName(AEGP_InstalledEffectKey key, A_char* name) {
    return HostCall("AEGP_GetEffectMatchName", [&](Host& host) -> A_Err {
        auto& modules = host.effectModules();
        // Keys run from 1 to the module count, the reverse of how GetInstalledKeyFromLayerEffect
        // makes them.
        if (name == nullptr || key < 1 || key > static_cast<A_long>(modules.size())) {
            return A_Err_PARAMETER;
        }
        const std::string& match = modules[static_cast<std::size_t>(key - 1)]->match_name;
        // strncpy leaves the buffer unterminated when the name fills it, so the next line always
        // ends it; longer names are cut to fit.
        std::strncpy(name, match.c_str(), AEGP_MAX_EFFECT_MATCH_NAME_SIZE - 1);
        name[AEGP_MAX_EFFECT_MATCH_NAME_SIZE - 1] = '\0';
        return A_Err_NONE;
    });
}

A_Err DisposeEffect(AEGP_EffectRefH effectH) {
    return HostCall("AEGP_DisposeEffect", [&](Host& host) -> A_Err {
        // release fails for an unknown handle, one of another kind, or one already disposed, and
        // that failure becomes A_Err_PARAMETER.
        return host.handles().release(effectH, HandleKind::Effect, "AEGP_DisposeEffect")
                   ? A_Err_NONE
                   : A_Err_PARAMETER;
    });
}

// The pointers must stay in the suite struct's field order, because plugins call through fixed
// slots.
const AEGP_EffectSuite3 g_effect = {&GetLayerNumEffects, &GetLayerEffectByIndex,
                                    &GetInstalledKeyFromLayerEffect, &GetEffectMatchName,
                                    &DisposeEffect};

} // namespace

void InstallEffectSuite(SuiteRegistry& registry) {
    AddUnderVersions(registry, kAEGPEffectSuite, &g_effect, {2, 3});
}

} // namespace host
