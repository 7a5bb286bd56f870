// What the host shows a person, kept for tests and for the command-line program.
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <utility>
#include <vector>

namespace host {

struct Dialog {
    std::string kind; // "confirm" or "alert"
    std::string text;
    bool answer = false; // confirm only
};

// An undo group as it was opened. Depth 0 begins an undo step (UndoHistory); a deeper group is
// part of the step it was opened in, also one opened in answer to a report on that step's behalf.
struct UndoStep {
    std::string name;
    int depth = 0;
};

struct Records {
    std::vector<std::string> messages; // return_msg shown with the display-error flag
    std::vector<std::string> about;    // return_msg after PF_Cmd_ABOUT
    // PF_InfoDrawText lines, each change of the text once
    std::vector<std::pair<std::string, std::string>> info_panel;
    std::vector<std::string> reports; // AEGP_ReportInfo
    // The first kDialogsKept dialogs, each text cut to kDialogTextKept bytes, and how many came
    // after them: a dialog loop must not grow the records without bound.
    static constexpr std::size_t kDialogsKept = 1000;
    static constexpr std::size_t kDialogTextKept = 4096;
    std::vector<Dialog> dialogs;
    std::size_t dialogs_dropped = 0;
    std::deque<bool> confirm_answers; // answers for the next confirm() dialogs, in order
    bool confirm_default = false;     // the answer when the queue is empty
    std::vector<UndoStep> undo_steps; // every group opened, in order
    int open_undo_groups = 0;
    // Quiet-error spans (AEGP_StartQuietErrors to AEGP_EndQuietErrors): how many were started,
    // and the numbers (1-based, in start order) of those not ended yet, innermost last.
    long quiet_spans = 0;
    std::vector<long> open_quiet_spans;
    std::vector<std::string> executed_scripts; // texts run through AEGP_ExecuteScript, in order
    // Menu commands chosen (or asked for with AEGP_DoCommand) while disabled: none of them ran.
    std::vector<long> disabled_commands;
    // Errors that effects returned for parameter-change reports delivered after a call (the
    // host shows each to the user).
    std::vector<long> report_errors;
    // Errors that effects returned for the set-up of an instance being applied (sequence set-up,
    // then the parameter-interface update); the host shows each to the user.
    std::vector<long> setup_errors;
};

} // namespace host
