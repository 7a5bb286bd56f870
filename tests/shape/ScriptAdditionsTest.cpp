// What the stored script of "Shape Velmora" asks of the host's object model: layers.addSolid,
// Masks.addProperty and a mask path set from a Shape, Effects.addProperty by match name, and
// app.effects. Each case runs a script on "Comp" (64 x 36, 25 fps, 10 s) holding "Solid" and a
// camera, and looks at the project the host kept.
#include "host/Host.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace shape_test {
namespace {

using ::testing::HasSubstr;

class ScriptAdditions : public ::testing::Test {
protected:
    ScriptAdditions()
        : comp(h.project().addComp("Comp", 64, 36, 25.0, host::Time{250, 25})),
          solid(h.project().addLayer(comp, "Solid")) {
        h.project().addLayer(comp, "Camera", host::LayerKind::Camera);
        h.project().active = comp.item;
        h.on_command = [this](host::EffectInstance*, PF_Cmd cmd, void*) {
            commands.push_back(cmd);
        };
    }

    void TearDown() override {
        EXPECT_TRUE(h.leftObtained().empty()) << ::testing::PrintToString(h.leftObtained());
        EXPECT_TRUE(h.violations().empty()) << ::testing::PrintToString(h.violations());
    }

    std::string Value(const std::string& script) {
        std::string result, error;
        EXPECT_EQ(h.scripts().execute(script, &result, &error), A_Err_NONE) << script << '\n'
                                                                            << error;
        return result;
    }
    std::string Error(const std::string& script) {
        std::string result, error;
        EXPECT_NE(h.scripts().execute(script, &result, &error), A_Err_NONE) << script;
        return error;
    }

    host::EffectModule& LoadProbe(const char* matchName = "VYN Mask_Velmora") {
        return h.loadEffect(PROBE_EFFECT_PATH, matchName, "Probe");
    }

    host::Host h;
    host::Comp& comp;
    host::Layer& solid; // layer 2 (the camera is on top)
    std::vector<PF_Cmd> commands;
};

constexpr const char* kComp = "var comp = app.project.activeItem;";

TEST_F(ScriptAdditions, AddSolidPutsAFilledLayerOnTop) {
    EXPECT_EQ(
        Value(std::string(kComp) +
              "var l = comp.layers.addSolid([1, 0.5, 0], 'Shape', 40, 20, "
              "comp.pixelAspect, 2);"
              "[l.index, l.name, l.containingComp.name, comp.numLayers, l.Masks.numProperties,"
              " l.Effects.numProperties, comp.layer(2).name].join();"),
        "1,Shape,Comp,3,0,0,Camera");
    const host::Layer& layer = *comp.layers.front();
    EXPECT_EQ(layer.kind, host::LayerKind::AV);
    EXPECT_EQ(layer.source.width(), 40);
    EXPECT_EQ(layer.source.height(), 20);
    const PF_Pixel p = layer.source.pixel8(39, 19);
    EXPECT_EQ((std::array<int, 4>{p.alpha, p.red, p.green, p.blue}),
              (std::array<int, 4>{255, 255, 128, 0}));
    EXPECT_EQ(layer.in_point, (host::Time{0, 25}));
    EXPECT_EQ(layer.duration, (host::Time{50, 25}));
    EXPECT_EQ(layer.transform.anchor.value.x, 20);
    EXPECT_EQ(layer.transform.anchor.value.y, 10);
    EXPECT_EQ(layer.transform.position.value.x, 32);
    EXPECT_EQ(layer.transform.position.value.y, 18);

    // Without a duration the solid lasts as long as the comp.
    Value(std::string(kComp) + "comp.layers.addSolid([0, 0, 0], 'Long', 64, 36, 1);");
    EXPECT_EQ(comp.layers.front()->duration, comp.duration);
}

TEST_F(ScriptAdditions, AddSolidRefusesWhatTheHostCannotMake) {
    struct Case {
        const char* args;
        const char* error;
    } const cases[] = {
        {"[1, 1, 2], 'S', 10, 10, 1", "colour values range from 0 to 1"},
        {"[1, 1], 'S', 10, 10, 1", "a colour [r, g, b] was expected"},
        {"'white', 'S', 10, 10, 1", "a colour [r, g, b] was expected"},
        {"[1, 1, 1], 7, 10, 10, 1", "a string was expected"},
        {"[1, 1, 1], 'S', 0, 10, 1", "from 1 to 30000"},
        {"[1, 1, 1], 'S', 10, 30001, 1", "from 1 to 30000"},
        {"[1, 1, 1], 'S', 10.5, 10, 1", "from 1 to 30000"},
        {"[1, 1, 1], 'S', 10, 10, 0", "pixel aspect out of range"},
        {"[1, 1, 1], 'S', 10, 10, 1, 0", "duration out of range"},
        {"[1, 1, 1], 'S', 10, 10, 1, -3", "duration out of range"},
        {"[1, 1, 1], 'S', 10, 10, 1, 1e12", "duration out of range"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        // Appended, not chained: GCC 12 reports a false out-of-bounds copy for the chained `+`.
        std::string script = kComp;
        script.append("comp.layers.addSolid(").append(c.args).append(");");
        EXPECT_THAT(Error(script), HasSubstr(c.error));
        EXPECT_EQ(comp.layers.size(), 2u);
    }
}

// A new mask is "Mask n" with an empty path; a Shape sets its path with the tangents relative to
// their vertex, as the host keeps them.
TEST_F(ScriptAdditions, MasksAddPropertyAndAShapedPath) {
    EXPECT_EQ(Value("var l = app.project.activeItem.layer('Solid');"
                    "var a = l.Masks.addProperty('ADBE Mask Atom');"
                    "var b = l.Masks.addProperty('Mask');"
                    "var s = new Shape();"
                    "s.vertices = [[10, 5], [30, 5], [20, 25]];"
                    "s.inTangents = [[-2, 0], [0, -3], [1, 1]];"
                    "s.outTangents = [[2, 0], [0, 3], [-1, -1]];"
                    "b.maskShape.setValue(s);"
                    "[a.name, a.propertyIndex, a.maskShape.value.vertices.length, b.name,"
                    " b.propertyIndex, b.maskMode == MaskMode.ADD,"
                    " b.property(1).value.outTangents[1]].join();"),
              "Mask 1,1,0,Mask 2,2,true,0,3");
    ASSERT_EQ(solid.masks.size(), 2u);
    EXPECT_TRUE(solid.masks[0]->outline.value.shape.vertices.empty());
    const auto& v = solid.masks[1]->outline.value.shape.vertices;
    ASSERT_EQ(v.size(), 3u);
    EXPECT_EQ((std::array<double, 6>{v[1].x, v[1].y, v[1].tan_in_x, v[1].tan_in_y, v[1].tan_out_x,
                                     v[1].tan_out_y}),
              (std::array<double, 6>{30, 5, 0, -3, 0, 3}));
    EXPECT_NE(solid.masks[0]->id, solid.masks[1]->id);
}

TEST_F(ScriptAdditions, AddPropertyRefusals) {
    LoadProbe();
    struct Case {
        const char* script;
        const char* error;
    } const cases[] = {
        {"l.Masks.addProperty('ADBE Vector Shape')", "cannot add a property named"},
        {"l.Masks.addProperty(3)", "a string was expected"},
        {"l.Effects.addProperty('VYN Unknown')", "no installed effect"},
        {"l.Effects.addProperty('Probe')", "no installed effect"}, // a display name
        {"l.property('Transform').addProperty('Mask')", "cannot add properties"},
        {"l.addProperty('ADBE Mask Atom')", "cannot add properties"},
        {"app.project.activeItem.layer('Camera').Effects.addProperty('VYN Mask_Velmora')", "null"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        EXPECT_THAT(
            Error(std::string("var l = app.project.activeItem.layer('Solid');") + c.script + ";"),
            HasSubstr(c.error));
    }
    EXPECT_TRUE(solid.masks.empty());
    EXPECT_TRUE(solid.effects.empty());
}

// The effect is applied as the host applies one, at once; a supervised parameter that the script
// then sets reaches the instance as a user change after the run.
TEST_F(ScriptAdditions, EffectsAddPropertyAppliesAnInstalledEffect) {
    LoadProbe("VYN Other");
    LoadProbe();
    commands.clear();
    EXPECT_EQ(Value("var fx = app.project.activeItem.layer('Solid').Effects"
                    ".addProperty('VYN Mask_Velmora');"
                    "fx.property(310).setValue(2);"
                    "[fx.matchName, fx.name, fx.propertyIndex, fx.property(310).value].join();"),
              "VYN Mask_Velmora,Probe,1,2");
    ASSERT_EQ(solid.effects.size(), 1u);
    EXPECT_EQ(solid.effects[0]->module->match_name, "VYN Mask_Velmora");
    EXPECT_EQ(commands.front(), PF_Cmd_SEQUENCE_SETUP);
    EXPECT_EQ(commands.back(), PF_Cmd_USER_CHANGED_PARAM);
    EXPECT_THAT(h.records().messages, ::testing::ElementsAre("310=2"));
}

// app.effects lists what the host installed, in loading order; a module whose set-up failed is
// not installed and cannot be applied.
TEST_F(ScriptAdditions, AppEffectsListsInstalledEffects) {
    EXPECT_EQ(Value("app.effects.length"), "0");
    LoadProbe("VYN Other");
    h.faults().failCall("add_param", 1, PF_Err_OUT_OF_MEMORY);
    ASSERT_NE(LoadProbe().params_setup_err, PF_Err_NONE);
    EXPECT_EQ(Value("var e = app.effects; [e.length, e[0].matchName, e[0].displayName].join();"),
              "1,VYN Other,Probe");
    EXPECT_THAT(Error("app.project.activeItem.layer('Solid').Effects"
                      ".addProperty('VYN Mask_Velmora');"),
                HasSubstr("no installed effect"));
}

} // namespace
} // namespace shape_test
