// The host's undo list: outermost groups are steps, what changed inside one is taken back by one
// undo, into the same objects, and the list keeps a bounded number of steps.
#include "host/Host.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

using host::Host;
using host::Time;
using ::testing::ElementsAre;

struct Scene {
    Host h;
    host::Comp* comp = &h.project().addComp("Comp", 64, 36, 25.0, Time{250, 25});
    host::Layer* layer = &h.project().addLayer(*comp, "Solid");
    host::Mask* mask =
        &h.project().addMask(*layer, "Mask 1", host::Polygon({{0, 0}, {8, 0}, {8, 8}}));
    host::EffectInstance* fx = nullptr;

    Scene() {
        // An instance by hand: one parameter with a stream, no module behind it.
        auto instance = std::make_unique<host::EffectInstance>();
        instance->layer = layer;
        instance->name = "Probe";
        instance->params.resize(2);
        instance->params[1].stream.kind = host::StreamKind::OneD;
        fx = instance.get();
        layer->effects.push_back(std::move(instance));
        h.project().active = comp->item;
    }
};

TEST(Undo, OneUndoTakesBackEverythingChangedInsideTheStep) {
    Scene s;
    const double x = s.layer->transform.position.value.x;
    s.h.undo().openGroup("Step");
    s.layer->name = "Renamed";
    s.layer->transform.position.value.x = x + 12;
    s.mask->outline.value.shape = host::Polygon({{1, 1}, {2, 2}, {3, 1}});
    s.fx->params[1].stream.value.one_d = 7;
    s.fx->params[1].stream.expression = "value * 2";
    s.comp->work_start = Time{5, 25};
    host::Layer& added = s.h.project().addLayer(*s.comp, "New");
    s.h.project().addMask(*s.layer, "Mask 2", host::Polygon({{0, 0}, {1, 0}, {1, 1}}));
    s.comp->selection.push_back({&added, nullptr});
    s.comp->selection.push_back({s.layer, &s.layer->transform.position});
    // The first mask is removed; a flag set "not undoable" stays as it is.
    s.layer->removed_masks.push_back(std::move(s.layer->masks[0]));
    s.layer->masks.erase(s.layer->masks.begin());
    s.fx->params[1].stream.dyn_flags = AEGP_DynStreamFlag_HIDDEN;
    s.h.undo().openGroup("");
    s.h.undo().closeGroup();
    s.h.undo().closeGroup();

    ASSERT_THAT(s.h.undo().stepNames(), ElementsAre("Step"));
    ASSERT_TRUE(s.h.undo().undo());

    ASSERT_EQ(s.comp->layers.size(), 1u);
    EXPECT_EQ(s.comp->layers[0].get(), s.layer);
    EXPECT_EQ(s.comp->removed_layers.size(), 1u) << "the new layer is kept, not freed";
    EXPECT_EQ(s.layer->name, "Solid");
    EXPECT_EQ(s.layer->transform.position.value.x, x);
    ASSERT_EQ(s.layer->masks.size(), 1u);
    EXPECT_EQ(s.layer->masks[0].get(), s.mask);
    ASSERT_EQ(s.mask->outline.value.shape.vertices.size(), 3u);
    EXPECT_EQ(s.mask->outline.value.shape.vertices[1].x, 8);
    ASSERT_EQ(s.layer->effects.size(), 1u);
    EXPECT_EQ(s.fx->params[1].stream.value.one_d, 0);
    EXPECT_EQ(s.fx->params[1].stream.expression, "");
    EXPECT_EQ(s.fx->params[1].stream.dyn_flags, AEGP_DynStreamFlag_HIDDEN);
    EXPECT_EQ(s.comp->work_start, (Time{0, 25}));
    EXPECT_EQ(s.comp->selection,
              (std::vector<host::SelectionEntry>{{s.layer, &s.layer->transform.position}}));
    EXPECT_EQ(s.h.project().findLayer(&added), nullptr);
    EXPECT_TRUE(s.h.undo().stepNames().empty());
}

TEST(Undo, OnlyOutermostGroupsAreStepsAndTheListIsBounded) {
    Scene s;
    host::UndoHistory& undo = s.h.undo();
    EXPECT_FALSE(undo.undo()) << "an empty list";
    undo.openGroup("A");
    undo.openGroup("Mask -> Points");
    undo.openGroup("");
    EXPECT_FALSE(undo.undo()) << "a group is open";
    undo.closeGroup();
    undo.closeGroup();
    undo.closeGroup();
    EXPECT_FALSE(undo.closeGroup());
    undo.openGroup("");
    undo.closeGroup();
    EXPECT_THAT(undo.stepNames(), ElementsAre("A", ""));

    for (std::size_t i = 0; i < host::UndoHistory::kLevels; ++i) {
        undo.openGroup(std::to_string(i));
        undo.closeGroup();
    }
    const std::vector<std::string> names = undo.stepNames();
    ASSERT_EQ(names.size(), host::UndoHistory::kLevels);
    EXPECT_EQ(names.front(), "0");
    EXPECT_EQ(names.back(), std::to_string(host::UndoHistory::kLevels - 1));
}

// A step keeps only the streams that changed since the step before and shares the others with
// it. A stream changed inside the first step in one member only must not count as unchanged when
// the second step begins: undoing the second step gives back the first step's change, undoing
// the first takes it away.
TEST(Undo, AStepUndoneAfterALaterOneKeepsWhatChangedInsideIt) {
    struct Row {
        const char* name;
        std::function<host::Stream&(Scene&)> stream;
        std::function<void(host::Stream&)> change;
        std::function<bool(const host::Stream&)> changed;
    };
    const auto position = [](Scene& s) -> host::Stream& { return s.layer->transform.position; };
    const auto zoom = [](Scene& s) -> host::Stream& { return s.layer->zoom; };
    const auto outline = [](Scene& s) -> host::Stream& { return s.mask->outline; };
    const auto param = [](Scene& s) -> host::Stream& { return s.fx->params[1].stream; };
    const auto vertex = [](const host::Stream& st) -> const PF_PathVertex& {
        return st.value.shape.vertices.at(1);
    };
    const Row rows[] = {
        {"a value", position, [](auto& st) { st.value.x = 5; },
         [](const auto& st) { return st.value.x == 5; }},
        {"an expression turned on", zoom, [](auto& st) { st.expression_enabled = true; },
         [](const auto& st) { return st.expression_enabled; }},
        {"the expression text", param, [](auto& st) { st.expression = "value"; },
         [](const auto& st) { return st.expression == "value"; }},
        {"a vertex tangent", outline,
         [&](auto& st) { st.value.shape.vertices.at(1).tan_out_y = 0.5; },
         [&](const auto& st) { return vertex(st).tan_out_y == 0.5; }},
        {"a shape opened", outline, [](auto& st) { st.value.shape.closed = false; },
         [](const auto& st) { return !st.value.shape.closed; }},
        {"a colour channel", param, [](auto& st) { st.value.color.blueF = 0.25; },
         [](const auto& st) { return st.value.color.blueF == 0.25; }},
        {"a key's ease", param, [](auto& st) { st.keys.at(0).out_ease[1].influence = 50; },
         [](const auto& st) { return st.keys.at(0).out_ease[1].influence == 50; }},
        {"a key's time in another scale", param,
         [](auto& st) {
             st.keys.at(0).time = {10, 50};
         },
         [](const auto& st) { return st.keys.at(0).time.scale == 50; }},
        {"a key's value", param, [](auto& st) { st.keys.at(0).value.one_d = 3; },
         [](const auto& st) { return st.keys.at(0).value.one_d == 3; }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Scene s;
        s.fx->params[1].stream.setKey(Time{5, 25}, {});
        host::Stream& stream = row.stream(s);
        host::UndoHistory& undo = s.h.undo();
        undo.openGroup("first");
        row.change(stream);
        undo.closeGroup();
        undo.openGroup("second");
        s.layer->transform.rotate_z.value.one_d = 90;
        undo.closeGroup();

        ASSERT_TRUE(undo.undo());
        EXPECT_EQ(s.layer->transform.rotate_z.value.one_d, 0);
        EXPECT_TRUE(row.changed(stream)) << "the second step's undo lost the first's change";
        ASSERT_TRUE(undo.undo());
        EXPECT_FALSE(row.changed(stream));
    }
}

// A report of a change made in a step is answered after the call that made it: the answer belongs
// to the last step when that step is the change's or a later one, and to no step otherwise.
TEST(Undo, AnAnswerToAReportFoldsIntoTheStepOfItsChange) {
    Scene s;
    host::UndoHistory& undo = s.h.undo();
    EXPECT_EQ(undo.currentStep(), 0u);
    undo.openGroup("Shape Velmora");
    const std::uint64_t step = undo.currentStep();
    EXPECT_NE(step, 0u);
    undo.closeGroup();
    {
        const host::UndoHistory::Resume answer(undo, step);
        EXPECT_EQ(undo.currentStep(), step);
        undo.openGroup("");
        s.layer->name = "Changed by the answer";
        undo.closeGroup();
    }
    {
        const host::UndoHistory::Resume none(undo, 0);
        undo.openGroup("own");
        undo.closeGroup();
    }
    {
        // A step begun since: the answer goes to the last one.
        const host::UndoHistory::Resume answer(undo, step);
        undo.openGroup("");
        undo.closeGroup();
    }
    EXPECT_THAT(undo.stepNames(), ElementsAre("Shape Velmora", "own"));
    EXPECT_EQ(s.h.records().undo_steps[1].depth, 1);
    EXPECT_EQ(s.h.records().undo_steps[3].depth, 1);
    ASSERT_TRUE(undo.undo());
    ASSERT_TRUE(undo.undo());
    EXPECT_EQ(s.layer->name, "Solid");
}

} // namespace
