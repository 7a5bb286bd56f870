// What the companion's scripts do to the project: "Baker" through the idle and command passes,
// the render check dialog and the update-all command, run by the host's script engine.
#include "CompanionFixture.h"

#include <gmock/gmock.h>

#include <algorithm>

namespace companion_test {
namespace {

using ::testing::ElementsAre;

class ScriptPass : public CompanionTest {
protected:
    void SetUp() override {
        CompanionTest::SetUp();
        comp = &AddComp("Comp");
        Activate(*comp);
    }

    std::vector<std::string> UndoNames() {
        std::vector<std::string> out;
        for (const auto& step : h.records().undo_steps) {
            out.push_back(step.name + "@" + std::to_string(step.depth));
        }
        return out;
    }

    host::Comp* comp = nullptr;
};

// Mark set, "Baker" at "Auto": the request script sets 2, the pass reads 2 and the reset
// script sets 1, each in its own unnamed undo step; both changes reach the effect.
TEST_F(ScriptPass, MarkSetGoesToUpdateAndBackInOnePass) {
    host::EffectInstance& fx = *AddInstances(*comp, 1)[0];
    Request(HandleOf(*comp));

    EXPECT_EQ(h.general().idle(), A_Err_NONE);

    EXPECT_EQ(Get(fx, kBaker), 1);
    EXPECT_THAT(UndoNames(), ElementsAre("@0", "@0"));
    EXPECT_EQ(std::count(h.records().messages.begin(), h.records().messages.end(), "310=1"), 2);
    // The mark is consumed: the next idle call runs no script.
    const int before = Scripts();
    EXPECT_EQ(h.general().idle(), A_Err_NONE);
    EXPECT_EQ(Scripts(), before);
}

// The same pass with the reset script failing (quietly) shows the request script's 2.
TEST_F(ScriptPass, RequestScriptSetsUpdate) {
    host::EffectInstance& fx = *AddInstances(*comp, 1)[0];
    Request(HandleOf(*comp));
    h.faults().failCall("AEGP_ExecuteScript", 2, A_Err_GENERIC);

    EXPECT_EQ(h.general().idle(), A_Err_NONE);

    EXPECT_EQ(Get(fx, kBaker), 2);
}

// Commands 2221 and 2285 keep "Baker" at "Update" and leave the mark for the idle call, which
// then sets it back to "Auto".
TEST_F(ScriptPass, KeepUpdateCommandsThenIdle) {
    for (AEGP_Command command : {2221, 2285}) {
        SCOPED_TRACE(command);
        host::Comp& c = AddComp("Comp " + std::to_string(command));
        Activate(c);
        host::EffectInstance& fx = *AddInstances(c, 1)[0];
        Request(HandleOf(c));

        bool handled = true;
        EXPECT_EQ(h.general().doCommand(command, &handled), A_Err_NONE);
        EXPECT_FALSE(handled);
        EXPECT_EQ(Get(fx, kBaker), 2);

        EXPECT_EQ(h.general().idle(), A_Err_NONE);
        EXPECT_EQ(Get(fx, kBaker), 1);
    }
}

TEST_F(ScriptPass, MarkClearResetsUpdateOnly) {
    host::EffectInstance& fx = *AddInstances(*comp, 1, 1, 2)[0];

    EXPECT_EQ(h.general().idle(), A_Err_NONE);

    EXPECT_EQ(Get(fx, kBaker), 1);
    EXPECT_EQ(Scripts(), 1);
    EXPECT_THAT(UndoNames(), ElementsAre("@0"));
}

// Both scripts leave a disabled instance alone: "Baker" stays at "Auto", so no reset script.
TEST_F(ScriptPass, DisabledInstanceIsLeftAlone) {
    host::EffectInstance& fx = *AddInstances(*comp, 1)[0];
    fx.enabled = false;
    Request(HandleOf(*comp));

    EXPECT_EQ(h.general().idle(), A_Err_NONE);

    EXPECT_EQ(Get(fx, kBaker), 1);
    EXPECT_EQ(Scripts(), 1);
}

// The pass finds the recorded composition's instance by item id, layer and effect number, also
// when another composition is active.
TEST_F(ScriptPass, RecordedCompositionIsServedWhileAnotherIsActive) {
    host::Comp& recorded = AddComp("Recorded");
    h.project().addLayer(recorded, "Above");
    auto instances = AddInstances(recorded, 2);
    h.project().addLayer(recorded, "Top");
    host::EffectInstance& bystander = *AddInstances(*comp, 1)[0];
    Request(HandleOf(recorded));
    h.faults().failCall("AEGP_ExecuteScript", 2, A_Err_GENERIC); // keep the first one's 2

    EXPECT_EQ(h.general().idle(), A_Err_NONE);

    EXPECT_EQ(Get(*instances[0], kBaker), 2);
    EXPECT_EQ(Get(*instances[1], kBaker), 1);
    EXPECT_EQ(Get(bystander, kBaker), 1);
}

class RenderCheck : public ScriptPass {
protected:
    void SetUp() override {
        ScriptPass::SetUp();
        host::EffectModule& other = h.loadEffect(PROBE_EFFECT_PATH, "VYN Other", "Other");
        // Top to bottom: 1 "Never" (at 3), 2 "Twice" (two instances not at 3), 3 "Other"
        // (another effect not at 3), 4 "Plain" (no effects).
        h.project().addLayer(*comp, "Plain");
        Set(*AddInstances(*comp, 1, 1, 1, &other)[0], kShow2D, 1);
        comp->layers.front()->name = "Other";
        twice = AddInstances(*comp, 2);
        Set(*twice[0], kShow2D, 1);
        Set(*twice[1], kShow2D, 2);
        comp->layers.front()->name = "Twice";
        never = AddInstances(*comp, 1)[0];
        Set(*never, kShow2D, 3);
        comp->layers.front()->name = "Never";
    }

    std::vector<host::EffectInstance*> twice;
    host::EffectInstance* never = nullptr;
};

TEST_F(RenderCheck, ConfirmTurnsThePreviewOffOnListedLayers) {
    for (AEGP_Command command : {2161, 3800}) {
        SCOPED_TRACE(command);
        Set(*twice[0], kShow2D, 1);
        Set(*twice[1], kShow2D, 2);
        h.records().dialogs.clear();
        h.records().confirm_answers = {true};

        bool handled = true;
        EXPECT_EQ(h.general().doCommand(command, &handled), A_Err_NONE);

        EXPECT_FALSE(handled);
        ASSERT_EQ(h.records().dialogs.size(), 1u);
        EXPECT_EQ(h.records().dialogs[0].kind, "confirm");
        EXPECT_EQ(h.records().dialogs[0].text,
                  "You're about to render a composition using Mask Velmora\n"
                  "and some instances are rendering with Mask preview enabled.\n\n"
                  "Do you want to trun the preview off for the following layers?\n\n"
                  "2: Twice\n");
        EXPECT_EQ(Get(*twice[0], kShow2D), 3);
        EXPECT_EQ(Get(*twice[1], kShow2D), 3);
        EXPECT_EQ(Get(*never, kShow2D), 3);
        EXPECT_TRUE(h.records().undo_steps.empty());
    }
}

TEST_F(RenderCheck, CancelOrNothingToListChangesNothing) {
    h.records().confirm_answers = {false};
    EXPECT_EQ(h.general().doCommand(2161), A_Err_NONE);
    EXPECT_EQ(h.records().dialogs.size(), 1u);
    EXPECT_EQ(Get(*twice[0], kShow2D), 1);
    EXPECT_EQ(Get(*twice[1], kShow2D), 2);

    Set(*twice[0], kShow2D, 3);
    Set(*twice[1], kShow2D, 3);
    EXPECT_EQ(h.general().doCommand(3800), A_Err_NONE);
    EXPECT_EQ(h.records().dialogs.size(), 1u);
}

// Without an active item the script throws; the hook returns the error, the host goes on.
TEST_F(RenderCheck, NoActiveItemIsAnError) {
    h.project().active = nullptr;
    bool handled = true;
    EXPECT_NE(h.general().doCommand(2161, &handled), A_Err_NONE);
    EXPECT_FALSE(handled);
    EXPECT_TRUE(h.records().dialogs.empty());
}

// "Update Mask Velmora" reaches every composition wherever it stands among the project's
// items, sets "Baker" 2 on every enabled instance at "Stop", and passes layers without effects.
TEST_F(ScriptPass, UpdateAllReachesEveryComposition) {
    h.project().removeItem(*comp->item);
    h.project().addFolder("Folder");
    host::Comp& first = AddComp("First");
    h.project().addFolder("Another folder");
    host::Comp& second = AddComp("Second");
    auto running = AddInstances(first, 1, 2, 1);
    auto stopped = AddInstances(first, 2);
    stopped[1]->enabled = false;
    auto later = AddInstances(second, 1);
    h.project().addLayer(second, "No effects");
    h.project().addLayer(second, "Camera", host::LayerKind::Camera);
    h.project().active = nullptr;

    bool handled = false;
    EXPECT_EQ(h.general().doCommand(menuCommand, &handled), A_Err_NONE);

    EXPECT_TRUE(handled);
    EXPECT_EQ(Get(*running[0], kBaker), 1);
    EXPECT_EQ(Get(*stopped[0], kBaker), 2);
    EXPECT_EQ(Get(*stopped[1], kBaker), 1);
    EXPECT_EQ(Get(*later[0], kBaker), 2);
    EXPECT_TRUE(h.records().undo_steps.empty());
}

// After "Update Mask Velmora" a disabled instance is not left waiting for a reset that its
// own test of "enabled" never lets run: the first idle call resets the enabled instance, and
// from then on idle calls run no script.
TEST_F(ScriptPass, UpdateAllThenIdleRunsNoScriptForADisabledInstance) {
    auto instances = AddInstances(*comp, 2);
    instances[1]->enabled = false;
    bool handled = false;
    ASSERT_EQ(h.general().doCommand(menuCommand, &handled), A_Err_NONE);
    ASSERT_EQ(Get(*instances[0], kBaker), 2);
    const int afterCommand = Scripts();

    EXPECT_EQ(h.general().idle(), A_Err_NONE);
    EXPECT_EQ(Scripts(), afterCommand + 1);
    EXPECT_EQ(Get(*instances[0], kBaker), 1);
    EXPECT_EQ(Get(*instances[1], kBaker), 1);

    for (int call = 0; call < 3; ++call) {
        EXPECT_EQ(h.general().idle(), A_Err_NONE);
    }
    EXPECT_EQ(Scripts(), afterCommand + 1);
    EXPECT_THAT(UndoNames(), ElementsAre("@0"));
}

// The stored scripts of commands 2004 and 2051 run and change nothing.
TEST_F(ScriptPass, StoredCommandScriptsAreHarmless) {
    host::EffectInstance& fx = *AddInstances(*comp, 1, 1, 2)[0];
    for (AEGP_Command command : {2004, 2051}) {
        bool handled = true;
        EXPECT_EQ(h.general().doCommand(command, &handled), A_Err_NONE);
        EXPECT_FALSE(handled);
    }
    EXPECT_EQ(Get(fx, kBaker), 2);
    EXPECT_TRUE(h.records().dialogs.empty());
    EXPECT_TRUE(h.records().undo_steps.empty());
    EXPECT_TRUE(h.records().messages.empty());
}

} // namespace
} // namespace companion_test
