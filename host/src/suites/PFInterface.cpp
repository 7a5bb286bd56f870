/*
 * Lets an effect reach the layer-level model: its own layer, an effect handle for itself, its time
 * expressed in comp time, and the comp's active camera. Each call finds the effect instance
 * through host.instanceFor and answers an unknown effect_ref with A_Err_PARAMETER. Layer handles
 * here are Layer pointers cast to AEGP_LayerH, with no tracked entry behind them.
 */
#include "Suites.h"

namespace host {

namespace {

// No handle is issued here, so there is nothing for the plugin to release.
A_Err GetEffectLayer(PF_ProgPtr effect_ref, AEGP_LayerH* layerPH) {
    return HostCall("AEGP_GetEffectLayer", [&](Host& host) -> A_Err {
        EffectInstance* instance = host.instanceFor(effect_ref);
        if (instance == nullptr || layerPH == nullptr) {
            return A_Err_PARAMETER;
        }
        *layerPH = reinterpret_cast<AEGP_LayerH>(instance->layer);
        return A_Err_NONE;
    });
}

// The handle is a tracked Effect handle, so AEGP_DisposeEffect must release it.
A_Err GetNewEffectForEffect(AEGP_PluginID, PF_ProgPtr effect_ref, AEGP_EffectRefH* effectPH) {
    return HostCall("AEGP_GetNewEffectForEffect", [&](Host& host) -> A_Err {
        EffectInstance* instance = host.instanceFor(effect_ref);
        if (instance == nullptr || effectPH == nullptr) {
            return A_Err_PARAMETER;
        }
        *effectPH = NewEffectHandle(host, *instance, "AEGP_GetNewEffectForEffect");
        return A_Err_NONE;
    });
}

A_Err ConvertEffectToCompTime(PF_ProgPtr effect_ref, A_long what_time, A_u_long time_scale,
                              A_Time* comp_timePT) {
    return HostCall("AEGP_ConvertEffectToCompTime", [&](Host& host) -> A_Err {
        EffectInstance* instance = host.instanceFor(effect_ref);
        // A zero scale is rejected because the time below is built on it.
        if (instance == nullptr || comp_timePT == nullptr || time_scale == 0) {
            return A_Err_PARAMETER;
        }
        // The layer time is converted to comp time and then rescaled back to the caller's scale,
        // so a scale of 30 in gives a scale of 30 out.
        const Time layer_time{what_time, time_scale};
        *comp_timePT = instance->layer->toCompTime(layer_time).rescaled(time_scale).toA();
        return A_Err_NONE;
    });
}

A_Err GetEffectCamera(PF_ProgPtr effect_ref, const A_Time* comp_timePT, AEGP_LayerH* cameraPH) {
    return HostCall("AEGP_GetEffectCamera", [&](Host& host) -> A_Err {
        EffectInstance* instance = host.instanceFor(effect_ref);
        // The given time is already comp time and is passed as it stands to the comp's camera
        // lookup.
        if (instance == nullptr || comp_timePT == nullptr || cameraPH == nullptr ||
            comp_timePT->scale == 0) {
            return A_Err_PARAMETER;
        }
        *cameraPH = reinterpret_cast<AEGP_LayerH>(
            instance->layer->comp->activeCamera(Time::from(*comp_timePT)));
        return A_Err_NONE;
    });
}

const AEGP_PFInterfaceSuite1 g_pf_interface = {&GetEffectLayer, &GetNewEffectForEffect,
                                               &ConvertEffectToCompTime, &GetEffectCamera};

} // namespace

void InstallPFInterfaceSuite(SuiteRegistry& registry) {
    AddUnderVersions(registry, kAEGPPFInterfaceSuite, &g_pf_interface, {1});
}

} // namespace host
