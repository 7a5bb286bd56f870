#include "Suites.h"

namespace host {

namespace {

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

// AEGP_ConvertEffectToCompTime and AEGP_GetEffectCamera come with the camera work.
const AEGP_PFInterfaceSuite1 g_pf_interface = {&GetEffectLayer, &GetNewEffectForEffect, nullptr,
                                               nullptr};

} // namespace

void InstallPFInterfaceSuite(SuiteRegistry& registry) {
    AddUnderVersions(registry, kAEGPPFInterfaceSuite, &g_pf_interface, {1});
}

} // namespace host
