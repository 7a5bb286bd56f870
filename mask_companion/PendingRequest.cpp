/*
 * Each operation holds lock_ for its whole body, so mark, composition, generation and failure
 * count change together. Every clear or failure report compares the snapshot's generation with the
 * current one and does nothing once a newer post has arrived.
 */
#include "PendingRequest.h"

namespace velmora {

void PendingRequest::post(AEGP_CompH comp) {
    const std::lock_guard<std::mutex> hold(lock_);
    mark_ = true;
    comp_ = comp;
    ++generation_;
    failedPasses_ = 0;
}

PendingRequest::Snapshot PendingRequest::read() const {
    const std::lock_guard<std::mutex> hold(lock_);
    return Snapshot{mark_, comp_, generation_};
}

void PendingRequest::clearMark(const Snapshot& seen) {
    const std::lock_guard<std::mutex> hold(lock_);
    if (generation_ == seen.generation) {
        mark_ = false;
    }
}

void PendingRequest::clearComp(const Snapshot& seen) {
    const std::lock_guard<std::mutex> hold(lock_);
    if (generation_ == seen.generation) {
        comp_ = nullptr;
    }
}

void PendingRequest::passFailed(const Snapshot& seen) {
    const std::lock_guard<std::mutex> hold(lock_);
    // With the limit of 3, the third failure on one generation drops both mark and composition.
    if (generation_ == seen.generation && ++failedPasses_ >= kFailedPassesPerRequest) {
        mark_ = false;
        comp_ = nullptr;
    }
}

} // namespace velmora
