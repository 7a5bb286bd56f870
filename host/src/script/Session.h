// One script run: the host objects the script has reached; and the engine's budget.
#pragma once

#include "host/Host.h"

#include <duktape.h>

#include <chrono>
#include <cstddef>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace host::script {

enum class NodeKind { Item, Layer, Effects, Masks, Transform, Effect, Mask, Prop };
enum class PropOwner { None, EffectParam, MaskPath, Transform };

// A host object as the script sees it. Scripts hold node ids (1-based indices into
// Session::nodes), never pointers: an id that a script makes up is only an unknown id.
// The pointers stay valid for the whole run: nothing is removed from the project while a script
// runs (changes reach the plug-ins only after the run), and removed objects are kept anyway.
struct Node {
    NodeKind kind = NodeKind::Item;
    PropOwner owner = PropOwner::None;
    Item* item = nullptr;
    Layer* layer = nullptr;
    EffectInstance* effect = nullptr;
    int param = 0; // effect parameter index, or the place in the transform group
    Mask* mask = nullptr;
    Stream* stream = nullptr;

    [[nodiscard]] auto key() const {
        return std::tuple(kind, owner, item, layer, effect, param, mask, stream);
    }
};

// The engine's memory and time: it lives as long as the engine's heap, which outlives the runs.
// Allocations fail past the memory limit, and large ones also once the running script is out of
// time (the engine checks the clock only between instructions, and a few instructions can start
// long native work: joins, string building). Small ones are still granted then: the engine
// collects garbage before it gives up on an allocation, and the errors that stop a script, with
// the catch blocks they unwind, would otherwise pay a collection each (with a deep stack, longer
// than the script had).
class Budget {
public:
    explicit Budget(std::size_t memory_limit) : memory_limit_(memory_limit) {}

    // The script's time starts when the engine is ready (setting it up is not the script's).
    void startClock(std::chrono::milliseconds limit) {
        deadline_ = std::chrono::steady_clock::now() + limit;
        timed_out_ = false;
    }
    void stopClock() {
        deadline_ = std::chrono::steady_clock::time_point::max();
        timed_out_ = false;
    }
    // Once it has said yes it keeps saying so until the clock is started again.
    [[nodiscard]] bool outOfTime() {
        timed_out_ = timed_out_ || std::chrono::steady_clock::now() > deadline_;
        return timed_out_;
    }
    [[nodiscard]] bool timedOut() const { return timed_out_; }

    void setMemoryLimit(std::size_t bytes) { memory_limit_ = bytes; }

    static constexpr std::size_t kSmallBlock = 4096;

    void* allocate(std::size_t size);
    void* reallocate(void* block, std::size_t size);
    void release(void* block);
    [[nodiscard]] std::size_t allocated() const { return allocated_; }

private:
    // The limit may have been lowered below what is held.
    [[nodiscard]] bool fits(std::size_t more) const {
        return allocated_ <= memory_limit_ && more <= memory_limit_ - allocated_;
    }

    std::chrono::steady_clock::time_point deadline_ = std::chrono::steady_clock::time_point::max();
    bool timed_out_ = false;
    std::size_t memory_limit_;
    std::size_t allocated_ = 0;
};

class Session {
public:
    explicit Session(Host& host) : host_(host) {}

    Host& host() { return host_; }
    Project& project() { return host_.project(); }

    // The id of the node, the same id for the same object.
    int idOf(const Node& node);
    // The node of an id, or null.
    Node* find(int id);

    // Undo groups that the script opened with app.beginUndoGroup and has not closed.
    int open_undo_groups = 0;

private:
    Host& host_;
    std::vector<Node> nodes_;
    std::map<decltype(Node{}.key()), int> ids_;
};

// UTF-8 of an engine string: the engine keeps characters beyond the BMP as surrogate pairs,
// each encoded on its own (CESU-8); they are joined back here.
std::string FromEngineText(const char* text, std::size_t size);

// Makes session the one the native functions serve (until the next call).
void UseSession(duk_context* ctx, Session& session);
// Adds the native functions the prelude builds on to the object on top of the stack.
void PushBridge(duk_context* ctx, Session& session);

// The object model, in ECMAScript: a function of (bridge, global) that defines the globals.
extern const char* const kPrelude;
// Takes away from the built-ins what the host's engine does not have: a function of (global).
extern const char* const kLanguageLevel;

} // namespace host::script
