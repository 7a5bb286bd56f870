// Conversions between a parameter's stream value and its PF_ParamDef.
#pragma once

#include "host/Host.h"

namespace host {

StreamKind KindForParamType(PF_ParamType type);
// The stream value a definition holds (its current value).
Value ValueFromDef(const PF_ParamDef& def);
// The stream value of a definition's default.
Value DefaultFromDef(const PF_ParamDef& def);
// Writes the value into the definition's value fields.
void StoreValueInDef(const Value& value, PF_ParamDef& def);
// The definition to hand to the effect: the stored one with the value at the time and the popup
// text pointing at the parameter's own copy.
PF_ParamDef DefForCall(const Param& param, const Time& layerTime);
// The same with the value after the parameter's expression (the values the host hands effects).
PF_ParamDef DefForCallAfterExpressions(Host& host, EffectInstance& instance, int index,
                                       const Time& layerTime);
// Makes a parameter (definition and stream) from what the effect added.
Param ParamFromDef(const PF_ParamDef& def);

} // namespace host
