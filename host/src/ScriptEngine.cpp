#include "host/ScriptEngine.h"

#include "host/Host.h"
#include "script/Session.h"
#include "script/SharedObjects.h"

#include <cstring>
#include <stdexcept>

using host::script::Budget;
using host::script::Session;

// Called by the engine every so many instructions (DUK_USE_EXEC_TIMEOUT_CHECK). Once it has said
// yes it keeps saying so, so that the error cannot be caught by the script and ignored.
extern "C" duk_bool_t velmora_duk_exec_timeout(void* udata) {
    return static_cast<Budget*>(udata)->outOfTime() ? 1 : 0;
}

namespace host {

namespace {

void* Alloc(void* udata, duk_size_t size) {
    return static_cast<Budget*>(udata)->allocate(size);
}
void* Realloc(void* udata, void* block, duk_size_t size) {
    return static_cast<Budget*>(udata)->reallocate(block, size);
}
void Free(void* udata, void* block) {
    static_cast<Budget*>(udata)->release(block);
}

struct EngineFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The engine's last resort (an error with no protected call to catch it). It must not return.
void Fatal(void*, const char* message) {
    throw EngineFailure(message ? message : "fatal error");
}

// [value] -> [text]: String(value).
duk_ret_t ValueText(duk_context* ctx, void*) {
    duk_to_string(ctx, -1);
    return 1;
}

// [thrown] -> [text]: String(thrown), and the script line from its trace when it came from the
// script itself (errors raised by the host's objects are traced through the prelude first).
duk_ret_t ErrorText(duk_context* ctx, void*) {
    std::string line;
    if (duk_is_error(ctx, -1)) {
        duk_get_prop_string(ctx, -1, "stack");
        if (duk_is_string(ctx, -1)) {
            const std::string stack = duk_get_string(ctx, -1);
            const auto at = stack.find("(script:");
            if (at != std::string::npos) {
                const auto digits = at + std::strlen("(script:");
                const auto end = stack.find_first_not_of("0123456789", digits);
                line = stack.substr(digits, end - digits);
            }
        }
        duk_pop(ctx);
    }
    const std::string text = duk_to_string(ctx, -1);
    if (!line.empty() && text.find("(line ") == std::string::npos) {
        duk_push_string(ctx, (text + " (line " + line + ")").c_str());
    } else {
        duk_push_string(ctx, text.c_str());
    }
    return 1;
}

std::string Describe(duk_context* ctx, duk_safe_call_function how, const char* fallback) {
    if (duk_safe_call(ctx, how, nullptr, 1, 1) != DUK_EXEC_SUCCESS) {
        duk_pop(ctx);
        return fallback;
    }
    duk_size_t n = 0;
    const char* s = duk_get_lstring(ctx, -1, &n);
    std::string text = script::FromEngineText(s, n);
    duk_pop(ctx);
    return text;
}

// The text of the script's last value (on top of the stack). False when making the text failed
// (an object whose toString throws): the text is then the error's.
bool ResultText(duk_context* ctx, std::string& text) {
    switch (duk_get_type(ctx, -1)) {
    case DUK_TYPE_NONE:
    case DUK_TYPE_UNDEFINED:
        text = "undefined";
        return true;
    case DUK_TYPE_NULL:
        text = "null";
        return true;
    case DUK_TYPE_BOOLEAN:
        text = duk_get_boolean(ctx, -1) ? "true" : "false";
        return true;
    default:
        break;
    }
    if (duk_safe_call(ctx, &ValueText, nullptr, 1, 1) != DUK_EXEC_SUCCESS) {
        text = Describe(ctx, &ErrorText, "error");
        return false;
    }
    duk_size_t n = 0;
    const char* s = duk_get_lstring(ctx, -1, &n);
    text = script::FromEngineText(s, n);
    return true;
}

// Runs the script in ctx; the script's last value stays on the stack.
A_Err Run(duk_context* ctx, Budget& budget, const std::string& text, std::string* result,
          std::string* error, std::chrono::milliseconds limit) {
    auto failed = [&](std::string message) {
        if (error != nullptr) {
            *error = std::move(message);
        }
        return ScriptEngine::kScriptFailed;
    };
    budget.startClock(limit);
    duk_push_string(ctx, "script");
    if (duk_pcompile_lstring_filename(ctx, 0, text.data(), text.size()) != 0 ||
        duk_pcall(ctx, 0) != 0) {
        if (budget.timedOut()) {
            return failed("the script was stopped: it ran longer than " +
                          std::to_string(limit.count()) + " ms");
        }
        return failed(Describe(ctx, &ErrorText, "uncaught script error"));
    }
    std::string value;
    if (!ResultText(ctx, value)) {
        return failed(value);
    }
    if (result != nullptr) {
        *result = std::move(value);
    }
    return A_Err_NONE;
}

} // namespace

// One heap for the host's life, set up once: the built-ins made, the prelude run in the set-up's
// global object (the base), the language cut to the host's level. Scripts run in a global object
// of their own that inherits from the base, and each run starts from a clean state:
// - the run's global object is emptied after it: the variables a script makes, and the globals it
//   overwrites, go with the run;
// - the shared objects (built-ins, the object model) are put back as set-up left them;
// - the object model's caches are emptied before it (the ids of host objects are the run's own).
struct ScriptEngine::Heap {
    Budget budget{kMemoryLimit};
    duk_context* ctx = nullptr;
    script::SharedObjects shared;
    void* base = nullptr;      // the set-up's global object
    void* global = nullptr;    // the runs' global object
    void* begin_run = nullptr; // the prelude's function that empties its caches
    Session* session = nullptr;

    Heap() = default;
    Heap(const Heap&) = delete;
    Heap& operator=(const Heap&) = delete;
    ~Heap() {
        if (ctx != nullptr) {
            duk_destroy_heap(ctx);
        }
    }

    // False (and the reason) when the engine cannot start.
    bool start(Session& s, std::string& problem) {
        ctx = duk_create_heap(&Alloc, &Realloc, &Free, &budget, &Fatal);
        if (ctx == nullptr) {
            problem = "out of memory";
            return false;
        }
        session = &s;
        return Protected(&SetUp, problem);
    }

    bool begin(Session& s, std::string& problem) {
        session = &s;
        return Protected(&BeginRun, problem);
    }

    // False when what the run changed could not be put back.
    bool end() {
        std::string problem;
        duk_set_top(ctx, 0);
        return Protected(&EndRun, problem);
    }

private:
    bool Protected(duk_safe_call_function fn, std::string& problem) {
        const bool ok = duk_safe_call(ctx, fn, this, 0, 1) == DUK_EXEC_SUCCESS;
        if (!ok) {
            problem = Describe(ctx, &ErrorText, "error");
        }
        duk_set_top(ctx, 0);
        return ok;
    }

    // Values the heap must keep that no script can reach.
    static void Stash(duk_context* ctx, const char* key) {
        duk_push_heap_stash(ctx);
        duk_dup(ctx, -2);
        duk_put_prop_string(ctx, -2, key);
        duk_pop(ctx);
    }

    static duk_ret_t SetUp(duk_context* ctx, void* udata) {
        auto* heap = static_cast<Heap*>(udata);
        duk_push_string(ctx, "prelude");
        duk_compile_string_filename(ctx, 0, script::kPrelude);
        duk_call(ctx, 0);
        script::PushBridge(ctx, *heap->session);
        script::AddMethodNative(ctx);
        duk_push_global_object(ctx);
        duk_call(ctx, 2);
        heap->begin_run = duk_get_heapptr(ctx, -1);
        Stash(ctx, "\xFF"
                   "beginRun");
        duk_pop(ctx);

        duk_push_string(ctx, "level");
        duk_compile_string_filename(ctx, 0, script::kLanguageLevel);
        duk_call(ctx, 0);
        duk_push_global_object(ctx);
        duk_call(ctx, 1);
        duk_pop(ctx);

        duk_push_global_object(ctx);
        heap->base = duk_get_heapptr(ctx, -1);
        heap->shared.keep(ctx);
        duk_push_object(ctx);
        heap->global = duk_get_heapptr(ctx, -1);
        duk_dup(ctx, -2);
        duk_set_prototype(ctx, -2);
        duk_set_global_object(ctx); // the thread holds it from here on
        return 0;
    }

    static duk_ret_t BeginRun(duk_context* ctx, void* udata) {
        auto* heap = static_cast<Heap*>(udata);
        script::UseSession(ctx, *heap->session);
        duk_push_heapptr(ctx, heap->begin_run);
        duk_call(ctx, 0);
        return 0;
    }

    static duk_ret_t EndRun(duk_context* ctx, void* udata) {
        auto* heap = static_cast<Heap*>(udata);
        script::EmptyRunGlobal(ctx, heap->global, heap->base);
        (void)heap->shared.restore(ctx);
        return 0;
    }
};

ScriptEngine::ScriptEngine(Host& host) : host_(host) {}
ScriptEngine::~ScriptEngine() = default;

void ScriptEngine::setMemoryLimit(std::size_t bytes) {
    memory_limit_ = bytes;
    if (heap_) {
        heap_->budget.setMemoryLimit(bytes);
    }
}

A_Err ScriptEngine::execute(const std::string& text, std::string* result, std::string* error) {
    Session session(host_);
    A_Err err = kScriptFailed;
    auto fail = [&](const std::string& message) {
        if (error != nullptr) {
            *error = message;
        }
    };
    try {
        std::string problem;
        if (!heap_) {
            auto heap = std::make_unique<Heap>();
            heap->budget.setMemoryLimit(memory_limit_);
            if (heap->start(session, problem)) {
                heap_ = std::move(heap);
            } else {
                fail("the script engine could not start: " + problem);
            }
        }
        if (heap_) {
            if (heap_->begin(session, problem)) {
                err = Run(heap_->ctx, heap_->budget, text, result, error, time_limit_);
            } else {
                fail("the script engine could not start: " + problem);
            }
            heap_->budget.stopClock();
            if (!heap_->end()) {
                // What the run changed could not be put back: the next run starts a new engine.
                heap_.reset();
            }
        }
    } catch (const std::exception& e) {
        // After a fatal error the engine's state is unknown: its memory is left as it is, and
        // the next run starts a new engine.
        fail(std::string("the script engine failed: ") + e.what());
        if (heap_) {
            heap_->ctx = nullptr;
            heap_.reset();
        }
        err = kScriptFailed;
    }
    // A group the script opened with app.beginUndoGroup ends with the script.
    for (int i = 0; i < session.open_undo_groups; ++i) {
        host_.undo().closeGroup();
    }
    // Outside any plug-in call (a test, the command-line program) the reports of the run are
    // delivered now; inside one, when the outermost call returns.
    host_.deliverReports();
    return err;
}

} // namespace host
