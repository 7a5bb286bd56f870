#include "host/Faults.h"

namespace host {

void Faults::failCall(const std::string& name, int occurrence, A_Err err) {
    by_name_[{name, callsOf(name) + occurrence}] = err;
}

void Faults::failCallAfterWork(const std::string& name, int occurrence, A_Err err) {
    after_by_name_[{name, callsOf(name) + occurrence}] = err;
}

void Faults::clear() {
    by_number_.clear();
    by_name_.clear();
    after_by_name_.clear();
    fail_from_ = LONG_MAX;
    fail_from_err_ = A_Err_NONE;
}

Faults::Verdict Faults::enter(const char* name) {
    ++calls_;
    const int occurrence = ++seen_[name];
    if (recording_) {
        record_.push_back(name);
    }
    Verdict v;
    if (calls_ >= fail_from_) {
        v.before = fail_from_err_;
    } else if (auto it = by_number_.find(calls_); it != by_number_.end()) {
        v.before = it->second;
        by_number_.erase(it);
    } else if (auto it2 = by_name_.find({name, occurrence}); it2 != by_name_.end()) {
        v.before = it2->second;
        by_name_.erase(it2);
    } else if (auto it3 = after_by_name_.find({name, occurrence}); it3 != after_by_name_.end()) {
        v.after = it3->second;
        after_by_name_.erase(it3);
    }
    return v;
}

int Faults::callsOf(const std::string& name) const {
    auto it = seen_.find(name);
    return it == seen_.end() ? 0 : it->second;
}

} // namespace host
