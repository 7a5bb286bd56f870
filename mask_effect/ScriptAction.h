// The actions of "Scripts & Expressions" (parameter 305): 3D, Type expression, Remove
// expressions and the null controllers, run on the effect's layer through ExtendScript.
#pragma once

#include "AE_Effect.h"
#include "AE_GeneralPlug.h"

// Runs the action that the value of 305 in params names, with the instance's effect handle
// (owned by the caller). Returns the action's error; ParamChange's common tail follows.
PF_Err ScriptAction(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[],
                    AEGP_EffectRefH effect);
