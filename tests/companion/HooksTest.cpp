// The command hooks, the menu command and the menu update, as far as they do not depend on what
// the scripts do in the project.
#include "CompanionFixture.h"

namespace companion_test {
namespace {

// HostCommandHook reacts to six of the host's numbers and never takes a command over.
TEST_F(CompanionTest, HostCommandTable) {
    host::Comp& comp = AddComp("Comp");
    AddInstances(comp, 1, 1, 2);
    Activate(comp);
    struct Case {
        AEGP_Command command;
        int scripts;
    } const cases[] = {
        {2004, 1}, {2051, 1}, {2161, 1}, {3800, 1}, {2221, 1},  {2285, 1},
        {21, 0},   {1, 0},    {2005, 0}, {3801, 0}, {99999, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        const int before = Scripts();
        bool handled = true;
        (void)h.general().doCommand(c.command, &handled);
        EXPECT_FALSE(handled);
        EXPECT_EQ(Scripts() - before, c.scripts);
    }
}

// The hook writes FALSE whatever it is handed, and whether an earlier hook handled the
// command does not change what it does.
TEST_F(CompanionTest, HostCommandHookNeverMarksHandled) {
    const AEGP_CommandHook hostHook = h.general().commandHooks().at(1).func;
    for (A_Boolean already : {FALSE, TRUE}) {
        A_Boolean handled = TRUE;
        const int before = Scripts();
        (void)hostHook(nullptr, nullptr, 2004, AEGP_HP_BeforeAE, already, &handled);
        EXPECT_EQ(handled, FALSE);
        EXPECT_EQ(Scripts() - before, 1);
    }
}

TEST_F(CompanionTest, MenuCommandIsHandledAndRunsOneScript) {
    ASSERT_NE(menuCommand, 0);
    bool handled = false;
    (void)h.general().doCommand(menuCommand, &handled);
    EXPECT_TRUE(handled);
    EXPECT_EQ(Scripts(), 1);
}

TEST_F(CompanionTest, MenuUpdateRestoresNameAndEnables) {
    ASSERT_EQ(h.general().setMenuCommandName(menuCommand, "Something else"), A_Err_NONE);
    ASSERT_EQ(h.general().setEnabled(menuCommand, false), A_Err_NONE);
    h.project().active = nullptr;
    h.project().open = false;

    EXPECT_EQ(h.general().updateMenus(AEGP_WindType_NONE), A_Err_NONE);

    const auto* item = h.general().findMenuItem(menuCommand);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->name, kMenuName);
    EXPECT_TRUE(item->enabled);
    EXPECT_TRUE(h.records().reports.empty());
}

// A failure is reported once with an empty text and returned.
TEST_F(CompanionTest, MenuUpdateErrorsAreReported) {
    struct Case {
        const char* call;
        const char* missing;
        A_Err err;
    } const cases[] = {
        {"AEGP_SetMenuCommandName", nullptr, A_Err_GENERIC},
        {"AEGP_EnableCommand", nullptr, A_Err_PARAMETER},
        {nullptr, kAEGPCommandSuite, PF_Err_BAD_CALLBACK_PARAM},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call ? c.call : c.missing);
        h.records().reports.clear();
        if (c.call != nullptr) {
            h.faults().failCall(c.call, 1, c.err);
        } else {
            h.suites().setMissing(c.missing, 1);
        }
        EXPECT_EQ(h.general().updateMenus(), c.err);
        ASSERT_EQ(h.records().reports.size(), 1u);
        EXPECT_EQ(h.records().reports[0], "");
        h.suites().clearMissing();
    }
}

} // namespace
} // namespace companion_test
