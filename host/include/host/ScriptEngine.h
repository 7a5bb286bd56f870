// Runs ExtendScript texts against the host's project (AEGP_ExecuteScript, `aehost script`).
//
// The engine is Duktape, cut to the ECMAScript 3 level of the host's engine: what later editions
// added (JSON, Array.prototype.indexOf, String.prototype.trim, Object.keys, ...) is not there
// (script/LanguageLevel.cpp). One engine serves the host's runs, set up once; each run starts from
// a clean state: nothing a script leaves behind (myComp, numSeg, a changed built-in or object
// model method, ...) is seen by the next run.
//
// Text encoding: the platform-encoding flag of AEGP_ExecuteScript does not reach the engine. FALSE
// means UTF-8, and on Linux the platform encoding is UTF-8 too, so both read the text as UTF-8.
//
// The object model (app, CompItem, layers, effects, masks, properties, Shape, KeyframeEase,
// confirm, alert) is described in host/src/script/Prelude.cpp.
#pragma once

#include "A.h"

#include <chrono>
#include <memory>
#include <string>

namespace host {

class Host;

class ScriptEngine {
public:
    // The error code of a run that ends in an uncaught script error, a text that does not
    // compile, a run stopped by the time or memory limit, or an engine that cannot start.
    static constexpr A_Err kScriptFailed = A_Err_GENERIC;

    explicit ScriptEngine(Host& host);
    ~ScriptEngine();
    ScriptEngine(const ScriptEngine&) = delete;
    ScriptEngine& operator=(const ScriptEngine&) = delete;

    // Runs the text to its end; A_Err_NONE or kScriptFailed.
    // result (success only): the text of the script's last value: "true"/"false" for booleans,
    // the shortest decimal text of a number ("3", "0.5", "-2"), a string as it is, "null" for
    // null, "undefined" for undefined (also a script without an expression statement), and
    // String(value) for objects and arrays.
    // error (failure only): the text of the uncaught error, e.g. "ReferenceError: identifier
    // 'x' undefined (line 2)".
    // Supervised parameters the script changed are reported to their effects after the run,
    // once no plug-in call is in progress (Host::queueParamReport, Host::deliverReports).
    A_Err execute(const std::string& text, std::string* result, std::string* error);

    // Wall-clock time a run may take before it is stopped with an error.
    void setTimeLimit(std::chrono::milliseconds limit) { time_limit_ = limit; }
    [[nodiscard]] std::chrono::milliseconds timeLimit() const { return time_limit_; }

    // Bytes the engine may hold (its set-up included) before allocations fail (a script error).
    static constexpr std::size_t kMemoryLimit = std::size_t{256} << 20;
    void setMemoryLimit(std::size_t bytes);
    [[nodiscard]] std::size_t memoryLimit() const { return memory_limit_; }

private:
    struct Heap;

    Host& host_;
    std::unique_ptr<Heap> heap_; // made by the first run
    std::chrono::milliseconds time_limit_{10000};
    std::size_t memory_limit_ = kMemoryLimit;
};

} // namespace host
