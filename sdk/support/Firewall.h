// Every exported entry point, hook and custom-suite function runs its body through Firewall:
// an error code thrown as an integer becomes the result, and no other exception crosses into
// the host.
#pragma once

#include "AE_Effect.h"

#include <new>

namespace velmora {

template <typename Body> A_Err Firewall(Body&& body) noexcept {
    try {
        return body();
    } catch (A_Err thrown) {
        return thrown;
    } catch (const std::bad_alloc&) {
        return PF_Err_OUT_OF_MEMORY;
    } catch (...) {
        return PF_Err_INTERNAL_STRUCT_DAMAGED;
    }
}

} // namespace velmora
