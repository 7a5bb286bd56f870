// Suites are found in one table keyed by name and version; an unknown pair is a clean miss.
// Every acquisition and release is counted, per thread, so a test can see that nothing is left
// acquired and a render thread's suite in use is not counted against the main thread's call.
// Safe to use from any thread.
#pragma once

#include "BoundedList.h"
#include "SPBasic.h"

#include <map>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <utility>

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
    void setMissing(const std::string& name, A_long version);
    void clearMissing();

    [[nodiscard]] int outstanding() const; // acquisitions not yet released, on every thread
    [[nodiscard]] std::map<Key, int> outstandingByKey() const;
    // Those of one thread (a release on another thread than the acquisition counts there).
    [[nodiscard]] std::map<Key, int> outstandingByKey(std::thread::id thread) const;
    [[nodiscard]] int acquisitions(const std::string& name, A_long version) const;
    // Unbalanced releases: the first kEntriesKept, and the count of the others.
    [[nodiscard]] BoundedList<std::string, Keep::First> violations() const;
    // For a test of the limit.
    void setViolationsKept(std::size_t limit);

private:
    struct Entry {
        const void* table = nullptr;
        bool missing = false;
        int total = 0;
        std::map<std::thread::id, int> held;
    };
    // The entry of a pair, made when asked to (for counts of suites added later); null otherwise.
    Entry* entry(std::string_view name, A_long version, bool make);
    const Entry* entry(std::string_view name, A_long version) const;

    mutable std::mutex mutex_;
    std::map<std::string, std::map<A_long, Entry>, std::less<>> entries_;
    std::map<std::thread::id, int> held_by_thread_; // the sum over the entries
    BoundedList<std::string, Keep::First> violations_;
};

} // namespace host
