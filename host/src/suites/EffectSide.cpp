#include "Suites.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace host {

A_long HostSprintf(A_char* buffer, const A_char* format, ...) {
    if (Host::current().faults().enter("sprintf").before != A_Err_NONE) {
        return -1;
    }
    va_list args;
    va_start(args, format);
    const int n = std::vsprintf(buffer, format, args);
    va_end(args);
    return n;
}

A_char* HostStrcpy(A_char* dest, const A_char* src) {
    return std::strcpy(dest, src);
}

namespace {

PF_Err InfoDrawText(const A_char* line1, const A_char* line2) {
    return HostCall("PF_InfoDrawText", [&](Host& host) -> A_Err {
        // The panel shows one pair of lines: drawing the text it already shows changes nothing
        // (a bake redraws its progress once per vertex), so only a change is kept. The lines are
        // compared as kept, so a redrawn over-long line is not taken for a change.
        auto& panel = host.records().info_panel;
        const std::string_view first = KeptView(line1 ? line1 : "");
        const std::string_view second = KeptView(line2 ? line2 : "");
        if (panel.empty() || panel.back().first != first || panel.back().second != second) {
            panel.emplace_back(first, second);
        }
        return A_Err_NONE;
    });
}

PF_Err UpdateParamUI(PF_ProgPtr effect_ref, PF_ParamIndex index, const PF_ParamDef* def) {
    return HostCall("PF_UpdateParamUI", [&](Host& host) -> A_Err {
        EffectInstance* instance = host.instanceFor(effect_ref);
        if (instance == nullptr || def == nullptr) {
            return PF_Err_BAD_CALLBACK_PARAM;
        }
        if (index < 0 || index >= static_cast<PF_ParamIndex>(instance->params.size())) {
            return PF_Err_INVALID_INDEX;
        }
        Param& p = instance->params[static_cast<std::size_t>(index)];
        if (def->param_type != p.def.param_type) {
            return PF_Err_BAD_CALLBACK_PARAM;
        }
        // The host takes the flags, the popup texts and the slider ranges (and values).
        p.def.flags = def->flags;
        p.def.ui_flags = def->ui_flags;
        p.stream.can_vary = (def->flags & PF_ParamFlag_CANNOT_TIME_VARY) == 0 &&
                            p.stream.kind != StreamKind::NoData;
        switch (def->param_type) {
        case PF_Param_POPUP:
            if (def->u.pd.u.namesptr != nullptr) {
                p.popup_names = def->u.pd.u.namesptr;
            }
            p.def.u.pd.num_choices = def->u.pd.num_choices;
            break;
        case PF_Param_SLIDER:
            // A value that cannot vary over time is taken too: the one value it has.
            if (!p.stream.can_vary && p.stream.keys.empty()) {
                p.stream.value.one_d = def->u.sd.value;
            }
            p.def.u.sd.valid_min = def->u.sd.valid_min;
            p.def.u.sd.valid_max = def->u.sd.valid_max;
            p.def.u.sd.slider_min = def->u.sd.slider_min;
            p.def.u.sd.slider_max = def->u.sd.slider_max;
            break;
        case PF_Param_FLOAT_SLIDER:
            p.def.u.fs_d.valid_min = def->u.fs_d.valid_min;
            p.def.u.fs_d.valid_max = def->u.fs_d.valid_max;
            p.def.u.fs_d.slider_min = def->u.fs_d.slider_min;
            p.def.u.fs_d.slider_max = def->u.fs_d.slider_max;
            break;
        default:
            break;
        }
        return PF_Err_NONE;
    });
}

const PF_ANSICallbacksSuite1 g_ansi = {&HostSprintf, &HostStrcpy};
const PF_AdvAppSuite2 g_adv_app = {&InfoDrawText};
const PF_ParamUtilsSuite3 g_param_utils = {&UpdateParamUI};

} // namespace

void InstallEffectSideSuites(SuiteRegistry& registry) {
    AddUnderVersions(registry, kPFANSISuite, &g_ansi, {1});
    AddUnderVersions(registry, kPFAdvAppSuite, &g_adv_app, {2});
    AddUnderVersions(registry, kPFParamUtilsSuite, &g_param_utils, {2, 3});
}

} // namespace host
