// Mask_Nuvex's ApplyExpressions at its largest (100 groups in use, a 100-vertex path, every group
// on the whole path: 200 expressions of some 35,000 characters each) against one memcpy of the
// same number of bytes of text. Two measures of ApplyExpressions: the composition of the texts
// alone, and the whole walk through the stand-in host's suites (the host's own bookkeeping and
// its copies of the texts included). Prints the figures and their ratios to the memcpy.
#include "ExpressionText.h"
#include "Mask_Nuvex.h"

#include "BenchSupport.h"
#include "host/Host.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

// The module values ApplyExpressions reads, here in the benchmark's own copy of its sources.
AEGP_PluginID plugID = 0;
A_long numSeg = 100;
std::string maskEffectName = "Mask Velmora";

namespace {

constexpr int kGroups = 100;

// The 200 texts as ApplyExpressions composes them, in its order; the total size.
std::size_t ComposeAll(std::string& buffer) {
    ExpressionComposer composer(numSeg, maskEffectName);
    std::size_t total = 0;
    for (int g = 1; g <= kGroups; ++g) {
        composer.compose(buffer, PF_Param_POINT, 0, GroupPercentIndex(g));
        total += buffer.size();
        benchmark::DoNotOptimize(buffer.data());
        composer.compose(buffer, PF_Param_ANGLE, 0, GroupPercentIndex(g));
        total += buffer.size();
        benchmark::DoNotOptimize(buffer.data());
    }
    return total;
}

std::size_t TotalBytes() {
    static const std::size_t total = [] {
        std::string buffer;
        return ComposeAll(buffer);
    }();
    return total;
}

void BM_Compose(benchmark::State& state) {
    std::string buffer;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ComposeAll(buffer));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * TotalBytes()));
}
BENCHMARK(BM_Compose)->Unit(benchmark::kMillisecond);

void BM_Memcpy(benchmark::State& state) {
    const std::vector<char> from(TotalBytes(), 'x');
    std::vector<char> to(TotalBytes());
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * TotalBytes()));
}
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond);

// A Mask_Nuvex instance in the stand-in host; ApplyExpressions runs inside a command sent to it
// (one the module itself ignores), with the parameters as a look-up leaves them.
struct Scene {
    host::Host host;
    host::EffectInstance* fx = nullptr;
    std::vector<PF_ParamDef> defs;
    std::vector<PF_ParamDef*> params;

    Scene() {
        host::EffectModule& module =
            host.loadEffect(MASK_NUVEX_PATH, "VYN Mask_Nuvex", "Mask Nuvex");
        host::Comp& comp = host.project().addComp("Comp 1", 320, 180, 25.0, host::Time{250, 25});
        host::Layer& layer = host.project().addLayer(comp, "Solid 1");
        host::Mask& mask =
            host.project().addMask(layer, "Mask 1", host::Polygon({{0, 0}, {9, 0}, {9, 9}}));
        fx = &host.applyEffect(layer, module);
        for (const host::Param& p : fx->params) {
            defs.push_back(p.def);
        }
        defs[MN_MASK_PATH].u.path_d.path_id = static_cast<PF_PathID>(mask.id);
        defs[MN_NUM_POINTS].u.sd.value = kGroups;
        for (PF_ParamDef& d : defs) {
            params.push_back(&d);
        }
        params.push_back(nullptr);
    }
};

// Arg 1: the texts written; arg 0: an empty instance name, so the same walk shows and hides but
// writes nothing (the host's share of the calls alone).
void BM_ApplyExpressions(benchmark::State& state) {
    static Scene scene; // one host per process
    const std::string name = maskEffectName;
    if (state.range(0) == 0) {
        maskEffectName.clear();
    }
    PF_Err err = PF_Err_NONE;
    double seconds = 0;
    scene.host.on_command = [&](host::EffectInstance*, PF_Cmd, void*) {
        const auto started = std::chrono::steady_clock::now();
        err = ApplyExpressions(scene.host.currentCall()->in_data, scene.params.data());
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    };
    for (auto _ : state) {
        scene.host.sendCommand(*scene.fx->module, scene.fx, PF_Cmd_SEQUENCE_SETUP);
        if (err != PF_Err_NONE) {
            state.SkipWithError("ApplyExpressions failed");
            break;
        }
        state.SetIterationTime(seconds);
    }
    scene.host.on_command = nullptr;
    maskEffectName = name;
    if (!scene.host.leftObtained().empty() || !scene.host.violations().empty()) {
        state.SkipWithError("handles left obtained or misused");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * TotalBytes()));
}
BENCHMARK(BM_ApplyExpressions)->Arg(1)->Arg(0)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    bench_support::TimeReporter reporter;
    if (!bench_support::RunBenchmarks(&argc, argv, &reporter)) {
        return 1;
    }
    const auto& s = reporter.seconds;
    const auto copy = s.find("BM_Memcpy");
    if (copy == s.end() || copy->second <= 0) {
        return 0;
    }
    std::printf("text: %zu bytes in 200 expressions; memcpy %.3f ms\n", TotalBytes(), copy->second);
    const std::pair<const char*, const char*> rows[] = {
        {"BM_Compose", "composing the texts"},
        {"BM_ApplyExpressions/1", "ApplyExpressions through the host"},
        {"BM_ApplyExpressions/0", "the same walk writing no text"}};
    for (const auto& [key, label] : rows) {
        if (const auto it = s.find(key); it != s.end()) {
            std::printf("%s: %.3f ms, / memcpy = %.2f\n", label, it->second,
                        it->second / copy->second);
        }
    }
    return 0;
}
