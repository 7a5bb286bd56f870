/*
 * Turns expression-engine writes into script errors: the engine's set and enable calls return an
 * error text, empty on success, and a non-empty one is raised in the running script as a
 * SyntaxError. TargetOf chooses what an expression sees from the node's owner.
 */
#include "ExpressionProps.h"

namespace host::script {

namespace {

void ThrowSyntaxError(duk_context* ctx, const std::string& error) {
    // An empty text means the write succeeded, so nothing is raised.
    if (error.empty()) {
        return;
    }
    const std::string prefix = "SyntaxError: ";
    // Drops a leading "SyntaxError: " so the message does not repeat the error type: "SyntaxError:
    // missing )" becomes "missing )".
    const std::string text = error.rfind(prefix, 0) == 0 ? error.substr(prefix.size()) : error;
    duk_error_raw(ctx, DUK_ERR_SYNTAX_ERROR, nullptr, 0, "%s", text.c_str());
    __builtin_unreachable(); // duk_error_raw throws; the engine's header does not say so to g++
}

} // namespace

StreamTarget TargetOf(const Node& n) {
    switch (n.owner) {
    case PropOwner::EffectParam:
        return ParamTarget(*n.effect, n.param);
    case PropOwner::MaskPath:
        return MaskTarget(*n.mask);
    // Every other owner, transform streams included, uses the node's layer and stream.
    default:
        return LayerTarget(*n.layer, *n.stream);
    }
}

void SetExpressionProp(duk_context* ctx, Session& session, Stream& stream,
                       const std::string& text) {
    ThrowSyntaxError(ctx, session.host().expressions().set(stream, text));
}

void SetExpressionEnabledProp(duk_context* ctx, Session& session, Stream& stream, bool enabled) {
    ThrowSyntaxError(ctx, session.host().expressions().enable(stream, enabled));
}

} // namespace host::script
