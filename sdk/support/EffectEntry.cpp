/*
 * Routes each host command to the matching handler in kEffectHandlers, inside Firewall, so a
 * thrown integer becomes the result and no exception reaches the host. Each case passes only the
 * arguments its handler's shape takes. A null handler, or a command not listed, returns
 * PF_Err_NONE.
 */
#include "EffectEntry.h"

#include "Firewall.h"

namespace {

// Forwards the arguments in the order given, so each case must list them as the handler's type
// expects. A null handler is treated as success.
template <typename Handler, typename... Args> PF_Err Call(Handler* handler, Args... args) {
    return handler != nullptr ? handler(args...) : PF_Err_NONE;
}

} // namespace

extern "C" VELMORA_EXPORT PF_Err EntryPointFunc(PF_Cmd cmd, PF_InData* in_data,
                                                PF_OutData* out_data, PF_ParamDef* params[],
                                                PF_LayerDef* output, void* extra) {
    const velmora::EffectHandlers& handlers = kEffectHandlers;
    return velmora::Firewall([&]() -> PF_Err {
        switch (cmd) {
        case PF_Cmd_ABOUT:
            return Call(handlers.about, in_data, out_data, params, output);
        case PF_Cmd_GLOBAL_SETUP:
            return Call(handlers.globalSetup, in_data, out_data, params, output);
        case PF_Cmd_PARAMS_SETUP:
            return Call(handlers.paramsSetup, in_data, out_data, params);
        case PF_Cmd_SEQUENCE_SETUP:
            return Call(handlers.sequenceSetup, in_data, out_data, params, output);
        case PF_Cmd_SEQUENCE_RESETUP:
            return Call(handlers.sequenceResetup, in_data, out_data, params, output);
        case PF_Cmd_SEQUENCE_SETDOWN:
            return Call(handlers.sequenceSetdown, in_data, out_data, params, output);
        case PF_Cmd_RENDER:
            return Call(handlers.render, in_data, out_data, params, output);
        case PF_Cmd_USER_CHANGED_PARAM:
            // Only this command's extra is cast to PF_UserChangedParamExtra; for
            // QUERY_DYNAMIC_FLAGS, extra is passed on untouched as void*.
            return Call(handlers.userChangedParam, in_data, out_data, params,
                        static_cast<PF_UserChangedParamExtra*>(extra));
        case PF_Cmd_UPDATE_PARAMS_UI:
            return Call(handlers.updateParamsUI, in_data, out_data, params);
        case PF_Cmd_QUERY_DYNAMIC_FLAGS:
            return Call(handlers.queryDynamicFlags, in_data, out_data, params, extra);
        default:
            return PF_Err_NONE;
        }
    });
}
