/*
 * Implements the AEGP Utility suite for the host: each entry runs inside HostCall under its AEGP
 * name and records what the plug-in did in Records, the undo stack or the handle table.
 * Quiet-error spans are numbered; the start writes a mark and the span's number into the caller's
 * state, and the end reads them back to find and close that span in open_quiet_spans.
 * RegisterWithAEGP ties a fresh plug-in id to the module of the current call, and ExecuteScript
 * returns its text through new memory handles. One table serves versions 7 and 11.
 */
#include "Suites.h"

#include <algorithm>
#include <cstring>

namespace host {

namespace {

A_Err ReportInfo(AEGP_PluginID, const A_char* info) {
    return HostCall("AEGP_ReportInfo", [&](Host& host) -> A_Err {
        host.records().reports.push_back(KeptText(info ? info : ""));
        return A_Err_NONE;
    });
}

// The state a span's start hands out names the span by its number, so its end can be matched.
constexpr char kQuietMark[] = "quiet";

A_Err StartQuietErrors(AEGP_ErrReportState* state) {
    return HostCall("AEGP_StartQuietErrors", [&](Host& host) -> A_Err {
        if (state == nullptr) {
            return A_Err_PARAMETER;
        }
        Records& r = host.records();
        // The counter is pre-incremented, so span numbers start at 1 and 0 never names an open
        // span; EndQuietErrors relies on that for states it cannot read.
        const long number = ++r.quiet_spans;
        r.open_quiet_spans.push_back(number);
        // The state is zeroed first, then laid out as the mark's 6 bytes (five letters and the
        // terminator) followed by the bytes of the long.
        std::memset(state, 0, sizeof *state);
        std::memcpy(state->data, kQuietMark, sizeof kQuietMark);
        std::memcpy(state->data + sizeof kQuietMark, &number, sizeof number);
        return A_Err_NONE;
    });
}

A_Err EndQuietErrors(A_Boolean, AEGP_ErrReportState* state) {
    return HostCall("AEGP_EndQuietErrors", [&](Host& host) -> A_Err {
        long number = 0;
        // A null state, or one without the mark, leaves number at 0, which no open span holds, so
        // it ends in the violation below.
        if (state != nullptr && std::memcmp(state->data, kQuietMark, sizeof kQuietMark) == 0) {
            std::memcpy(&number, state->data + sizeof kQuietMark, sizeof number);
        }
        auto& open = host.records().open_quiet_spans;
        const auto it = std::find(open.begin(), open.end(), number);
        if (it == open.end()) {
            host.handles().addViolation(
                "AEGP_EndQuietErrors with a state that names no open quiet-error span");
            return A_Err_PARAMETER;
        }
        // Spans are found by number and erased wherever they sit, so they may be closed in any
        // order.
        open.erase(it);
        // Wiping the data means a second End with the same state no longer finds the mark and is
        // reported as a violation.
        std::memset(state->data, 0, sizeof state->data);
        return A_Err_NONE;
    });
}

A_Err StartUndoGroup(const A_char* name) {
    return HostCall("AEGP_StartUndoGroup", [&](Host& host) -> A_Err {
        host.undo().openGroup(name ? name : "");
        return A_Err_NONE;
    });
}

A_Err EndUndoGroup() {
    return HostCall("AEGP_EndUndoGroup", [&](Host& host) -> A_Err {
        if (!host.undo().closeGroup()) {
            host.handles().addViolation("AEGP_EndUndoGroup without an open group");
            return A_Err_GENERIC;
        }
        return A_Err_NONE;
    });
}

A_Err RegisterWithAEGP(AEGP_GlobalRefcon, const A_char* name, AEGP_PluginID* id) {
    return HostCall("AEGP_RegisterWithAEGP", [&](Host& host) -> A_Err {
        if (id == nullptr) {
            return A_Err_PARAMETER;
        }
        *id = host.newPluginId();
        // The id is always handed out; it is stored on the module with its name only when the call
        // came through one.
        if (CallContext* call = host.currentCall(); call && call->module) {
            call->module->aegp_id = *id;
            call->module->aegp_name = name ? name : "";
        }
        return A_Err_NONE;
    });
}

A_Err ExecuteScript(AEGP_PluginID, const A_char* script, A_Boolean, AEGP_MemHandle* resultPH,
                    AEGP_MemHandle* errorPH) {
    return HostCall("AEGP_ExecuteScript", [&](Host& host) -> A_Err {
        // Both outputs are nulled first, so the early return and the failing branch leave no stale
        // handle.
        if (resultPH)
            *resultPH = nullptr;
        if (errorPH)
            *errorPH = nullptr;
        if (script == nullptr) {
            return A_Err_PARAMETER;
        }
        // The script text is kept, cut to kScriptTextKept, before it runs, so a failing script is
        // recorded too.
        host.records().executed_scripts.push_back(KeptText(script, Records::kScriptTextKept));
        std::string result, error;
        const A_Err err = host.scripts().execute(script, &result, &error);
        // Only one handle is made: the result text on success, the error text on failure.
        if (resultPH != nullptr && err == A_Err_NONE) {
            *resultPH = NewMemHandle(host, result, "AEGP_ExecuteScript");
        }
        if (errorPH != nullptr && err != A_Err_NONE) {
            *errorPH = NewMemHandle(host, error, "AEGP_ExecuteScript");
        }
        return err;
    });
}

const AEGP_UtilitySuite11 g_utility = {&ReportInfo,     &StartQuietErrors, &EndQuietErrors,
                                       &StartUndoGroup, &EndUndoGroup,     &RegisterWithAEGP,
                                       &ExecuteScript};

} // namespace

void InstallUtilitySuite(SuiteRegistry& registry) {
    AddUnderVersions(registry, kAEGPUtilitySuite, &g_utility, {7, 11});
}

} // namespace host
