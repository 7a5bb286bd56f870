// The mask effect's render of a 3840 x 2160 8-bit frame with a closed 100-vertex mask drawn in
// "Vertices & Tangents" mode ("Show 2D mask" Always), and with the outline off (Never), against
// the bare layer copy of the same frame. Render's time is the effect's own (the host's
// preparation of the call is left out); the copy is the host's PF_COPY routine from an input
// prepared as for a render into the same output. Prints the times and the ratios, and the
// resident memory after 1,000 renders against the memory before them.
#include "BenchSupport.h"
#include "host/Host.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <numbers>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

constexpr int kWidth = 3840;
constexpr int kHeight = 2160;
constexpr int kVertices = 100;

struct Scene {
    host::Host host;
    host::Layer* layer = nullptr;
    host::EffectInstance* fx = nullptr;
    host::Image output{kWidth, kHeight, false};

    Scene() {
        host::EffectModule& module =
            host.loadEffect(MASK_VELMORA_WIN_PATH, "VYN Mask_Velmora", "Mask Velmora");
        host::Comp& comp =
            host.project().addComp("Comp 1", kWidth, kHeight, 25.0, host::Time{250, 25});
        layer = &host.project().addLayer(comp, "Solid 1");
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                layer->source.setPixel8(
                    x, y, PF_Pixel{255, static_cast<A_u_char>(x), 90, static_cast<A_u_char>(y)});
            }
        }
        // A wavy ring across most of the frame, tangents along it.
        std::vector<PF_PathVertex> ring;
        for (int k = 0; k < kVertices; ++k) {
            const double a = 2 * std::numbers::pi * k / kVertices;
            const double r = 900 + 120 * std::sin(5 * a);
            const double tx = -std::sin(a) * 40;
            const double ty = std::cos(a) * 40;
            ring.push_back(
                PF_PathVertex{1920 + r * std::cos(a), 1080 + r * std::sin(a), -tx, -ty, tx, ty});
        }
        host::Mask& mask = host.project().addMask(*layer, "Mask 1", host::MaskShape{ring, true});
        fx = &host.applyEffect(*layer, module);
        fx->params[1].stream.value.mask_id = mask.id;
        for (int k = 0; k < kVertices; ++k) {
            const PF_PathVertex& v = ring[static_cast<std::size_t>(k)];
            auto set = [&](int index, double x, double y) {
                host::Value& value = fx->params[static_cast<std::size_t>(index)].stream.value;
                value.x = x;
                value.y = y;
                value.z = 0;
            };
            set(3 * k + 2, v.x + v.tan_in_x, v.y + v.tan_in_y);
            set(3 * k + 3, v.x, v.y);
            set(3 * k + 4, v.x + v.tan_out_x, v.y + v.tan_out_y);
        }
        fx->params[303].stream.value.one_d = 2; // Vertices & Tangents
        fx->params[306].stream.value.one_d = 2; // Always: the outline on every frame
    }
};

Scene& TheScene() {
    static Scene scene; // one host per process
    return scene;
}

void BM_Render(benchmark::State& state) {
    Scene& s = TheScene();
    PF_EffectWorld world = s.output.world();
    for (auto _ : state) {
        const PF_Err err =
            s.host.sendCommand(*s.fx->module, s.fx, PF_Cmd_RENDER, nullptr, &world, nullptr);
        if (err != PF_Err_NONE) {
            state.SkipWithError("render failed");
            break;
        }
        state.SetIterationTime(s.host.lastEntrySeconds());
    }
    if (!s.host.leftObtained().empty() || !s.host.violations().empty()) {
        state.SkipWithError("handles left obtained or misused");
    }
}
BENCHMARK(BM_Render)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_RenderOutlineOff(benchmark::State& state) {
    Scene& s = TheScene();
    PF_EffectWorld world = s.output.world();
    s.fx->params[306].stream.value.one_d = 3; // Never
    for (auto _ : state) {
        const PF_Err err =
            s.host.sendCommand(*s.fx->module, s.fx, PF_Cmd_RENDER, nullptr, &world, nullptr);
        if (err != PF_Err_NONE) {
            state.SkipWithError("render failed");
            break;
        }
        state.SetIterationTime(s.host.lastEntrySeconds());
    }
    s.fx->params[306].stream.value.one_d = 2;
}
BENCHMARK(BM_RenderOutlineOff)->UseManualTime()->Unit(benchmark::kMillisecond);

// Resident memory after 1,000 renders against the memory after the first: the growth in percent.
void BM_RenderMemory(benchmark::State& state) {
    Scene& s = TheScene();
    PF_EffectWorld world = s.output.world();
    for (auto _ : state) {
        (void)s.host.sendCommand(*s.fx->module, s.fx, PF_Cmd_RENDER, nullptr, &world, nullptr);
        const std::size_t start = bench_support::ResidentBytes();
        for (int i = 0; i < 1000; ++i) {
            (void)s.host.sendCommand(*s.fx->module, s.fx, PF_Cmd_RENDER, nullptr, &world, nullptr);
        }
        const std::size_t end = bench_support::ResidentBytes();
        state.counters["growth_pct"] = bench_support::GrowthPercent(start, end);
    }
}
BENCHMARK(BM_RenderMemory)->Iterations(1)->Unit(benchmark::kSecond);

void BM_LayerCopy(benchmark::State& state) {
    Scene& s = TheScene();
    PF_EffectWorld world = s.output.world();
    for (auto _ : state) {
        // The input as the host hands it to a render: a new world holding the layer's pixels.
        host::Image input(kWidth, kHeight, false);
        PF_EffectWorld source = input.world();
        host::SampleWorld(s.layer->source.world(), 1, 1, source);
        const auto started = std::chrono::steady_clock::now();
        host::CopyWorld(source, nullptr, world, nullptr);
        benchmark::ClobberMemory();
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
    }
}
BENCHMARK(BM_LayerCopy)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    bench_support::TimeReporter reporter;
    if (!bench_support::RunBenchmarks(&argc, argv, &reporter)) {
        return 1;
    }
    const auto copy = reporter.seconds.find("BM_LayerCopy");
    for (const char* name : {"BM_Render", "BM_RenderOutlineOff"}) {
        const auto render = reporter.seconds.find(name);
        if (render != reporter.seconds.end() && copy != reporter.seconds.end() &&
            copy->second > 0) {
            std::printf("%s %.3f ms, layer copy %.3f ms, ratio %.3f\n", name, render->second,
                        copy->second, render->second / copy->second);
        }
    }
    return 0;
}
