// The ExtendScript object model over the host's project: what scripts read and what their
// changes do to the project.
#include "ScriptFixture.h"

#include "host/ScriptEngine.h"

namespace script_test {
namespace {

using host::ScriptEngine;
using host::Time;

// The fixture's comp (item 1, active), a folder (item 2), and "Other" (item 3) holding a camera
// above a null.
class ObjectModel : public ScriptFixture {
protected:
    // The folder and "Other" are added after the fixture's own comp, so the scripts see them as
    // items 2 and 3; both members are references into host.project().
    ObjectModel()
        : folder(host.project().addFolder("Footage")),
          other(host.project().addComp("Other", 640, 480, 30.0, Time{300, 30})) {
        // The null is added before the camera, yet the Reads cases find "Camera 1" at layer(1) and
        // the null at layer(2): a newly added layer goes on top.
        host.project().addLayer(other, "Null 1", host::LayerKind::Null);
        host.project().addLayer(other, "Camera 1", host::LayerKind::Camera);
    }

    // When the script fails, a non-fatal expectation records the script and the engine's error
    // text, and the result is still returned so that the caller's own comparison also runs.
    std::string Value(const std::string& script) {
        const Outcome run = Execute(script);
        EXPECT_EQ(run.err, A_Err_NONE) << script << "\n" << run.error;
        return run.result;
    }

    host::Item& folder;
    host::Comp& other;
};

// A script fragment and the text its result converts to. PrintTo makes gtest name a failing case
// by its script rather than by its bytes.
struct ReadCase {
    const char* script;
    const char* text;
    friend void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.script; }
};

class Reads : public ObjectModel, public ::testing::WithParamInterface<ReadCase> {};

// Each fragment is appended to a prelude that binds myComp to the active comp and myLayer to its
// first layer, so every case can use both names.
TEST_P(Reads, GiveTheProjectAsTheScriptsExpect) {
    EXPECT_EQ(Value(std::string("myComp = app.project.activeItem;myLayer = myComp.layer(1);") +
                    GetParam().script),
              GetParam().text);
}

// Expected texts follow the engine's conversion of the script result to text. Arrays join with
// commas, and a null or undefined element shows as nothing. In "Camera 1,,,0,0", the camera's
// Effects and Masks are those empty slots. A lone null reads "null". Position and scale flatten
// into one list, so "960,540,0" is the position and "100,100,100" is the scale.
INSTANTIATE_TEST_SUITE_P(
    Project, Reads,
    ::testing::Values(
        ReadCase{"app.project.numItems", "3"},
        ReadCase{"[app.project.item(1) instanceof CompItem, app.project.item(2) instanceof "
                 "CompItem, app.project.item(3) instanceof CompItem]",
                 "true,false,true"},
        ReadCase{"app.project.item(1) == myComp", "true"},
        ReadCase{"String(myComp) + String(app.project.item(2))",
                 "[object CompItem][object FolderItem]"},
        // A folder has no layers: the render check script then does nothing.
        ReadCase{"app.project.item(2).numLayers", "undefined"},
        ReadCase{"[myComp.name, myComp.numLayers, myComp.time, myComp.workAreaStart, "
                 "myComp.workAreaDuration, myComp.frameRate]",
                 "Comp,1,0,0,10,25"},
        ReadCase{"[myLayer.index, myLayer.name, myComp.layer('Solid') == myLayer]", "1,Solid,true"},
        // Cameras have no effects group (the update-all script ends at one); nulls have one.
        ReadCase{"o = app.project.item(3); [o.layer(1).name, o.layer(1).Effects, o.layer(1).Masks, "
                 "o.layer(2).Effects.numProperties, myLayer.Effects.numProperties]",
                 "Camera 1,,,0,0"},
        ReadCase{"myLayer.Effects ? 'group' : 'none'", "group"},
        ReadCase{"app.project.item(3).layer(1).Effects ? 'group' : 'none'", "none"},
        ReadCase{"[myLayer.Masks.numProperties, myLayer.Masks.property(2).name, "
                 "myLayer.Masks('Mask 4'), myLayer.Masks('Mask 3').name]",
                 "3,Mask 2,,Mask 3"},
        ReadCase{"m = myLayer.Masks.property(1); [m.property(1) == m.maskShape, m.maskShape.name, "
                 "m.maskShape.value.vertices.length, m.maskShape.value.vertices[2], "
                 "m.maskShape.value.closed, m.maskShape.numKeys]",
                 "true,Mask Path,4,100,100,true,0"},
        ReadCase{"m = myLayer.Masks.property(1); [m.maskMode == MaskMode.ADD, m.locked, "
                 "m.maskShape.propertyGroup() == m, m.maskShape.propertyGroup(2) == myLayer.Masks, "
                 "m.propertyGroup(2) == myLayer]",
                 "true,false,true,true,true"},
        ReadCase{"[myLayer.transform.position.value, myLayer.property('Transform')('Scale').value, "
                 "myLayer.xRotation.value, myLayer.position == myLayer.transform.position]",
                 "960,540,0,100,100,100,0,true"},
        ReadCase{"myLayer.Effects('Mask Velmora')", "null"}));

// The id a script reads is host::Item::id. The plug-in scripts' comp search compares against this
// value.
TEST_F(ObjectModel, CompItemIdIsTheItemId) {
    EXPECT_EQ(Value("app.project.item(3).id"), std::to_string(other.item->id));
}

// With no active item, activeItem reads null. Reading a property of it throws, and the engine
// reports that as kScriptFailed, not A_Err_NONE.
TEST_F(ObjectModel, NoActiveItemReadsAsNull) {
    host.project().active = nullptr;
    EXPECT_EQ(Value("app.project.activeItem"), "null");
    EXPECT_EQ(Execute("app.project.activeItem.numLayers").err, ScriptEngine::kScriptFailed);
}

// other.layers holds the top layer first, so index 0 is the camera (layer 1) and index 1 is the
// null (layer 2).
TEST_F(ObjectModel, LayerChangesReachTheProject) {
    host::Layer& null = *other.layers[1];
    host::Layer& camera = *other.layers[0];
    Value("o = app.project.item(3); n = o.layer(2); n.threeDLayer = true; n.label = 2; "
          "n.shy = true; n.name = 'Point 1_Solid'; n.parent = o.layer(1); n.selected = true;");
    EXPECT_TRUE(null.three_d);
    // Setting threeDLayer also sets the AEGP 3D flag, so host code that reads flags sees the same
    // state as three_d.
    EXPECT_TRUE(null.flags & AEGP_LayerFlag_LAYER_IS_3D);
    EXPECT_EQ(null.label, 2);
    EXPECT_TRUE(null.shy);
    EXPECT_EQ(null.name, "Point 1_Solid");
    EXPECT_EQ(null.parent, &camera);
    // selected = true puts a single entry in the comp's selection: the layer with no stream.
    EXPECT_EQ(other.selection, (std::vector<host::SelectionEntry>{{&null, nullptr}}));

    // A parent loop and a label out of range are refused.
    for (const char* bad : {"o = app.project.item(3); o.layer(1).parent = o.layer(2);",
                            "app.project.item(3).layer(2).label = 17;"}) {
        // The null is now parented to the camera, so making the camera's parent the null would
        // close a loop. Both assignments throw, and the engine returns kScriptFailed.
        EXPECT_EQ(Execute(bad).err, ScriptEngine::kScriptFailed) << bad;
    }
    // Assigning null clears the parent pointer rather than failing.
    Value("app.project.item(3).layer(2).parent = null;");
    EXPECT_EQ(null.parent, nullptr);
}

// Trace: the first addNull puts "Null 1" at 1 and the solid at 2, and moveBefore keeps that order.
// The second addNull puts "Null 2" on top, and moveAfter(n) drops it to 2, leaving the solid at 3.
// myLayer.index then reads 3, so a layer object follows its layer, not the index it was fetched
// by.
TEST_F(ObjectModel, AddNullAndMovesReorderTheLayers) {
    // As the null controllers do it: a null on top, the layer below it re-read by index.
    EXPECT_EQ(Value("myComp = app.project.activeItem;myLayer = myComp.layer(1);"
                    "n = myComp.layers.addNull(); n.moveBefore(myLayer); "
                    "t = myComp.layers.addNull(); t.moveAfter(n); "
                    "[n.index, t.index, myLayer.index, n.name, t.name, myComp.numLayers]"),
              "1,2,3,Null 1,Null 2,3");
    // comp and solid are the fixture's active comp and its one layer, here checked from the host
    // side after the moves.
    ASSERT_EQ(comp.layers.size(), 3u);
    EXPECT_EQ(comp.layers[0]->kind, host::LayerKind::Null);
    EXPECT_EQ(comp.layers[2].get(), &solid);
    // Layer 3 is the solid; moveToBeginning brings it back to the front of the vector.
    Value("app.project.activeItem.layer(3).moveToBeginning();");
    EXPECT_EQ(comp.layers[0].get(), &solid);
}

// Seconds are stored in the comp's 25 fps time scale: 2 s becomes 50/25 and 3 s becomes 75/25.
TEST_F(ObjectModel, WorkAreaIsSetInTheCompsTimeScale) {
    Value("c = app.project.activeItem; c.workAreaStart = 2; c.workAreaDuration = 3;");
    EXPECT_EQ(comp.work_start, (Time{50, 25}));
    EXPECT_EQ(comp.work_duration, (Time{75, 25}));
    // A start that leaves too little room shortens the duration; out of the comp is an error.
    Value("app.project.activeItem.workAreaStart = 9;");
    EXPECT_EQ(comp.work_duration, (Time{25, 25}));
    for (const char* bad : {"app.project.activeItem.workAreaStart = 10;",
                            "app.project.activeItem.workAreaDuration = 2;",
                            "app.project.activeItem.workAreaDuration = 0;"}) {
        EXPECT_EQ(Execute(bad).err, ScriptEngine::kScriptFailed) << bad;
    }
    // None of the three refused assignments moved the start, which is still 9 s (225/25).
    EXPECT_EQ(comp.work_start, (Time{225, 25}));
}

// The layer starts 5 frames (0.2 s) into the comp, and the current time is 1 s.
TEST_F(ObjectModel, KeysUseCompTimeInSeconds) {
    solid.start_time = Time{5, 25}; // the layer starts 0.2 s into the comp
    comp.current_time = Time{25, 25};
    host::Stream& path = solid.masks[0]->outline;
    EXPECT_EQ(Value("p = app.project.activeItem.layer(1).Masks.property(1).property(1);"
                    "k = p.addKey(app.project.activeItem.time); [k, p.numKeys, p.keyTime(1)]"),
              "1,1,1");
    ASSERT_EQ(path.keys.size(), 1u);
    // Keys are stored in layer time: comp frame 25 minus the 5-frame start gives 20/25. keyTime(1)
    // still reads 1 s because it converts back to comp time.
    EXPECT_EQ(path.keys[0].time, (Time{20, 25}));

    // setValue on a keyed property is an error; setValueAtTime adds a key.
    EXPECT_EQ(Execute("p = app.project.activeItem.layer(1).Masks.property(1).maskShape;"
                      "p.setValue(new Shape());")
                  .err,
              ScriptEngine::kScriptFailed);
    // setValueAtTime(2) stores the key at 50 − 5 = 45 frames of layer time, and it becomes key 2
    // because it follows the key at 1 s. valueAtTime(0.5) lies before both keys and reads the
    // first key's four vertices.
    EXPECT_EQ(Value("p = app.project.activeItem.layer(1).Masks.property(1).maskShape;"
                    "s = new Shape(); s.vertices = [[1, 2], [3, 4]]; p.setValueAtTime(2, s);"
                    "[p.numKeys, p.keyTime(2), p.keyValue(2).vertices.length, "
                    "p.valueAtTime(0.5, false).vertices.length]"),
              "2,2,2,4");
    EXPECT_EQ(path.keys[1].time, (Time{45, 25}));
    // removeKey(1) drops the key at 1 s and leaves the two-vertex key.
    EXPECT_EQ(Value("p = app.project.activeItem.layer(1).Masks.property(1).maskShape;"
                    "p.removeKey(1); p.numKeys"),
              "1");
}

// Mask 2's path has no keys, so setValue is accepted here. Each [x, y] pair of inTangents and
// outTangents lands in the same vertex's tan_in and tan_out fields.
TEST_F(ObjectModel, ShapesAndEasesRoundTrip) {
    Value("p = app.project.activeItem.layer(1).Masks.property(2).maskShape;"
          "s = new Shape(); s.vertices = [[10, 20], [30, 40], [50, 60]];"
          "s.inTangents = [[-1, 0], [0, -2], [3, 0]]; s.outTangents = [[1, 0], [0, 2], [-3, 0]];"
          "s.closed = false; p.setValue(s);");
    const host::MaskShape& shape = solid.masks[1]->outline.value.shape;
    ASSERT_EQ(shape.vertices.size(), 3u);
    EXPECT_FALSE(shape.closed);
    EXPECT_EQ(shape.vertices[1].x, 30);
    EXPECT_EQ(shape.vertices[1].tan_in_y, -2);
    EXPECT_EQ(shape.vertices[2].tan_out_x, -3);
    // Tangent lists of another length than the vertices are refused.
    EXPECT_EQ(Execute("p = app.project.activeItem.layer(1).Masks.property(2).maskShape;"
                      "s = new Shape(); s.vertices = [[0, 0], [1, 1]]; s.inTangents = [[0, 0]];"
                      "p.setValue(s);")
                  .err,
              ScriptEngine::kScriptFailed);

    // A position key is made at 1 s, then one in-ease and one out-ease are set; each list has a
    // single entry because position is spatial.
    EXPECT_EQ(
        Value("p = app.project.activeItem.layer(1).position; p.setValueAtTime(1, [1, 2, 3]);"
              "p.setTemporalEaseAtKey(1, [new KeyframeEase(5, 40)], [new KeyframeEase(6, 50)]);"
              "e = p.keyInTemporalEase(1)[0]; o = p.keyOutTemporalEase(1)[0];"
              "[e instanceof KeyframeEase, e.speed, e.influence, o.speed, o.influence]"),
        "true,5,40,6,50");
}

// One ease per dimension: a spatial property (a position, an effect's point) has one, the
// scale three; an array of another length is refused and changes nothing.
TEST_F(ObjectModel, EasesHaveOneEntryPerDimension) {
    // Scale takes three eases, one per dimension. Only the in-ease list is passed, yet
    // keyOutTemporalEase returns those values, so a missing out list takes the in list.
    EXPECT_EQ(Value("l = app.project.activeItem.layer(1); s = l.scale;"
                    "s.setValueAtTime(1, [50, 50, 50]);"
                    "s.setTemporalEaseAtKey(1, [new KeyframeEase(1, 20), new KeyframeEase(2, 30),"
                    "  new KeyframeEase(3, 40)]);"
                    "e = s.keyOutTemporalEase(1); [e.length, e[0].speed, e[2].influence]"),
              "3,1,40");
    // The three refusals are one ease for scale, two eases for position, and an out-ease with
    // influence 0.
    for (const char* wrong :
         {"s = app.project.activeItem.layer(1).scale; s.setValueAtTime(1, [50, 50, 50]);"
          "s.setTemporalEaseAtKey(1, [new KeyframeEase(9, 20)], [new KeyframeEase(9, 20)]);",
          "p = app.project.activeItem.layer(1).position; p.setValueAtTime(1, [1, 2, 3]);"
          "p.setTemporalEaseAtKey(1, [new KeyframeEase(9, 20), new KeyframeEase(9, 20)]);",
          "p = app.project.activeItem.layer(1).position; p.setValueAtTime(1, [1, 2, 3]);"
          "p.setTemporalEaseAtKey(1, [new KeyframeEase(9, 20)], [new KeyframeEase(9, 0)]);"}) {
        SCOPED_TRACE(wrong);
        EXPECT_EQ(Execute(wrong).err, ScriptEngine::kScriptFailed);
    }
    // Scale's key keeps the speed 1 from the first script. The position key that the failing
    // scripts created keeps speed 0, so a refused ease leaves the key as setValueAtTime made it.
    EXPECT_EQ(solid.transform.scale.keys[0].in_ease[0].speed, 1);
    EXPECT_EQ(solid.transform.position.keys[0].in_ease[0].speed, 0);
    // Position reports a one-entry ease list even after the refused two-entry attempt.
    EXPECT_EQ(Value("app.project.activeItem.layer(1).position.keyInTemporalEase(1).length"), "1");
}

// Name, mode and lock set on mask 3 through its group are written to the host's Mask directly.
TEST_F(ObjectModel, MaskGroupChangesReachTheMask) {
    Value("m = app.project.activeItem.layer(1).Masks.property(3); m.name = 'Mask 3*';"
          "m.maskMode = MaskMode.NONE; m.locked = true;");
    const host::Mask& mask = *solid.masks[2];
    EXPECT_EQ(mask.name, "Mask 3*");
    EXPECT_EQ(mask.mode, PF_MaskMode_NONE);
    EXPECT_TRUE(mask.locked);
}

// Mask_Velmora's parameters as property(i).
class EffectProperties : public ScriptFixture {
protected:
    // fx is the first effect applied to the fixture's solid, which is the effect the prelude
    // reaches as Effects.property(1).
    EffectProperties() : fx(ApplyMaskVelmora(solid)) {}

    // Value prefixes every script with the binding of myFX, so test scripts only name myFX.
    std::string Value(const std::string& script) {
        const Outcome run =
            Execute("myFX = app.project.activeItem.layer(1).Effects.property(1);" + script);
        EXPECT_EQ(run.err, A_Err_NONE) << script << "\n" << run.error;
        return run.result;
    }
    // Fails gives back only the error code, with no expectation, for scripts that are meant to
    // fail.
    A_Err Fails(const std::string& script) {
        return Execute("myFX = app.project.activeItem.layer(1).Effects.property(1);" + script).err;
    }

    host::EffectInstance& fx;
};

// Parameters are reachable by index or by display name, and both give the same object. A
// parameter's matchName is the effect's match name, a '-', and its four-digit index. An unknown
// name ('X') reads as the empty slot at the end.
TEST_F(EffectProperties, AreTheEffectsParametersByIndex) {
    EXPECT_EQ(Value("[myFX.matchName, myFX.name, myFX.enabled, myFX.numProperties, "
                    "myFX.property(310).name, myFX.property('Baker') == myFX.property(310), "
                    "myFX.property(3).name, myFX.property(310).matchName, myFX.property('X')]"),
              "VYN Mask_Velmora,Mask Velmora,true,315,Baker,true,Point 1,VYN Mask_Velmora-0310,");
    // Popups read 1-based; 3D points as [x, y, z].
    EXPECT_EQ(Value("[myFX.property(307).value, myFX.property(310).value, myFX.property(3).value]"),
              "1,1,50,50,0");
    // Effects(name) finds the instance by its display name and returns the same object as
    // Effects.property(1).
    EXPECT_EQ(Value("app.project.activeItem.layer(1).Effects('Mask Velmora') == myFX"), "true");
    // property(i) maps onto fx.params[i], so the z of [1, 2, 3] lands in params[3].
    Value("myFX.enabled = false; myFX.name = 'MV'; myFX.property(3).setValue([1, 2, 3]);");
    EXPECT_FALSE(fx.enabled);
    EXPECT_EQ(fx.name, "MV");
    EXPECT_EQ(fx.params[3].stream.value.z, 3);
}

// The mask choice is stored as a mask id and read as the mask's 1-based index on the layer:
// masks[1] reads 2.
TEST_F(EffectProperties, MaskChoiceReadsAndSetsTheMasksIndex) {
    fx.params[kMaskPath].stream.value.mask_id = solid.masks[1]->id;
    EXPECT_EQ(Value("myFX.property(1).value"), "2");
    // Setting 3 stores the id of masks[2], and setting 0 stores id 0, meaning no mask.
    Value("myFX.property(1).setValue(3);");
    EXPECT_EQ(fx.params[kMaskPath].stream.value.mask_id, solid.masks[2]->id);
    Value("myFX.property(1).setValue(0);");
    EXPECT_EQ(fx.params[kMaskPath].stream.value.mask_id, 0);
    // A mask that is not on the layer (any more) reads as none.
    fx.params[kMaskPath].stream.value.mask_id = 999;
    // Id 999 matches no mask on the layer, so the choice reads 0 instead of failing.
    EXPECT_EQ(Value("myFX.property(1).value"), "0");
    // With three masks on the layer, index 4 has no id to store, and the setter throws.
    EXPECT_EQ(Fails("myFX.property(1).setValue(4);"), ScriptEngine::kScriptFailed);
}

// Baker refuses 3, a fraction, and a string. The point refuses a one-element array and a scalar.
// Keying Baker is also refused.
TEST_F(EffectProperties, ValuesOfTheWrongShapeAreRefused) {
    for (const char* bad : {"myFX.property(310).setValue(3);", "myFX.property(310).setValue(1.5);",
                            "myFX.property(310).setValue('2');", "myFX.property(3).setValue([1]);",
                            "myFX.property(3).setValue(5);", "myFX.property(310).addKey(0);"}) {
        EXPECT_EQ(Fails(bad), ScriptEngine::kScriptFailed) << bad;
    }
    // After all six failures Baker still holds 1, so no refused call left a partial write.
    EXPECT_EQ(ValueOf(fx, kBaker), 1);
}

// The expression is stored verbatim as text, and assigning it also sets expression_enabled.
TEST_F(EffectProperties, ExpressionsAreStoredAsText) {
    Value("myFX.property(3).expression = \"l = thisComp.layer('N');l.toWorld([0,0,0]);\";");
    const host::Stream& point = fx.params[3].stream;
    EXPECT_EQ(point.expression, "l = thisComp.layer('N');l.toWorld([0,0,0]);");
    EXPECT_TRUE(point.expression_enabled);
    // The quote fix of the script actions, over one parameter.
    EXPECT_EQ(Value("var exp = myFX.property(3).expression;var re = /'/gi;"
                    "var newExp = exp.replace(re, \"\\\"\");"
                    "try{myFX.property(3).expression = newExp;}catch(er){}"
                    "myFX.property(3).expression"),
              "l = thisComp.layer(\"N\");l.toWorld([0,0,0]);");
}

} // namespace
} // namespace script_test
