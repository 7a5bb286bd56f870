// The pending update request: the mark and the composition that RequestUpdate records (on
// whatever thread the mask effect renders) and the hooks consume (on the main thread). Both are
// read and written together under one lock; a generation count, bumped by every request, tells
// a hook whether a request arrived after it read, so that it never clears a newer one.
//
// An idle pass that fails keeps the request for the next idle call, a few times at most: a
// transient host error must not lose the edit, and a request that no pass can serve must not
// make every idle call run a script forever.
#pragma once

#include "AE_GeneralPlug.h"

#include <cstdint>
#include <mutex>

namespace velmora {

class PendingRequest {
public:
    struct Snapshot {
        bool mark = false;
        AEGP_CompH comp = nullptr;
        std::uint64_t generation = 0;
    };

    // A new request replaces the pending one, a null composition included.
    void post(AEGP_CompH comp);
    [[nodiscard]] Snapshot read() const;
    // Each clears only while no request arrived since the snapshot was read.
    void clearMark(const Snapshot& seen);
    void clearComp(const Snapshot& seen);
    // An idle pass failed on the request it read: it stays pending, mark and composition, until
    // kFailedPassesPerRequest passes have failed on it; then it is dropped. A new request starts
    // the count again.
    void passFailed(const Snapshot& seen);

    static constexpr int kFailedPassesPerRequest = 3;

private:
    mutable std::mutex lock_;
    bool mark_ = false;
    AEGP_CompH comp_ = nullptr;
    std::uint64_t generation_ = 0;
    int failedPasses_ = 0;
};

} // namespace velmora
