// The host's own commands, as the command suite's AEGP_DoCommand performs them once the command
// hooks have let it through.
#include "host/Host.h"

namespace host {

namespace {

// Edit > Clear on keyframes: deletes every keyframe of each selected property of the active
// composition. Selected layers are left alone (this host's Clear acts on keyframes only).
constexpr AEGP_Command kClearKeyframes = 21;

void ClearSelectedKeys(Project& project) {
    Item* active = project.active;
    if (active == nullptr || !project.contains(active) || !active->comp) {
        return;
    }
    const Comp& comp = *active->comp;
    for (const SelectionEntry& e : comp.selection) {
        if (e.stream == nullptr || e.stream->keys.empty()) {
            continue;
        }
        // The property keeps the value it shows at the current time.
        e.stream->value = e.stream->valueAt(e.layer->toLayerTime(comp.current_time));
        e.stream->keys.clear();
    }
}

} // namespace

A_Err Host::performHostCommand(AEGP_Command command) {
    if (command == kClearKeyframes) {
        ClearSelectedKeys(project_);
    }
    return A_Err_NONE;
}

} // namespace host
