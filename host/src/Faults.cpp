#include "host/Faults.h"

namespace host {

void Faults::failCall(const std::string& name, int occurrence, A_Err err) {
    by_name_[{name, callsOf(name) + occurrence}] = err;
}

void Faults::clear() {
    by_number_.clear();
    by_name_.clear();
}

A_Err Faults::enter(const char* name) {
    ++calls_;
    const int occurrence = ++seen_[name];
    if (auto it = by_number_.find(calls_); it != by_number_.end()) {
        A_Err err = it->second;
        by_number_.erase(it);
        return err;
    }
    if (auto it = by_name_.find({name, occurrence}); it != by_name_.end()) {
        A_Err err = it->second;
        by_name_.erase(it);
        return err;
    }
    return A_Err_NONE;
}

int Faults::callsOf(const std::string& name) const {
    auto it = seen_.find(name);
    return it == seen_.end() ? 0 : it->second;
}

} // namespace host
