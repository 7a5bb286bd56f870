// Mask_Nuvex's ApplyExpressions at its largest (100 groups in use, a 100-vertex path, every group
// on the whole path: 200 expressions of some 35,000 characters each) against one memcpy of the
// same number of bytes of text. Two measures of ApplyExpressions: the composition of the texts
// alone, and the whole walk through the stand-in host's suites (the host's own bookkeeping and
// its copies of the texts included), both once the host has compiled the texts. Then the 200
// expressions evaluated at one frame, reading the real Mask_Velmora. Prints the figures, their
// ratios to the memcpy and, apart, the host's first run that compiles every text.
#include "ExpressionText.h"
#include "Mask_Nuvex.h"

#include "BenchSupport.h"
#include "host/Host.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <numbers>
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

// Mask_Velmora (100 vertices around a circle) and Mask_Nuvex on one layer in the stand-in host;
// ApplyExpressions runs inside a command sent to Mask_Nuvex (one the module itself ignores), with
// the parameters as a look-up leaves them: 100 groups on the whole path, each at 37.5 %.
struct Scene {
    host::Host host;
    host::Layer* layer = nullptr;
    host::EffectInstance* fx = nullptr;
    std::vector<PF_ParamDef> defs;
    std::vector<PF_ParamDef*> params;

    Scene() {
        host::EffectModule& velmora =
            host.loadEffect(MASK_VELMORA_WIN_PATH, "VYN Mask_Velmora", "Mask Velmora");
        host::EffectModule& module =
            host.loadEffect(MASK_NUVEX_PATH, "VYN Mask_Nuvex", "Mask Nuvex");
        host::Comp& comp = host.project().addComp("Comp 1", 1920, 1080, 25.0, host::Time{250, 25});
        layer = &host.project().addLayer(comp, "Solid 1");
        host::Mask& mask =
            host.project().addMask(*layer, "Mask 1", host::Polygon({{0, 0}, {9, 0}, {9, 9}}));
        host::EffectInstance& path = host.applyEffect(*layer, velmora);
        for (int k = 1; k <= numSeg; ++k) {
            const double a = 2 * std::numbers::pi * (k - 1) / numSeg;
            const double x = 960 + (400 * std::cos(a)), y = 540 + (400 * std::sin(a));
            Set(path, 3 * k, x, y);
            Set(path, (3 * k) - 1, x - (20 * std::sin(a)), y + (20 * std::cos(a)));
            Set(path, (3 * k) + 1, x + (20 * std::sin(a)), y - (20 * std::cos(a)));
        }
        fx = &host.applyEffect(*layer, module);
        for (int g = 1; g <= kGroups; ++g) {
            fx->params[static_cast<std::size_t>(GroupPercentIndex(g))].stream.value.one_d = 37.5;
        }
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

    static void Set(host::EffectInstance& on, int index, double x, double y) {
        host::Value& v = on.params[static_cast<std::size_t>(index)].stream.value;
        v.x = x;
        v.y = y;
    }

    // One ApplyExpressions; its own time in seconds (without the command around it).
    PF_Err apply(double& seconds) {
        PF_Err err = PF_Err_NONE;
        host.on_command = [&](host::EffectInstance*, PF_Cmd, void*) {
            const auto started = std::chrono::steady_clock::now();
            err = ApplyExpressions(host.currentCall()->in_data, params.data());
            seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        };
        host.sendCommand(*fx->module, fx, PF_Cmd_SEQUENCE_SETUP);
        host.on_command = nullptr;
        return err;
    }

    // The 100 Points and 100 Angles after expressions at frame 0, as the host reads them before
    // it hands them to the effect (each runs its forwarding expression and the path-following
    // one behind it); their sum, so nothing is optimised away.
    double frame() {
        const host::Time t = layer->toLayerTime(host::Time{0, 25});
        double sum = 0;
        for (int g = 1; g <= kGroups; ++g) {
            const host::Value p =
                host::ValueAfterExpression(host, host::ParamTarget(*fx, GroupPointIndex(g)), t);
            const host::Value a =
                host::ValueAfterExpression(host, host::ParamTarget(*fx, GroupAngleIndex(g)), t);
            sum += p.x + p.y + a.one_d;
        }
        return sum;
    }

    // Whether every expression of the groups gave its value (none fell back on a failure).
    bool evaluatedCleanly() {
        for (int g = 1; g <= kGroups; ++g) {
            for (int index : {GroupPointIndex(g), GroupAngleIndex(g), HiddenPointIndex(g),
                              HiddenAngleIndex(g)}) {
                const host::Stream& s = fx->params[static_cast<std::size_t>(index)].stream;
                if (s.expression.empty() || !s.expression_error.empty()) {
                    return false;
                }
            }
        }
        return true;
    }
};

// One host per process. Its first ApplyExpressions with the texts is not what the benchmarks
// measure: setting an expression checks its syntax by compiling the text (some milliseconds for a
// 35,000-character one), and the host keeps each compiled text, so only the first run pays for
// the 200 compilations. That run is made here once, before any timing, and its time kept apart.
double g_firstApplySeconds = -1;

Scene& WarmScene() {
    static Scene scene;
    if (g_firstApplySeconds < 0) {
        const auto started = std::chrono::steady_clock::now();
        double inside = 0;
        if (scene.apply(inside) != PF_Err_NONE) {
            std::fprintf(stderr, "the first ApplyExpressions failed\n");
        }
        g_firstApplySeconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    }
    return scene;
}

// Arg 1: the texts written; arg 0: an empty instance name, so the same walk shows and hides but
// writes nothing (the host's share of the calls alone).
void BM_ApplyExpressions(benchmark::State& state) {
    Scene& scene = WarmScene();
    const std::string name = maskEffectName;
    if (state.range(0) == 0) {
        maskEffectName.clear();
    }
    for (auto _ : state) {
        double seconds = 0;
        if (scene.apply(seconds) != PF_Err_NONE) {
            state.SkipWithError("ApplyExpressions failed");
            break;
        }
        state.SetIterationTime(seconds);
    }
    maskEffectName = name;
    if (!scene.host.leftObtained().empty() || !scene.host.violations().empty()) {
        state.SkipWithError("handles left obtained or misused");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * TotalBytes()));
}
// A fixed count: before each command the host evaluates the expressions of the effect's
// parameters (some 60 ms here), which the manual time leaves out but the run still pays.
BENCHMARK(BM_ApplyExpressions)
    ->Arg(1)
    ->Arg(0)
    ->UseManualTime()
    ->Iterations(60)
    ->Unit(benchmark::kMillisecond);

// The host's share of the written texts: its syntax check of each of the 200 (compiled already,
// so a look-up of the text in its cache), as AEGP_SetExpression makes it.
void BM_HostCheck(benchmark::State& state) {
    Scene& scene = WarmScene();
    std::vector<std::string> texts;
    ExpressionComposer composer(numSeg, maskEffectName);
    for (int g = 1; g <= kGroups; ++g) {
        for (const PF_ParamType type : {PF_Param_POINT, PF_Param_ANGLE}) {
            composer.compose(texts.emplace_back(), type, 0, GroupPercentIndex(g));
        }
    }
    for (auto _ : state) {
        for (const std::string& text : texts) {
            if (!scene.host.expressions().check(text).empty()) {
                state.SkipWithError("a text does not compile");
                return;
            }
        }
    }
}
BENCHMARK(BM_HostCheck)->Unit(benchmark::kMillisecond);

// The 200 expressions that ApplyExpressions wrote, evaluated at one frame (each text compiled).
void BM_EvaluateFrame(benchmark::State& state) {
    Scene& scene = WarmScene();
    benchmark::DoNotOptimize(scene.frame());
    if (!scene.evaluatedCleanly()) {
        state.SkipWithError("an expression is missing or failed");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(scene.frame());
    }
    state.counters["expressions"] = 2 * kGroups;
}
BENCHMARK(BM_EvaluateFrame)->Unit(benchmark::kMillisecond);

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
        {"BM_ApplyExpressions/0", "the same walk writing no text"},
        {"BM_HostCheck", "the host's syntax check of the 200 compiled texts"}};
    for (const auto& [key, label] : rows) {
        if (const auto it = s.find(key); it != s.end()) {
            std::printf("%s: %.3f ms, / memcpy = %.2f\n", label, it->second,
                        it->second / copy->second);
        }
    }
    if (g_firstApplySeconds >= 0) {
        std::printf("the host's first ApplyExpressions (compiling each text once): %.1f s\n",
                    g_firstApplySeconds);
    }
    if (const auto it = s.find("BM_EvaluateFrame"); it != s.end()) {
        std::printf("the 200 expressions evaluated at one frame: %.3f ms\n", it->second);
    }
    return 0;
}
