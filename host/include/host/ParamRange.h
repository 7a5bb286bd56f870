// The values an effect's control takes: the host refuses any other, whether a script or a person
// sets it, and says why in the same words.
#pragma once

#include "AE_Effect.h"

#include <optional>
#include <string>

namespace host {

// A number as the host writes it in a message (up to 15 significant digits).
std::string NumberText(double v);

// Why the control refuses the value: "out of range 0 to 5", "is not a menu item"; nothing when
// it takes it (a control of a kind without a range takes any value).
std::optional<std::string> RefusedValue(const PF_ParamDef& def, double value);

} // namespace host
