// What the host refuses of a script, as After Effects does: values out of a property's range,
// property indices out of a group's range, and writes to attributes the host does not model.
// Each is a script error that a try can catch, and leaves the project as it was. Key times are
// kept as the script gives them, not snapped to a frame.
#include "ScriptFixture.h"

#include "host/ScriptEngine.h"

#include <gmock/gmock.h>

namespace script_test {
namespace {

using host::ScriptEngine;
using host::Time;
using ::testing::HasSubstr;

class Checks : public ScriptFixture {
protected:
    Checks() : fx(ApplyMaskVelmora(solid)) {}

    static std::string Prefixed(const std::string& script) {
        return "myComp = app.project.activeItem;myLayer = myComp.layer(1);"
               "myFX = myLayer.Effects.property(1);" +
               script;
    }
    // The error of a script that must fail.
    std::string Error(const std::string& script) {
        const Outcome run = Execute(Prefixed(script));
        EXPECT_EQ(run.err, ScriptEngine::kScriptFailed) << script;
        return run.error;
    }
    std::string Value(const std::string& script) {
        const Outcome run = Execute(Prefixed(script));
        EXPECT_EQ(run.err, A_Err_NONE) << script << "\n" << run.error;
        return run.result;
    }

    host::EffectInstance& fx;
};

TEST_F(Checks, ValuesOutOfRangeAreRefusedAndChangeNothing) {
    struct Case {
        const char* script;
        const char* error;
    } const cases[] = {
        {"myLayer.opacity.setValue(250);", "Value 250 out of range 0 to 100"},
        {"myLayer.opacity.setValue(-0.5);", "Value -0.5 out of range 0 to 100"},
        {"myLayer.opacity.setValueAtTime(1, 101);", "Value 101 out of range 0 to 100"},
        {"myFX.property(302).setValue(100000001);", "Value 100000001 out of range 0 to 100000000"},
        {"myFX.property('INDEX').setValue(-1);", "out of range 0 to 100000000"},
        {"myFX.property(311).setValue(0.04);", "Value 0.04 out of range 0.05 to 100"},
        {"myFX.property(311).setValue(100.5);", "out of range 0.05 to 100"},
        {"myFX.property(310).setValue(0);", "Value 0 out of range 1 to 2"},
        {"myFX.property(310).setValue(1.5);", "is not a menu item"},
    };
    for (const Case& c : cases) {
        EXPECT_THAT(Error(c.script), HasSubstr(c.error)) << c.script;
    }
    EXPECT_EQ(solid.transform.opacity.value.one_d, 100);
    EXPECT_TRUE(solid.transform.opacity.keys.empty());
    EXPECT_EQ(ValueOf(fx, kIndex), 0);
    EXPECT_EQ(ValueOf(fx, kInterval), 0.5);
    EXPECT_EQ(ValueOf(fx, kBaker), 1);
    EXPECT_TRUE(reports.empty());

    // The bounds themselves are in range; a try catches the error.
    EXPECT_EQ(Value("myLayer.opacity.setValue(0); myFX.property(302).setValue(100000000);"
                    "myFX.property(311).setValue(0.05);"
                    "try { myFX.property(302).setValue(-3); 'set' } catch (e) { e.name }"),
              "RangeError");
    EXPECT_EQ(solid.transform.opacity.value.one_d, 0);
    EXPECT_EQ(ValueOf(fx, kIndex), 100000000);
    EXPECT_EQ(ValueOf(fx, kInterval), 0.05);
}

TEST_F(Checks, PropertyIndicesOutOfTheGroupAreErrors) {
    for (const char* script : {
             "myLayer.Masks.property(4);",
             "myLayer.Masks.property(0);",
             "myLayer.Masks(4);",
             "myLayer.Effects.property(2);",
             "myFX.property(0);",
             "myFX.property(316);",
             "myLayer.Masks.property(1).property(2);",
             "myLayer.transform.property(9);",
             "myLayer.property(1);",
             "myComp.layer(2);",
         }) {
        EXPECT_THAT(Error(script), HasSubstr("index out of range")) << script;
    }
    // The last member of each group is there; a name that is not there is still null.
    EXPECT_EQ(Value("[myLayer.Masks.property(3).name, myFX.property(315).name, "
                    "myLayer.transform.property(8).name, myLayer.Masks('Mask 9'), "
                    "myFX.property('Point 101')]"),
              "Mask 3,store mask,Opacity,,");
}

TEST_F(Checks, KeyTimesAreKeptAsGiven) {
    solid.start_time = Time{5, 25}; // layer time 0 is comp time 0.2 s
    host::Stream& opacity = solid.transform.opacity;
    EXPECT_EQ(Value("o = myLayer.opacity; o.setValueAtTime(0, 0); o.setValueAtTime(0.123, 50);"
                    "k = o.addKey(1.0001);"
                    "[o.numKeys, o.keyTime(2), k, o.keyTime(3), o.valueAtTime(0.123, true)]"),
              "3,0.123,3,1.0001,50");
    ASSERT_EQ(opacity.keys.size(), 3u);
    EXPECT_EQ(opacity.keys[0].time, (Time{-5, 25}));
    EXPECT_EQ(opacity.keys[1].time, (Time{-77, 1000}));
    EXPECT_EQ(opacity.keys[2].time, (Time{8001, 10000}));
    // A frame time keeps the comp's own scale; the same time again replaces the key.
    Value("myLayer.opacity.setValueAtTime(0.123, 60); myLayer.opacity.setValueAtTime(0.48, 70);");
    ASSERT_EQ(opacity.keys.size(), 4u);
    EXPECT_EQ(opacity.keys[1].value.one_d, 60);
    EXPECT_EQ(opacity.keys[2].time.scale, 25u);
}

TEST_F(Checks, WritesToAttributesTheHostDoesNotModelAreRefused) {
    for (const char* script : {
             "myLayer.motionBlur = true;",
             "myComp.numLayers = 3;",
             "myComp.layers.length = 0;",
             "myFX.property(3).value = [1, 2, 3];",
             "myLayer.Masks.property(1).inverted = true;",
             "myLayer.Masks.property(1).maskShape.numKeys = 0;",
             "myLayer.moveBefore = null;",
             "app.project.activeItem = null;",
             "app.project.bitsPerChannel = 16;",
             "app.exitAfterLaunchAndEval = true;",
         }) {
        EXPECT_THAT(Error(script), HasSubstr("cannot set")) << script;
    }
    EXPECT_EQ(fx.params[3].stream.value.x, 50);
    EXPECT_EQ(comp.layers.size(), 1u);
    // The modelled attributes are still set, and objects a script makes stay its own.
    EXPECT_EQ(Value("myLayer.name = 'Renamed'; myLayer.shy = true; s = new Shape();"
                    "s.note = 'own'; e = new KeyframeEase(1, 20); e.speed = 2; "
                    "[myLayer.name, myLayer.shy, s.note, e.speed]"),
              "Renamed,true,own,2");
    EXPECT_EQ(solid.name, "Renamed");
}

} // namespace
} // namespace script_test
