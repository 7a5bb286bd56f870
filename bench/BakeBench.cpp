// Resident memory over the mask effect's smart keyframe bake: a 100-vertex mask, its Points keyed
// to turn a quarter about the centre, baked into 51 keys (a 2 s work area at 25 fps). Measured
// against the memory before the first bake (which adds the 51 keys): after it, and after ten
// more of the same bake (each replaces the keys of the one before, so the project holds the same
// data after each). Then from the 10th bake to the 400th, and from the 100th: the undo list and
// the records of what was shown keep a bounded number of entries, so a long session stops
// growing once they are full. The Info panel's 500 lines hold about ten bakes (a bake draws
// about 50); the undo list fills its 32 steps at the 32nd bake, so the reading from the 10th
// bake still sees it fill; the one from the 100th sees only the record of undo groups opened,
// one a bake and a few dozen bytes each, until it is full at the 500th.
#include "BenchSupport.h"
#include "host/Host.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

namespace {

constexpr int kVertices = 100;
constexpr int kMaskPath = 1;
constexpr int kInterpolation = 308;
constexpr int kAnchor = 309;
constexpr int kBaker = 310;
constexpr float kNotStarted = 0.0F;
constexpr std::size_t kCursorOffset = 176; // bakeCursor in the Windows flavour's record
constexpr double kSmart = 3;
// The bakes after which the long run's memory is read.
constexpr std::size_t kSettled = 10;
constexpr std::size_t kRecordsFull = 100;
constexpr std::size_t kLongRun = 400;

host::Value Point3(double x, double y) {
    host::Value v;
    v.x = x;
    v.y = y;
    return v;
}

struct Scene {
    host::Host host;
    host::Mask* mask = nullptr;
    host::EffectInstance* fx = nullptr;

    Scene() {
        host::Comp& comp = host.project().addComp("Comp 1", 200, 100, 25.0, host::Time{250, 25});
        comp.work_duration = host::Time{50, 25};
        host::Layer& layer = host.project().addLayer(comp, "Solid 1");
        host.project().active = comp.item;
        host.testPlatform().manual_clock = true; // the whole bake in one call

        host::MaskShape circle;
        for (int k = 0; k < kVertices; ++k) {
            const double a = 2 * std::numbers::pi * k / kVertices;
            circle.vertices.push_back(
                PF_PathVertex{100 + 40 * std::cos(a), 50 + 40 * std::sin(a), 0, 0, 0, 0});
        }
        mask = &host.project().addMask(layer, "Mask 1", circle);
        host::EffectModule& module =
            host.loadEffect(MASK_VELMORA_WIN_PATH, "VYN Mask_Velmora", "Mask Velmora");
        fx = &host.applyEffect(layer, module);

        // As a saved project holds the choice: the points on the vertices, each Point keyed.
        stream(kMaskPath).value.mask_id = mask->id;
        for (int k = 0; k < kVertices; ++k) {
            const PF_PathVertex& v = circle.vertices[static_cast<std::size_t>(k)];
            const int n = k + 1;
            for (int index : {3 * n - 1, 3 * n, 3 * n + 1}) {
                stream(index).value = Point3(v.x, v.y);
            }
            stream(3 * n).setKey(host::Time{0, 25}, Point3(v.x, v.y));
            stream(3 * n).setKey(host::Time{50, 25}, Point3(100 - (v.y - 50), 50 + (v.x - 100)));
        }
        stream(kInterpolation).value.one_d = kSmart;
        stream(kAnchor).value = Point3(100, 50);
    }

    host::Stream& stream(int index) { return fx->params[static_cast<std::size_t>(index)].stream; }

    // "Baker" from "Update" back to "Auto", with no bake under way: the keyframe bake.
    bool bake() {
        stream(kBaker).value.one_d = 2;
        host::Tracked* record = host.handles().peek(fx->sequence_data);
        if (record == nullptr) {
            return false;
        }
        std::memcpy(record->pf->bytes.data() + kCursorOffset, &kNotStarted, sizeof kNotStarted);
        host::Value autoBake;
        autoBake.one_d = 1;
        return host.userChangeParam(*fx, kBaker, autoBake) == PF_Err_NONE &&
               mask->outline.keys.size() == 51 && host.violations().empty();
    }
};

void BM_SmartBakeMemory(benchmark::State& state) {
    for (auto _ : state) {
        Scene s;
        // The script engine started, as in a host that has run a script: its heap is made once.
        (void)s.host.scripts().execute("1", nullptr, nullptr);
        const std::size_t start = bench_support::ResidentBytes();
        // The resident bytes after each bake, [0] before the first.
        std::vector<std::size_t> after{start};
        bool baked = true;
        while (after.size() <= kLongRun && baked) {
            baked = s.bake();
            after.push_back(bench_support::ResidentBytes());
        }
        if (!baked) {
            state.SkipWithError("the bake did not write 51 keys cleanly");
            break;
        }
        const auto kib = [](std::size_t from, std::size_t to) {
            return (static_cast<double>(to) - static_cast<double>(from)) / 1024;
        };
        state.counters["start_MiB"] = static_cast<double>(start) / (1 << 20);
        state.counters["growth_pct_one_bake"] = bench_support::GrowthPercent(start, after[1]);
        state.counters["growth_pct_eleven_bakes"] = bench_support::GrowthPercent(start, after[11]);
        state.counters["KiB_per_later_bake"] = kib(after[1], after[11]) / 10;
        state.counters["KiB_bake_10_to_400"] = kib(after[kSettled], after[kLongRun]);
        state.counters["KiB_per_bake_10_to_400"] =
            kib(after[kSettled], after[kLongRun]) / (kLongRun - kSettled);
        state.counters["KiB_bake_100_to_400"] = kib(after[kRecordsFull], after[kLongRun]);
    }
}
BENCHMARK(BM_SmartBakeMemory)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

BENCHMARK_MAIN();
