// What the script object model needs from the expression engine: the property an expression
// sees for a node, and the expression writes that throw on a syntax error.
#pragma once

#include "Session.h"

namespace host::script {

// The property (effect parameter, mask path or transform stream) of a property node.
StreamTarget TargetOf(const Node& node);

// Sets the property's expression; a text with a syntax error is stored disabled with its error,
// and the write throws it as a SyntaxError.
void SetExpressionProp(duk_context* ctx, Session& session, Stream& stream, const std::string& text);
// Enables or disables the expression; enabling one with a syntax error throws it.
void SetExpressionEnabledProp(duk_context* ctx, Session& session, Stream& stream, bool enabled);

} // namespace host::script
