// The stand-in host's own costs, each measured within one run:
// - the companion's idle pass with nothing pending: time per effect at 100 and at 2,000 mask
//   effects in the active composition, and their ratio;
// - resident memory after 100,000 idle calls against the memory before them;
// - the script engine's set-up (a run of an empty script) against a run of the companion's
//   request script on a composition with one mask effect.
#include "BenchSupport.h"
#include "host/Host.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>

#include <unistd.h>

namespace {

constexpr int kFreeTransform = 307;
constexpr int kBaker = 310;
constexpr int kPerLayer = 10;

struct Scene {
    host::Host host;
    host::EffectModule* module = nullptr;
    host::Comp* comp = nullptr;
    int effects = 0;

    Scene() {
        module = &host.loadEffect(MASK_VELMORA_WIN_PATH, "VYN Mask_Velmora", "Mask Velmora");
        (void)host.general().load(VELMORA_AEGP_PATH);
        comp = &host.project().addComp("Comp 1", 64, 36, 25.0, host::Time{250, 25});
        host.project().active = comp->item;
    }
    // Instances at "Stop" with "Baker" at "Auto": the pass reads both, and runs no script.
    void grow(int total) {
        host::Layer* layer = nullptr;
        for (; effects < total; ++effects) {
            if (effects % kPerLayer == 0) {
                layer = &host.project().addLayer(*comp, "Layer " + std::to_string(effects));
            }
            host::EffectInstance& fx = host.applyEffect(*layer, *module);
            fx.params[kFreeTransform].stream.value.one_d = 1;
            fx.params[kBaker].stream.value.one_d = 1;
        }
    }
    // Seconds per effect of one idle call, the mean of calls.
    double idlePerEffect(int calls) {
        (void)host.general().idle();
        const auto started = std::chrono::steady_clock::now();
        for (int i = 0; i < calls; ++i) {
            (void)host.general().idle();
        }
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        return seconds / calls / effects;
    }
};

void BM_IdlePassPerEffect(benchmark::State& state) {
    for (auto _ : state) {
        Scene s;
        s.grow(100);
        const double small = s.idlePerEffect(2000);
        s.grow(2000);
        const double large = s.idlePerEffect(100);
        state.counters["us_per_effect_at_100"] = small * 1e6;
        state.counters["us_per_effect_at_2000"] = large * 1e6;
        state.counters["ratio"] = large / small;
        if (!s.host.violations().empty()) {
            state.SkipWithError("host violations");
        }
    }
}
BENCHMARK(BM_IdlePassPerEffect)->Iterations(1)->Unit(benchmark::kSecond);

void BM_IdleMemory(benchmark::State& state) {
    for (auto _ : state) {
        Scene s;
        s.grow(10);
        (void)s.idlePerEffect(1000);
        const std::size_t start = bench_support::ResidentBytes();
        (void)s.idlePerEffect(100000);
        const std::size_t end = bench_support::ResidentBytes();
        state.counters["growth_pct"] = bench_support::GrowthPercent(start, end);
    }
}
BENCHMARK(BM_IdleMemory)->Iterations(1)->Unit(benchmark::kSecond);

// The request script of the companion's pass, for the composition's item id, layer 1, effect 1.
std::string RequestScript(A_long id) {
    return "try{myComp = app.project.activeItem;var id = " + std::to_string(id) +
           ";for (i = 1; i <= app.project.numItems; i++) {\t\t\t\t\t\t\t\t\t\t\t if "
           "(app.project.item(i) instanceof CompItem) {\t\t\t\t\t\t\t\t\t\t\t if "
           "(app.project.item(i).id == id) {myComp = app.project.item(i);break;}}};"
           "myLayer = myComp.layer(1);myFX = myLayer.Effects(1);if (myFX.property(307).value == "
           "1 && myFX.enabled) {myFX.property(310).setValue(2);}}catch(e){}";
}

double SecondsPerRun(host::Host& host, const std::string& text, int runs) {
    const auto started = std::chrono::steady_clock::now();
    for (int i = 0; i < runs; ++i) {
        std::string result;
        std::string error;
        (void)host.scripts().execute(text, &result, &error);
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count() / runs;
}

void BM_ScriptSetUp(benchmark::State& state) {
    for (auto _ : state) {
        Scene s;
        s.grow(1);
        // "Running...": the script finds the instance and reads it, and sets nothing.
        s.comp->layers[0]->effects[0]->params[kFreeTransform].stream.value.one_d = 2;
        const std::string request = RequestScript(s.comp->item->id);
        (void)SecondsPerRun(s.host, request, 20);
        const double setUp = SecondsPerRun(s.host, "", 500);
        const double run = SecondsPerRun(s.host, request, 500);
        state.counters["set_up_us"] = setUp * 1e6;
        state.counters["request_script_us"] = run * 1e6;
        state.counters["ratio"] = setUp / run;
    }
}
BENCHMARK(BM_ScriptSetUp)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

BENCHMARK_MAIN();
