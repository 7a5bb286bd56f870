// Suites are found in one table keyed by name and version; an unknown pair is a clean miss.
// Every acquisition and release is counted, so a test can see that nothing is left acquired.
#pragma once

#include "SPBasic.h"

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace host {

class SuiteRegistry {
public:
    using Key = std::pair<std::string, A_long>;

    // false when the name and version are taken.
    bool add(const std::string& name, A_long version, const void* table);
    [[nodiscard]] const void* find(const std::string& name, A_long version) const;

    // Acquire and release as SPBasicSuite does them, with the counts kept.
    SPErr acquire(const char* name, A_long version, const void** suite);
    SPErr release(const char* name, A_long version);

    // Suites that tests mark missing are not found, whatever the table holds.
    void setMissing(const std::string& name, A_long version) { missing_.insert({name, version}); }
    void clearMissing() { missing_.clear(); }

    [[nodiscard]] int outstanding() const; // acquisitions not yet released
    [[nodiscard]] std::map<Key, int> outstandingByKey() const;
    [[nodiscard]] int acquisitions(const std::string& name, A_long version) const;
    [[nodiscard]] const std::vector<std::string>& violations() const { return violations_; }

private:
    std::map<Key, const void*> tables_;
    std::set<Key> missing_;
    std::map<Key, int> held_;
    std::map<Key, int> total_;
    std::vector<std::string> violations_;
};

} // namespace host
