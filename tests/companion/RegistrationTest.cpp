// Loading the companion: what it registers, and what stays registered when a step fails.
#include "CompanionFixture.h"

#include <gmock/gmock.h>

namespace companion_test {
namespace {

using ::testing::ElementsAre;

// Acquires version 1 of kAEGPMVSuite through the basic suite and reports it as added only when the
// acquisition succeeds and its RequestUpdate entry is set; the entry is read before the suite is
// released, so a successful check leaves nothing acquired for the leak checks below.
bool SuiteAdded(host::Host& h) {
    const void* suite = nullptr;
    if (h.basicSuite()->AcquireSuite(kAEGPMVSuite, 1, &suite) != kSPNoError) {
        return false;
    }
    const bool callable = static_cast<const AEGP_MVSuite1*>(suite)->RequestUpdate != nullptr;
    h.basicSuite()->ReleaseSuite(kAEGPMVSuite, 1);
    return callable;
}

TEST(CompanionRegistration, MenuCommandHooksAndSuite) {
    host::Host h;
    auto& general = h.general();
    // Items already in the Layer menu, so the sorted place shows.
    for (const char* name : {"Add Marker", "Zoom Layer"}) {
        // Two items are inserted at the bottom of the Layer menu before the companion loads, so
        // the expected names "Add Marker", kMenuName, "Zoom Layer" only hold if the companion's
        // item goes to its sorted place between them.
        ASSERT_EQ(general.insertMenuCommand(general.newCommand(), name, AEGP_Menu_LAYER,
                                            AEGP_MENU_INSERT_AT_BOTTOM),
                  A_Err_NONE);
    }

    const auto& plugin = general.load(VELMORA_AEGP_PATH);

    EXPECT_EQ(plugin.entry_err, A_Err_NONE);
    std::vector<std::string> names;
    for (const auto& item : general.menu(AEGP_Menu_LAYER)) {
        names.push_back(item.name);
    }
    EXPECT_THAT(names, ElementsAre("Add Marker", kMenuName, "Zoom Layer"));
    // The companion's item is the second in the menu; its command must be a newly issued one, not
    // one of the host's own commands.
    const AEGP_Command command = general.menu(AEGP_Menu_LAYER)[1].command;
    EXPECT_EQ(host::GeneralPlugins::hostCommands().count(command), 0u);

    // Both command hooks belong to the companion and run before the host for every command.
    ASSERT_EQ(general.commandHooks().size(), 2u);
    for (const auto& hook : general.commandHooks()) {
        EXPECT_EQ(hook.plugin, plugin.id);
        EXPECT_EQ(hook.priority, AEGP_HP_BeforeAE);
        EXPECT_EQ(hook.command, AEGP_Command_ALL);
    }
    EXPECT_EQ(general.updateMenuHooks().size(), 1u);
    EXPECT_EQ(general.idleHooks().size(), 1u);
    EXPECT_TRUE(SuiteAdded(h));
    EXPECT_TRUE(h.records().reports.empty());
    // The suite registry is acquired exactly once during loading.
    EXPECT_EQ(h.suites().acquisitions(kSPSuitesSuite, 2), 1);
    EXPECT_TRUE(h.leftObtained().empty());
    EXPECT_TRUE(h.violations().empty());
}

// Each failing step leaves registered what came before it and nothing after, and is reported
// once. The suite registry is released after a failed AddSuite too.
TEST(CompanionRegistration, FailingStepsTable) {
    // Each row either fails one call at a given occurrence or marks a suite as missing. The
    // remaining fields give the expected entry error, whether the menu item exists, the counts of
    // each hook type, and the number of reports.
    struct Step {
        const char* call; // fails once, at its occurrence
        int occurrence;
        const char* missing; // or: this suite is missing
        A_long missingVersion;
        A_Err err; // what EntryPointFunc returns
        bool menu;
        std::size_t commandHooks, menuHooks, idleHooks;
        const char* alsoMissing = nullptr; // a second missing suite (the report's)
        std::size_t reports = 1;
    } const steps[] = {
        {"AEGP_GetUniqueCommand", 1, nullptr, 0, A_Err_ALLOC, false, 0, 0, 0},
        {"AEGP_InsertMenuCommand", 1, nullptr, 0, A_Err_PARAMETER, false, 0, 0, 0},
        {"AEGP_RegisterCommandHook", 1, nullptr, 0, A_Err_GENERIC, true, 0, 0, 0},
        {"AEGP_RegisterUpdateMenuHook", 1, nullptr, 0, A_Err_GENERIC, true, 1, 0, 0},
        {"AEGP_RegisterCommandHook", 2, nullptr, 0, A_Err_GENERIC, true, 1, 1, 0},
        {"AEGP_RegisterIdleHook", 1, nullptr, 0, A_Err_GENERIC, true, 2, 1, 0},
        {"AddSuite", 1, nullptr, 0, A_Err_ALLOC, true, 2, 1, 1},
        {nullptr, 0, kAEGPCommandSuite, 1, PF_Err_BAD_CALLBACK_PARAM, false, 0, 0, 0},
        {nullptr, 0, kAEGPRegisterSuite, 6, PF_Err_BAD_CALLBACK_PARAM, true, 0, 0, 0},
        {nullptr, 0, kSPSuitesSuite, 2, kSPSuiteNotFoundError, true, 2, 1, 1},
        // No suite to report through: the step's own error is still the result.
        {"AddSuite", 1, nullptr, 0, A_Err_ALLOC, true, 2, 1, 1, kAEGPUtilitySuite, 0},
    };
    // For example, the row that fails the second "AEGP_RegisterCommandHook" expects the menu item,
    // one command hook and one update-menu hook, but no idle hook. So the update-menu hook is
    // registered between the two command hooks.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.call ? s.call : s.missing);
        host::Host h;
        if (s.call != nullptr) {
            h.faults().failCall(s.call, s.occurrence, s.err);
        } else {
            h.suites().setMissing(s.missing, s.missingVersion);
        }
        if (s.alsoMissing != nullptr) {
            // Only the last row sets this: with the utility suite also missing, no report is made
            // (reports 0), yet the entry error is still AddSuite's A_Err_ALLOC.
            h.suites().setMissing(s.alsoMissing, 7);
        }

        const auto& plugin = h.general().load(VELMORA_AEGP_PATH);

        EXPECT_EQ(plugin.entry_err, s.err);
        EXPECT_EQ(h.records().reports.size(), s.reports);
        if (s.reports == 1) {
            EXPECT_EQ(h.records().reports[0], kRegisterFailed);
        }
        EXPECT_EQ(h.general().menu(AEGP_Menu_LAYER).size(), s.menu ? 1u : 0u);
        EXPECT_EQ(h.general().commandHooks().size(), s.commandHooks);
        EXPECT_EQ(h.general().updateMenuHooks().size(), s.menuHooks);
        EXPECT_EQ(h.general().idleHooks().size(), s.idleHooks);
        // No failing row ever leaves the suite added, even the rows where every hook is
        // registered.
        EXPECT_FALSE(SuiteAdded(h));
        // Every suite that was acquired has been released, including after a failed AddSuite.
        EXPECT_EQ(h.suites().outstanding(), 0);
        EXPECT_TRUE(h.leftObtained().empty());
        EXPECT_TRUE(h.violations().empty()) << ::testing::PrintToString(h.violations());
    }
}

} // namespace
} // namespace companion_test
