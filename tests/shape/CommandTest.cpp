// The "Shape Velmora" command hook and the menu update: what the command does around its script
// (the active item's test, the undo step, the work area set back) and the errors of each step.
// Mask_Velmora is not loaded here unless a test loads a stand-in, so the script itself only
// alerts; a stand-in under the effect's match name lets the script add its layer, and a change of
// the work area from the stand-in's set-up stands for a script that moves it.
#include "ShapeFixture.h"

#include <gmock/gmock.h>

#include <memory>

namespace shape_test {
namespace {

using ::testing::ElementsAre;

struct WorkArea {
    host::Time start, duration;
    friend bool operator==(const WorkArea&, const WorkArea&) = default;
};

WorkArea WorkAreaOf(const host::Comp& comp) {
    return {comp.work_start, comp.work_duration};
}

const WorkArea kInitial{host::Time{25, 25}, host::Time{50, 25}};
const WorkArea kMovedByScript{host::Time{5, 25}, host::Time{200, 25}};

// The suites the hook would take, counted together.
int SuiteAcquisitions(host::Host& h) {
    return h.suites().acquisitions(kAEGPItemSuite, 10) +
           h.suites().acquisitions(kAEGPCompSuite, 9) +
           h.suites().acquisitions(kAEGPUtilitySuite, 11) +
           h.suites().acquisitions(kAEGPUtilitySuite, 7) +
           h.suites().acquisitions(kAEGPCommandSuite, 1);
}

// Any other command: 0 at once, the handled flag as it was, no host call and no suite.
TEST_F(ShapeTest, OtherCommandsAreLeftAlone) {
    const AEGP_CommandHook hook = h.general().commandHooks().at(0).func;
    const AEGP_Command other = h.general().newCommand();
    for (AEGP_Command command : {AEGP_Command{21}, AEGP_Command{2004}, AEGP_Command{3800},
                                 AEGP_Command{1}, other, menuCommand + 1}) {
        for (A_Boolean before : {FALSE, TRUE}) {
            SCOPED_TRACE(std::to_string(command) + (before ? " handled" : ""));
            const long calls = h.faults().calls();
            const int suites = SuiteAcquisitions(h);
            A_Boolean handled = before;
            EXPECT_EQ(hook(nullptr, nullptr, command, AEGP_HP_BeforeAE, before, &handled),
                      A_Err_NONE);
            EXPECT_EQ(handled, before);
            EXPECT_EQ(h.faults().calls(), calls);
            EXPECT_EQ(SuiteAcquisitions(h), suites);
        }
    }
    bool handled = true;
    EXPECT_EQ(h.general().doCommand(other, &handled), A_Err_NONE);
    EXPECT_FALSE(handled);
    EXPECT_TRUE(h.records().undo_steps.empty());
}

// No composition active: handled, and nothing else happens; no undo step.
TEST_F(ShapeTest, NothingHappensWithoutAnActiveComposition) {
    host::Item& folder = h.project().addFolder("Folder");
    auto footage = std::make_unique<host::Item>();
    footage->id = h.project().nextItemId();
    footage->type = AEGP_ItemType_FOOTAGE;
    footage->name = "Footage";
    h.project().items.push_back(std::move(footage));
    host::Item* footageItem = h.project().items.back().get();

    struct Case {
        const char* name;
        host::Item* active;
        int typeCalls;
    } const cases[] = {
        {"none", nullptr, 0},
        {"folder", &folder, 1},
        {"footage", footageItem, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        h.project().active = c.active;
        const int typeCalls = Calls("AEGP_GetItemType");
        bool handled = false;
        EXPECT_EQ(Choose(&handled), A_Err_NONE);
        EXPECT_TRUE(handled);
        EXPECT_EQ(Calls("AEGP_GetItemType") - typeCalls, c.typeCalls);
    }
    EXPECT_EQ(Calls("AEGP_GetActiveItem"), 3);
    EXPECT_EQ(Calls("AEGP_GetCompFromItem"), 0);
    EXPECT_EQ(Calls("AEGP_StartUndoGroup"), 0);
    EXPECT_TRUE(h.records().undo_steps.empty());
    EXPECT_TRUE(h.records().executed_scripts.empty());
    EXPECT_TRUE(h.records().dialogs.empty());
    EXPECT_EQ(WorkAreaOf(*comp), kInitial);
}

// A composition active and Mask_Velmora not installed: one undo step around one run of the
// stored script, which says so once and changes nothing. An earlier hook's handling does not
// change what the command does.
TEST_F(ShapeTest, WithoutMaskVelmoraTheScriptAlertsOnce) {
    host::EffectModule& other = h.loadEffect(PROBE_EFFECT_PATH, "VYN Something else", "Other");
    (void)other;
    const AEGP_CommandHook hook = h.general().commandHooks().at(0).func;
    A_Boolean handled = FALSE;
    EXPECT_EQ(hook(nullptr, nullptr, menuCommand, AEGP_HP_BeforeAE, TRUE, &handled), A_Err_NONE);
    EXPECT_EQ(handled, TRUE);

    ASSERT_EQ(h.records().undo_steps.size(), 1u);
    EXPECT_EQ(h.records().undo_steps[0].name, kMenuName);
    EXPECT_EQ(h.records().undo_steps[0].depth, 0);
    ASSERT_EQ(h.records().dialogs.size(), 1u);
    EXPECT_EQ(h.records().dialogs[0].kind, "alert");
    EXPECT_THAT(h.records().dialogs[0].text, ::testing::HasSubstr("Mask_Velmora"));
    EXPECT_TRUE(comp->layers.empty());
    EXPECT_EQ(h.project().items.size(), 1u);
    EXPECT_EQ(WorkAreaOf(*comp), kInitial);

    // One constant text, one single-quoted literal inside eval.
    ASSERT_EQ(h.records().executed_scripts.size(), 1u);
    const std::string& text = h.records().executed_scripts[0];
    EXPECT_EQ(text.rfind("eval('", 0), 0u);
    EXPECT_TRUE(text.ends_with("');"));
    EXPECT_EQ(std::count(text.begin(), text.end(), '\''), 2);
    EXPECT_EQ(text.find('\\'), std::string::npos);
}

// With the effect installed the script adds its layer; whatever the script did to the work area
// is undone inside the same undo step.
TEST_F(ShapeTest, WorkAreaIsSetBackAfterTheScript) {
    LoadProbe();
    h.on_command = [this](host::EffectInstance*, PF_Cmd cmd, void*) {
        if (cmd == PF_Cmd_SEQUENCE_SETUP) {
            comp->work_start = kMovedByScript.start;
            comp->work_duration = kMovedByScript.duration;
        }
    };
    bool handled = false;
    EXPECT_EQ(Choose(&handled), A_Err_NONE);
    EXPECT_TRUE(handled);

    ASSERT_EQ(comp->layers.size(), 1u);
    EXPECT_EQ(comp->layers[0]->name, kMenuName);
    ASSERT_EQ(comp->layers[0]->effects.size(), 1u);
    EXPECT_EQ(WorkAreaOf(*comp), kInitial);
    ASSERT_EQ(h.records().undo_steps.size(), 1u);
    EXPECT_EQ(h.records().undo_steps[0].name, kMenuName);
    EXPECT_TRUE(h.records().dialogs.empty());
}

// A failed script run is returned; the work area stays as the script left it and the undo
// group is closed.
TEST_F(ShapeTest, FailedScriptRunKeepsTheScriptsWorkArea) {
    LoadProbe();
    h.on_command = [this](host::EffectInstance*, PF_Cmd cmd, void*) {
        if (cmd == PF_Cmd_SEQUENCE_SETUP) {
            comp->work_start = kMovedByScript.start;
            comp->work_duration = kMovedByScript.duration;
        }
    };
    h.faults().failCallAfterWork("AEGP_ExecuteScript", 1, A_Err_GENERIC);
    bool handled = false;
    EXPECT_EQ(Choose(&handled), A_Err_GENERIC);
    EXPECT_TRUE(handled);

    EXPECT_EQ(comp->layers.size(), 1u);
    EXPECT_EQ(WorkAreaOf(*comp), kMovedByScript);
    EXPECT_EQ(Calls("AEGP_SetCompWorkAreaStartAndDuration"), 0);
    EXPECT_EQ(Calls("AEGP_EndUndoGroup"), 1);
    ASSERT_EQ(h.general().hookErrors().size(), 1u);
    EXPECT_EQ(h.general().hookErrors()[0].err, A_Err_GENERIC);
}

// Each step's error is the result and stops the steps after it; an undo group once opened is
// closed whatever follows.
TEST_F(ShapeTest, ErrorOfEachStep) {
    struct Case {
        const char* call;    // fails at its next call
        bool afterWork;      // the call does its work, then fails
        const char* missing; // or: this suite is missing
        A_long version;
        A_Err err;
        int scripts;  // runs of the script
        int groups;   // undo groups opened (and closed)
        int restores; // calls to set the work area back (a failing one included)
    } const cases[] = {
        {"AEGP_GetActiveItem", false, nullptr, 0, A_Err_GENERIC, 0, 0, 0},
        {"AEGP_GetItemType", false, nullptr, 0, A_Err_PARAMETER, 0, 0, 0},
        {"AEGP_GetCompFromItem", false, nullptr, 0, A_Err_PARAMETER, 0, 0, 0},
        {"AEGP_GetCompWorkAreaStart", false, nullptr, 0, A_Err_GENERIC, 0, 0, 0},
        {"AEGP_GetCompWorkAreaDuration", false, nullptr, 0, A_Err_GENERIC, 0, 0, 0},
        {"AEGP_StartUndoGroup", false, nullptr, 0, A_Err_ALLOC, 0, 0, 0},
        {"AEGP_ExecuteScript", false, nullptr, 0, A_Err_GENERIC, 0, 1, 0},
        {"AEGP_SetCompWorkAreaStartAndDuration", false, nullptr, 0, A_Err_PARAMETER, 1, 1, 1},
        {"AEGP_EndUndoGroup", true, nullptr, 0, A_Err_GENERIC, 1, 1, 1},
        {nullptr, false, kAEGPItemSuite, 10, PF_Err_BAD_CALLBACK_PARAM, 0, 0, 0},
        {nullptr, false, kAEGPCompSuite, 9, PF_Err_BAD_CALLBACK_PARAM, 0, 0, 0},
        {nullptr, false, kAEGPUtilitySuite, 11, PF_Err_BAD_CALLBACK_PARAM, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call ? c.call : c.missing);
        if (c.call == nullptr) {
            h.suites().setMissing(c.missing, c.version);
        } else if (c.afterWork) {
            h.faults().failCallAfterWork(c.call, 1, c.err);
        } else {
            h.faults().failCall(c.call, 1, c.err);
        }
        const auto scripts = h.records().executed_scripts.size();
        const auto groups = h.records().undo_steps.size();
        const int restores = Calls("AEGP_SetCompWorkAreaStartAndDuration");
        const int ends = Calls("AEGP_EndUndoGroup");

        bool handled = false;
        EXPECT_EQ(Choose(&handled), c.err);
        EXPECT_TRUE(handled);

        EXPECT_EQ(h.records().executed_scripts.size() - scripts,
                  static_cast<std::size_t>(c.scripts));
        EXPECT_EQ(h.records().undo_steps.size() - groups, static_cast<std::size_t>(c.groups));
        EXPECT_EQ(Calls("AEGP_EndUndoGroup") - ends, c.groups);
        EXPECT_EQ(h.records().open_undo_groups, 0);
        EXPECT_EQ(Calls("AEGP_SetCompWorkAreaStartAndDuration") - restores, c.restores);
        EXPECT_EQ(WorkAreaOf(*comp), kInitial);
        EXPECT_EQ(h.suites().outstanding(), 0);
        h.suites().clearMissing();
        h.faults().clear();
    }
}

// Every menu update, whatever window is active, shows the item under its name and enabled.
TEST_F(ShapeTest, MenuUpdateRestoresNameAndEnables) {
    for (AEGP_WindowType window : {AEGP_WindType_NONE, AEGP_WindType_PROJECT, AEGP_WindType_COMP,
                                   AEGP_WindType_TIME_LAYOUT, AEGP_WindType_OTHER}) {
        SCOPED_TRACE(window);
        ASSERT_EQ(h.general().setMenuCommandName(menuCommand, "Something else"), A_Err_NONE);
        ASSERT_EQ(h.general().setEnabled(menuCommand, false), A_Err_NONE);
        h.project().active = nullptr;

        EXPECT_EQ(h.general().updateMenus(window), A_Err_NONE);

        const auto* item = h.general().findMenuItem(menuCommand);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->name, kMenuName);
        EXPECT_TRUE(item->enabled);
    }
    EXPECT_TRUE(h.records().reports.empty());
}

// A failure is reported once with an empty text and returned, also when the report fails.
TEST_F(ShapeTest, MenuUpdateErrorsAreReported) {
    struct Case {
        const char* call;
        const char* missing;
        A_long version;
        A_Err err;
        std::size_t reports;
    } const cases[] = {
        {"AEGP_SetMenuCommandName", nullptr, 0, A_Err_GENERIC, 1},
        {"AEGP_EnableCommand", nullptr, 0, A_Err_PARAMETER, 1},
        {nullptr, kAEGPCommandSuite, 1, PF_Err_BAD_CALLBACK_PARAM, 1},
        {"AEGP_ReportInfo", nullptr, 0, A_Err_GENERIC, 0}, // with SetMenuCommandName failing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call ? c.call : c.missing);
        h.records().reports.clear();
        A_Err expected = c.err;
        if (c.call == nullptr) {
            h.suites().setMissing(c.missing, c.version);
        } else {
            h.faults().failCall(c.call, 1, c.err);
        }
        if (c.reports == 0) {
            expected = A_Err_PARAMETER;
            h.faults().failCall("AEGP_SetMenuCommandName", 1, expected);
        }
        EXPECT_EQ(h.general().updateMenus(), expected);
        EXPECT_EQ(h.records().reports.size(), c.reports);
        if (c.reports == 1) {
            EXPECT_THAT(h.records().reports, ElementsAre(""));
        }
        h.suites().clearMissing();
        h.faults().clear();
    }
}

} // namespace
} // namespace shape_test
