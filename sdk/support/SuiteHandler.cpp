/*
 * Fills the handler's suite cache on demand and releases its entries when the handler is
 * destroyed.
 */
#include "SuiteHandler.h"

#include <cstring>

AEGP_SuiteHandler::~AEGP_SuiteHandler() {
    // Reverse order; an entry exists only after a successful acquire, so basic_ is non-null here.
    while (count_ > 0) {
        const Acquired& entry = acquired_[--count_];
        basic_->ReleaseSuite(entry.name, entry.version);
    }
}

const void* AEGP_SuiteHandler::acquire(const char* name, A_long version) const {
    for (std::size_t i = 0; i < count_; ++i) {
        // Names compare by text, so equal literals at different addresses share one entry.
        if (acquired_[i].version == version && std::strcmp(acquired_[i].name, name) == 0) {
            return acquired_[i].suite;
        }
    }
    if (basic_ == nullptr || count_ == acquired_.size()) {
        throw static_cast<A_Err>(PF_Err_BAD_CALLBACK_PARAM);
    }
    const void* suite = nullptr;
    if (basic_->AcquireSuite(name, version, &suite) != kSPNoError || suite == nullptr) {
        throw static_cast<A_Err>(PF_Err_BAD_CALLBACK_PARAM);
    }
    acquired_[count_++] = Acquired{name, version, suite};
    return suite;
}
