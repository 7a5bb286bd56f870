// The objects that every script run shares: the built-ins and the object model, as the engine's
// set-up left them. A run may change them (Array.prototype.x = 2, Math.floor = null,
// app.project = null); after the run they are put back, so the next run cannot see it.
#pragma once

#include <duktape.h>

#include <cstddef>
#include <memory>

namespace host::script {

class SharedObjects {
public:
    SharedObjects();
    ~SharedObjects();
    SharedObjects(const SharedObjects&) = delete;
    SharedObjects& operator=(const SharedObjects&) = delete;

    // Notes every object reachable from the object on top of ctx's stack (through property
    // values, accessors and prototypes) with its own properties, prototype and extensibility,
    // and keeps what they refer to alive (in the heap stash).
    void keep(duk_context* ctx);

    // Puts back every noted object that has changed since; the number of objects put back.
    // Engine errors (out of memory) are thrown as script errors: call it protected.
    std::size_t restore(duk_context* ctx);

private:
    struct Notes;
    std::unique_ptr<Notes> notes_;
};

// Adds method(f) to the object on top of the stack: f made a method as the host's are (no
// prototype property, its own properties fixed), which also spares the check after each run.
void AddMethodNative(duk_context* ctx);

// Empties the global object of the runs of everything a script put there, by force (a script's
// var bindings cannot be deleted otherwise); the engine's hidden properties stay. Its prototype
// is base again. Engine errors are thrown as script errors: call it protected.
void EmptyRunGlobal(duk_context* ctx, void* global, void* base);

} // namespace host::script
