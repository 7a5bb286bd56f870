// Requests from a render thread against idle calls on the main thread. The thread files a
// request for a composition with one instance, waits until an idle pass served it (an undo
// step), then files a request with no composition, which must reach the active composition
// (no instances, no undo step) and never pair its mark with the earlier composition. Both
// requests land at whatever point an idle call has reached.
#include "CompanionFixture.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace companion_test {
namespace {

TEST_F(CompanionTest, RequestsFromAnotherThreadAreNeitherLostNorMispaired) {
    constexpr int kRounds = 100;
    constexpr auto kPatience = std::chrono::seconds(10);

    host::Comp& served = AddComp("Served");
    AddInstances(served, 1);
    host::Comp& active = AddComp("Active");
    h.project().addLayer(active, "No effects");
    Activate(active);

    // The table stays valid for the life of the process; the host's registry itself is not
    // for other threads, so the thread only calls through the table.
    const void* table = nullptr;
    ASSERT_EQ(h.basicSuite()->AcquireSuite(kAEGPMVSuite, 1, &table), kSPNoError);
    h.basicSuite()->ReleaseSuite(kAEGPMVSuite, 1);
    const auto* suite = static_cast<const AEGP_MVSuite1*>(table);

    // Published by the main thread after each idle call.
    std::atomic<std::size_t> undoSteps{0};
    std::atomic<long> idleCalls{0};
    std::atomic<bool> done{false};
    int lost = 0;
    int mispaired = 0;

    std::thread render([&] {
        auto waitFor = [&](auto&& condition) {
            const auto deadline = std::chrono::steady_clock::now() + kPatience;
            while (!condition()) {
                if (std::chrono::steady_clock::now() > deadline) {
                    return false;
                }
                std::this_thread::yield();
            }
            return true;
        };
        for (int round = 0; round < kRounds && lost == 0; ++round) {
            const std::size_t before = undoSteps.load();
            suite->RequestUpdate(1, 1, HandleOf(served));
            if (!waitFor([&] { return undoSteps.load() > before; })) {
                ++lost;
                break;
            }
            const std::size_t after = undoSteps.load();
            const long idles = idleCalls.load();
            suite->RequestUpdate(1, 1, nullptr);
            // Two more completed idle calls: one of them began after the request.
            if (!waitFor([&] { return idleCalls.load() >= idles + 2; })) {
                ++lost;
                break;
            }
            mispaired += undoSteps.load() != after ? 1 : 0;
        }
        done = true;
    });

    const auto deadline = std::chrono::steady_clock::now() + kRounds * kPatience;
    while (!done && std::chrono::steady_clock::now() < deadline) {
        (void)h.general().idle();
        undoSteps = h.records().undo_steps.size();
        ++idleCalls;
    }
    render.join();

    EXPECT_EQ(lost, 0);
    EXPECT_EQ(mispaired, 0);
    EXPECT_GE(h.records().undo_steps.size(), static_cast<std::size_t>(kRounds));
}

} // namespace
} // namespace companion_test
