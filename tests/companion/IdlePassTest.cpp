// The idle pass without running scripts to their end: which composition it goes to, which
// instances it leaves alone, and what its errors do. The pass's script runs are counted; a
// reset script (mark clear, "Baker" at "Update") runs once per instance of the target, and its
// failures are quiet, so the count names the target whether or not scripts can run.
#include "CompanionFixture.h"

#include <functional>

namespace companion_test {
namespace {

// Three compositions told apart by their number of instances at "Baker" 2: the recorded one
// (2), the active one (3), and another (1); a folder as well.
class IdleTarget : public CompanionTest {
protected:
    void SetUp() override {
        CompanionTest::SetUp();
        other = &AddComp("Other");
        recorded = &AddComp("Recorded");
        active = &AddComp("Active");
        folder = &h.project().addFolder("Folder");
        AddInstances(*other, 1, 1, 2);
        AddInstances(*recorded, 2, 1, 2);
        AddInstances(*active, 3, 1, 2);
        Activate(*active);
    }

    // Records the composition and consumes the mark with an idle call that has no target, so
    // that the next pass runs reset scripts only.
    void RecordWithoutMark(AEGP_CompH comp) {
        h.project().active = folder;
        Request(comp);
        EXPECT_EQ(h.general().idle(), A_Err_NONE);
        EXPECT_EQ(Scripts(), 0);
        Activate(*active);
    }

    // The number of reset scripts of one idle call, every instance at "Baker" 2 again first.
    int IdleScripts() {
        for (host::Comp* c : {other, recorded, active}) {
            for (const auto& layer : c->layers) {
                for (const auto& fx : layer->effects) {
                    Set(*fx, kBaker, 2);
                }
            }
        }
        const int before = Scripts();
        EXPECT_EQ(h.general().idle(), A_Err_NONE);
        return Scripts() - before;
    }

    host::Comp* other = nullptr;
    host::Comp* recorded = nullptr;
    host::Comp* active = nullptr;
    host::Item* folder = nullptr;
};

TEST_F(IdleTarget, ActiveCompositionWithoutRequest) {
    EXPECT_EQ(IdleScripts(), 3);
    // The hook leaves the host's sleep value as it was handed over.
    EXPECT_EQ(h.general().idleHooks().at(0).sleep, host::GeneralPlugins::kIdleSleep);
}

TEST_F(IdleTarget, RecordedCompositionFirstThenActiveAgain) {
    RecordWithoutMark(HandleOf(*recorded));
    EXPECT_EQ(IdleScripts(), 2);
    EXPECT_EQ(IdleScripts(), 3);
}

TEST_F(IdleTarget, TwoRequestsKeepTheSecondComposition) {
    Request(HandleOf(*other));
    RecordWithoutMark(HandleOf(*recorded));
    EXPECT_EQ(IdleScripts(), 2);
}

TEST_F(IdleTarget, NullCompositionReplacesTheRecordedOne) {
    Request(HandleOf(*recorded));
    RecordWithoutMark(nullptr);
    EXPECT_EQ(IdleScripts(), 3);
}

TEST_F(IdleTarget, DeletedRecordedCompositionIsDropped) {
    RecordWithoutMark(HandleOf(*recorded));
    h.project().removeItem(*recorded->item);
    EXPECT_EQ(IdleScripts(), 3);
    EXPECT_EQ(IdleScripts(), 3);
}

// Without a composition active there is no pass; the recorded composition waits for one.
TEST_F(IdleTarget, NoPassUntilACompositionIsActive) {
    struct Case {
        const char* what;
        std::function<void()> prepare;
    } const cases[] = {
        {"folder active", [this] { h.project().active = folder; }},
        {"nothing active", [this] { h.project().active = nullptr; }},
        {"no project", [this] { h.project().open = false; }},
    };
    RecordWithoutMark(HandleOf(*recorded));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.prepare();
        const int layersRead = h.faults().callsOf("AEGP_GetCompNumLayers");
        EXPECT_EQ(IdleScripts(), 0);
        EXPECT_EQ(h.faults().callsOf("AEGP_GetCompNumLayers"), layersRead);
        h.project().open = true;
        Activate(*active);
    }
    EXPECT_EQ(IdleScripts(), 2);
}

// Errors while finding the target are quiet: the idle call then does nothing and returns 0.
TEST_F(IdleTarget, ErrorsFindingTheTargetAreQuiet) {
    for (const char* call : {"AEGP_GetActiveItem", "AEGP_GetItemType", "AEGP_GetCompFromItem"}) {
        SCOPED_TRACE(call);
        h.faults().failCall(call, 1, A_Err_GENERIC);
        EXPECT_EQ(IdleScripts(), 0);
    }
    // A failed look-up of the recorded composition leaves the active one as the target, and the
    // recorded one recorded for the next pass.
    RecordWithoutMark(HandleOf(*recorded));
    h.faults().failCall("AEGP_GetNextProjItem", 1, A_Err_GENERIC);
    EXPECT_EQ(IdleScripts(), 3);
    EXPECT_EQ(IdleScripts(), 2);
    EXPECT_EQ(IdleScripts(), 3);
}

// A pass that fails, quietly while finding the target or with the error it returns, keeps the
// request, mark and composition, for the next idle call, which serves it: a request script and
// a reset script for each of the recorded composition's two instances. After that nothing is
// pending: the active composition's three reset scripts only.
TEST_F(IdleTarget, AFailedPassKeepsTheRequest) {
    struct Case {
        const char* call;
        A_Err result;
    } const cases[] = {
        {"AEGP_GetItemType", A_Err_NONE},       {"AEGP_GetNextProjItem", A_Err_NONE},
        {"AEGP_GetCompNumLayers", A_Err_ALLOC}, {"AEGP_GetNewStreamValue", A_Err_ALLOC},
        {"AEGP_ExecuteScript", A_Err_ALLOC},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        Request(HandleOf(*recorded));
        h.faults().failCall(c.call, 1, A_Err_ALLOC);
        EXPECT_EQ(h.general().idle(), c.result);
        h.faults().clear();
        EXPECT_EQ(IdleScripts(), 4);
        EXPECT_EQ(IdleScripts(), 3);
    }
}

// A request that no pass can serve is dropped after a few failed passes, so that the idle calls
// stop running its script; a new request is tried afresh.
TEST_F(IdleTarget, ARequestNoPassServesIsDropped) {
    // A layer of its own whose instance's request script always fails: "Baker" at "Auto" needs
    // no reset script, so every script run is the request's.
    host::Comp& stuck = AddComp("Stuck");
    AddInstances(stuck, 1, 1, 1);
    Activate(stuck);
    for (int k = 1; k <= 10; ++k) {
        h.faults().failCall("AEGP_ExecuteScript", k, A_Err_GENERIC);
    }
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        Request(HandleOf(stuck));
        const int before = Scripts();
        for (int n = 0; n < 6; ++n) {
            EXPECT_EQ(h.general().idle(), n < 3 ? A_Err_GENERIC : A_Err_NONE) << n;
        }
        EXPECT_EQ(Scripts() - before, 3);
    }
    h.faults().clear();

    // Two failed passes leave the third to serve it.
    Activate(*active);
    Request(HandleOf(*recorded));
    h.suites().setMissing(kAEGPStreamSuite, 9);
    EXPECT_EQ(h.general().idle(), PF_Err_BAD_CALLBACK_PARAM);
    EXPECT_EQ(h.general().idle(), PF_Err_BAD_CALLBACK_PARAM);
    h.suites().clearMissing();
    EXPECT_EQ(IdleScripts(), 4);
    EXPECT_EQ(IdleScripts(), 3);
}

// Only an exact match name at "Stop" is an instance the pass works on.
TEST_F(CompanionTest, InstancesThePassLeavesAlone) {
    host::EffectModule& lookalike = h.loadEffect(PROBE_EFFECT_PATH, "VYN Mask_Velmora 2", "Look");
    host::EffectModule& lower = h.loadEffect(PROBE_EFFECT_PATH, "vyn mask_velmora", "Lower");
    struct Case {
        const char* what;
        host::EffectModule* module;
        double freeTransform;
        int scripts;
    } const cases[] = {
        {"at Stop", probe, 1, 1},
        {"at Running...", probe, 2, 0},
        {"match name only begins so", &lookalike, 1, 0},
        {"match name in other case", &lower, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host::Comp& comp = AddComp(c.what);
        AddInstances(comp, 1, c.freeTransform, 2, c.module);
        Activate(comp);
        const int before = Scripts();
        EXPECT_EQ(h.general().idle(), A_Err_NONE);
        EXPECT_EQ(Scripts() - before, c.scripts);
    }
    // With a request pending, "Running..." still gets no script.
    host::Comp& running = AddComp("Running with a request");
    AddInstances(running, 1, 2, 1);
    Activate(running);
    Request(HandleOf(running));
    const int before = Scripts();
    EXPECT_EQ(h.general().idle(), A_Err_NONE);
    EXPECT_EQ(Scripts(), before);
}

// A failing host call ends the pass and is returned; everything obtained is released (the
// fixture checks), and the recorded composition is cleared as after any pass.
TEST_F(CompanionTest, HostErrorsEndThePass) {
    host::Comp& comp = AddComp("Comp");
    AddInstances(comp, 2, 1, 2);
    Activate(comp);
    for (const char* call : {"AEGP_GetCompNumLayers", "AEGP_GetItemID", "AEGP_GetLayerNumEffects",
                             "AEGP_GetEffectMatchName", "AEGP_GetNewStreamValue"}) {
        SCOPED_TRACE(call);
        h.faults().failCall(call, 1, A_Err_ALLOC);
        const int before = Scripts();
        EXPECT_EQ(h.general().idle(), A_Err_ALLOC);
        EXPECT_EQ(Scripts(), before);
        h.faults().clear();
    }
}

// The request script runs only inside its undo group; when the group does not open, the pass
// ends with that error and no script runs.
TEST_F(CompanionTest, RequestScriptNeedsItsUndoGroup) {
    host::Comp& comp = AddComp("Comp");
    AddInstances(comp, 1);
    Activate(comp);
    Request(HandleOf(comp));
    h.faults().failCall("AEGP_StartUndoGroup", 1, A_Err_GENERIC);
    EXPECT_EQ(h.general().idle(), A_Err_GENERIC);
    EXPECT_EQ(Scripts(), 0);
    EXPECT_EQ(h.records().open_undo_groups, 0);
}

// The reset step is quiet: its failures are dropped and the pass goes on to the next instance.
TEST_F(CompanionTest, ResetStepErrorsAreDropped) {
    host::Comp& comp = AddComp("Comp");
    const auto instances = AddInstances(comp, 2, 1, 2);
    Activate(comp);
    // The occurrence counts the calls of one idle call; the first quiet span is the target's.
    struct Case {
        const char* call;
        int occurrence;
        A_Err result;
        int scripts;
    } const cases[] = {
        {"AEGP_StartUndoGroup", 1, A_Err_NONE, 1},
        {"AEGP_ExecuteScript", 1, A_Err_NONE, 2},
        // The end of the quiet span decides the step's result (the span ends all the same).
        {"AEGP_EndQuietErrors", 2, A_Err_GENERIC, 1},
        {"AEGP_EndQuietErrors", 1, A_Err_GENERIC, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.call) + " " + std::to_string(c.occurrence));
        for (host::EffectInstance* fx : instances) {
            Set(*fx, kBaker, 2);
        }
        if (std::string(c.call) == "AEGP_EndQuietErrors") {
            h.faults().failCallAfterWork(c.call, c.occurrence, A_Err_GENERIC);
        } else {
            h.faults().failCall(c.call, c.occurrence, A_Err_GENERIC);
        }
        const int before = Scripts();
        EXPECT_EQ(h.general().idle(), c.result);
        EXPECT_EQ(Scripts() - before, c.scripts);
        h.faults().clear();
    }
}

// A missing suite ends the pass with 516; the recorded composition is then still recorded.
TEST_F(IdleTarget, MissingSuiteKeepsTheRecordedComposition) {
    RecordWithoutMark(HandleOf(*recorded));
    h.suites().setMissing(kAEGPStreamSuite, 9);
    EXPECT_EQ(h.general().idle(), PF_Err_BAD_CALLBACK_PARAM);
    h.suites().clearMissing();
    EXPECT_EQ(IdleScripts(), 2);
}

} // namespace
} // namespace companion_test
