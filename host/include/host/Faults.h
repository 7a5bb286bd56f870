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
    // The same, but the call does its work first and then reports err (a release that fails
    // after releasing, for example).
    void failCallAfterWork(const std::string& name, int occurrence, A_Err err);
    void clear();

    struct Verdict {
        A_Err before = A_Err_NONE; // return this without doing the work
        A_Err after = A_Err_NONE;  // do the work, then return this
    };
    // Called at the start of every host call.
    Verdict enter(const char* name);
    // Counts a call that never fails (a check-in, say), so tests can see it was made.
    void note(const char* name) { ++seen_[name]; }
    [[nodiscard]] long calls() const { return calls_; }
    [[nodiscard]] int callsOf(const std::string& name) const;

private:
    long calls_ = 0;
    std::map<long, A_Err> by_number_;
    std::map<std::string, int> seen_;
    std::map<std::pair<std::string, int>, A_Err> by_name_;
    std::map<std::pair<std::string, int>, A_Err> after_by_name_;
};

} // namespace host
