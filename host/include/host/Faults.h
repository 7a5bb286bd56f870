// Fault injection: make a host call fail with a chosen error, by its running number or by its
// name and occurrence, once or from a call on; and a record of the calls made, so a test can
// count a scenario's calls and then fail each of them in turn.
#pragma once

#include "A.h"

#include <climits>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace host {

class Faults {
public:
    // The nth host call from now (1-based) fails with err.
    void failNthCall(long n, A_Err err) { by_number_[calls_ + n] = err; }
    // Every host call from the nth from now (1-based) on fails with err, until clear().
    void failFromCall(long n, A_Err err) {
        fail_from_ = calls_ + n;
        fail_from_err_ = err;
    }
    // The occurrence-th call (1-based, counted from now) of the named function fails with err.
    void failCall(const std::string& name, int occurrence, A_Err err);
    // The same, but the call does its work first and then reports err (a release that fails
    // after releasing, for example).
    void failCallAfterWork(const std::string& name, int occurrence, A_Err err);
    // Drops every pending fault (the record and the counts stay).
    void clear();
    // When on, a release (a dispose, a free, an end, an unlock, a check-in) that a fault hits
    // releases first and then reports the error: a host that refuses everything still takes back
    // what it is given, so a sweep sees the plug-in's leaks only.
    void setReleasesWork(bool on) { releases_work_ = on; }

    // From now on every call's name is kept in order (record()[i] is the call that
    // failNthCall(i + 1) would have failed); a new start drops the previous record.
    void startRecording() {
        record_.clear();
        recording_ = true;
    }
    void stopRecording() { recording_ = false; }
    // The names are the host's own literals, so the record holds pointers, not copies.
    [[nodiscard]] const std::vector<const char*>& record() const { return record_; }

    struct Verdict {
        A_Err before = A_Err_NONE; // return this without doing the work
        A_Err after = A_Err_NONE;  // do the work, then return this
    };
    // Called at the start of every host call; name must outlive the Faults (a literal).
    Verdict enter(const char* name);
    // Counts a call that never fails (a check-in, say), so tests can see it was made.
    void note(const char* name) { ++counter(name); }
    [[nodiscard]] long calls() const { return calls_; }
    [[nodiscard]] int callsOf(const std::string& name) const;

private:
    struct ByName {
        std::string name;
        int occurrence = 0;
        A_Err err = A_Err_NONE;
        bool after = false;
    };
    // The count of the name's calls. Names are counted by their text, but found by their address
    // (the same literal), so counting a call allocates nothing once its name was seen.
    int& counter(const char* name);
    // The armed faults' answer for this call.
    Verdict verdict(const char* name, int occurrence);
    [[nodiscard]] bool armed() const {
        return fail_from_ != LONG_MAX || !by_number_.empty() || !by_name_.empty();
    }

    long calls_ = 0;
    long fail_from_ = LONG_MAX;
    A_Err fail_from_err_ = A_Err_NONE;
    bool recording_ = false;
    bool releases_work_ = false;
    std::vector<const char*> record_;
    std::map<long, A_Err> by_number_;
    std::map<std::string, int, std::less<>> seen_;
    std::unordered_map<const char*, int*> seen_at_;
    std::vector<ByName> by_name_; // few at a time
};

} // namespace host
