// An effect's entry: the one symbol it exports, written once (the sdk_effect_entry object
// library, linked into each effect), routing the host's commands to the handlers the effect
// lists in kEffectHandlers.
#pragma once

#include "AE_Effect.h"
#include "Export.h"

namespace velmora {

// The shapes of an effect's handlers, by what the command hands them besides the parameters.
using EffectHandler = PF_Err(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[],
                             PF_LayerDef* output);
using ParamsHandler = PF_Err(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[]);
using ParamChangeHandler = PF_Err(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[],
                                  PF_UserChangedParamExtra* extra);
using QueryHandler = PF_Err(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[],
                            void* extra);

// The commands an effect answers; a null handler, like any command not listed, has nothing to
// do and succeeds.
struct EffectHandlers {
    EffectHandler* about = nullptr;
    EffectHandler* globalSetup = nullptr;
    ParamsHandler* paramsSetup = nullptr;
    EffectHandler* sequenceSetup = nullptr;
    EffectHandler* sequenceResetup = nullptr;
    EffectHandler* sequenceSetdown = nullptr;
    EffectHandler* render = nullptr;
    ParamChangeHandler* userChangedParam = nullptr;
    ParamsHandler* updateParamsUI = nullptr;
    QueryHandler* queryDynamicFlags = nullptr;
};

} // namespace velmora

// Defined by each effect.
extern const velmora::EffectHandlers kEffectHandlers;

// Runs the command's handler behind the firewall.
extern "C" VELMORA_EXPORT PF_Err EntryPointFunc(PF_Cmd cmd, PF_InData* in_data,
                                                PF_OutData* out_data, PF_ParamDef* params[],
                                                PF_LayerDef* output, void* extra);
