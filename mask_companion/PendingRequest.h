// The pending update request: the mark and the composition that RequestUpdate records (on
// whatever thread the mask effect renders) and the hooks consume (on the main thread). Both are
// read and written together under one lock; a generation count, bumped by every request, tells
// a hook whether a request arrived after it read, so that it never clears a newer one.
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

private:
    mutable std::mutex lock_;
    bool mark_ = false;
    AEGP_CompH comp_ = nullptr;
    std::uint64_t generation_ = 0;
};

} // namespace velmora
