// The expression engine behind host::Expressions: one Duktape heap per host (created when the
// first expression is compiled), with the runtime of Runtime.cpp and the cache of compiled texts
// (each text rewritten by Rewrite.cpp first); the objects that expressions reach are served by
// the natives of Natives.cpp.
#pragma once

#include "Rewrite.h"
#include "host/Expressions.h"
#include "host/Host.h"
#include "script/Session.h"

#include <duktape.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace host::expr {

extern const char* const kRuntime; // Runtime.cpp

// An object that an expression holds, by id (ids grow and are never reused; the table is
// emptied when the outermost evaluation ends, so a stale id is an unknown one).
struct Node {
    enum class Kind { Comp, Layer, Effect, Property, Mask, Transform, Effects, Masks };
    Kind kind = Kind::Comp;
    Comp* comp = nullptr;
    Layer* layer = nullptr;
    EffectInstance* effect = nullptr;
    Mask* mask = nullptr;
    StreamTarget prop; // Property
};

// One evaluation in progress (evaluations nest when an expression reads a property that has one).
struct Frame {
    const Stream* stream = nullptr;
    Layer* layer = nullptr;
    Time layer_time;
    bool failed = false; // part of a cycle: ends with an error whatever the expression does
};

class Engine {
public:
    explicit Engine(Host& host) : host_(host) {}
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The syntax error of the text ("" when it compiles); compiles it into the cache.
    std::string check(const std::string& text, std::chrono::milliseconds limit);
    // Evaluates the property's expression at the layer time. False (and the error) when it fails.
    bool evaluate(const StreamTarget& property, const Time& layerTime,
                  std::chrono::milliseconds limit, Value& out, std::string& error);

    [[nodiscard]] std::size_t compiledTexts() const { return compiled_; }
    [[nodiscard]] std::size_t evaluations() const { return evaluations_; }

    // ---- for the natives ----
    Host& host() { return host_; }
    double idOf(const Node& node);
    Node* find(double id);
    // The evaluation in progress (the innermost one).
    Frame& frame() { return frames_.back(); }
    // The value of a property after its expression, at a layer time, as an expression reads it:
    // false with the error when it is part of a cycle.
    bool readValue(const StreamTarget& property, const Time& layerTime, Value& out,
                   std::string& error);

    static Engine& of(duk_context* ctx);

private:
    // Starts the heap when there is none; false (and the error) when it cannot start.
    bool start(std::string& error);
    void stop();
    void abandon();
    // Pushes the compiled function of the text, or returns false with its syntax error.
    bool compiled(const std::string& text, std::string& error);
    // Starts the clock for an outermost entry into the heap.
    void enter(std::chrono::milliseconds limit);
    // Ends an outermost entry: forgets the nodes, and stops a heap that ran out of time.
    void leave();

    Host& host_;
    Rewriter rewriter_; // parses each new text from the tree of the one before
    std::unique_ptr<script::Budget> budget_;
    duk_context* ctx_ = nullptr;
    int entries_ = 0;
    std::vector<Frame> frames_;
    std::map<std::uint64_t, Node> nodes_;
    std::uint64_t next_id_ = 1;
    std::size_t compiled_ = 0;
    std::size_t cached_ = 0; // entries in the heap's cache
    std::size_t evaluations_ = 0;
};

// Adds the native functions of Natives.cpp to the object on top of the stack.
void PushNatives(duk_context* ctx);
// Pushes a value of the stream's kind (a number, an array, or a shape object).
void PushValue(duk_context* ctx, const Stream& stream, const Value& v);
// Reads the value at idx for the stream's kind; false with the reason when it does not fit.
bool ReadResult(duk_context* ctx, duk_idx_t idx, const Stream& stream, Value& out,
                std::string& error);

// toWorld: the point in the layer's space (fromWorld: in world space) mapped through the
// layer's transform and its parents' at the layer time; values are read after expressions.
bool LayerToWorld(Engine& engine, Layer& layer, const Time& layerTime, double point[3],
                  bool inverse, std::string& error);

} // namespace host::expr
