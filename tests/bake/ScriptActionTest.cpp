// The "Scripts & Expressions" actions (305) through the stand-in host: what each value runs and
// in which undo group, the null controllers they make, and what a failed host call leaves. The
// fixture's layer ("Solid 1", 200 x 100) fills its composition, so layer and composition pixels
// agree; the chosen mask is a closed 4-vertex square.
#include "BakeFixture.h"

#include "host/Expressions.h"

#include <algorithm>
#include <chrono>

namespace bake_test {
namespace {

using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::Not;

// The script run last by some actions: for indices 2 to 301 it replaces each single quote in an
// expression with a double quote, and a property that rejects the new text is skipped through the
// try. Tests expect it after the usual comp, layer and effect prefix.
constexpr const char* kQuoteFix =
    "for (e = 2; e <= 301; e++) {var exp = myFX.property(e).expression;var re = /'/gi;var newExp "
    "= exp.replace(re, \"\\\"\");try{myFX.property(e).expression = newExp;}catch(er){}}";

class ScriptActions : public BakeFixture {
protected:
    // Adds the square mask from (20, 20) to (80, 70), applies the effect and chooses that mask, so
    // each test starts with four vertices at known places.
    host::EffectInstance& setUpSquare() {
        host::Mask& mask =
            addMask({Vertex(20, 20), Vertex(80, 20), Vertex(80, 70), Vertex(20, 70)}, true, "Mask");
        host::EffectInstance& fx = apply();
        choose(fx, mask);
        return fx;
    }
    // The first mask on layer_.
    host::Mask& mask() { return *layer_->masks.front(); }
    // Layer names in the comp's order, top first; nulls made by the actions appear before the
    // fixture's layer.
    [[nodiscard]] std::vector<std::string> layerNames() const {
        std::vector<std::string> out;
        for (const auto& l : comp_->layers) {
            out.push_back(l->name);
        }
        return out;
    }
    // On a miss a failure is recorded and layer_ is returned, so the caller still gets a valid
    // reference and the test carries on.
    host::Layer& layerNamed(const std::string& name) {
        for (const auto& l : comp_->layers) {
            if (l->name == name) {
                return *l;
            }
        }
        ADD_FAILURE() << "no layer " << name;
        return *layer_;
    }
    // The scripts run by the last change, from the first one at or after `from`.
    [[nodiscard]] std::vector<std::string> scriptsSince(std::size_t from) {
        const auto& all = host.records().executed_scripts;
        return {all.begin() + static_cast<std::ptrdiff_t>(from), all.end()};
    }
    // The undo groups opened since `from` that have a name (the bakes' groups have none).
    [[nodiscard]] std::vector<std::string> namedGroupsSince(std::size_t from) {
        std::vector<std::string> out;
        const auto& steps = host.records().undo_steps;
        for (std::size_t i = from; i < steps.size(); ++i) {
            if (!steps[i].name.empty()) {
                out.push_back(steps[i].name);
            }
        }
        return out;
    }
};

INSTANTIATE_TEST_SUITE_P(Flavours, ScriptActions, ::testing::Values(Flavour::Win, Flavour::Mac),
                         FlavourName);

// One row per kScripts value; each row starts from a fresh layer with its own square and effect.
TEST_P(ScriptActions, EachValueRunsItsScriptsInItsGroupAndReturnsToSelect) {
    struct Row {
        const char* name;
        double value;
        std::vector<std::string> groups;
        std::size_t scripts;  // run by the action (a change of 312 by "3D" bakes on its own)
        const char* firstHas; // a piece of the first script
        bool quoteFix;        // the last script is the quote fix
    };
    // Select (1) and the separator (2) run no script and open no named group.
    const Row rows[] = {
        {"Select", 1, {}, 0, "", false},
        {"separator", 2, {}, 0, "", false},
        {"3D", 3, {"3D"}, 2, "threeDLayer", true},
        {"Type expression", 4, {}, 1, "prop.expression = \\'value\\'", false},
        {"Remove expressions", 5, {"Remove expressions"}, 1, "prop.expression = \\'\\'", false},
        {"Create Null controllers",
         6,
         {"Create Null controllers"},
         2,
         "withCompName = false",
         true},
        {"Create Null controllers (Use composition name)",
         7,
         {"Create Null controllers"},
         2,
         "withCompName = true",
         true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        host::EffectInstance& fx = setUpSquare();
        // Other layers above: L counts them.
        host.project().addLayer(*comp_, "Above");
        const std::size_t scripts = host.records().executed_scripts.size();
        const std::size_t groups = host.records().undo_steps.size();
        // Unnamed undo groups are the bakes'; the count before the change lets the check below see
        // how many the change added.
        const int bakes = undoGroups("");

        ASSERT_EQ(changeOneD(fx, kScripts, row.value), PF_Err_NONE);

        const auto run = scriptsSince(scripts);
        ASSERT_GE(run.size(), row.scripts);
        // Only scripts that start with the comp prefix count, and there must be exactly
        // row.scripts of them.
        EXPECT_EQ(std::count_if(run.begin(), run.end(),
                                [](const std::string& s) {
                                    return s.rfind("myComp = app.project.activeItem;", 0) == 0;
                                }),
                  static_cast<long>(row.scripts));
        if (row.scripts > 0) {
            // The layer stood second before the action; the nulls come above it.
            const int l = layer_->index() + 1;
            EXPECT_THAT(run[0], ::testing::StartsWith("myComp = app.project.activeItem;myLayer = "
                                                      "myComp.layer(2);myFX = "
                                                      "myLayer.Effects.property(1);"));
            EXPECT_THAT(run[0], HasSubstr(row.firstHas));
            // The quote fix addresses the layer where it stands after the action.
            EXPECT_EQ(run[row.scripts - 1] == "myComp = app.project.activeItem;myLayer = "
                                              "myComp.layer(" +
                                                  std::to_string(l) +
                                                  ");myFX = myLayer.Effects.property(1);" +
                                                  kQuoteFix,
                      row.quoteFix);
        }
        EXPECT_EQ(namedGroupsSince(groups), row.groups);
        // The action's own forced bake and the common tail's.
        EXPECT_GE(undoGroups("") - bakes, 2);
        // After every action kScripts goes back to 1 and the cursor to 0.
        EXPECT_EQ(value(fx, kScripts), 1);
        EXPECT_EQ(cursor(fx), 0.0F);
        // The next row gets a new "Solid 1", and layer_ now refers to it.
        layer_ = &host.project().addLayer(*comp_, "Solid 1");
    }
}

TEST_P(ScriptActions, NullControllersForTheVerticesOnly) {
    host::EffectInstance& fx = setUpSquare();

    ASSERT_EQ(changeOneD(fx, kScripts, 6), PF_Err_NONE);

    // Vertices only: one null per vertex, named from the role, layer and mask, placed above the
    // layer in vertex order.
    EXPECT_EQ(layerNames(), (std::vector<std::string>{
                                "Point 1_Solid 1_Mask", "Point 2_Solid 1_Mask",
                                "Point 3_Solid 1_Mask", "Point 4_Solid 1_Mask", "Solid 1"}));
    const double xs[] = {20, 80, 80, 20};
    const double ys[] = {20, 20, 70, 70};
    for (int n = 1; n <= 4; ++n) {
        SCOPED_TRACE(n);
        // The nulls take positions 0 to 3, one per vertex in order.
        const host::Layer& null = *comp_->layers[static_cast<std::size_t>(n - 1)];
        EXPECT_EQ(null.kind, host::LayerKind::Null);
        // Each null is parented to the layer, has label 2, is shy and 2D, sits at its vertex with
        // no keys, is scaled to 50 % and has rotation 0.
        EXPECT_EQ(null.parent, layer_);
        EXPECT_EQ(null.label, 2);
        EXPECT_TRUE(null.shy);
        EXPECT_FALSE(null.three_d);
        const host::Transform& t = null.transform;
        EXPECT_EQ(t.position.value.x, xs[n - 1]);
        EXPECT_EQ(t.position.value.y, ys[n - 1]);
        EXPECT_TRUE(t.position.keys.empty());
        EXPECT_EQ(t.scale.value.x, 50);
        EXPECT_EQ(t.scale.value.y, 50);
        EXPECT_EQ(t.scale.value.z, 50);
        EXPECT_EQ(t.rotate_z.value.one_d, 0);
        // Each Point parameter gets an expression that reads its null's world position; tangent
        // parameters and Point(5), beyond the square, stay without an expression.
        EXPECT_EQ(stream(fx, Point(n)).expression, "l = thisComp.layer(\"Point " +
                                                       std::to_string(n) +
                                                       "_Solid 1_Mask\");l.toWorld([0,0,0]);");
        EXPECT_TRUE(stream(fx, InTangent(n)).expression.empty());
    }
    EXPECT_TRUE(stream(fx, Point(5)).expression.empty());
    EXPECT_EQ(undoGroups("Create Null controllers"), 1);
}

TEST_P(ScriptActions, NullControllersForVerticesAndTangents) {
    host::EffectInstance& fx = setUpSquare();
    // With tangents shown, each vertex gets three nulls.
    preset(fx, kPathMode, 2);
    // The In Tangent of vertex 1 10 px right of its point, the Out Tangent 4 px below.
    presetPoint(fx, InTangent(1), 30, 20, 0);
    presetPoint(fx, OutTangent(1), 20, 24, 6);

    ASSERT_EQ(changeOneD(fx, kScripts, 6), PF_Err_NONE);

    std::vector<std::string> expected;
    for (int n = 1; n <= 4; ++n) {
        // Per vertex the nulls come in the order In Tangent, Point, Out Tangent, all above "Solid
        // 1".
        for (const char* role : {"In Tangent ", "Point ", "Out Tangent "}) {
            expected.push_back(role + std::to_string(n) + "_Solid 1_Mask");
        }
    }
    expected.emplace_back("Solid 1");
    ASSERT_EQ(layerNames(), expected);
    for (int n = 1; n <= 4; ++n) {
        SCOPED_TRACE(n);
        const auto at = static_cast<std::size_t>(3 * (n - 1));
        host::Layer& in = *comp_->layers[at];
        host::Layer& point = *comp_->layers[at + 1];
        host::Layer& out = *comp_->layers[at + 2];
        EXPECT_EQ(point.parent, layer_);
        EXPECT_EQ(point.label, 2);
        for (host::Layer* tangent : {&in, &out}) {
            // Tangent nulls are children of their Point's null, with label 9.
            EXPECT_EQ(tangent->parent, &point);
            EXPECT_EQ(tangent->label, 9);
            EXPECT_TRUE(tangent->shy);
            EXPECT_EQ(tangent->transform.scale.value.x, 50);
        }
        EXPECT_EQ(stream(fx, OutTangent(n)).expression, "l = thisComp.layer(\"Out Tangent " +
                                                            std::to_string(n) +
                                                            "_Solid 1_Mask\");l.toWorld([0,0,0]);");
    }
    // Twice the offset, in the space of the Point's null (scaled to 50%).
    const host::Value in1 = layerNamed("In Tangent 1_Solid 1_Mask").transform.position.value;
    // 2 * 10 = 20 for the in tangent; the out tangent gives 2 * 4 = 8 and 2 * 6 = 12; vertex 2 has
    // zero offsets, so its tangent null sits at 0.
    EXPECT_EQ(in1.x, 20);
    EXPECT_EQ(in1.y, 0);
    const host::Value out1 = layerNamed("Out Tangent 1_Solid 1_Mask").transform.position.value;
    EXPECT_EQ(out1.x, 0);
    EXPECT_EQ(out1.y, 8);
    EXPECT_EQ(out1.z, 12);
    const host::Value in2 = layerNamed("In Tangent 2_Solid 1_Mask").transform.position.value;
    EXPECT_EQ(in2.x, 0);
    EXPECT_EQ(in2.y, 0);
}

TEST_P(ScriptActions, KeysAndEasesOfThePointsAreCopied) {
    host::EffectInstance& fx = setUpSquare();
    preset(fx, kPathMode, 2);
    host::Stream& point = stream(fx, Point(1));
    // Three keys on Point(1) at frames 0, 10 and 20 with x = 20, 30 and 40, each with its own in
    // and out ease.
    const double speeds[] = {0, 12.5, 3};
    const double influences[] = {33, 75, 0.1};
    for (int k = 0; k < 3; ++k) {
        host::Keyframe key;
        key.time = host::Time{10 * k, 25};
        key.value = Point3(20 + 10 * k, 20, 0);
        key.in_ease[0] = host::KeyEase{speeds[k], influences[k]};
        key.out_ease[0] = host::KeyEase{speeds[k] + 1, 100 - influences[k]};
        point.keys.push_back(key);
    }
    // The tangent keyed at one of the point's times: its null follows the difference there.
    host::Keyframe tanKey;
    // At frame 10 the point is (30, 20), so the tangent's offset is (10, 5), doubled to (20, 10)
    // in the null's space.
    tanKey.time = host::Time{10, 25};
    tanKey.value = Point3(40, 25, 0);
    stream(fx, InTangent(1)).keys.push_back(tanKey);

    ASSERT_EQ(changeOneD(fx, kScripts, 6), PF_Err_NONE);

    const host::Stream& position = layerNamed("Point 1_Solid 1_Mask").transform.position;
    // The null's position has one key per point key at the same time, with the same value and
    // eases.
    ASSERT_EQ(position.keys.size(), 3u);
    for (std::size_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(position.keys[k].time, point.keys[k].time);
        EXPECT_EQ(position.keys[k].value.x, point.keys[k].value.x);
        EXPECT_EQ(position.keys[k].in_ease[0].speed, speeds[k]);
        EXPECT_EQ(position.keys[k].in_ease[0].influence, influences[k]);
        EXPECT_EQ(position.keys[k].out_ease[0].speed, speeds[k] + 1);
        EXPECT_EQ(position.keys[k].out_ease[0].influence, 100 - influences[k]);
    }
    const host::Stream& tangent = layerNamed("In Tangent 1_Solid 1_Mask").transform.position;
    ASSERT_EQ(tangent.keys.size(), 1u);
    EXPECT_EQ(tangent.keys[0].time, (host::Time{10, 25}));
    EXPECT_EQ(tangent.keys[0].value.x, 20); // (40 - 30) * 2
    EXPECT_EQ(tangent.keys[0].value.y, 10);
    // Point 2 has no keys, so its null gets none.
    EXPECT_TRUE(layerNamed("Point 2_Solid 1_Mask").transform.position.keys.empty());
}

TEST_P(ScriptActions, NullsIn3DHaveNoRotation) {
    host::EffectInstance& fx = setUpSquare();
    // With kDimension at 2 the nulls are 3D, and their orientation and all three rotations are
    // zero.
    preset(fx, kDimension, 2);

    ASSERT_EQ(changeOneD(fx, kScripts, 6), PF_Err_NONE);

    const host::Layer& null = layerNamed("Point 3_Solid 1_Mask");
    EXPECT_TRUE(null.three_d);
    const host::Transform& t = null.transform;
    EXPECT_EQ(t.orientation.value.x, 0);
    EXPECT_EQ(t.orientation.value.y, 0);
    EXPECT_EQ(t.orientation.value.z, 0);
    EXPECT_EQ(t.rotate_x.value.one_d, 0);
    EXPECT_EQ(t.rotate_y.value.one_d, 0);
    EXPECT_EQ(t.rotate_z.value.one_d, 0);
}

TEST_P(ScriptActions, NoMaskChosenMakesNoNull) {
    // The mask is added but never chosen, so the actions have no mask to work on.
    addMask({Vertex(20, 20), Vertex(80, 20), Vertex(80, 70)});
    host::EffectInstance& fx = apply();
    setCursor(fx, 0.0F);

    // Type expression and both null actions run one after another with no mask chosen.
    for (double action : {4.0, 6.0, 7.0}) {
        ASSERT_EQ(changeOneD(fx, kScripts, action), PF_Err_NONE);
    }

    // Only the fixture's layer remains, no expression is set on any of indices 2 to 301, and
    // kScripts is back at 1.
    EXPECT_EQ(comp_->layers.size(), 1u);
    for (int i = 2; i <= 301; ++i) {
        ASSERT_TRUE(stream(fx, i).expression.empty()) << i;
    }
    EXPECT_EQ(value(fx, kScripts), 1);
}

TEST_P(ScriptActions, ThreeDAndTheExpressionScripts) {
    host::EffectInstance& fx = setUpSquare();
    // An expression set beforehand, which action 4 must keep.
    stream(fx, Point(2)).expression = "value + [1, 0, 0]";
    // The user's own expression with a single quote, somewhere beyond the mask's vertices.
    stream(fx, Point(50)).expression = "s = 'x'; value";

    // Action 3 makes the layer 3D, sets kDimension to 2, and its quote fix turns the single quotes
    // in Point(50)'s expression into double quotes.
    ASSERT_EQ(changeOneD(fx, kScripts, 3), PF_Err_NONE);
    EXPECT_TRUE(layer_->three_d);
    EXPECT_EQ(value(fx, kDimension), 2);
    EXPECT_EQ(stream(fx, Point(50)).expression, "s = \"x\"; value");

    // Vertices only: the four Points; an expression already there is kept.
    ASSERT_EQ(changeOneD(fx, kScripts, 4), PF_Err_NONE);
    EXPECT_EQ(stream(fx, Point(1)).expression, "value");
    EXPECT_EQ(stream(fx, Point(2)).expression, "value + [1, 0, 0]");
    EXPECT_EQ(stream(fx, Point(4)).expression, "value");
    EXPECT_TRUE(stream(fx, Point(5)).expression.empty());
    EXPECT_TRUE(stream(fx, InTangent(1)).expression.empty());
    // With tangents shown, action 4 also fills the In and Out Tangents of vertices 1 to 4, and
    // nothing beyond vertex 4.
    preset(fx, kPathMode, 2);
    ASSERT_EQ(changeOneD(fx, kScripts, 4), PF_Err_NONE);
    EXPECT_EQ(stream(fx, InTangent(1)).expression, "value");
    EXPECT_EQ(stream(fx, OutTangent(4)).expression, "value");
    EXPECT_TRUE(stream(fx, InTangent(5)).expression.empty());

    // Action 5 empties and disables the expression of every index from 2 to 301.
    ASSERT_EQ(changeOneD(fx, kScripts, 5), PF_Err_NONE);
    for (int i = 2; i <= 301; ++i) {
        ASSERT_TRUE(stream(fx, i).expression.empty()) << i;
        ASSERT_FALSE(stream(fx, i).expression_enabled) << i;
    }
}

// Names written into the expressions stay exactly one literal each, whatever they hold.
TEST_P(ScriptActions, NamesAreOneLiteralAfterTheQuoteFix) {
    // Names with quotes, backslashes, line breaks and a piece that would close a quoted literal
    // and add code if it were inserted unescaped.
    const std::string layerName = "So'l\"id\\ 1\n2\r\xE2\x80\xA8'); x = ('";
    const std::string maskName = "M'k\\\"";
    const std::string compName = "C\"o'mp\\n";
    layer_->name = layerName;
    comp_->item->name = compName;
    host::Mask& mask = addMask({Vertex(20, 20), Vertex(80, 20), Vertex(80, 70)}, true, maskName);
    host::EffectInstance& fx = apply();
    choose(fx, mask);
    preset(fx, kPathMode, 2);

    for (double action : {6.0, 7.0}) {
        SCOPED_TRACE(action);
        ASSERT_EQ(changeOneD(fx, kScripts, action), PF_Err_NONE);
        // The expression run against stand-ins for thisComp and comp() that return the names
        // they were given.
        for (int index : {InTangent(2), Point(2), OutTangent(3)}) {
            const std::string expression = stream(fx, index).expression;
            EXPECT_THAT(expression, Not(HasSubstr("'")));
            std::string result;
            std::string error;
            // The script defines thisComp and comp() so that layer() records the comp and layer
            // name it got and toWorld() returns that record; the result joins the two with U+0001
            // only when exactly one layer() call was made.
            ASSERT_EQ(host.scripts().execute(
                          "var got = [];"
                          "function named(c) { return {layer: function (n) { got.push(c, n);"
                          "  return {toWorld: function () { return got; }}; }}; }"
                          "var thisComp = named('thisComp'); var comp = named;"
                          "var e = app.project.activeItem.layer(" +
                              std::to_string(layer_->index() + 1) +
                              ").Effects.property(1).property(" + std::to_string(index) +
                              ").expression;"
                              "var r = eval(e); r.length == 2 && r == got ? r[0] + '\\u0001' + "
                              "r[1] : 'not one call';",
                          &result, &error),
                      A_Err_NONE)
                << error;
            const std::string role = index == Point(2)       ? "Point 2"
                                     : index == InTangent(2) ? "In Tangent 2"
                                                             : "Out Tangent 3";
            // Action 6 names the comp as thisComp, action 7 by its name; the layer name is role,
            // layer and mask joined with underscores.
            EXPECT_EQ(result, (action == 6 ? "thisComp" : compName) + "\x01" + role + "_" +
                                  layerName + "_" + maskName)
                << expression;
        }
    }
}

TEST_P(ScriptActions, MoreThan100VerticesStopAtThe100th) {
    std::vector<PF_PathVertex> many;
    for (int k = 0; k < 120; ++k) {
        // 120 vertices, beyond the 100 the action handles.
        many.push_back(Vertex(k, k % 7));
    }
    host::Mask& mask = addMask(many);
    host::EffectInstance& fx = apply();
    choose(fx, mask);
    // The script that makes 100 nulls takes about 10 s in a sanitizer build on a busy machine;
    // the count is what this checks, not the runaway limit.
    host.scripts().setTimeLimit(std::chrono::seconds(120));

    ASSERT_EQ(changeOneD(fx, kScripts, 6), PF_Err_NONE);

    // 100 nulls plus the fixture's layer make 101, and the 100th null stands at position 99.
    EXPECT_EQ(comp_->layers.size(), 101u);
    EXPECT_EQ(comp_->layers[99]->name, "Point 100_Solid 1_Mask");
}

TEST_P(ScriptActions, AFailedScriptSkipsTheRestButClosesItsGroupAndBakes) {
    host::EffectInstance& fx = setUpSquare();
    const std::size_t scripts = host.records().executed_scripts.size();
    const int bakes = undoGroups("");
    // The first AEGP_ExecuteScript of the change fails with A_Err_GENERIC.
    host.faults().failCall("AEGP_ExecuteScript", 1, A_Err_GENERIC);

    // The failure comes back as the change's result.
    EXPECT_EQ(changeOneD(fx, kScripts, 6), A_Err_GENERIC);

    for (const std::string& script : scriptsSince(scripts)) {
        EXPECT_THAT(script, Not(EndsWith(kQuoteFix)));
    }
    EXPECT_EQ(comp_->layers.size(), 1u);
    // The named group was still opened and closed once, kScripts stays at 6 because not every
    // script ran, and at least one bake still ran.
    EXPECT_EQ(undoGroups("Create Null controllers"), 1);
    EXPECT_EQ(value(fx, kScripts), 6);
    EXPECT_GE(undoGroups("") - bakes, 1);
}

// A failure of each host call of the action in turn (the action's calls are the first of their
// names in the change: before it only the effect handle is taken): nothing stays obtained, no
// undo group stays open, 305 is set back only after every script ran, and the bake still runs.
TEST_P(ScriptActions, FailureOfEachHostCallLeavesNothingBehind) {
    // Each pair is a call name and the occurrence of it that fails; one case per pair, in the
    // order the action makes them.
    const std::pair<const char*, int> calls[] = {
        {"AEGP_GetEffectLayer", 1},        {"AEGP_GetLayerNumEffects", 1},
        {"AEGP_GetLayerIndex", 1},         {"AEGP_GetNewEffectStreamByIndex", 1},
        {"AEGP_GetNewParentStreamRef", 1}, {"AEGP_GetStreamIndexInParent", 1},
        {"AEGP_DisposeStream", 1},         {"AEGP_DisposeStream", 2},
        {"AEGP_StartUndoGroup", 1},        {"AEGP_ExecuteScript", 1},
        {"AEGP_GetLayerIndex", 2},         {"AEGP_ExecuteScript", 2},
        {"AEGP_EndUndoGroup", 1},          {"AEGP_GetNewEffectStreamByIndex", 2},
        {"AEGP_SetStreamValue", 1},        {"AEGP_DisposeStream", 3},
    };
    for (const auto& [name, occurrence] : calls) {
        SCOPED_TRACE(std::string(name) + " #" + std::to_string(occurrence));
        // Each case gets a new active comp and layer, so nulls or keys from an earlier case do not
        // affect it.
        comp_ = &host.project().addComp("Comp", kWidth, kHeight, 25.0, host::Time{250, 25});
        host.project().active = comp_->item;
        layer_ = &host.project().addLayer(*comp_, "Solid 1");
        host::EffectInstance& fx = setUpSquare();
        const int bakes = undoGroups("");
        // A release that fails has released all the same.
        const std::string call = name;
        // Releasing calls fail only after doing their work, so the handle or group is gone even
        // though the call returns an error.
        if (call == "AEGP_DisposeStream" || call == "AEGP_EndUndoGroup") {
            host.faults().failCallAfterWork(name, occurrence, A_Err_GENERIC);
        } else {
            host.faults().failCall(name, occurrence, A_Err_GENERIC);
        }

        EXPECT_EQ(changeOneD(fx, kScripts, 6), A_Err_GENERIC);
        // The chosen occurrence was reached, so the fault really fired.
        EXPECT_GE(host.faults().callsOf(name), occurrence);
        EXPECT_EQ(host.records().open_undo_groups, 0);
        EXPECT_THAT(host.leftObtained(), ::testing::IsEmpty());
        EXPECT_THAT(host.violations(), ::testing::IsEmpty());
        // Only a failure of the third AEGP_DisposeStream, which comes after AEGP_SetStreamValue,
        // finds kScripts already back at 1; every earlier failure leaves it at 6.
        EXPECT_EQ(value(fx, kScripts), call == "AEGP_DisposeStream" && occurrence == 3 ? 1 : 6);
        EXPECT_GE(undoGroups("") - bakes, 1);
    }
}

// Through the expressions: a Point null moved in the composition moves its vertex, in the render's
// outline at once and in the mask when the effect bakes; its tangent nulls, its children, move
// along. Both variants, with a composition and a layer named with quotes and backslashes.
TEST_P(ScriptActions, AMovedNullMovesTheMaskWhenTheEffectBakes) {
    for (double action : {6.0, 7.0}) {
        SCOPED_TRACE(action);
        comp_ = &host.project().addComp("C'o\"mp\\", kWidth, kHeight, 25.0, host::Time{250, 25});
        // The work area lasts 5 frames; the checks below read the mask at frames 0 and 5.
        comp_->work_duration = host::Time{5, 25};
        host.project().active = comp_->item;
        layer_ = &host.project().addLayer(*comp_, "So'l\"id\\ 1");
        host::EffectInstance& fx = setUpSquare();
        preset(fx, kPathMode, 2);
        preset(fx, kShow2D, 2);
        ASSERT_EQ(changeOneD(fx, kScripts, action), PF_Err_NONE);

        // Point 2's null moves from the vertex at (80, 20) by (10, 5) to (90, 25).
        layerNamed("Point 2_" + layer_->name + "_Mask").transform.position.value.x += 10;
        layerNamed("Point 2_" + layer_->name + "_Mask").transform.position.value.y += 5;

        const host::Time now{0, 25};
        const host::Value point =
            host::ValueAfterExpression(host, host::ParamTarget(fx, Point(2)), now);
        EXPECT_EQ(point.x, 90);
        EXPECT_EQ(point.y, 25);
        // The square has no tangents and the tangent nulls follow their Point's null, so the in
        // tangent also reads (90, 25).
        const host::Value in =
            host::ValueAfterExpression(host, host::ParamTarget(fx, InTangent(2)), now);
        EXPECT_EQ(in.x, 90);
        EXPECT_EQ(in.y, 25);

        PF_Err err = -1;
        const host::Image out = host.render(fx, {}, &err);
        ASSERT_EQ(err, PF_Err_NONE);
        // The rendered outline already uses the moved vertex: the pixel at (90, 25) has colour and
        // the vertex's old place (80, 20) is black.
        const PF_Pixel moved = out.pixel8(90, 25);
        const PF_Pixel left = out.pixel8(80, 20);
        EXPECT_NE(moved.red + moved.green + moved.blue, 0);
        EXPECT_EQ(left.red + left.green + left.blue, 0);

        // Resumes the bake slice by slice until kBaker reads 1; the cap of 20 keeps the loop
        // finite.
        for (int slice = 0; slice < 20 && value(fx, kBaker) != 1; ++slice) {
            ASSERT_EQ(resume(fx), PF_Err_NONE);
        }
        // At both frames only vertex 2 has moved, to (90, 25) with zero tangents; vertices 1 and 3
        // stay where they were.
        for (std::int64_t frame : {0, 5}) {
            const host::MaskShape shape = shapeAt(mask(), frame);
            ASSERT_EQ(shape.vertices.size(), 4u);
            EXPECT_EQ(shape.vertices[1].x, 90);
            EXPECT_EQ(shape.vertices[1].y, 25);
            EXPECT_EQ(shape.vertices[1].tan_in_x, 0);
            EXPECT_EQ(shape.vertices[1].tan_out_y, 0);
            EXPECT_EQ(shape.vertices[0].x, 20);
            EXPECT_EQ(shape.vertices[2].y, 70);
        }
    }
}

} // namespace
} // namespace bake_test
