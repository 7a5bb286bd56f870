// The script texts of the "Scripts & Expressions" actions. Each runs after the prefix that
// defines myComp, myLayer and myFX and leaves its last call open.
#pragma once

#include <string>

// The stored scripts, each a complete statement eval('...'); run after the prefix and ");".
//
// "3D": makes the effect's layer a 3D layer and sets "Mask dimension" to 3D (a key at the
// current time when the parameter has keys).
const std::string& ThreeDScript();
// "Type expression": every point parameter in use (the vertices of the chosen mask, at most
// 100; the tangents only in "Vertices & Tangents") that has no expression gets "value", an
// expression that gives the parameter's own value, for the user to edit. An expression already
// there is kept: it may be the user's work. Nothing happens when no mask is chosen.
const std::string& TypeExpressionScript();
// "Remove expressions": removes the expressions of the point parameters 2 to 301.
const std::string& RemoveExpressionsScript();

// The null-controller script, run right after the prefix (it begins with ");", which closes
// it): a null per vertex of the chosen mask, and in "Vertices & Tangents" one per tangent,
// whose anchor drives the parameter through an expression. withCompName: the expressions name
// the composition (comp("...")) instead of thisComp.
const std::string& NullControllerScript(bool withCompName);

// The quote fix: every single quote in the expressions of 2 to 301 becomes a double quote.
// Runs after the prefix and ");".
const char* QuoteFixScript();
