// The actions of "Scripts & Expressions" (parameter 305): 3D, Type expression, Remove
// expressions and the null controllers, run on the effect's layer through ExtendScript.
#pragma once

#include "AE_Effect.h"
#include "AE_GeneralPlug.h"
#include "ErrorChain.h"

// Runs the action that the value of 305 in params names, with the instance's effect handle
// (owned by the caller), sets 305 back to 1 and bakes forced. Host calls run only while err holds
// no error; the bake runs in any case, and the first error of the call stays in err.
void ScriptAction(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[],
                  AEGP_EffectRefH effect, velmora::ErrorChain& err);
