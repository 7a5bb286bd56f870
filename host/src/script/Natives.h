// What the native functions of the script bridge share: the session of the running script,
// raising script errors, reading arguments and naming host objects as node ids. Bridge.cpp
// defines these; files that add further native functions use them.
#pragma once

#include "Session.h"

#include <duktape.h>

#include <string>

namespace host::script {

Session& SessionOf(duk_context* ctx);

// Raised as a script error (the engine is built with C++ exceptions, so the frames between here
// and the engine unwind normally).
[[noreturn]] void Throw(duk_context* ctx, const std::string& text,
                        duk_errcode_t code = DUK_ERR_ERROR);
[[noreturn]] void OutOfRange(duk_context* ctx);

// The node that the argument names; a script error for anything else (or another kind).
Node& NodeArg(duk_context* ctx, Session& s, duk_idx_t idx);
Node& NodeArg(duk_context* ctx, Session& s, duk_idx_t idx, NodeKind kind);
std::string StringArg(duk_context* ctx, duk_idx_t idx);
// A finite number (a boolean counts as 0 or 1).
double NumberArg(duk_context* ctx, duk_idx_t idx);
// A 1-based index argument; 0 when the argument is not a number, -1 when it is out of range.
long IndexArg(duk_context* ctx, duk_idx_t idx);
bool BoolArg(duk_context* ctx, duk_idx_t idx);

void PushId(duk_context* ctx, Session& s, const Node& node);
Node ItemNode(Item& item);
Node LayerNode(Layer& layer, NodeKind kind = NodeKind::Layer);
Node EffectNode(EffectInstance& fx);
Node MaskNode(Mask& mask);
Node ParamNode(EffectInstance& fx, int index);
Node MaskPathNode(Mask& mask);

// Adds the native functions of Creation.cpp (solids, masks and effects that a script adds, the
// list of installed effects) to the bridge object on top of the stack.
void AddCreationNatives(duk_context* ctx);
// Adds the native functions of Eases.cpp (the temporal eases of keyframes).
void AddEaseNatives(duk_context* ctx);

} // namespace host::script
