// Runs ExtendScript texts against the host's project.
#pragma once

#include "A.h"

#include <string>

namespace host {

class Host;

class ScriptEngine {
public:
    explicit ScriptEngine(Host& host) : host_(host) {}
    ~ScriptEngine();
    ScriptEngine(const ScriptEngine&) = delete;
    ScriptEngine& operator=(const ScriptEngine&) = delete;

    // Runs the text to its end. result: the text of the last value; error: the text of an
    // uncaught error (the call then fails).
    A_Err execute(const std::string& text, std::string* result, std::string* error);

private:
    Host& host_;
};

} // namespace host
