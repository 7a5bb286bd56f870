#include "host/ScriptEngine.h"

namespace host {

ScriptEngine::~ScriptEngine() = default;

A_Err ScriptEngine::execute(const std::string&, std::string*, std::string* error) {
    if (error != nullptr) {
        *error = "the script engine is not available";
    }
    return A_Err_GENERIC;
}

} // namespace host
