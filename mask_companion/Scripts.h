// The ExtendScript texts that the companion hands to the host.
#pragma once

#include "A.h"

#include <string>

namespace velmora {

// Sets "Baker" (310) to 2 on effect effectNumber of layer layerNumber (both 1-based) of the
// composition whose item id is compItemId, when that effect is enabled and its "Free Transform"
// (307) is 1. Catches its own errors.
std::string RequestScript(A_long compItemId, A_long layerNumber, A_long effectNumber);
// The same test; sets "Baker" back to 1, or to 2 again with keepUpdate.
std::string ResetScript(A_long compItemId, A_long layerNumber, A_long effectNumber,
                        bool keepUpdate);

// Commands 2161 and 3800: offers to turn the mask preview off on the active composition.
extern const char* const kRenderCheckScript;
// The menu command: "Baker" 2 on every instance at "Stop" in every composition.
extern const char* const kUpdateAllScript;
// Commands 2004 and 2051.
extern const char* const kCommand2004Script;
extern const char* const kCommand2051Script;

} // namespace velmora
