// The chained error of a handler: each host call runs only while no error is set, the first
// error is kept, and a later success (or a later failure) never overwrites it.
#pragma once

#include "A.h"

namespace velmora {

class ErrorChain {
public:
    ErrorChain() = default;
    explicit ErrorChain(A_Err first) : err_(first) {}

    // Runs the call only while no error is set; its result becomes the error when it fails.
    template <typename Call> ErrorChain& operator()(Call&& call) {
        if (err_ == A_Err_NONE) {
            err_ = call();
        }
        return *this;
    }

    // Records a result that was produced anyway (a release, a check-in): kept only when no
    // earlier error is set.
    void keep(A_Err result) noexcept {
        if (err_ == A_Err_NONE) {
            err_ = result;
        }
    }

    [[nodiscard]] bool ok() const noexcept { return err_ == A_Err_NONE; }
    [[nodiscard]] A_Err error() const noexcept { return err_; }

private:
    A_Err err_ = A_Err_NONE;
};

} // namespace velmora
