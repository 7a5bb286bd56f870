// DeleteKeys, as Bake calls it: its two scripts, host command 21 between them with the
// composition's selection emptied and put back, and each condition under which it does nothing.
#include "BakeFixture.h"

#include <functional>

namespace bake_test {
namespace {

using ::testing::ElementsAre;

// Fixture for the DeleteKeys runs: three closed triangles on the layer, with the effect applied
// and the third one chosen, so every expected script addresses Masks.property(3).
class DeleteKeys : public BakeFixture {
protected:
    // Adds "Mask 1" to "Mask 3", applies the effect and chooses the last mask; masks_ keeps them
    // in the order added, so masks_[2] is the chosen path.
    host::EffectInstance& prepared() {
        for (const char* name : {"Mask 1", "Mask 2", "Mask 3"}) {
            masks_.push_back(
                &addMask({Vertex(10, 10), Vertex(50, 10), Vertex(50, 50)}, true, name));
        }
        host::EffectInstance& fx = apply();
        choose(fx, *masks_[2]);
        return fx;
    }
    // Each key holds the stream's current value on a 25 fps timebase, so the keys change when the
    // path is keyed but not what it looks like.
    static void addKeys(host::Stream& s, std::initializer_list<std::int64_t> frames) {
        for (std::int64_t f : frames) {
            s.setKey(host::Time{f, 25}, s.value);
        }
    }
    // Running total of scripts the host has executed; the table test compares it before and after
    // one change.
    std::size_t scriptsRun() { return host.records().executed_scripts.size(); }

    std::vector<host::Mask*> masks_;
};

INSTANTIATE_TEST_SUITE_P(Flavours, DeleteKeys, ::testing::Values(Flavour::Win, Flavour::Mac),
                         FlavourName);

TEST_P(DeleteKeys, SelectsThePathRunsCommand21AndLeavesOneKeyAtTheCurrentTime) {
    // Adding "Top" now puts it above the effect's layer, which is why both scripts use
    // myComp.layer(2).
    host::Layer& top = host.project().addLayer(*comp_, "Top"); // the effect's layer is now 2nd
    addKeys(top.transform.position, {0, 30});
    host::EffectInstance& fx = prepared();
    addKeys(masks_[2]->outline, {0, 20, 40});
    // The single key that survives has to sit here, at frame 7 of 25.
    comp_->current_time = host::Time{7, 25};
    // A layer entry plus one of its streams; the command must not see this selection, and the same
    // value must be back afterwards.
    const std::vector<host::SelectionEntry> selected = {{&top, nullptr},
                                                        {&top, &top.transform.position}};
    comp_->selection = selected;

    // Show 2D going to 2 forces a bake, and DeleteKeys runs inside it: the first script selects
    // the path only if it has keys, command 21 runs, then the second script keys the current time
    // and deselects.
    ASSERT_EQ(changeOneD(fx, kShow2D, 2), PF_Err_NONE);

    EXPECT_THAT(
        host.records().executed_scripts,
        ElementsAre("try{myComp = app.project.activeItem;myLayer = myComp.layer(2);myMask = "
                    "myLayer.Masks.property(3).property(1);if (myMask.numKeys > 0) "
                    "{myMask.selected = true;}}catch(e){}",
                    "try{myComp = app.project.activeItem;myLayer = myComp.layer(2);myMask = "
                    "myLayer.Masks.property(3).property(1);myMask.addKey(myComp.time);"
                    "\t\t\t\t\t\t\t   myMask.selected = false;}catch(e){}"));
    EXPECT_EQ(host.faults().callsOf("AEGP_DoCommand"), 1);
    ASSERT_EQ(masks_[2]->outline.keys.size(), 1u);
    EXPECT_EQ(masks_[2]->outline.keys[0].time, (host::Time{7, 25}));
    // Only the mask path was selected for the command; the selection is back as it was.
    EXPECT_EQ(top.transform.position.keys.size(), 2u);
    EXPECT_EQ(comp_->selection, selected);
}

// The first script's numKeys test is false here, yet the command still runs once and the second
// script still adds the key at frame 3.
TEST_P(DeleteKeys, APathWithoutKeysGetsItsOneKey) {
    host::EffectInstance& fx = prepared();
    comp_->current_time = host::Time{3, 25};

    ASSERT_EQ(changeOneD(fx, kShow2D, 2), PF_Err_NONE);

    EXPECT_EQ(host.faults().callsOf("AEGP_DoCommand"), 1);
    ASSERT_EQ(masks_[2]->outline.keys.size(), 1u);
    EXPECT_EQ(masks_[2]->outline.keys[0].time, (host::Time{3, 25}));
}

// Each case gets a fresh instance whose chosen path has keys at 0 and 20; an acting run adds
// exactly two scripts and one command, and a refusal adds none.
TEST_P(DeleteKeys, ActsOnlyOnceBetweenRendersOnlyForTheActiveCompAndNotWhileAnUpdateWaits) {
    struct Case {
        const char* name;
        std::function<void(host::EffectInstance&)> setup;
        bool acts;
    };
    const Case cases[] = {
        {"fresh", [](host::EffectInstance&) {}, true},
        // (the first change leaves "Baker" waiting at "Update"; set back to isolate the count)
        {"second call before a render",
         [this](host::EffectInstance& fx) {
             // This first change already runs DeleteKeys; the change the case measures then
             // follows with no render in between.
             changeOneD(fx, kShow2D, 3);
             preset(fx, kBaker, 1);
         },
         false},
        {"after a render",
         [this](host::EffectInstance& fx) {
             changeOneD(fx, kShow2D, 3);
             preset(fx, kBaker, 1);
             // A render between the two changes lets DeleteKeys act again.
             render(fx);
         },
         true},
        {"comp not active",
         [this](host::EffectInstance&) {
             host::Comp& other = host.project().addComp("Other", 10, 10, 25.0, host::Time{50, 25});
             // The effect's comp is no longer the project's active item.
             host.project().active = other.item;
         },
         false},
        {"no active item", [this](host::EffectInstance&) { host.project().active = nullptr; },
         false},
        {"Update waiting at cursor 0", [](host::EffectInstance& fx) { preset(fx, kBaker, 2); },
         false},
        {"Update at cursor 5",
         [this](host::EffectInstance& fx) {
             preset(fx, kBaker, 2);
             // "Update" waiting with the cursor moved off 0 does not block DeleteKeys.
             setCursor(fx, 5.0F);
         },
         true},
    };
    // Called once to create the masks; each case then re-applies the effect and chooses the mask
    // again.
    host::EffectInstance* fx = &prepared();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Put back because the two comp cases change the active item.
        host.project().active = comp_->item;
        fx = &apply(); // fresh module values
        choose(*fx, *masks_[2]);
        addKeys(masks_[2]->outline, {0, 20});
        c.setup(*fx);
        const std::size_t before = scriptsRun();
        const int commands = host.faults().callsOf("AEGP_DoCommand");

        ASSERT_EQ(change(*fx, Point(1), Point3(12, 12)), PF_Err_NONE);

        EXPECT_EQ(scriptsRun() - before, c.acts ? 2u : 0u);
        EXPECT_EQ(host.faults().callsOf("AEGP_DoCommand") - commands, c.acts ? 1 : 0);
        // Clearing the keys means that only the ones added for each case are present.
        masks_[2]->outline.keys.clear();
    }
}

TEST_P(DeleteKeys, AFirstScriptThatCannotRunStopsTheRestAndPutsTheSelectionBack) {
    host::EffectInstance& fx = prepared();
    comp_->selection = {{layer_, nullptr}};
    // The first script call fails, so neither the command nor the second script may follow.
    host.faults().failCall("AEGP_ExecuteScript", 1, A_Err_GENERIC);

    // The host error comes back as the result of the change.
    EXPECT_NE(changeOneD(fx, kShow2D, 2), PF_Err_NONE);

    EXPECT_EQ(host.faults().callsOf("AEGP_DoCommand"), 0);
    EXPECT_EQ(host.faults().callsOf("AEGP_ExecuteScript"), 1);
    // The one-entry selection set before the change is back after the failure.
    EXPECT_EQ(comp_->selection.size(), 1u);
    // TearDown: both collections disposed.
}

} // namespace
} // namespace bake_test
