// What the fault sweeps share: which calls of a recorded scenario they fail (every call, or a
// sample that is a pure function of the record, so that every build sweeps the same calls), how
// a run is made with its fault, and the checks every run passes.
#pragma once

#include "host/Host.h"

#include <gtest/gtest.h>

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

// The slower builds fail a share of the calls that the plain build fails, a subset of its own,
// so that whatever they find at a call the plain build sweeps that call too: the AddressSanitizer
// build (several times slower) every sixth of them, the Windows build under Wine every second.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr std::size_t kSlowBuildShare = 6;
#elif defined(_WIN32)
inline constexpr std::size_t kSlowBuildShare = 2;
#else
inline constexpr std::size_t kSlowBuildShare = 1;
#endif

inline std::vector<long> EveryNth(const std::vector<long>& picks, std::size_t n) {
    if (n <= 1 || WholeSweepAsked()) {
        return picks;
    }
    std::vector<long> out;
    for (std::size_t i = 0; i < picks.size(); i += n) {
        out.push_back(picks[i]);
    }
    return out;
}

// The 1-based call numbers to fail: all of them when whole, when there are at most wholeUpTo,
// or when the whole sweep is asked for; else a sample of about sampled calls.
inline std::vector<long> PicksOfEveryBuild(const std::vector<const char*>& calls, bool whole,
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

// The calls this build fails: those above, or a sanitizer build's share of them.
inline std::vector<long> Picks(const std::vector<const char*>& calls, bool whole,
                               std::size_t wholeUpTo, std::size_t sampled) {
    return EveryNth(PicksOfEveryBuild(calls, whole, wholeUpTo, sampled), kSlowBuildShare);
}

// The command of the Layer menu's item of that name (0 when there is none).
inline AEGP_Command MenuCommand(host::Host& h, const std::string& name) {
    for (const auto& item : h.general().menu(AEGP_Menu_LAYER)) {
        if (item.name == name) {
            return item.command;
        }
    }
    return 0;
}

// Call n fails once, or every call from it on; releases still take back what they are given.
inline void ArmFault(host::Host& h, long n, bool persistent) {
    h.faults().setReleasesWork(true);
    if (persistent) {
        h.faults().failFromCall(n, kFault);
    } else {
        h.faults().failNthCall(n, kFault);
    }
}

// Runs the step with call n failed, once or from it on (releases still release); the step's
// result, or else the first error of the reports it set off, which reach the user too.
template <typename Step> A_Err RunFaulted(host::Host& h, long n, bool persistent, Step&& step) {
    ArmFault(h, n, persistent);
    const std::size_t reported = h.records().report_errors.added();
    A_Err err = step();
    h.faults().clear();
    for (const long report : h.records().report_errors.since(reported)) {
        if (err != A_Err_NONE) {
            break;
        }
        err = static_cast<A_Err>(report);
    }
    return err;
}

// Nothing left obtained, no undo group open, no misuse, and the result success or the injected
// error (never a later one); each miss is a test failure. Whether all held.
inline bool CheckSound(host::Host& h, A_Err err, const std::string& where) {
    const auto left = h.leftObtained();
    const auto misuse = h.violations();
    EXPECT_TRUE(left.empty()) << where << ": " << (left.empty() ? "" : left.front());
    EXPECT_TRUE(misuse.empty()) << where << ": " << (misuse.empty() ? "" : misuse.front());
    EXPECT_EQ(h.records().open_undo_groups, 0) << where;
    EXPECT_TRUE(err == A_Err_NONE || err == kFault) << where << ": result " << err;
    return left.empty() && misuse.empty() && h.records().open_undo_groups == 0 &&
           (err == A_Err_NONE || err == kFault);
}

} // namespace fault_sweep
