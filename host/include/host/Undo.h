// The host's undo list. The outermost undo group that a plug-in or a script opens starts a step
// under the group's name; everything changed until that group closes belongs to the step, and
// groups opened inside it (named or not) are part of it, not steps of their own, as the real
// host merges them. A step keeps the project as it stood when the step began; undoing the last
// step puts the project back so: its values, and which items, layers, masks and effects exist
// and in which order (objects made since go to their parent's graveyard, removed ones return).
// Dynamic stream flags are set "not undoable" by the plug-ins and are left as they are, as are
// the current time and the selection (less what undo took away). An effect instance removed
// since the step began was set down, its sequence data gone: it does not come back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace host {

class Project;
struct Records;

class UndoHistory {
public:
    // The steps kept; the oldest goes when another begins (the real host's default).
    static constexpr std::size_t kLevels = 32;

    UndoHistory(Project& project, Records& records);
    ~UndoHistory();
    UndoHistory(const UndoHistory&) = delete;
    UndoHistory& operator=(const UndoHistory&) = delete;

    // Opens a group (recorded in Records::undo_steps with its depth); the outermost one begins
    // a step.
    void openGroup(const std::string& name);
    // Closes the innermost open group; false when none is open.
    bool closeGroup();

    // The step that a change made now belongs to, 0 when no step is open.
    [[nodiscard]] std::uint64_t currentStep() const;

    // While it lives, changes and groups belong to the last step, when that is `step` or a step
    // begun after it: the host hands an effect a report of a change made inside a step after
    // the plug-in call that made it, and what the effect does then is part of that step.
    class Resume {
    public:
        Resume(UndoHistory& history, std::uint64_t step);
        ~Resume();
        Resume(const Resume&) = delete;
        Resume& operator=(const Resume&) = delete;

    private:
        UndoHistory& history_;
        bool resumed_ = false;
    };

    // The names of the steps, oldest first.
    [[nodiscard]] std::vector<std::string> stepNames() const;
    // Takes the last step back; false when there is none, or a group is open.
    bool undo();

    // What a step keeps of the project (Undo.cpp).
    struct Snapshot;

private:
    struct Step {
        std::uint64_t serial = 0;
        std::string name;
        std::unique_ptr<Snapshot> before;
    };

    [[nodiscard]] int depth() const;

    Project& project_;
    Records& records_;
    std::deque<Step> steps_;
    std::uint64_t next_serial_ = 1;
    int resumed_ = 0;
};

} // namespace host
