#include "host/ScriptEngine.h"

#include "host/Host.h"
#include "script/Session.h"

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

constexpr const char* kPreludeKey = "\xFF"
                                    "prelude";

// Starts the object model in ctx's global environment from the prelude's compiled form.
bool StartPrelude(duk_context* ctx, Session& session, std::string& problem) {
    duk_push_heap_stash(ctx);
    duk_get_prop_string(ctx, -1, kPreludeKey);
    duk_remove(ctx, -2);
    duk_load_function(ctx);
    if (duk_pcall(ctx, 0) != 0) {
        problem = Describe(ctx, &ErrorText, "error");
        return false;
    }
    script::PushBridge(ctx, session);
    duk_push_global_object(ctx);
    if (duk_pcall(ctx, 2) != 0) {
        problem = Describe(ctx, &ErrorText, "error");
        return false;
    }
    duk_pop(ctx);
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

// One heap for the host's life: the built-ins are made and the prelude compiled once. Each run
// gets a thread with a global environment of its own (fresh built-ins, the prelude started from
// its compiled form), so nothing a script leaves behind is seen by the next run.
struct ScriptEngine::Heap {
    Budget budget{kMemoryLimit};
    duk_context* ctx = nullptr;

    Heap() = default;
    Heap(const Heap&) = delete;
    Heap& operator=(const Heap&) = delete;
    ~Heap() {
        if (ctx != nullptr) {
            duk_destroy_heap(ctx);
        }
    }

    // False (and the reason) when the engine cannot start.
    bool start(std::string& problem) {
        ctx = duk_create_heap(&Alloc, &Realloc, &Free, &budget, &Fatal);
        if (ctx == nullptr) {
            problem = "out of memory";
            return false;
        }
        duk_push_heap_stash(ctx);
        duk_push_string(ctx, "prelude");
        if (duk_pcompile_string_filename(ctx, 0, script::kPrelude) != 0) {
            problem = Describe(ctx, &ErrorText, "error");
            duk_pop(ctx);
            return false;
        }
        duk_dump_function(ctx);
        duk_put_prop_string(ctx, -2, kPreludeKey);
        duk_pop(ctx);
        return true;
    }
};

ScriptEngine::ScriptEngine(Host& host) : host_(host) {}
ScriptEngine::~ScriptEngine() = default;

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
            if (heap->start(problem)) {
                heap_ = std::move(heap);
            } else {
                fail("the script engine could not start: " + problem);
            }
        }
        if (heap_) {
            duk_context* ctx = heap_->ctx;
            duk_push_thread_new_globalenv(ctx);
            duk_context* run = duk_get_context(ctx, -1);
            script::UseSession(run, session);
            if (StartPrelude(run, session, problem)) {
                err = Run(run, heap_->budget, text, result, error, time_limit_);
            } else {
                fail("the script engine could not start: " + problem);
            }
            heap_->budget.stopClock();
            duk_set_top(ctx, 0);
            // The run's objects point at each other (prototypes, constructors): reference counts
            // alone would keep them, and the heap would grow from run to run.
            duk_gc(ctx, 0);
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
    host_.records().open_undo_groups -= session.open_undo_groups;
    // Outside any plug-in call (a test, the command-line program) the reports of the run are
    // delivered now; inside one, when the outermost call returns.
    host_.deliverReports();
    return err;
}

} // namespace host
