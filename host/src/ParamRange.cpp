/*
 * Checks a proposed number against a parameter definition's limits, returning the refusal text, or
 * nullopt when the value is accepted. It also formats numbers for those texts.
 */
#include "host/ParamRange.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace host {

namespace {

// The decimal a float range bound was written as (0.05F is 0.05, not 0.0500000007), so that the
// bound itself is taken.
double Decimal(float bound) {
    char text[32];
    // Seven significant digits print a float back as its written decimal; strtod then gives the
    // double nearest that decimal.
    std::snprintf(text, sizeof text, "%.7g", static_cast<double>(bound));
    return std::strtod(text, nullptr);
}

std::optional<std::string> OutOfRange(double value, double min, double max) {
    // Both bounds are inclusive; a NaN fails both tests and is refused.
    if (value >= min && value <= max) {
        return std::nullopt;
    }
    return "out of range " + NumberText(min) + " to " + NumberText(max);
}

} // namespace

std::string NumberText(double v) {
    char text[32];
    // Fifteen significant digits, so 100 prints as "100" and 0.05 as "0.05".
    std::snprintf(text, sizeof text, "%.15g", v);
    return text;
}

std::optional<std::string> RefusedValue(const PF_ParamDef& def, double value) {
    switch (def.param_type) {
    case PF_Param_POPUP:
        // A menu value must be a whole number from 1 to num_choices: 2.5 is not a menu item, and 0
        // is out of range. Other types are never refused.
        if (value != std::floor(value)) {
            return "is not a menu item";
        }
        return OutOfRange(value, 1, def.u.pd.num_choices);
    case PF_Param_SLIDER:
        return OutOfRange(value, def.u.sd.valid_min, def.u.sd.valid_max);
    case PF_Param_FLOAT_SLIDER:
        return OutOfRange(value, Decimal(def.u.fs_d.valid_min), Decimal(def.u.fs_d.valid_max));
    default:
        return std::nullopt;
    }
}

} // namespace host
