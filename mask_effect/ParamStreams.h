// Steps on the instance's own parameter streams that the parameter-change actions share: each
// takes the parameter's stream by index, acts on it and disposes it, while no error is set.
#pragma once

#include "ErrorChain.h"
#include "SuiteHandler.h"

// Sets the parameter (a popup, a slider) to a one-dimensional value.
void SetParamOneD(const AEGP_SuiteHandler& suites, velmora::ErrorChain& err, AEGP_EffectRefH effect,
                  int index, double value);

// Sets a path parameter to a mask id (0: no mask).
void SetParamMaskId(const AEGP_SuiteHandler& suites, velmora::ErrorChain& err,
                    AEGP_EffectRefH effect, int index, AEGP_MaskIDVal id);

// Hides or shows the parameter's control (not undoable). A parameter without a stream is left
// as it is.
void SetParamHidden(const AEGP_SuiteHandler& suites, velmora::ErrorChain& err,
                    AEGP_EffectRefH effect, int index, bool hidden);

// The same for every index from `first` to `last`, both included.
void SetParamsHidden(const AEGP_SuiteHandler& suites, velmora::ErrorChain& err,
                     AEGP_EffectRefH effect, int first, int last, bool hidden);

// Sets "Baker" to "Update" whatever the error state, so that the companion's next idle pass
// takes the bake up; a write that fails is tried once more, since a bake left without this
// request is never resumed. The first error stays the result.
void RequestBakeUpdate(const AEGP_SuiteHandler& suites, velmora::ErrorChain& err,
                       AEGP_EffectRefH effect);
