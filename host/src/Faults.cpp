/*
 * Counts every host call by name and decides, from the faults a test has planned, whether a call
 * fails and whether it fails before or after doing its work. enter runs on each call: it raises
 * the total and per-name counts, records the name when recording is on, and, once armed, asks
 * verdict. verdict checks the fail-from threshold first, then a fault keyed by overall call
 * number, then one keyed by name and occurrence. A fault planned by name counts on from the calls
 * of that name already seen, so failCall(name, 1, err) hits the next call of that name.
 */
#include "host/Faults.h"

#include <cstring>

namespace host {

namespace {

// Release-style calls are matched by prefix. When releases_work_ is set, their faults are moved to
// after the work, so the resource is still freed and then the error is returned.
bool IsRelease(const char* name) {
    for (const char* prefix :
         {"AEGP_Dispose", "AEGP_Free", "AEGP_End", "AEGP_Unlock", "PF_Checkin"}) {
        if (std::strncmp(name, prefix, std::strlen(prefix)) == 0) {
            return true;
        }
    }
    return false;
}

} // namespace

int& Faults::counter(const char* name) {
    if (auto it = seen_at_.find(name); it != seen_at_.end()) {
        return *it->second;
    }
    int& count = seen_[name]; // map nodes stay where they are
    seen_at_.emplace(name, &count);
    return count;
}

void Faults::failCall(const std::string& name, int occurrence, A_Err err) {
    by_name_.push_back(ByName{name, callsOf(name) + occurrence, err, false});
}

void Faults::failCallAfterWork(const std::string& name, int occurrence, A_Err err) {
    by_name_.push_back(ByName{name, callsOf(name) + occurrence, err, true});
}

void Faults::clear() {
    by_number_.clear();
    by_name_.clear();
    fail_from_ = LONG_MAX;
    fail_from_err_ = A_Err_NONE;
}

Faults::Verdict Faults::enter(const char* name) {
    ++calls_;
    const int occurrence = ++counter(name);
    if (recording_) {
        record_.push_back(name);
    }
    if (!armed()) {
        return {};
    }
    Verdict v = verdict(name, occurrence);
    if (releases_work_ && v.before != A_Err_NONE && IsRelease(name)) {
        v.after = v.before;
        v.before = A_Err_NONE;
    }
    return v;
}

Faults::Verdict Faults::verdict(const char* name, int occurrence) {
    Verdict v;
    // The threshold wins over everything and keeps failing every later call until clear() resets
    // it.
    if (calls_ >= fail_from_) {
        v.before = fail_from_err_;
        return v;
    }
    if (auto it = by_number_.find(calls_); it != by_number_.end()) {
        v.before = it->second;
        // Number-keyed faults fire once and are removed.
        by_number_.erase(it);
        return v;
    }
    // A fault that fails the call comes before one that lets it work first.
    for (bool after : {false, true}) {
        for (auto it = by_name_.begin(); it != by_name_.end(); ++it) {
            if (it->after == after && it->occurrence == occurrence && it->name == name) {
                (after ? v.after : v.before) = it->err;
                // Name-keyed faults also fire only once. A duplicate entry for the same occurrence
                // would never fire, because that occurrence does not come again.
                by_name_.erase(it);
                return v;
            }
        }
    }
    return v;
}

int Faults::callsOf(const std::string& name) const {
    auto it = seen_.find(name);
    return it == seen_.end() ? 0 : it->second;
}

} // namespace host
