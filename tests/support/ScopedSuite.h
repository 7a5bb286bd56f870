// A suite acquired from the host's table for a scope, as a plug-in holds one for the length of a
// call.
#pragma once

#include "host/Host.h"

namespace test_support {

template <typename Table> class Suite {
public:
    Suite(host::Host& host, const char* name, A_long version)
        : host_(host), name_(name), version_(version) {
        host_.suites().acquire(name, version, reinterpret_cast<const void**>(&table_));
    }
    ~Suite() { host_.suites().release(name_, version_); }
    Suite(const Suite&) = delete;
    Suite& operator=(const Suite&) = delete;
    const Table* operator->() const { return table_; }

private:
    host::Host& host_;
    const char* name_;
    A_long version_;
    const Table* table_ = nullptr;
};

} // namespace test_support
