// What the host shows a person, kept for tests and for the command-line program.
#pragma once

#include "BoundedList.h"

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

// Every list keeps kEntriesKept entries (BoundedList: a test may set a list's own limit) and
// counts the rest, so that any number of bakes, idle passes or plug-in loops leaves the records
// the same size. Most keep the last entries, as their readers look at what a call or a step
// just added; the dialogs keep the first, which say what started a dialog loop. Texts that a
// plug-in hands over are cut (KeptText).
struct Records {
    // return_msg shown with the display-error flag
    BoundedList<std::string, Keep::Last> messages;
    BoundedList<std::string, Keep::Last> about; // return_msg after PF_Cmd_ABOUT
    // PF_InfoDrawText lines, each change of the text once (a bake adds about 50)
    BoundedList<std::pair<std::string, std::string>, Keep::Last> info_panel;
    BoundedList<std::string, Keep::Last> reports; // AEGP_ReportInfo
    BoundedList<Dialog, Keep::First> dialogs;
    std::deque<bool> confirm_answers; // answers for the next confirm() dialogs, in order
    bool confirm_default = false;     // the answer when the queue is empty
    BoundedList<UndoStep, Keep::Last> undo_steps; // every group opened, in order
    int open_undo_groups = 0;
    // Quiet-error spans (AEGP_StartQuietErrors to AEGP_EndQuietErrors): how many were started,
    // and the numbers (1-based, in start order) of those not ended yet, innermost last.
    long quiet_spans = 0;
    std::vector<long> open_quiet_spans;
    // Texts run through AEGP_ExecuteScript, in order, each cut to kScriptTextKept bytes.
    static constexpr std::size_t kScriptTextKept = std::size_t{64} * 1024;
    BoundedList<std::string, Keep::Last> executed_scripts;
    // Menu commands chosen (or asked for with AEGP_DoCommand) while disabled: none of them ran.
    BoundedList<long, Keep::Last> disabled_commands;
    // Errors that effects returned for parameter-change reports delivered after a call (the
    // host shows each to the user).
    BoundedList<long, Keep::Last> report_errors;
    // Errors that effects returned for the set-up of an instance being applied (sequence set-up,
    // then the parameter-interface update); the host shows each to the user.
    BoundedList<long, Keep::Last> setup_errors;
};

} // namespace host
