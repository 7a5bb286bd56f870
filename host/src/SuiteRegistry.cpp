#include "host/SuiteRegistry.h"

namespace host {

bool SuiteRegistry::add(const std::string& name, A_long version, const void* table) {
    return tables_.emplace(Key{name, version}, table).second;
}

const void* SuiteRegistry::find(const std::string& name, A_long version) const {
    Key key{name, version};
    if (missing_.count(key) != 0) {
        return nullptr;
    }
    auto it = tables_.find(key);
    return it == tables_.end() ? nullptr : it->second;
}

SPErr SuiteRegistry::acquire(const char* name, A_long version, const void** suite) {
    if (suite == nullptr || name == nullptr) {
        return kSPSuiteNotFoundError;
    }
    *suite = find(name, version);
    if (*suite == nullptr) {
        return kSPSuiteNotFoundError;
    }
    Key key{name, version};
    ++held_[key];
    ++total_[key];
    return kSPNoError;
}

SPErr SuiteRegistry::release(const char* name, A_long version) {
    if (name == nullptr) {
        return kSPSuiteNotFoundError;
    }
    Key key{name, version};
    auto it = held_.find(key);
    if (it == held_.end() || it->second == 0) {
        violations_.push_back("ReleaseSuite(\"" + key.first + "\", " + std::to_string(version) +
                              ") without a matching acquisition");
        return kSPSuiteNotFoundError;
    }
    --it->second;
    return kSPNoError;
}

int SuiteRegistry::outstanding() const {
    int n = 0;
    for (const auto& [key, count] : held_) {
        n += count;
    }
    return n;
}

std::map<SuiteRegistry::Key, int> SuiteRegistry::outstandingByKey() const {
    std::map<Key, int> out;
    for (const auto& [key, count] : held_) {
        if (count != 0) {
            out[key] = count;
        }
    }
    return out;
}

int SuiteRegistry::acquisitions(const std::string& name, A_long version) const {
    auto it = total_.find(Key{name, version});
    return it == total_.end() ? 0 : it->second;
}

} // namespace host
