/*
 * Keeps suite tables by name and version and counts their acquisitions and releases per thread.
 * add registers a table once; acquire hands it out and raises a per-thread count, a total and a
 * count across all suites for the thread; release undoes one acquisition, preferring the caller's,
 * and records a violation when none is outstanding. setMissing hides an entry from find and
 * acquire without dropping its table, and clearMissing shows every entry again. The entry lookups
 * take no lock and are only called here with mutex_ held.
 */
#include "host/SuiteRegistry.h"

namespace host {

// With make true, a missing name map and a missing version entry are both created default; with
// make false, any gap gives null.
SuiteRegistry::Entry* SuiteRegistry::entry(std::string_view name, A_long version, bool make) {
    auto byName = entries_.find(name);
    if (byName == entries_.end()) {
        if (!make) {
            return nullptr;
        }
        byName = entries_.emplace(std::string(name), std::map<A_long, Entry>{}).first;
    }
    auto it = byName->second.find(version);
    if (it == byName->second.end()) {
        return make ? &byName->second[version] : nullptr;
    }
    return &it->second;
}

const SuiteRegistry::Entry* SuiteRegistry::entry(std::string_view name, A_long version) const {
    auto byName = entries_.find(name);
    if (byName == entries_.end()) {
        return nullptr;
    }
    auto it = byName->second.find(version);
    return it == byName->second.end() ? nullptr : &it->second;
}

bool SuiteRegistry::add(const std::string& name, A_long version, const void* table) {
    std::lock_guard lock(mutex_);
    Entry* e = entry(name, version, true);
    // A second add for the same name and version is refused and the first table kept; an entry
    // made earlier by setMissing has no table yet and still accepts one.
    if (e->table != nullptr) {
        return false;
    }
    e->table = table;
    return true;
}

const void* SuiteRegistry::find(const std::string& name, A_long version) const {
    std::lock_guard lock(mutex_);
    const Entry* e = entry(name, version);
    // A hidden entry reads as absent even when it has a table.
    return e == nullptr || e->missing ? nullptr : e->table;
}

SPErr SuiteRegistry::acquire(const char* name, A_long version, const void** suite) {
    // A null name or out-pointer is reported as not found and nothing is counted.
    if (suite == nullptr || name == nullptr) {
        return kSPSuiteNotFoundError;
    }
    std::lock_guard lock(mutex_);
    Entry* e = entry(name, version, false);
    *suite = (e == nullptr || e->missing) ? nullptr : e->table;
    if (*suite == nullptr) {
        return kSPSuiteNotFoundError;
    }
    // total is never lowered by release; the two held counts are.
    ++e->held[std::this_thread::get_id()];
    ++e->total;
    ++held_by_thread_[std::this_thread::get_id()];
    return kSPNoError;
}

SPErr SuiteRegistry::release(const char* name, A_long version) {
    if (name == nullptr) {
        return kSPSuiteNotFoundError;
    }
    std::lock_guard lock(mutex_);
    Entry* e = entry(name, version, false);
    if (e != nullptr) {
        // The thread's own acquisition first; else one of another thread's.
        auto it = e->held.find(std::this_thread::get_id());
        if (it == e->held.end() || it->second == 0) {
            // Another thread's acquisition is taken from the first thread in held that still has a
            // nonzero count.
            it = e->held.begin();
            while (it != e->held.end() && it->second == 0) {
                ++it;
            }
        }
        if (it != e->held.end()) {
            // The thread-wide count lowered is that of the thread whose acquisition is released,
            // which may not be the caller.
            if (auto t = held_by_thread_.find(it->first);
                t != held_by_thread_.end() && --t->second == 0) {
                held_by_thread_.erase(t);
            }
            // Zero counts are erased, so held lists only threads with acquisitions outstanding.
            if (--it->second == 0) {
                e->held.erase(it);
            }
            return kSPNoError;
        }
    }
    // Reached for an unknown name or version, or when no thread holds the entry.
    violations_.push_back("ReleaseSuite(\"" + std::string(name) + "\", " + std::to_string(version) +
                          ") without a matching acquisition");
    return kSPSuiteNotFoundError;
}

void SuiteRegistry::setMissing(const std::string& name, A_long version) {
    std::lock_guard lock(mutex_);
    entry(name, version, true)->missing = true;
}

void SuiteRegistry::clearMissing() {
    std::lock_guard lock(mutex_);
    for (auto& [name, versions] : entries_) {
        for (auto& [version, e] : versions) {
            e.missing = false;
        }
    }
}

int SuiteRegistry::outstanding() const {
    int n = 0;
    // Sums the per-key counts, each of which outstandingByKey gathers under the lock.
    for (const auto& [key, count] : outstandingByKey()) {
        n += count;
    }
    return n;
}

std::map<SuiteRegistry::Key, int> SuiteRegistry::outstandingByKey() const {
    std::lock_guard lock(mutex_);
    std::map<Key, int> out;
    for (const auto& [name, versions] : entries_) {
        for (const auto& [version, e] : versions) {
            for (const auto& [thread, count] : e.held) {
                out[Key{name, version}] += count;
            }
        }
    }
    return out;
}

std::map<SuiteRegistry::Key, int> SuiteRegistry::outstandingByKey(std::thread::id thread) const {
    std::lock_guard lock(mutex_);
    std::map<Key, int> out;
    // A thread with nothing held anywhere is answered without scanning every entry.
    if (held_by_thread_.count(thread) == 0) {
        return out;
    }
    for (const auto& [name, versions] : entries_) {
        for (const auto& [version, e] : versions) {
            if (auto it = e.held.find(thread); it != e.held.end()) {
                out[Key{name, version}] = it->second;
            }
        }
    }
    return out;
}

// Counts every acquisition ever made; releases do not lower it.
int SuiteRegistry::acquisitions(const std::string& name, A_long version) const {
    std::lock_guard lock(mutex_);
    const Entry* e = entry(name, version);
    return e == nullptr ? 0 : e->total;
}

BoundedList<std::string, Keep::First> SuiteRegistry::violations() const {
    std::lock_guard lock(mutex_);
    return violations_;
}

void SuiteRegistry::setViolationsKept(std::size_t limit) {
    std::lock_guard lock(mutex_);
    violations_.setLimit(limit);
}

} // namespace host
