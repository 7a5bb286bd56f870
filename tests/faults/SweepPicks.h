// Which calls of a recorded scenario a fault sweep fails: every call, or a sample that is a pure
// function of the record (the first occurrence of every call name, then an even stride over the
// rest), so that every build sweeps the same calls.
#pragma once

#include "A.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace fault_sweep {

// The error every injected fault returns; no host call gives it of its own.
inline constexpr A_Err kFault = 4242;

// The clock and the Escape key stand for the operating system's, which do not fail.
inline bool Swept(const char* call) {
    return std::strcmp(call, "GetMilliseconds") != 0 && std::strcmp(call, "IsEscapeDown") != 0;
}

// VELMORA_WHOLE_SWEEP=1 in the environment sweeps every call of every scenario (minutes).
inline bool WholeSweepAsked() {
    const char* asked = std::getenv("VELMORA_WHOLE_SWEEP");
    return asked != nullptr && std::strcmp(asked, "1") == 0;
}

// The 1-based call numbers to fail: all of them when whole, when there are at most wholeUpTo,
// or when the whole sweep is asked for; else a sample of about sampled calls.
inline std::vector<long> Picks(const std::vector<const char*>& calls, bool whole,
                               std::size_t wholeUpTo, std::size_t sampled) {
    std::vector<long> out;
    if (whole || calls.size() <= wholeUpTo || WholeSweepAsked()) {
        for (std::size_t i = 0; i < calls.size(); ++i) {
            if (Swept(calls[i])) {
                out.push_back(static_cast<long>(i) + 1);
            }
        }
        return out;
    }
    std::set<std::string> seen;
    std::set<long> picked;
    for (std::size_t i = 0; i < calls.size(); ++i) {
        if (Swept(calls[i]) && seen.insert(calls[i]).second) {
            picked.insert(static_cast<long>(i) + 1);
        }
    }
    const std::size_t rest = sampled > picked.size() ? sampled - picked.size() : 1;
    const std::size_t stride = std::max<std::size_t>(1, calls.size() / rest);
    for (std::size_t i = 0; i < calls.size(); i += stride) {
        if (Swept(calls[i])) {
            picked.insert(static_cast<long>(i) + 1);
        }
    }
    out.assign(picked.begin(), picked.end());
    return out;
}

} // namespace fault_sweep
