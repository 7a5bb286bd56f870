// The fault sweep: each scenario runs once cleanly with the host's record of its calls, then once
// for each call failed once and once for each call failed from it on. After every run: nothing
// left obtained, no undo group open, no misuse; the result is success or the injected error
// (never a later one); a success changed the project only as the clean run did; and the user's
// masks hold no shape that neither the project before the step nor the clean run had (so nothing
// was written from points that were not loaded). After a single failure in the companion's idle
// pass, the following idle passes end with every key baked and "Baker" at "Auto".
//
// Every call of a scenario is swept, in every build, up to kWholeUpTo calls, and always for the
// companion's idle pass. The mask choices and the clearings make thousands of calls, mostly the
// same few on each of the ~300 parameters; they are sampled, the same way in every build: the first
// occurrence of every call name, then an even stride over the rest, kSampled calls in all.
// VELMORA_WHOLE_SWEEP=1 in the environment sweeps every call of every scenario (minutes). The
// test's output gives each scenario's runs and figures.
#include "Sweep.h"
#include "host/Host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iostream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace fault_sweep {
namespace {

enum class Flavour { Win, Mac };

constexpr std::size_t kWholeUpTo = 1000;
constexpr std::size_t kSampled = 300;

enum : int {
    kMaskPath = 1,
    kPathMode = 303,
    kShow2D = 306,
    kFreeTransform = 307,
    kBaker = 310,
    kDimension = 312,
    kStoreMask = 315
};
inline int Point(int n) {
    return 3 * n;
}

host::Value OneD(double v) {
    host::Value value;
    value.one_d = v;
    return value;
}

// One fresh host with the sample project: a comp (active, 25 fps, work area 1 s to 3 s, current
// time 1.4 s), a layer with a square and a curve, Mask_Velmora in the flavour, and, when asked,
// the companion.
struct World {
    World(Flavour flavour, bool withCompanion) {
        comp = &host.project().addComp("Comp 1", 320, 180, 25.0, host::Time{250, 25});
        comp->work_start = host::Time{25, 25};
        comp->work_duration = host::Time{50, 25};
        comp->current_time = host::Time{35, 25};
        layer = &host.project().addLayer(*comp, "Solid 1");
        square = &host.project().addMask(*layer, "Mask 1",
                                         host::MaskShape{{{80, 40, 0, 0, 0, 0},
                                                          {240, 40, 0, 0, 0, 0},
                                                          {240, 140, 0, 0, 0, 0},
                                                          {80, 140, 0, 0, 0, 0}},
                                                         true});
        curve = &host.project().addMask(
            *layer, "Mask 2",
            host::MaskShape{{{100, 20, -5, 0, 5, 1}, {150, 80, 0, 0, 0, 0}, {120, 90, 0, 4, 0, 0}},
                            true});
        host.project().active = comp->item;
        host.testPlatform().manual_clock = true;
        host.testPlatform().step_ms = 12.0;
        if (withCompanion) {
            host.general().load(VELMORA_AEGP_PATH);
        }
        host::EffectModule& module =
            host.loadEffect(flavour == Flavour::Mac ? MASK_VELMORA_MAC_PATH : MASK_VELMORA_WIN_PATH,
                            "VYN Mask_Velmora", "Mask Velmora");
        fx = &host.applyEffect(*layer, module);
    }

    host::Stream& param(int index) const {
        return fx->params[static_cast<std::size_t>(index)].stream;
    }
    A_Err change(int index, const host::Value& v) { return host.userChangeParam(*fx, index, v); }
    A_Err pick(const host::Mask* mask, bool keepCopy) {
        host.records().confirm_answers.push_back(keepCopy);
        host::Value v;
        v.mask_id = mask != nullptr ? mask->id : 0;
        return change(kMaskPath, v);
    }
    A_Err movePoint(int n, double dx, double dy) {
        host::Value v = param(Point(n)).value;
        v.x += dx;
        v.y += dy;
        return change(Point(n), v);
    }
    A_Err render() {
        PF_Err err = PF_Err_NONE;
        (void)host.render(*fx, {}, &err);
        return err;
    }
    AEGP_Command menuCommand() { return MenuCommand(host, "Update Mask Velmora"); }

    host::Host host;
    host::Comp* comp = nullptr;
    host::Layer* layer = nullptr;
    host::Mask* square = nullptr;
    host::Mask* curve = nullptr;
    host::EffectInstance* fx = nullptr;
};

struct Scenario {
    const char* name;
    bool companion;
    std::function<void(World&)> setup; // runs without faults
    std::function<A_Err(World&)> act;  // the step swept
    bool loop = false; // swept whole; idle passes must finish the bake after one failure
};

void ShapeText(std::ostream& out, const host::MaskShape& s) {
    out << (s.closed ? 'c' : 'o');
    for (const PF_PathVertex& v : s.vertices) {
        out << ' ' << v.x << ',' << v.y << ',' << v.tan_in_x << ',' << v.tan_in_y << ','
            << v.tan_out_x << ',' << v.tan_out_y;
    }
}
std::string ShapeText(const host::MaskShape& s) {
    std::ostringstream out;
    ShapeText(out, s);
    return out.str();
}

// What a run may change of the project: the masks, the layer's switches, the selection, the
// effect's parameter values and flags, and its record.
std::string Snapshot(World& w) {
    std::ostringstream out;
    for (const auto& m : w.layer->masks) {
        out << "mask " << m->id << ' ' << m->name << ' ' << m->mode << ' ' << m->locked << ' '
            << m->group_dyn_flags << ' ';
        ShapeText(out, m->outline.value.shape);
        for (const host::Keyframe& k : m->outline.keys) {
            out << " @" << k.time.rescaled(25).value << ' ';
            ShapeText(out, k.value.shape);
        }
        out << '\n';
    }
    out << "layer " << w.layer->flags << " selection " << w.comp->selection.size() << '\n';
    for (std::size_t i = 1; i < w.fx->params.size(); ++i) {
        const host::Stream& s = w.fx->params[i].stream;
        out << i << ' ' << s.value.one_d << ' ' << s.value.x << ' ' << s.value.y << ' ' << s.value.z
            << ' ' << s.value.mask_id << ' ' << s.dyn_flags << ' ' << s.keys.size() << '\n';
    }
    if (const host::Tracked* t = w.host.handles().peek(w.fx->sequence_data)) {
        out << "record";
        for (std::uint8_t b : t->pf->bytes) {
            out << ' ' << static_cast<int>(b);
        }
    }
    return out.str();
}

// The vertices (by index) and vertex counts that the masks hold, values and keys; with
// actingOnly, of the masks that act on the layer only.
struct Known {
    std::set<std::string> vertices;
    std::set<std::size_t> counts;

    void add(const host::MaskShape& s) {
        counts.insert(s.vertices.size());
        for (std::size_t i = 0; i < s.vertices.size(); ++i) {
            host::MaskShape one{{s.vertices[i]}, s.closed};
            vertices.insert(std::to_string(i) + ' ' + ShapeText(one));
        }
    }
    [[nodiscard]] bool holds(const Known& other) const {
        return std::all_of(other.vertices.begin(), other.vertices.end(),
                           [&](const std::string& v) { return vertices.count(v) == 1; }) &&
               std::all_of(other.counts.begin(), other.counts.end(),
                           [&](std::size_t n) { return counts.count(n) == 1; });
    }
};
Known Shapes(World& w, bool actingOnly) {
    Known out;
    for (const auto& m : w.layer->masks) {
        if (actingOnly && m->mode == PF_MaskMode_NONE) {
            continue;
        }
        out.add(m->outline.value.shape);
        for (const host::Keyframe& k : m->outline.keys) {
            out.add(k.value.shape);
        }
    }
    return out;
}
std::size_t ActingMasks(World& w) {
    return static_cast<std::size_t>(
        std::count_if(w.layer->masks.begin(), w.layer->masks.end(),
                      [](const auto& m) { return m->mode != PF_MaskMode_NONE; }));
}

struct CleanRun {
    std::vector<const char*> calls;
    std::string after;
    Known shapes; // before and after
    std::size_t actingBefore = 0;
    std::size_t actingAfter = 0;
};

CleanRun RunClean(const Scenario& s, Flavour flavour) {
    World w(flavour, s.companion);
    s.setup(w);
    CleanRun clean;
    clean.shapes = Shapes(w, false);
    clean.actingBefore = ActingMasks(w);
    w.host.faults().startRecording();
    const A_Err err = s.act(w);
    w.host.faults().stopRecording();
    EXPECT_EQ(err, A_Err_NONE) << s.name << ": the clean run failed";
    EXPECT_TRUE(w.host.records().report_errors.empty()) << s.name;
    clean.calls = w.host.faults().record();
    clean.after = Snapshot(w);
    const Known after = Shapes(w, false);
    clean.shapes.vertices.insert(after.vertices.begin(), after.vertices.end());
    clean.shapes.counts.insert(after.counts.begin(), after.counts.end());
    clean.actingAfter = ActingMasks(w);
    return clean;
}

// Idle calls until "Baker" stays at "Auto" and a call finds nothing to do (at most 100).
void IdleUntilQuiet(World& w) {
    for (int n = 0; n < 100; ++n) {
        const std::size_t undo = w.host.records().undo_steps.added();
        (void)w.host.general().idle();
        if (w.host.records().undo_steps.added() == undo && w.param(kBaker).value.one_d == 1) {
            break;
        }
    }
}

// Idle calls until nothing is pending; whether every key was baked with the moved point and
// "Baker" ended at "Auto".
bool FinishLoop(World& w, const std::string& where) {
    IdleUntilQuiet(w);
    const auto& keys = w.square->outline.keys;
    const bool same = std::all_of(keys.begin(), keys.end(), [&](const host::Keyframe& k) {
        return ShapeText(k.value.shape) == ShapeText(keys.front().value.shape);
    });
    // The moved point is vertex 2.
    const bool done = keys.size() == 51U && same && keys.front().value.shape.vertices[1].x == 260 &&
                      w.param(kBaker).value.one_d == 1;
    EXPECT_TRUE(done) << where << ": " << keys.size() << " keys, all the same " << same
                      << ", \"Baker\" " << w.param(kBaker).value.one_d;
    return done;
}

struct Figures {
    long runs = 0;
    long successChanged = 0; // a success that changed the project unlike the clean run
    long maskLost = 0;       // a user's mask gone or holding a shape nobody gave it
    long other = 0;          // leaks, open groups, misuse, a later error as the result
    long loopsStuck = 0;     // idle passes that did not finish the bake after one failure
};

// The scenario and the call that a run fails, for its messages.
std::string Where(const Scenario& s, const CleanRun& clean, long n, bool persistent) {
    return std::string(s.name) + (persistent ? ", from call " : ", call ") + std::to_string(n) +
           " (" + clean.calls[static_cast<std::size_t>(n - 1)] + ")";
}

void SweepOne(const Scenario& s, Flavour flavour, const CleanRun& clean, long n, bool persistent,
              Figures& figures) {
    const std::string where = Where(s, clean, n, persistent);
    World w(flavour, s.companion);
    s.setup(w);
    const std::string before = Snapshot(w);
    const A_Err err = RunFaulted(w.host, n, persistent, [&] { return s.act(w); });
    ++figures.runs;
    figures.other += CheckSound(w.host, err, where) ? 0 : 1;

    const std::string after = Snapshot(w);
    if (err == A_Err_NONE && after != before && after != clean.after) {
        ++figures.successChanged;
        ADD_FAILURE() << where << ": success, but the project changed unlike the clean run";
    }
    const bool kept = ActingMasks(w) >= std::min(clean.actingBefore, clean.actingAfter) &&
                      clean.shapes.holds(Shapes(w, true));
    if (!kept) {
        ++figures.maskLost;
        ADD_FAILURE() << where << ": a mask was lost or overwritten";
    }
    if (s.loop && !persistent) {
        figures.loopsStuck += FinishLoop(w, where + ", the loop after it") ? 0 : 1;
    }
}

std::vector<Scenario> Scenarios() {
    auto chosen = [](World& w) { ASSERT_EQ(w.pick(w.square, false), A_Err_NONE); };
    return {
        {"render 2D", false, chosen, [](World& w) { return w.render(); }},
        {"render 3D", false,
         [&](World& w) {
             chosen(w);
             w.param(kDimension).value.one_d = 2;
         },
         [](World& w) { return w.render(); }},
        {"mask choice without a copy", false, [](World&) {},
         [](World& w) { return w.pick(w.curve, false); }},
        {"mask choice with a copy", false, [](World&) {},
         [](World& w) { return w.pick(w.curve, true); }},
        {"clearing with write-back", false,
         [](World& w) {
             ASSERT_EQ(w.pick(w.curve, false), A_Err_NONE);
             w.param(Point(1)).value.x += 7;
         },
         [](World& w) { return w.pick(nullptr, false); }},
        {"clearing with restore", false,
         [](World& w) {
             ASSERT_EQ(w.pick(w.curve, true), A_Err_NONE);
             w.curve->outline.value.shape.vertices[0].x = 3;
         },
         [](World& w) { return w.pick(nullptr, true); }},
        {"bake at a frame, deleting keys", false,
         [&](World& w) {
             chosen(w);
             host::Value v = w.square->outline.value;
             w.square->outline.setKey(host::Time{0, 25}, v);
             w.square->outline.setKey(host::Time{100, 25}, v);
         },
         [](World& w) { return w.movePoint(2, 20, 20); }},
        {"keyframe bake slice", false,
         [&](World& w) {
             chosen(w);
             ASSERT_EQ(w.movePoint(2, 20, 20), A_Err_NONE);
         },
         [](World& w) { return w.change(kBaker, OneD(1)); }},
        {"free transform stop", false,
         [&](World& w) {
             chosen(w);
             w.param(kFreeTransform).value.one_d = 2;
             w.param(kPathMode).value.one_d = 2;
             w.square->outline.value.shape.vertices[0].x = 60;
         },
         [](World& w) { return w.change(kFreeTransform, OneD(1)); }},
        {"free transform running", false,
         [&](World& w) {
             chosen(w);
             w.square->outline.value.shape.vertices[0].x = 60;
         },
         [](World& w) { return w.change(kFreeTransform, OneD(2)); }},
        // The loop as the user meets it: the render after the move files the update request
        // that the first idle pass serves.
        {"companion idle pass", true,
         [&](World& w) {
             chosen(w);
             ASSERT_EQ(w.render(), A_Err_NONE);
             ASSERT_EQ(w.movePoint(2, 20, 20), A_Err_NONE);
             ASSERT_EQ(w.render(), A_Err_NONE);
         },
         [](World& w) { return w.host.general().idle(); }, true},
        {"companion menu command", true,
         [&](World& w) {
             chosen(w);
             ASSERT_EQ(w.render(), A_Err_NONE);
             ASSERT_EQ(w.movePoint(2, 20, 20), A_Err_NONE);
             ASSERT_EQ(w.render(), A_Err_NONE);
         },
         [](World& w) { return w.host.general().doCommand(w.menuCommand()); }},
    };
}

// The loop's calls are shared out over kLoopParts cases, every kLoopParts-th call to each: a
// process under Wine does not outlive many hundred loads of the companion and the effect.
constexpr std::size_t kLoopParts = 4;

struct Part {
    std::size_t scenario;
    std::size_t part;
    std::size_t parts;
};
std::vector<Part> Parts() {
    std::vector<Part> out;
    const std::vector<Scenario> all = Scenarios();
    for (std::size_t i = 0; i < all.size(); ++i) {
        const std::size_t parts = all[i].loop ? kLoopParts : 1;
        for (std::size_t p = 0; p < parts; ++p) {
            out.push_back(Part{i, p, parts});
        }
    }
    return out;
}

class FaultSweep : public ::testing::TestWithParam<std::tuple<Flavour, std::size_t>> {};

TEST_P(FaultSweep, EveryCallFailedOnceAndFromItOn) {
    const auto [flavour, index] = GetParam();
    const Part part = Parts().at(index);
    const Scenario s = Scenarios().at(part.scenario);
    const CleanRun clean = RunClean(s, flavour);
    ASSERT_FALSE(clean.calls.empty());
    const std::vector<long> picks = Picks(clean.calls, s.loop, kWholeUpTo, kSampled);
    Figures figures;
    for (std::size_t k = part.part; k < picks.size(); k += part.parts) {
        const long n = picks[k];
        SweepOne(s, flavour, clean, n, false, figures);
        SweepOne(s, flavour, clean, n, true, figures);
    }
    std::cout << "[ sweep    ] " << s.name << ": " << clean.calls.size() << " calls, "
              << figures.runs << " runs: " << figures.successChanged
              << " successes that changed the project unlike the clean run, " << figures.maskLost
              << " masks lost or overwritten, " << figures.other
              << " with leaks, open groups, misuse or a later error";
    if (s.loop) {
        std::cout << ", " << figures.loopsStuck << " loops that did not finish the bake";
    }
    std::cout << '\n';
}

INSTANTIATE_TEST_SUITE_P(
    All, FaultSweep,
    ::testing::Combine(::testing::Values(Flavour::Win, Flavour::Mac),
                       ::testing::Range<std::size_t>(0, Parts().size())),
    [](const ::testing::TestParamInfo<std::tuple<Flavour, std::size_t>>& info) {
        const Part part = Parts().at(std::get<1>(info.param));
        std::string name = Scenarios().at(part.scenario).name;
        if (part.parts > 1) {
            name += " part " + std::to_string(part.part + 1);
        }
        for (char& c : name) {
            c = std::isalnum(static_cast<unsigned char>(c)) != 0 ? c : '_';
        }
        return (std::get<0>(info.param) == Flavour::Win ? "Win_" : "Mac_") + name;
    });

// ---- A failed mask choice, then the loop ----
// Each call of a mask choice failed once and from it on, then, without faults, the loop's steps:
// Point 2 moved, the frame rendered, idle calls until nothing is pending. A choice that failed
// loaded no points, so nothing may reach a mask: not the edit's forced bake, not the keyframe bake
// of the idle passes. A choice that reported success is baked across the work area.

struct ChoiceFigures {
    long runs = 0;
    long overwritten = 0; // a mask holding a shape that neither the project nor the clean run had
    long failedWrote = 0; // a failed choice, and still a mask changed
    long other = 0;       // leaks, open groups, misuse, a later error, a loop that did not rest
};

// The shapes and key counts of the user's two masks (not of a copy that a choice kept).
std::string MaskTexts(World& w) {
    std::ostringstream out;
    for (const host::Mask* m : {w.square, w.curve}) {
        ShapeText(out, m->outline.value.shape);
        out << ", " << m->outline.keys.size() << " keys\n";
    }
    return out.str();
}

Scenario ChoiceThenLoop(bool keepCopy) {
    return {keepCopy ? "mask choice with a copy, then a point edit and the loop"
                     : "mask choice without a copy, then a point edit and the loop",
            true, [](World&) {}, [keepCopy](World& w) { return w.pick(w.square, keepCopy); }, true};
}

// Point 2 moved as FinishLoop expects it, and the frame rendered.
A_Err EditAndRender(World& w) {
    const A_Err moved = w.movePoint(2, 20, 20);
    const A_Err rendered = w.render();
    return moved != A_Err_NONE ? moved : rendered;
}

void SweepChoice(const Scenario& s, Flavour flavour, const CleanRun& clean, const Known& cleanLoop,
                 long n, bool persistent, ChoiceFigures& figures) {
    const std::string where = Where(s, clean, n, persistent);
    World w(flavour, true);
    const Known before = Shapes(w, false);
    const std::string masksBefore = MaskTexts(w);
    ArmFault(w.host, n, persistent);
    // The choice's own result; the reports of the points that its script set follow it, and a
    // bake of theirs may meet the fault too.
    const A_Err err = s.act(w);
    w.host.faults().clear();
    ++figures.runs;
    const auto& reports = w.host.records().report_errors;
    const bool reportsSound = std::all_of(reports.begin(), reports.end(),
                                          [](long e) { return e == A_Err_NONE || e == kFault; });
    const std::size_t reported = reports.added();

    const A_Err after = EditAndRender(w);
    bool rested = true;
    if (err == A_Err_NONE) {
        rested = FinishLoop(w, where);
    } else {
        IdleUntilQuiet(w);
        rested = w.param(kBaker).value.one_d == 1;
        EXPECT_TRUE(rested) << where << ": \"Baker\" " << w.param(kBaker).value.one_d;
    }
    const bool sound = w.host.leftObtained().empty() && w.host.violations().empty() &&
                       w.host.records().open_undo_groups == 0 &&
                       (err == A_Err_NONE || err == kFault) && reportsSound &&
                       after == A_Err_NONE && reports.added() == reported;
    EXPECT_TRUE(sound) << where << ": result " << err << ", then " << after;
    figures.other += sound && rested ? 0 : 1;

    Known known = before;
    known.vertices.insert(cleanLoop.vertices.begin(), cleanLoop.vertices.end());
    known.counts.insert(cleanLoop.counts.begin(), cleanLoop.counts.end());
    if (!known.holds(Shapes(w, true))) {
        ++figures.overwritten;
        ADD_FAILURE() << where << ": a mask was overwritten with points that were not loaded";
    }
    if (err != A_Err_NONE) {
        if (MaskTexts(w) != masksBefore) {
            ++figures.failedWrote;
            ADD_FAILURE() << where << ": the choice failed, and still a mask changed";
        }
    }
}

class ChoiceFaultSweep : public ::testing::TestWithParam<std::tuple<Flavour, bool, std::size_t>> {};

TEST_P(ChoiceFaultSweep, NoBakeWritesPointsThatWereNotLoaded) {
    const auto [flavour, keepCopy, part] = GetParam();
    const Scenario s = ChoiceThenLoop(keepCopy);
    const CleanRun clean = RunClean(s, flavour);
    ASSERT_FALSE(clean.calls.empty());
    Known cleanLoop;
    {
        World w(flavour, true);
        ASSERT_EQ(s.act(w), A_Err_NONE);
        ASSERT_EQ(EditAndRender(w), A_Err_NONE);
        ASSERT_TRUE(FinishLoop(w, "the clean run"));
        cleanLoop = Shapes(w, false);
    }
    // Sampled as the mask choices are; shared out as the idle pass is, for Wine.
    const std::vector<long> picks = Picks(clean.calls, false, kWholeUpTo, kSampled);
    ChoiceFigures figures;
    for (std::size_t k = part; k < picks.size(); k += kLoopParts) {
        SweepChoice(s, flavour, clean, cleanLoop, picks[k], false, figures);
        SweepChoice(s, flavour, clean, cleanLoop, picks[k], true, figures);
    }
    std::cout << "[ sweep    ] " << s.name << " part " << part + 1 << ": " << clean.calls.size()
              << " calls, " << figures.runs << " runs: " << figures.overwritten
              << " masks overwritten with points that were not loaded, " << figures.failedWrote
              << " failed choices that still changed a mask, " << figures.other
              << " with leaks, open groups, misuse, a later error or no rest\n";
}

INSTANTIATE_TEST_SUITE_P(
    All, ChoiceFaultSweep,
    ::testing::Combine(::testing::Values(Flavour::Win, Flavour::Mac), ::testing::Bool(),
                       ::testing::Range<std::size_t>(0, kLoopParts)),
    [](const ::testing::TestParamInfo<std::tuple<Flavour, bool, std::size_t>>& info) {
        return std::string(std::get<0>(info.param) == Flavour::Win ? "Win" : "Mac") +
               (std::get<1>(info.param) ? "_with_a_copy" : "_without_a_copy") + "_part_" +
               std::to_string(std::get<2>(info.param) + 1);
    });

} // namespace
} // namespace fault_sweep
