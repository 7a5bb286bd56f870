// The expressions of a path effect with 100 points on a 100-vertex mask, evaluated at one frame:
// the path effect's layout (the probe of the expression tests) with "Number of points" 100, its
// 200 path-following expressions (a position and an angle for each point) in the hidden
// parameters and the 200 forwarding expressions in the visible ones, reading the 100 vertices of
// the real Mask_Velmora. A frame reads the 200 visible parameters after expressions, as the host
// does before it hands them to the effect (each read runs the forwarding expression and the
// path-following one behind it). Measured for the segment forms (each point on its own segment)
// and for the whole-path forms (some 35,000 characters each), once compiled (the steady state),
// and the parsing and compiling of every text in a fresh host; and the check of one new text of
// each form, as setting it makes, against the script engine's own compile of the same text in a
// bare heap (the ratio printed at the end is what the machine's speed does not change).
#include "BenchSupport.h"
#include "PathForms.h"
#include "host/Host.h"

#include <benchmark/benchmark.h>
#include <duktape.h>

#include <cstdio>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>

namespace {

constexpr int kPoints = 100;
constexpr int kVertices = 100;

struct Scene {
    host::Host host;
    host::Layer* layer = nullptr;
    host::EffectInstance* mask = nullptr;
    host::EffectInstance* path = nullptr;

    Scene() {
        host::Comp& comp = host.project().addComp("Comp 1", 1920, 1080, 25.0, host::Time{250, 25});
        layer = &host.project().addLayer(comp, "Solid 1");
        mask = &host.applyEffect(
            *layer, host.loadEffect(MASK_VELMORA_WIN_PATH, "VYN Mask_Velmora", "Mask Velmora"));
        path = &host.applyEffect(*layer,
                                 host.loadEffect(PATH_PROBE_PATH, "VYN Path Probe", "Path Probe"));
        for (int k = 1; k <= kVertices; ++k) {
            const double a = 2 * std::numbers::pi * (k - 1) / kVertices;
            const double x = 960 + 400 * std::cos(a), y = 540 + 400 * std::sin(a);
            Set(*mask, 3 * k, x, y);
            Set(*mask, 3 * k - 1, x - 20 * std::sin(a), y + 20 * std::cos(a));
            Set(*mask, 3 * k + 1, x + 20 * std::sin(a), y - 20 * std::cos(a));
        }
    }

    // Sets the 400 expressions; setting a text parses and compiles it (once per distinct text).
    void SetExpressions(bool whole_path) {
        path_forms::Forms forms;
        forms.name = path_forms::Name(mask->name);
        forms.S = kVertices;
        for (int g = 1; g <= kPoints; ++g) {
            const int point = 4 * g - 2, angle = 4 * g - 1, percent = 4 * g;
            path->params[static_cast<std::size_t>(percent)].stream.value.one_d = 37.5;
            const int p = 402 + 2 * g, q = 403 + 2 * g;
            Expression(p, whole_path ? forms.WholePosition(percent)
                                     : forms.SegmentPosition(g, percent));
            Expression(q, whole_path ? forms.WholeAngle(percent) : forms.SegmentAngle(g, percent));
            Expression(point, path_forms::Forward(p));
            Expression(angle, path_forms::Forward(q));
        }
    }

    static void Set(host::EffectInstance& fx, int index, double x, double y) {
        host::Value& v = fx.params[static_cast<std::size_t>(index)].stream.value;
        v.x = x;
        v.y = y;
    }
    void Expression(int index, const std::string& text) {
        host.expressions().set(path->params[static_cast<std::size_t>(index)].stream, text);
    }

    // The 200 visible parameters after expressions; their sum, so nothing is optimised away.
    double Frame() {
        const host::Time t = layer->toLayerTime(layer->comp->current_time);
        double sum = 0;
        for (int g = 1; g <= kPoints; ++g) {
            const host::Value p =
                host::ValueAfterExpression(host, host::ParamTarget(*path, 4 * g - 2), t);
            const host::Value a =
                host::ValueAfterExpression(host, host::ParamTarget(*path, 4 * g - 1), t);
            sum += p.x + p.y + a.one_d;
        }
        return sum;
    }
};

void Steady(benchmark::State& state, bool whole_path) {
    Scene scene;
    scene.SetExpressions(whole_path);
    benchmark::DoNotOptimize(scene.Frame()); // compiles every text
    for (auto _ : state) {
        benchmark::DoNotOptimize(scene.Frame());
    }
    state.counters["expressions"] = 2 * kPoints;
    state.counters["evaluations_per_frame"] = 4 * kPoints;
}

// Parsing and compiling the 400 texts in a fresh host (the first frame's extra cost).
void Compile(benchmark::State& state, bool whole_path) {
    for (auto _ : state) {
        state.PauseTiming();
        auto scene = std::make_unique<Scene>();
        state.ResumeTiming();
        scene->SetExpressions(whole_path);
        state.PauseTiming();
        scene.reset();
        state.ResumeTiming();
    }
}

void SegmentForms(benchmark::State& state) {
    Steady(state, false);
}
void WholePathForms(benchmark::State& state) {
    Steady(state, true);
}

void CompileSegmentForms(benchmark::State& state) {
    Compile(state, false);
}
void CompileWholePathForms(benchmark::State& state) {
    Compile(state, true);
}

// The check that setting one expression makes (parse, rewrite, compile) of a text the host has not
// seen, nor one like it before: a segment form and a whole-path form of one point, each in a host
// whose expression engine has started.
std::string FormText(bool whole_path) {
    path_forms::Forms forms;
    forms.name = path_forms::Name("Mask Velmora");
    forms.S = kVertices;
    return whole_path ? forms.WholePosition(4) : forms.SegmentPosition(1, 4);
}

void Check(benchmark::State& state, bool whole_path) {
    const std::string text = FormText(whole_path);
    for (auto _ : state) {
        state.PauseTiming();
        auto host = std::make_unique<host::Host>();
        const bool started = host->expressions().check("0").empty();
        state.ResumeTiming();
        if (!started || !host->expressions().check(text).empty()) {
            state.SkipWithError("the text did not compile");
            break;
        }
        state.PauseTiming();
        host.reset();
        state.ResumeTiming();
    }
    state.counters["bytes"] = static_cast<double>(text.size());
}
void CheckSegmentText(benchmark::State& state) {
    Check(state, false);
}
void CheckWholePathText(benchmark::State& state) {
    Check(state, true);
}

// The baseline: the script engine compiling the text as it stands, in a bare heap.
void EngineCompile(benchmark::State& state, bool whole_path) {
    const std::string text = FormText(whole_path);
    duk_context* ctx = duk_create_heap_default();
    for (auto _ : state) {
        if (duk_pcompile_lstring(ctx, 0, text.data(), text.size()) != 0) {
            state.SkipWithError("the engine did not compile the text");
            break;
        }
        duk_pop(ctx);
    }
    duk_destroy_heap(ctx);
}
void EngineCompileSegmentText(benchmark::State& state) {
    EngineCompile(state, false);
}
void EngineCompileWholePathText(benchmark::State& state) {
    EngineCompile(state, true);
}

BENCHMARK(EngineCompileSegmentText)->Unit(benchmark::kMillisecond);
BENCHMARK(EngineCompileWholePathText)->Unit(benchmark::kMillisecond);
BENCHMARK(CheckSegmentText)->Unit(benchmark::kMillisecond);
BENCHMARK(CheckWholePathText)->Unit(benchmark::kMillisecond);
BENCHMARK(SegmentForms)->Unit(benchmark::kMillisecond);
BENCHMARK(WholePathForms)->Unit(benchmark::kMillisecond);
BENCHMARK(CompileSegmentForms)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(CompileWholePathForms)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    bench_support::TimeReporter reporter;
    if (!bench_support::RunBenchmarks(&argc, argv, &reporter)) {
        return 1;
    }
    for (const char* form : {"SegmentText", "WholePathText"}) {
        const auto check = reporter.seconds.find(std::string("Check") + form);
        const auto engine = reporter.seconds.find(std::string("EngineCompile") + form);
        if (check != reporter.seconds.end() && engine != reporter.seconds.end() &&
            engine->second > 0) {
            std::printf("Check%s %.3f ms, the engine's own compile %.3f ms, ratio %.2f\n", form,
                        check->second, engine->second, check->second / engine->second);
        }
    }
    return 0;
}
