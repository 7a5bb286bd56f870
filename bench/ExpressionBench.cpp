// The expressions of a path effect with 100 points on a 100-vertex mask, evaluated at one frame:
// the path effect's layout (the probe of the expression tests) with "Number of points" 100, its
// 200 path-following expressions (a position and an angle for each point) in the hidden
// parameters and the 200 forwarding expressions in the visible ones, reading the 100 vertices of
// the real Mask_Velmora. A frame reads the 200 visible parameters after expressions, as the host
// does before it hands them to the effect (each read runs the forwarding expression and the
// path-following one behind it). Measured for the segment forms (each point on its own segment)
// and for the whole-path forms (some 35,000 characters each), once compiled (the steady state),
// and the parsing and compiling of every text in a fresh host; and the check of one new text of
// each form, as setting it makes, against two baselines measured in the same run: tree-sitter's
// bare parse of the text and the script engine's own compile of it in a bare heap. The ratios
// printed at the end are what the machine's speed changes least; on a shared machine run with
// --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true, so that they come from
// medians of repetitions spread over the same stretch of time.
#include "BenchSupport.h"
#include "PathForms.h"
#include "expr/Rewrite.h"
#include "host/Host.h"

#include <benchmark/benchmark.h>
#include <duktape.h>
#include <tree_sitter/api.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

extern "C" const TSLanguage* tree_sitter_javascript(void);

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
void EngineCompile(benchmark::State& state, const std::string& text, duk_uint_t flags) {
    duk_context* ctx = duk_create_heap_default();
    for (auto _ : state) {
        if (duk_pcompile_lstring(ctx, flags, text.data(), text.size()) != 0) {
            state.SkipWithError("the engine did not compile the text");
            break;
        }
        duk_pop(ctx);
    }
    duk_destroy_heap(ctx);
}
void EngineCompileSegmentText(benchmark::State& state) {
    EngineCompile(state, FormText(false), 0);
}
void EngineCompileWholePathText(benchmark::State& state) {
    EngineCompile(state, FormText(true), 0);
}

// The part of the check that is the engine's: its compile of the function the text is rewritten
// into, compiled as the host compiles it.
void EngineCompileRewritten(benchmark::State& state, bool whole_path) {
    std::string source;
    std::string error;
    if (!host::expr::RewriteExpression(FormText(whole_path), source, error)) {
        state.SkipWithError("the text was not rewritten");
        return;
    }
    EngineCompile(state, source, DUK_COMPILE_FUNCTION);
}
void EngineCompileRewrittenSegmentText(benchmark::State& state) {
    EngineCompileRewritten(state, false);
}
void EngineCompileRewrittenWholePathText(benchmark::State& state) {
    EngineCompileRewritten(state, true);
}

// The other baseline: tree-sitter's bare parse of the text. The host's check keeps its parser
// from one text to the next, so the parser is made outside the timing here too.
void TreeSitterParse(benchmark::State& state, bool whole_path) {
    const std::string text = FormText(whole_path);
    TSParser* parser = ts_parser_new();
    ts_parser_set_language(parser, tree_sitter_javascript());
    for (auto _ : state) {
        TSTree* tree = ts_parser_parse_string(parser, nullptr, text.data(),
                                              static_cast<std::uint32_t>(text.size()));
        if (tree == nullptr || ts_node_has_error(ts_tree_root_node(tree))) {
            state.SkipWithError("tree-sitter did not parse the text");
            ts_tree_delete(tree);
            break;
        }
        ts_tree_delete(tree);
    }
    ts_parser_delete(parser);
}
void TreeSitterParseSegmentText(benchmark::State& state) {
    TreeSitterParse(state, false);
}
void TreeSitterParseWholePathText(benchmark::State& state) {
    TreeSitterParse(state, true);
}

BENCHMARK(EngineCompileSegmentText)->Unit(benchmark::kMillisecond);
BENCHMARK(EngineCompileWholePathText)->Unit(benchmark::kMillisecond);
BENCHMARK(EngineCompileRewrittenSegmentText)->Unit(benchmark::kMillisecond);
BENCHMARK(EngineCompileRewrittenWholePathText)->Unit(benchmark::kMillisecond);
BENCHMARK(TreeSitterParseSegmentText)->Unit(benchmark::kMillisecond);
BENCHMARK(TreeSitterParseWholePathText)->Unit(benchmark::kMillisecond);
BENCHMARK(CheckSegmentText)->Unit(benchmark::kMillisecond);
BENCHMARK(CheckWholePathText)->Unit(benchmark::kMillisecond);
BENCHMARK(SegmentForms)->Unit(benchmark::kMillisecond);
BENCHMARK(WholePathForms)->Unit(benchmark::kMillisecond);
BENCHMARK(CompileSegmentForms)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(CompileWholePathForms)->Unit(benchmark::kMillisecond)->Iterations(3);

// The real times per iteration by name, as TimeReporter keeps them, but the median where
// repetitions are asked for: one slow repetition on a shared machine moves a mean, not a median.
class MedianReporter : public bench_support::TimeReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (!run.error_occurred && run.run_type == Run::RT_Aggregate &&
                run.aggregate_name == "median") {
                medians_[run.run_name.function_name] = run.GetAdjustedRealTime();
            }
        }
        TimeReporter::ReportRuns(runs);
    }
    // The time of the benchmark, or a negative one when it did not run.
    [[nodiscard]] double time(const std::string& name) const {
        if (const auto m = medians_.find(name); m != medians_.end()) {
            return m->second;
        }
        const auto s = seconds.find(name);
        return s == seconds.end() ? -1 : s->second;
    }

private:
    std::map<std::string, double> medians_;
};

// The check's time split into its parts: tree-sitter's parse of the text (P, its bare parse), the
// engine's compile of the rewritten function (D) and the rest, the rewrite and the host's own
// code (R = check - P - D; P also frees its tree, which the check keeps for the next text, so R
// is short by that). To project the check onto another machine, D scales as the engine's compile
// of the text as written (E) does, and R, native code walking tree-sitter's tree, as the parse
// does: check' = a x P' + b x E' with a = (P + R) / P and b = D / E, where P' and E' are that
// machine's bare parse and compile of the text.
void PrintSplit(const MedianReporter& reporter, const char* form) {
    const std::string name(form);
    const double check = reporter.time("Check" + name);
    const double parse = reporter.time("TreeSitterParse" + name);
    const double compile = reporter.time("EngineCompile" + name);
    const double rewritten = reporter.time("EngineCompileRewritten" + name);
    if (check <= 0 || parse <= 0 || compile <= 0 || rewritten <= 0) {
        return;
    }
    const double rest = check - parse - rewritten;
    std::printf("Check%s %.3f ms = tree-sitter's parse %.3f + the engine's compile of the "
                "rewritten text %.3f + the rest %.3f\n",
                form, check, parse, rewritten, rest);
    std::printf("  Check/TreeSitterParse %.2f, Check/EngineCompile %.2f (the text as written "
                "%.3f ms)\n",
                check / parse, check / compile, compile);
    std::printf("  elsewhere: check = %.2f x bare parse + %.2f x bare compile\n",
                (parse + rest) / parse, rewritten / compile);
}

} // namespace

int main(int argc, char** argv) {
    MedianReporter reporter;
    if (!bench_support::RunBenchmarks(&argc, argv, &reporter)) {
        return 1;
    }
    for (const char* form : {"SegmentText", "WholePathText"}) {
        PrintSplit(reporter, form);
    }
    return 0;
}
