// Fault injection: make a host call fail with a chosen error, by its running number or by its
// name and occurrence.
#pragma once

#include "A.h"

#include <map>
#include <string>
#include <utility>

namespace host {

class Faults {
public:
    // The nth host call from now (1-based) fails with err.
    void failNthCall(long n, A_Err err) { by_number_[calls_ + n] = err; }
    // The occurrence-th call (1-based, counted from now) of the named function fails with err.
    void failCall(const std::string& name, int occurrence, A_Err err);
    void clear();

    // Called at the start of every host call: the error to return, or 0.
    A_Err enter(const char* name);
    [[nodiscard]] long calls() const { return calls_; }
    [[nodiscard]] int callsOf(const std::string& name) const;

private:
    long calls_ = 0;
    std::map<long, A_Err> by_number_;
    std::map<std::string, int> seen_;
    std::map<std::pair<std::string, int>, A_Err> by_name_;
};

} // namespace host
