// Requests from a render thread against idle calls on the main thread. The thread files a
// request for a composition with one instance, waits until an idle pass served it (an undo
// step), then files a request with no composition, which must reach the active composition
// (no instances, no undo step) and never pair its mark with the earlier composition. Both
// requests land at whatever point an idle call has reached.
#include "CompanionFixture.h"

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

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

// Four render threads acquire "AEGP MV Suite" through the host's basic suite, ask for an update
// and release it, as the mask effect's render does, while the main thread runs idle calls. A
// suite that a render thread holds during an idle call is not that call's leak. Each thread's
// last request is served by an idle call that began after it; after the drain nothing is left
// pending.
TEST_F(CompanionTest, FourRenderThreadsRequestThroughTheAcquiredSuiteDuringIdleCalls) {
    constexpr int kThreads = 4;
    constexpr int kRequests = 400;
    constexpr auto kPatience = std::chrono::seconds(10);

    host::Comp& comp = AddComp("Served");
    AddInstances(comp, 1);
    Activate(comp);

    // Published by the main thread: idle calls begun and ended, scripts run by the ended ones.
    std::atomic<long> idleBegun{0};
    std::atomic<long> idleEnded{0};
    std::atomic<int> scriptsRun{0};
    std::atomic<int> running{kThreads};
    std::atomic<int> failures{0};
    std::atomic<int> lost{0};

    SPBasicSuite* basic = h.basicSuite();
    auto render = [&] {
        auto request = [&] {
            const void* table = nullptr;
            if (basic->AcquireSuite(kAEGPMVSuite, 1, &table) != kSPNoError) {
                ++failures;
                return;
            }
            if (static_cast<const AEGP_MVSuite1*>(table)->RequestUpdate(1, 1, HandleOf(comp)) !=
                A_Err_NONE) {
                ++failures;
            }
            if (basic->ReleaseSuite(kAEGPMVSuite, 1) != kSPNoError) {
                ++failures;
            }
        };
        for (int i = 0; i < kRequests; ++i) {
            request();
        }
        const int before = scriptsRun.load();
        request();
        const long begunBefore = idleBegun.load();
        const auto deadline = std::chrono::steady_clock::now() + kPatience;
        while (idleEnded.load() <= begunBefore && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::yield();
        }
        lost += scriptsRun.load() > before ? 0 : 1;
        --running;
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back(render);
    }
    const auto deadline = std::chrono::steady_clock::now() + kThreads * kPatience;
    while (running.load() > 0 && std::chrono::steady_clock::now() < deadline) {
        ++idleBegun;
        EXPECT_EQ(h.general().idle(), A_Err_NONE);
        scriptsRun = Scripts();
        ++idleEnded;
    }
    for (std::thread& t : threads) {
        t.join();
    }

    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(lost.load(), 0);
    EXPECT_EQ(h.suites().outstanding(), 0);
    // The drain: idle calls until one runs no script; then nothing is pending.
    int previous = -1;
    for (int i = 0; i < 5 && Scripts() != previous; ++i) {
        previous = Scripts();
        EXPECT_EQ(h.general().idle(), A_Err_NONE);
    }
    const int drained = Scripts();
    EXPECT_EQ(h.general().idle(), A_Err_NONE);
    EXPECT_EQ(Scripts(), drained);
}

} // namespace
} // namespace companion_test
