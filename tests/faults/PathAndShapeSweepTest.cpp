// The fault sweep of Mask_Nuvex and "Shape Velmora": each scenario runs once cleanly with the
// host's record of its calls, then once for each picked call failed once and once for each
// failed from it on. After every run: nothing left obtained, no undo group open, no misuse; the
// result is success or the injected error; a success changed the project only as the clean run
// did. Mask_Nuvex's handler reports every failure: a fault in any call but the interrupt poll
// (whose answer it never acts on) is its result. Of what "Shape Velmora" makes (the solid, its
// mask, Mask_Velmora choosing it, the work area put back) a failure leaves the whole or nothing;
// what the effect then does with its choice is the effect's own, swept with its scenarios. The
// host does not pass on the errors of an effect's set-up commands when a script applies it, so
// here they could not count as reported.
//
// Mask_Nuvex walks some 600 parameters and the command runs Mask_Velmora's mask choice after its
// script, so each makes over a thousand calls, mostly the same few again and again; they are
// sampled the same way in every build, few enough that a case stays short under the sanitizers
// and within the module loads that one process holds under Wine.
#include "Sweep.h"
#include "host/Host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace fault_sweep {
namespace {

constexpr std::size_t kWholeUpTo = 1000;
constexpr std::size_t kSampled = 32;

enum : int { kMaskPath = 1, kPathMode = 303, kNumPoints = 402 };

host::Value OneD(double v) {
    host::Value value;
    value.one_d = v;
    return value;
}

// One fresh host with one composition (active, 25 fps, 10 s, work area 1 s to 3 s) and a layer
// with a square mask; each scenario's set-up loads what it needs.
struct World {
    World() {
        comp = &host.project().addComp("Comp 1", 320, 180, 25.0, host::Time{250, 25});
        comp->work_start = host::Time{25, 25};
        comp->work_duration = host::Time{50, 25};
        layer = &host.project().addLayer(*comp, "Solid 1");
        square = &host.project().addMask(
            *layer, "Mask 1", host::Polygon({{80, 40}, {240, 40}, {240, 140}, {80, 140}}));
        host.project().active = comp->item;
    }

    host::EffectModule& velmora() {
        return host.loadEffect(MASK_VELMORA_WIN_PATH, "VYN Mask_Velmora", "Mask Velmora");
    }
    // Mask_Velmora choosing the square, as a saved project holds it, then Mask_Nuvex with two
    // points in use, and with the square chosen when asked (the look-up not yet made).
    void addNuvex(bool chosen) {
        host::EffectInstance& mask = host.applyEffect(*layer, velmora());
        mask.params.at(kMaskPath).stream.value.mask_id = square->id;
        nuvex = &host.applyEffect(*layer,
                                  host.loadEffect(MASK_NUVEX_PATH, "VYN Mask_Nuvex", "Mask Nuvex"));
        nuvex->params.at(kNumPoints).stream.value.one_d = 2;
        nuvex->params.at(kMaskPath).stream.value.mask_id = chosen ? square->id : 0;
    }
    A_Err chooseSquare() {
        host::Value v;
        v.mask_id = square->id;
        return host.userChangeParam(*nuvex, kMaskPath, v);
    }
    void addShapeCommand() {
        (void)velmora();
        host.general().load(SHAPE_VELMORA_AEGP_PATH);
        (void)host.general().updateMenus();
        shapeCommand = MenuCommand(host, "Shape Velmora");
    }

    host::Host host;
    host::Comp* comp = nullptr;
    host::Layer* layer = nullptr;
    host::Mask* square = nullptr;
    host::EffectInstance* nuvex = nullptr;
    AEGP_Command shapeCommand = 0;
};

struct Scenario {
    const char* name;
    std::function<void(World&)> setup; // runs without faults
    std::function<A_Err(World&)> act;  // the step swept
    // Every fault but the interrupt poll's is the result, and the snapshot holds all that the
    // effect changes; otherwise the command's own result only, whole or nothing.
    bool handler = true;
};

std::vector<Scenario> Scenarios() {
    return {
        {"Mask_Nuvex mask choice", [](World& w) { w.addNuvex(false); },
         [](World& w) { return w.chooseSquare(); }},
        {"Mask_Nuvex number of points", [](World& w) { w.addNuvex(true); },
         [](World& w) { return w.host.userChangeParam(*w.nuvex, kNumPoints, OneD(3)); }},
        {"Shape Velmora",
         [](World& w) {
             w.addShapeCommand();
             ASSERT_NE(w.shapeCommand, 0);
         },
         [](World& w) { return w.host.general().doCommand(w.shapeCommand); }, false},
    };
}

void StreamText(std::ostream& out, const host::Stream& s) {
    const host::Value& v = s.value;
    out << v.one_d << ' ' << v.x << ',' << v.y << ',' << v.z << ' ' << v.mask_id << ' '
        << v.shape.vertices.size() << " flags " << s.dyn_flags << " keys " << s.keys.size();
    for (const host::Keyframe& k : s.keys) {
        out << " @" << k.time.rescaled(25).value;
    }
    if (!s.expression.empty()) {
        out << " expr " << s.expression_enabled << ' ' << s.expression;
    }
}

// What a run may change of the project: its compositions' layers, masks, effects, the work area
// and the selection. Of an effect, all its parameters (values, flags, expressions, slider
// ranges) when full; else what the command sets: its mask choice and "Path mode".
std::string Snapshot(World& w, bool full) {
    std::ostringstream out;
    for (const auto& item : w.host.project().items) {
        if (item->comp == nullptr) {
            continue;
        }
        const host::Comp& c = *item->comp;
        out << "comp " << item->name << " work " << c.work_start.rescaled(25).value << '+'
            << c.work_duration.rescaled(25).value << " selection " << c.selection.size() << '\n';
        for (const auto& layer : c.layers) {
            out << "layer " << layer->name << ' ' << layer->flags << '\n';
            for (const auto& m : layer->masks) {
                out << " mask " << m->id << ' ' << m->name << ' ' << m->mode << ' ';
                StreamText(out, m->outline);
                for (const PF_PathVertex& v : m->outline.value.shape.vertices) {
                    out << ' ' << v.x << ',' << v.y << ',' << v.tan_in_x << ',' << v.tan_in_y << ','
                        << v.tan_out_x << ',' << v.tan_out_y;
                }
                out << '\n';
            }
            for (const auto& fx : layer->effects) {
                out << " effect " << fx->name << ' ' << fx->enabled << '\n';
                for (std::size_t i = 1; i < fx->params.size(); ++i) {
                    if (!full && i != kMaskPath && i != kPathMode) {
                        continue;
                    }
                    const host::Param& p = fx->params[i];
                    out << "  " << i << ' ';
                    StreamText(out, p.stream);
                    if (p.def.param_type == PF_Param_SLIDER) {
                        out << " range " << p.def.u.sd.valid_max << ' ' << p.def.u.sd.slider_max;
                    }
                    out << '\n';
                }
            }
        }
    }
    return out.str();
}

struct CleanRun {
    std::vector<const char*> calls;
    std::string after;
};

CleanRun RunClean(const Scenario& s) {
    World w;
    s.setup(w);
    w.host.faults().startRecording();
    const A_Err err = s.act(w);
    w.host.faults().stopRecording();
    EXPECT_EQ(err, A_Err_NONE) << s.name << ": the clean run failed";
    EXPECT_TRUE(w.host.records().report_errors.empty()) << s.name;
    return CleanRun{w.host.faults().record(), Snapshot(w, s.handler)};
}

struct Figures {
    long runs = 0;
    long failureAsSuccess = 0; // a fault the handler must report, and success
    long successChanged = 0;   // a success that changed the project unlike the clean run
    long partial = 0;          // a failure that left part of the result
    long other = 0;            // leaks, open groups, misuse, another error as the result
};

// Whether a fault from call n on (or at call n only) hits a call whose failure must be reported.
bool MustReport(const CleanRun& clean, long n, bool persistent) {
    const auto reported = [](const char* call) { return std::string(call) != "abort"; };
    const auto from = clean.calls.begin() + (n - 1);
    return persistent ? std::any_of(from, clean.calls.end(), reported) : reported(*from);
}

void SweepOne(const Scenario& s, const CleanRun& clean, long n, bool persistent, Figures& figures) {
    const std::string where = std::string(s.name) + (persistent ? ", from call " : ", call ") +
                              std::to_string(n) + " (" +
                              clean.calls[static_cast<std::size_t>(n - 1)] + ")";
    World w;
    s.setup(w);
    const std::string before = Snapshot(w, s.handler);
    const A_Err err = RunFaulted(w.host, n, persistent, [&] { return s.act(w); });
    ++figures.runs;
    figures.other += CheckSound(w.host, err, where) ? 0 : 1;

    if (s.handler && err == A_Err_NONE && MustReport(clean, n, persistent)) {
        ++figures.failureAsSuccess;
        ADD_FAILURE() << where << ": the failure was reported as success";
    }
    const std::string after = Snapshot(w, s.handler);
    const bool asBeforeOrClean = after == before || after == clean.after;
    if (err == A_Err_NONE && !asBeforeOrClean) {
        ++figures.successChanged;
        ADD_FAILURE() << where << ": success, but the project changed unlike the clean run";
    }
    if (!s.handler && err != A_Err_NONE && !asBeforeOrClean) {
        ++figures.partial;
        ADD_FAILURE() << where << ": a failure left part of the result";
    }
}

class PathAndShapeSweep : public ::testing::TestWithParam<std::size_t> {};

TEST_P(PathAndShapeSweep, SampledCallsFailedOnceAndFromThemOn) {
    const Scenario s = Scenarios().at(GetParam());
    const CleanRun clean = RunClean(s);
    ASSERT_FALSE(clean.calls.empty());
    Figures figures;
    for (const long n : Picks(clean.calls, false, kWholeUpTo, kSampled)) {
        SweepOne(s, clean, n, false, figures);
        SweepOne(s, clean, n, true, figures);
    }
    std::cout << "[ sweep    ] " << s.name << ": " << clean.calls.size() << " calls, "
              << figures.runs << " runs: " << figures.failureAsSuccess
              << " failures reported as success, " << figures.successChanged
              << " successes that changed the project unlike the clean run, " << figures.partial
              << " failures that left part of the result, " << figures.other
              << " with leaks, open groups, misuse or another error\n";
}

INSTANTIATE_TEST_SUITE_P(All, PathAndShapeSweep,
                         ::testing::Range<std::size_t>(0, Scenarios().size()),
                         [](const ::testing::TestParamInfo<std::size_t>& info) {
                             std::string name = Scenarios().at(info.param).name;
                             for (char& c : name) {
                                 c = std::isalnum(static_cast<unsigned char>(c)) != 0 ? c : '_';
                             }
                             return name;
                         });

} // namespace
} // namespace fault_sweep
