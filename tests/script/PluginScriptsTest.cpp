// The script texts the plug-ins compose, built the way they build them (fixed pieces and decimal
// numbers), run against small projects with real Mask_Velmora instances.
#include "ScriptFixture.h"

#include "host/ScriptEngine.h"

namespace script_test {
namespace {

using host::ScriptEngine;
using host::Time;

// numConvert's form: plain decimal digits, a minus sign for negatives.
std::string N(long v) {
    // std::to_string of a long gives plain decimal digits, with a leading '-' for negatives.
    return std::to_string(v);
}

// ---- the texts ----

std::string DeleteKeysScript1(int layer_index, int mask_index) {
    // Layer and mask indexes arrive 0-based and are written 1-based. The path is selected only
    // when it has keys. The try/catch swallows a missing layer or mask, so the script itself never
    // fails.
    return "try{myComp = app.project.activeItem;myLayer = myComp.layer(" + N(layer_index + 1) +
           ");myMask = myLayer.Masks.property(" + N(mask_index + 1) +
           ").property(1);if (myMask.numKeys > 0) {myMask.selected = true;}}catch(e){}";
}

// Adds a key at the comp's current time and then deselects the path. The run of tabs is part of
// the composed text and is kept byte for byte.
std::string DeleteKeysScript2(int layer_index, int mask_index) {
    return "try{myComp = app.project.activeItem;myLayer = myComp.layer(" + N(layer_index + 1) +
           ");myMask = myLayer.Masks.property(" + N(mask_index + 1) +
           ").property(1);myMask.addKey(myComp.time);\t\t\t\t\t\t\t   myMask.selected = "
           "false;}catch(e){}";
}

// Shared head of the request and reset texts. myComp defaults to the active comp and is replaced
// by the comp whose id matches item_id. effect_access is the text between the layer index and the
// effect index, so callers pick Effects(n) or Effects.property(n). The returned text ends inside
// that call, and callers must close it and the try.
std::string FindCompPrefix(long item_id, int i, int j, const char* effect_access) {
    return "try{myComp = app.project.activeItem;var id = " + N(item_id) +
           ";for (i = 1; i <= app.project.numItems; i++) {\t\t\t\t\t\t\t\t\t\t\t if "
           "(app.project.item(i) instanceof CompItem) {\t\t\t\t\t\t\t\t\t\t\t if "
           "(app.project.item(i).id == id) {myComp = app.project.item(i);break;}}};" +
           "myLayer = myComp.layer(" + N(i + 1) + effect_access + N(j + 1);
}

// Sets Baker (property 310) to 2 only when property 307 reads 1 and the instance is enabled. The
// effect is addressed as Effects(j + 1).
std::string RequestScript(long item_id, int i, int j) {
    return FindCompPrefix(item_id, i, j, ");myFX = myLayer.Effects(") +
           ");if (myFX.property(307).value == 1 && myFX.enabled) "
           "{myFX.property(310).setValue(2);}" +
           "}catch(e){}";
}

// Same guard as the request, addressed through Effects.property(j + 1). keep_update chooses
// whether Baker is written 2 or 1.
std::string ResetScript(long item_id, int i, int j, bool keep_update) {
    return FindCompPrefix(item_id, i, j, ");myFX = myLayer.Effects.property(") +
           (keep_update ? ");if (myFX.property(307).value == 1 && myFX.enabled) "
                          "{myFX.property(310).setValue(2);}"
                        : ");if (myFX.property(307).value == 1 && myFX.enabled) "
                          "{myFX.property(310).setValue(1);}") +
           "}catch(e){}";
}

// Has no try, so a null active item fails the run. numLayers guards folders, and the Effects test
// guards cameras. For each layer, its index is pushed once (break) if any Mask Velmora instance
// has property 306 other than 3. The confirm appears only when that list is non-empty. After a
// yes, every such instance on the listed layers gets 306 set to 3.
const std::string kRenderCheckScript =
    std::string("myComp = app.project.activeItem;if (myComp.numLayers) {    var layers = new "
                "Array();        for (l = 1; l <= myComp.numLayers; l++){            myLayer = "
                "myComp.layer(l);") +
    "            if (myLayer.Effects) {                for (f = 1; f <= "
    "myLayer.Effects.numProperties; f++) {                    myFX = "
    "myLayer.Effects.property(f);" +
    "                    if (myFX.matchName == 'VYN Mask_Velmora') {                        if "
    "(myFX.property(306).value != 3) {" +
    "                            layers.push(myLayer.index);                            break;   "
    "                         }                        }                    }" +
    "                }            }        var txt = \"You're about to render a composition "
    "using Mask Velmora\\n\";" +
    "        txt += \"and some instances are rendering with Mask preview enabled.\\n\\n\";       "
    " txt += \"Do you want to trun the preview off for the following layers?\\n\\n\";" +
    "        for (t = 0; t < layers.length; t++) {            txt += layers[t] + \": \" + "
    "myComp.layer(layers[t]).name + \"\\n\";            }" +
    "\t\t\tvar conf = false;if (layers.length) {conf  = confirm(txt);}                if (conf) "
    "{                for (t = 0; t < layers.length; t++) {" +
    "                    myLayer = myComp.layer(layers[t]);                    for (f = 1; f <= "
    "myLayer.Effects.numProperties; f++) {" +
    "                        myFX = myLayer.Effects.property(f);                        if "
    "(myFX.matchName == 'VYN Mask_Velmora') {" +
    "                             if (myFX.property(306).value != 3) {                         "
    "           myFX.property(306).setValue(3);                                 }" +
    "                            }                        }                    }            } "
    "       }";

// Walks every project item, and for each comp every layer and every effect. It reads
// Effects.numProperties without testing Effects, so a layer without an effects group throws, and
// the outer catch ends the whole walk. It checks only property 307, not enabled, before setting
// Baker to 2.
const std::string kUpdateAllScript =
    std::string("try{\t\t\t\t\t\t\t\t\t\tfor (c = 0; c < app.project.numItems; c++) "
                "{\t\t\t\t\t\t\t\t\t\t\tif (app.project.item(c+1) instanceof CompItem) {") +
    "\t\t\t\t\t\t\t\t\t\t\t\tmyComp = app.project.item(c+1);\t\t\t\t\t\t\t\t\t\t\t\tfor (l = 0; "
    "l < myComp.numLayers; l++) {" +
    "\t\t\t\t\t\t\t\t\t\t\t\t\tmyLayer = myComp.layer(l+1);\t\t\t\t\t\t\t\t\t\tfor (f = 1; f <= "
    "myLayer.Effects.numProperties; f++) {" +
    "\t\t\t\t\t\t\t\t\t\t\tmyFX = myLayer.Effects.property(f);\t\t\t\t\t\t\t\t\t\t\tif "
    "(myFX.matchName == \"VYN Mask_Velmora\") {" +
    "\t\t\t\t\t\t\t\t\t\t\t\tif (myFX.property(307).value == 1) "
    "{\t\t\t\t\t\t\t\t\t\t\t\t\tmyFX.property(310).setValue(2);\t\t\t\t\t\t\t\t\t\t\t\t\t}\t\t\t"
    "\t\t\t\t\t\t\t\t\t}" +
    "\t\t\t\t\t\t\t\t\t\t\t}\t\t\t\t\t\t\t\t\t\t}\t\t\t\t\t\t\t\t\t}\t\t\t\t\t\t\t\t\t}\t\t\t\t\t"
    "\t\t\t\t\t}catch(e){}";

// myFX is the effect at effect_index, and MV starts null. The loop runs f < numProperties, so the
// layer's last effect is never examined. A match needs the Mask Velmora match name and the same
// property(1) value as myFX. The returned text leaves three blocks open.
std::string LookUpHead(int layer_index, int effect_index) {
    return "myComp = app.project.activeItem;myLayer = myComp.layer(" + N(layer_index + 1) +
           ");myFX = myLayer.Effects.property(" + N(effect_index + 1) + ");numSeg = 0;MV = null;" +
           "for (f = 1; f < myLayer.Effects.numProperties; f++) {" +
           "if (myLayer.Effects.property(f).matchName == \"VYN Mask_Velmora\") {" +
           "if (myLayer.Effects.property(f).property(1).value == myFX.property(1).value) {";
}

// Each match overwrites MV and sets numSeg to the vertex count of the chosen mask's path at the
// comp time, so the last match examined wins. With no match the text alerts and writes 0 to myFX's
// choice. The script's result is numSeg.
std::string VertexCountScript(int layer_index, int effect_index) {
    return LookUpHead(layer_index, effect_index) +
           "MV = myLayer.Effects.property(f);numSeg = "
           "myLayer.Masks.property(myFX.property(1).value).maskShape.valueAtTime(myComp.time, "
           "false).vertices.length;" +
           "}" + "}" + "}" +
           "if (MV == null) {alert(\"Please apply Mask_Velmora first!\");"
           "myFX.property(1).setValue(0);}numSeg;";
}

// Its result is the display name of the last matching instance, or null when none matched.
std::string InstanceNameScript(int layer_index, int effect_index) {
    return LookUpHead(layer_index, effect_index) + "MV = myLayer.Effects.property(f).name;" + "}" +
           "}" + "}" + "MV;";
}

// ---- DeleteKeys: empty the selection, script 1, command 21, script 2, restore ----

struct DeleteKeysCase {
    const char* name;
    // mask_index is 0-based into solid.masks and is passed unchanged to the script builders.
    int mask_index;
    std::vector<double> key_seconds; // keys of that mask's path before
    bool layer_above;                // another layer on top: the solid's index is then 1
    friend void PrintTo(const DeleteKeysCase& c, std::ostream* os) { *os << c.name; }
};

class DeleteKeys : public ScriptFixture, public ::testing::WithParamInterface<DeleteKeysCase> {};

TEST_P(DeleteKeys, LeavesOneKeyAtTheCurrentTimeAndTheSelectionAsItWas) {
    const DeleteKeysCase& c = GetParam();
    // "Top" goes above the solid, making solid.index() 1. The scripts then address the solid as
    // layer 2.
    if (c.layer_above) {
        host.project().addLayer(comp, "Top");
    }
    host::Stream& path = solid.masks[static_cast<std::size_t>(c.mask_index)]->outline;
    for (double s : c.key_seconds) {
        host::Value v = path.value;
        // Key n gets 3 + n vertices, so the single key left at the end can be traced to the shape
        // the path showed.
        v.shape.vertices.resize(3 + path.keys.size()); // a different shape per key
        path.setKey(Time{static_cast<std::int64_t>(s * 25), 25}, v);
    }
    comp.current_time = Time{25, 25};
    // shown is the vertex count the path displays at 1 s before the run; the surviving key must
    // carry that shape.
    const std::size_t shown = path.valueAt(Time{25, 25}).shape.vertices.size();
    host::Stream& other_path = solid.masks[0]->outline;
    // Mask 0's path also gets a key and is placed in the saved selection. Mask 0 is never the mask
    // under test, so it shows whether the run touched a previously selected property.
    other_path.setKey(Time{0, 25}, other_path.value);
    comp.selection = {{&solid, nullptr}, {&solid, &other_path}};
    const std::vector<host::SelectionEntry> before = comp.selection;

    // DeleteKeys's calls, through the suites it takes them from.
    Suite<AEGP_CompSuite18> comps(host, kAEGPCompSuite, 18);
    Suite<AEGP_CollectionSuite2> collections(host, kAEGPCollectionSuite, 2);
    Suite<AEGP_UtilitySuite11> utility(host, kAEGPUtilitySuite, 11);
    Suite<AEGP_CommandSuite1> commands(host, kAEGPCommandSuite, 1);
    // The comp handle passed to the suites is the comp's own address.
    const auto compH = reinterpret_cast<AEGP_CompH>(&comp);
    AEGP_Collection2H saved = nullptr;
    AEGP_Collection2H empty = nullptr;
    // The selection is saved and replaced by an empty one first. Otherwise the previously selected
    // layer and path would still be selected when command 21 runs after script 1.
    ASSERT_EQ(comps->AEGP_GetNewCollectionFromCompSelection(1, compH, &saved), A_Err_NONE);
    ASSERT_EQ(collections->AEGP_NewCollection(1, &empty), A_Err_NONE);
    ASSERT_EQ(comps->AEGP_SetSelection(compH, empty), A_Err_NONE);
    const int layer_index = solid.index();
    ASSERT_EQ(utility->AEGP_ExecuteScript(1, DeleteKeysScript1(layer_index, c.mask_index).c_str(),
                                          FALSE, nullptr, nullptr),
              A_Err_NONE);
    ASSERT_EQ(commands->AEGP_DoCommand(21), A_Err_NONE);
    ASSERT_EQ(utility->AEGP_ExecuteScript(1, DeleteKeysScript2(layer_index, c.mask_index).c_str(),
                                          FALSE, nullptr, nullptr),
              A_Err_NONE);
    // Restoring the saved collection must give back exactly `before`. Both collections are then
    // disposed, and liveCount confirms no collection handle is left open.
    ASSERT_EQ(comps->AEGP_SetSelection(compH, saved), A_Err_NONE);
    EXPECT_EQ(collections->AEGP_DisposeCollection(saved), A_Err_NONE);
    EXPECT_EQ(collections->AEGP_DisposeCollection(empty), A_Err_NONE);

    // Each case ends with one key at the current time. For PathWithoutKeys, script 1 selects
    // nothing and script 2 adds the one key from the current value.
    ASSERT_EQ(path.keys.size(), 1u);
    EXPECT_EQ(path.keys[0].time, (Time{25, 25}));
    EXPECT_EQ(path.keys[0].value.shape.vertices.size(), shown);
    EXPECT_EQ(other_path.keys.size(), 1u) << "a property selected before is not cleared";
    EXPECT_EQ(comp.selection, before);
    EXPECT_EQ(host.handles().liveCount(host::HandleKind::Collection), 0u);
}

// The third name is printed as the test name, so names must stay valid gtest identifiers.
INSTANTIATE_TEST_SUITE_P(
    Cases, DeleteKeys,
    ::testing::Values(DeleteKeysCase{"ThirdMaskOfFirstLayer", 2, {0, 2, 4}, false},
                      DeleteKeysCase{"PathWithoutKeys", 1, {}, false},
                      DeleteKeysCase{"SecondLayer", 1, {3}, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Mask index 5 and layer index 4 do not exist on the fixture. Each script's catch keeps err at
// A_Err_NONE, and no selection or key is left behind.
TEST_F(ScriptFixture, DeleteKeysScriptsCatchAMissingMask) {
    for (const std::string& s :
         {DeleteKeysScript1(0, 5), DeleteKeysScript2(0, 5), DeleteKeysScript2(4, 0)}) {
        const Outcome run = Execute(s);
        EXPECT_EQ(run.err, A_Err_NONE) << run.error;
    }
    EXPECT_TRUE(comp.selection.empty());
    for (const auto& mask : solid.masks) {
        EXPECT_TRUE(mask->outline.keys.empty());
    }
}

// ---- the companion's request and reset scripts ----

struct PassCase {
    const char* name;
    // Which text is composed; ResetKeepUpdate is the reset that writes 2.
    enum { Request, Reset, ResetKeepUpdate } script;
    // Preset for kFreeTransform; the scripts act only when their property 307 reads 1.
    double free_transform;
    bool enabled;
    double baker_before;
    double baker_after;
    // Whether the host should record exactly one Baker change report for fx.
    bool reported;
    friend void PrintTo(const PassCase& c, std::ostream* os) { *os << c.name; }
};

class CompanionPass : public ScriptFixture, public ::testing::WithParamInterface<PassCase> {};

// In "Target", "Above" is added last and sits on top, so "Layer" is layer 2, i.e. i = 1. Of the
// two instances, the second is effect 2, i.e. j = 1, and only that one is checked.
TEST_P(CompanionPass, SetsBakerOnAStoppedEnabledInstance) {
    const PassCase& c = GetParam();
    // The target comp is not the active one: the scripts find it by its item id.
    host::Comp& target = host.project().addComp("Target", 100, 100, 25.0, Time{250, 25});
    host::Layer& layer = host.project().addLayer(target, "Layer");
    host.project().addLayer(target, "Above");
    ApplyMaskVelmora(layer);
    host::EffectInstance& fx = ApplyMaskVelmora(layer);
    Preset(fx, kFreeTransform, c.free_transform);
    Preset(fx, kBaker, c.baker_before);
    fx.enabled = c.enabled;

    const long id = target.item->id;
    const std::string text = c.script == PassCase::Request
                                 ? RequestScript(id, 1, 1)
                                 : ResetScript(id, 1, 1, c.script == PassCase::ResetKeepUpdate);
    // Every case ends without error: the guard failing just skips setValue, and nothing throws.
    const Outcome run = Execute(text);
    EXPECT_EQ(run.err, A_Err_NONE) << run.error;
    EXPECT_EQ(ValueOf(fx, kBaker), c.baker_after);
    // A report appears only when setValue ran, even when it writes the value already there
    // (ResetKeepsUpdate).
    if (c.reported) {
        EXPECT_EQ(reports, (std::vector<Report>{{&fx, kBaker, c.baker_after}}));
    } else {
        EXPECT_TRUE(reports.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CompanionPass,
    ::testing::Values(PassCase{"RequestSetsUpdate", PassCase::Request, 1, true, 1, 2, true},
                      PassCase{"RequestSkipsRunning", PassCase::Request, 2, true, 1, 1, false},
                      PassCase{"RequestSkipsDisabled", PassCase::Request, 1, false, 1, 1, false},
                      PassCase{"ResetSetsAuto", PassCase::Reset, 1, true, 2, 1, true},
                      // Set again, and reported again, so that the bake goes on.
                      PassCase{"ResetKeepsUpdate", PassCase::ResetKeepUpdate, 1, true, 2, 2, true},
                      PassCase{"ResetSkipsDisabled", PassCase::Reset, 1, false, 2, 2, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The solid's only effect is fx, the first and only effect on layer 1.
TEST_F(ScriptFixture, RequestScriptFallsBackToTheActiveCompAndCatchesAMissingEffect) {
    host::EffectInstance& fx = ApplyMaskVelmora(solid);
    // An id that no item has: the active comp is used.
    EXPECT_EQ(Execute(RequestScript(9999, 0, 0)).err, A_Err_NONE);
    // No comp has id 9999, so myComp stays the active comp. Layer 1, effect 1 is fx, and its Baker
    // becomes 2.
    EXPECT_EQ(ValueOf(fx, kBaker), 2);
    // No second effect on the layer: the error stays inside the script.
    EXPECT_EQ(Execute(ResetScript(comp.item->id, 0, 1, false)).err, A_Err_NONE);
    // j = 1 addresses a second effect that the solid lacks. Reading its properties throws inside
    // the try, and Baker stays 2.
    EXPECT_EQ(ValueOf(fx, kBaker), 2);
}

// ---- the render check ----

class RenderCheck : public ScriptFixture {
protected:
    // Order after both additions: camera 1, "Plain" 2, solid 3. This order is why the dialog lists
    // "2: Plain" and "3: Solid" and why the script's Effects guard meets a camera.
    RenderCheck() {
        host::Layer& plain = host.project().addLayer(comp, "Plain");      // layer 1, solid is 2
        host.project().addLayer(comp, "Camera", host::LayerKind::Camera); // layer 1 now
        first = &ApplyMaskVelmora(solid);
        second = &ApplyMaskVelmora(solid);
        third = &ApplyMaskVelmora(plain);
        // first already reads 3. The solid is listed because of second, and "Plain" because of
        // third.
        Preset(*first, kShow2DMask, 3);
        Preset(*second, kShow2DMask, 2);
        Preset(*third, kShow2DMask, 1);
    }
    host::EffectInstance* first = nullptr;
    host::EffectInstance* second = nullptr;
    host::EffectInstance* third = nullptr;
};

// One queued answer, yes, answers the single confirm.
TEST_F(RenderCheck, ConfirmedTurnsThePreviewOffOnTheListedLayers) {
    host.records().confirm_answers = {true};
    const Outcome run = Execute(kRenderCheckScript);
    ASSERT_EQ(run.err, A_Err_NONE) << run.error;
    ASSERT_EQ(host.records().dialogs.size(), 1u);
    EXPECT_EQ(host.records().dialogs[0].kind, "confirm");
    EXPECT_EQ(host.records().dialogs[0].text,
              "You're about to render a composition using Mask Velmora\n"
              "and some instances are rendering with Mask preview enabled.\n\n"
              "Do you want to trun the preview off for the following layers?\n\n"
              "2: Plain\n3: Solid\n");
    for (host::EffectInstance* fx : {first, second, third}) {
        EXPECT_EQ(ValueOf(*fx, kShow2DMask), 3);
    }
    // Only instances not already at 3 are set and reported, in layer order: "Plain" (layer 2)
    // before the solid.
    EXPECT_EQ(reports, (std::vector<Report>{{third, kShow2DMask, 3}, {second, kShow2DMask, 3}}));
}

// Without a queued answer, the default declines. The dialog is shown, but nothing is set.
TEST_F(RenderCheck, DeclinedOrNothingToListChangesNothing) {
    EXPECT_EQ(Execute(kRenderCheckScript).err, A_Err_NONE); // confirm_default: no
    EXPECT_EQ(host.records().dialogs.size(), 1u);
    EXPECT_EQ(ValueOf(*third, kShow2DMask), 1);

    // With every instance at 3 the list is empty, confirm is never called, and the dialog count
    // stays at 1.
    Preset(*second, kShow2DMask, 3);
    Preset(*third, kShow2DMask, 3);
    EXPECT_EQ(Execute(kRenderCheckScript).err, A_Err_NONE);
    EXPECT_EQ(host.records().dialogs.size(), 1u) << "no second dialog";
    EXPECT_TRUE(reports.empty());
}

// With no active item, myComp.numLayers throws outside any try, so the run fails. A folder's
// numLayers is undefined, so the body is skipped and no dialog appears.
TEST_F(RenderCheck, FailsWithoutAnActiveItemAndIgnoresAFolder) {
    host.project().active = nullptr;
    EXPECT_EQ(Execute(kRenderCheckScript).err, ScriptEngine::kScriptFailed);
    host.project().active = &host.project().addFolder("Folder");
    EXPECT_EQ(Execute(kRenderCheckScript).err, A_Err_NONE);
    EXPECT_TRUE(host.records().dialogs.empty());
}

// ---- the update-all script ----

TEST_F(ScriptFixture, UpdateAllReachesEveryCompAndSkipsOnlyRunningInstances) {
    // "Second" is item 2, so the solid's instance in item 1 is reached and reported first.
    host::Comp& second_comp = host.project().addComp("Second", 100, 100, 25.0, Time{250, 25});
    host::Layer& layer = host.project().addLayer(second_comp, "Layer");
    host::EffectInstance& stopped = ApplyMaskVelmora(solid);
    host::EffectInstance& disabled = ApplyMaskVelmora(layer);
    host::EffectInstance& running = ApplyMaskVelmora(layer);
    // The update-all text never reads enabled, so the disabled instance is still set to 2.
    disabled.enabled = false;
    // kFreeTransform 2 makes property 307 read other than 1, which is the only instance the text
    // skips.
    Preset(running, kFreeTransform, 2);

    ASSERT_EQ(Execute(kUpdateAllScript).err, A_Err_NONE);
    EXPECT_EQ(ValueOf(stopped, kBaker), 2);
    EXPECT_EQ(ValueOf(disabled, kBaker), 2);
    EXPECT_EQ(ValueOf(running, kBaker), 1);
    EXPECT_EQ(reports, (std::vector<Report>{{&stopped, kBaker, 2}, {&disabled, kBaker, 2}}));
}

// The camera goes on top of the solid as layer 1. Its missing Effects throws on the first layer,
// the catch ends the walk, and the solid's instance keeps Baker 1.
TEST_F(ScriptFixture, UpdateAllEndsAtACameraLayer) {
    // The script has no test for a layer without effects: a camera ends it at its catch.
    host::EffectInstance& below = ApplyMaskVelmora(solid);
    host.project().addLayer(comp, "Camera", host::LayerKind::Camera);
    ASSERT_EQ(Execute(kUpdateAllScript).err, A_Err_NONE);
    EXPECT_EQ(ValueOf(below, kBaker), 1);
}

// ---- Mask_Nuvex's look-up (a second module of the same library stands in for it: it has the
// mask choice as property(1) and another match name) ----

class LookUp : public ScriptFixture {
protected:
    // The module is loaded from the same library path under another match name, so the look-up's
    // match-name test tells the two apart.
    LookUp() {
        nuvex_module = &host.loadEffect(MASK_VELMORA_PATH, "VYN Mask_Nuvex", "Mask Nuvex");
        // Mask 2 has five vertices, and six from a key at 2 s on.
        host::Stream& path = solid.masks[1]->outline;
        // Mask 2 reads five vertices before 2 s and six from the key at 2 s on.
        path.value.shape = Polygon({{0, 0}, {1, 0}, {2, 1}, {1, 2}, {0, 1}});
        path.setKey(Time{0, 25}, path.value);
        host::Value six = path.value;
        six.shape.vertices.push_back(PF_PathVertex{});
        path.setKey(Time{50, 25}, six);
    }
    // Nuvex applies the second module and writes the choice straight into its stream. It then
    // clears reports, so only what a script does afterwards is checked.
    host::EffectInstance& Nuvex(AEGP_MaskIDVal choice) {
        host::EffectInstance& fx = host.applyEffect(solid, *nuvex_module);
        fx.params[kMaskPath].stream.value.mask_id = choice;
        reports.clear();
        return fx;
    }
    host::EffectInstance& Velmora(AEGP_MaskIDVal choice) {
        host::EffectInstance& fx = ApplyMaskVelmora(solid);
        fx.params[kMaskPath].stream.value.mask_id = choice;
        return fx;
    }
    host::EffectModule* nuvex_module = nullptr;
};

// Effects: 1 Velmora(mask 2), 2 Velmora(mask 1), 3 Velmora(mask 2), 4 Nuvex(mask 2). myFX is
// effect 4. The loop examines 1 to 3: effect 1 matches, effect 2 does not, effect 3 matches last,
// so MV is effect 3. That gives 5 vertices at 1 s and 6 at 3 s.
TEST_F(LookUp, FindsTheLastExaminedMaskEffectWithTheSameChoice) {
    const AEGP_MaskIDVal mask2 = solid.masks[1]->id;
    Velmora(mask2);
    Velmora(solid.masks[0]->id);
    Velmora(mask2); // "Mask Velmora 3"
    Nuvex(mask2);   // effect 4, the last: the loop stops before it
    for (Time now : {Time{25, 25}, Time{75, 25}}) {
        comp.current_time = now;
        const Outcome count = Execute(VertexCountScript(0, 3));
        ASSERT_EQ(count.err, A_Err_NONE) << count.error;
        EXPECT_EQ(count.result, (now == Time{25, 25}) ? "5" : "6");
    }
    const Outcome name = Execute(InstanceNameScript(0, 3));
    EXPECT_EQ(name.result, "Mask Velmora 3");
    EXPECT_TRUE(host.records().dialogs.empty());
    EXPECT_TRUE(reports.empty());
}

// Effect 1 is the Nuvex instance and does not have the searched match name. Effect 2 is last and
// is skipped by the loop's bound, so nothing matches.
TEST_F(LookUp, WithoutAMatchAlertsAndClearsTheChoice) {
    const AEGP_MaskIDVal mask2 = solid.masks[1]->id;
    host::EffectInstance& nuvex = Nuvex(mask2);
    Velmora(mask2); // the layer's last effect: never examined
    const Outcome count = Execute(VertexCountScript(0, 0));
    ASSERT_EQ(count.err, A_Err_NONE) << count.error;
    EXPECT_EQ(count.result, "0");
    ASSERT_EQ(host.records().dialogs.size(), 1u);
    EXPECT_EQ(host.records().dialogs[0].kind, "alert");
    EXPECT_EQ(host.records().dialogs[0].text, "Please apply Mask_Velmora first!");
    // The alert branch writes 0 to myFX's choice, and that write is the one report.
    EXPECT_EQ(nuvex.params[kMaskPath].stream.value.mask_id, 0);
    EXPECT_EQ(reports, (std::vector<Report>{{&nuvex, kMaskPath, 0}}));

    // The name look-up finds no match either, and MV's initial null is the result.
    EXPECT_EQ(Execute(InstanceNameScript(0, 0)).result, "null");
}

// ---- the question dialogs of the mask choice, through AEGP_ExecuteScript ----

TEST_F(ScriptFixture, QuestionsAreAnsweredFromTheQueueThenTheDefault) {
    // AEGP_ExecuteScript returns the script's result as text in a memory handle. Each confirm
    // takes the next queued answer, then confirm_default once the queue is empty.
    Suite<AEGP_UtilitySuite11> utility(host, kAEGPUtilitySuite, 11);
    Suite<AEGP_MemorySuite1> memory(host, kAEGPMemorySuite, 1);
    host.records().confirm_answers = {true, false};
    host.records().confirm_default = true;
    std::vector<std::string> answers;
    for (const char* text : {"confirm('Do you want to store original mask?', '')",
                             "confirm('Do you want to restore original mask?', '')",
                             "confirm('Do you want to store original mask?', '')"}) {
        AEGP_MemHandle result = nullptr;
        ASSERT_EQ(utility->AEGP_ExecuteScript(3, text, FALSE, &result, nullptr), A_Err_NONE);
        void* p = nullptr;
        // Each handle is locked to read the text, then unlocked and freed. The liveCount check at
        // the end requires all three to be gone.
        memory->AEGP_LockMemHandle(result, &p);
        answers.emplace_back(static_cast<const char*>(p));
        memory->AEGP_UnlockMemHandle(result);
        memory->AEGP_FreeMemHandle(result);
    }

    EXPECT_EQ(answers, (std::vector<std::string>{"true", "false", "true"}));
    const auto& dialogs = host.records().dialogs;
    ASSERT_EQ(dialogs.size(), 3u);
    // The recorded text is the confirm's first argument alone, and the recorded answer is the one
    // the script received.
    EXPECT_EQ(dialogs[1].text, "Do you want to restore original mask?");
    EXPECT_FALSE(dialogs[1].answer);
    EXPECT_EQ(host.handles().liveCount(host::HandleKind::Memory), 0u);
}

} // namespace
} // namespace script_test
