// Loading Shape_Velmora_AEGP: what it registers, its one report when a step fails, and its PiPL.
#include "ShapeFixture.h"

#include "host/Pipl.h"

#include <gmock/gmock.h>

namespace shape_test {
namespace {

using ::testing::ElementsAre;

std::vector<std::string> LayerMenu(host::Host& h) {
    std::vector<std::string> names;
    for (const auto& item : h.general().menu(AEGP_Menu_LAYER)) {
        names.push_back(item.name);
    }
    return names;
}

TEST(ShapeRegistration, SortedMenuItemAndTwoHooks) {
    host::Host h;
    auto& general = h.general();
    // Items already in the Layer menu, so the sorted place shows.
    for (const char* name : {"Add Marker", "Pre-compose", "Zoom Layer"}) {
        ASSERT_EQ(general.insertMenuCommand(general.newCommand(), name, AEGP_Menu_LAYER,
                                            AEGP_MENU_INSERT_AT_BOTTOM),
                  A_Err_NONE);
    }

    const auto& plugin = general.load(SHAPE_VELMORA_AEGP_PATH);

    EXPECT_EQ(plugin.entry_err, A_Err_NONE);
    EXPECT_THAT(LayerMenu(h), ElementsAre("Add Marker", "Pre-compose", kMenuName, "Zoom Layer"));
    const auto& items = general.menu(AEGP_Menu_LAYER);
    ASSERT_EQ(items.size(), 4u);
    // Disabled until the first menu update enables it.
    EXPECT_FALSE(items[2].enabled);
    ASSERT_EQ(general.updateMenus(), A_Err_NONE);
    EXPECT_TRUE(items[2].enabled);
    EXPECT_EQ(host::GeneralPlugins::hostCommands().count(items[2].command), 0u);

    ASSERT_EQ(general.commandHooks().size(), 1u);
    const auto& hook = general.commandHooks()[0];
    EXPECT_EQ(hook.plugin, plugin.id);
    EXPECT_EQ(hook.priority, AEGP_HP_BeforeAE);
    EXPECT_EQ(hook.command, AEGP_Command_ALL);
    EXPECT_EQ(hook.refcon, nullptr);
    ASSERT_EQ(general.updateMenuHooks().size(), 1u);
    EXPECT_EQ(general.updateMenuHooks()[0].plugin, plugin.id);
    EXPECT_EQ(general.updateMenuHooks()[0].refcon, nullptr);
    EXPECT_TRUE(general.idleHooks().empty());
    EXPECT_TRUE(h.records().reports.empty());
    EXPECT_TRUE(h.leftObtained().empty());
    EXPECT_TRUE(h.violations().empty());
}

// Each failing step leaves registered what came before it and nothing after, is reported once
// and returned; a report that cannot be made does not replace the step's error.
TEST(ShapeRegistration, FailingStepsTable) {
    struct Step {
        const char* call;    // fails at its first call
        const char* missing; // or: this suite is missing
        A_long missingVersion;
        A_Err err; // what EntryPointFunc returns
        bool menu;
        std::size_t commandHooks, menuHooks;
        bool reportMissing = false;
    } const steps[] = {
        {"AEGP_GetUniqueCommand", nullptr, 0, A_Err_ALLOC, false, 0, 0},
        {"AEGP_InsertMenuCommand", nullptr, 0, A_Err_PARAMETER, false, 0, 0},
        {"AEGP_RegisterCommandHook", nullptr, 0, A_Err_GENERIC, true, 0, 0},
        {"AEGP_RegisterUpdateMenuHook", nullptr, 0, A_Err_GENERIC, true, 1, 0},
        {nullptr, kAEGPCommandSuite, 1, PF_Err_BAD_CALLBACK_PARAM, false, 0, 0},
        {nullptr, kAEGPRegisterSuite, 6, PF_Err_BAD_CALLBACK_PARAM, true, 0, 0},
        {"AEGP_RegisterUpdateMenuHook", nullptr, 0, A_Err_GENERIC, true, 1, 0, true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string(s.call ? s.call : s.missing) +
                     (s.reportMissing ? " (no report)" : ""));
        host::Host h;
        if (s.call != nullptr) {
            h.faults().failCall(s.call, 1, s.err);
        } else {
            h.suites().setMissing(s.missing, s.missingVersion);
        }
        if (s.reportMissing) {
            h.suites().setMissing(kAEGPUtilitySuite, 7);
        }

        const auto& plugin = h.general().load(SHAPE_VELMORA_AEGP_PATH);

        EXPECT_EQ(plugin.entry_err, s.err);
        if (s.reportMissing) {
            EXPECT_TRUE(h.records().reports.empty());
        } else {
            EXPECT_THAT(h.records().reports, ElementsAre(kRegisterFailed));
        }
        EXPECT_EQ(h.general().menu(AEGP_Menu_LAYER).size(), s.menu ? 1u : 0u);
        EXPECT_EQ(h.general().commandHooks().size(), s.commandHooks);
        EXPECT_EQ(h.general().updateMenuHooks().size(), s.menuHooks);
        EXPECT_EQ(h.suites().outstanding(), 0);
        EXPECT_TRUE(h.leftObtained().empty());
        EXPECT_TRUE(h.violations().empty()) << ::testing::PrintToString(h.violations());
    }
}

// The PiPL names the module as its report does and points at the entry point the host loads it
// by; the host finds that symbol (it refuses a module without it).
TEST(ShapeRegistration, PiplAgreesWithTheModule) {
    const host::Pipl pipl = host::readPipl(SHAPE_VELMORA_AEGP_PIPL_PATH);
    std::vector<std::string> names;
    for (const auto& [name, value] : pipl.properties) {
        names.push_back(name);
    }
    EXPECT_THAT(names, ElementsAre("Kind", "Name", "Category", "Version", "CodeWin64X86"));
    EXPECT_EQ(pipl.text("Kind"), "AEgx");
    EXPECT_EQ(pipl.text("Category"), "General Plugin");
    EXPECT_EQ(pipl.number("Version"), 196608);
    EXPECT_EQ(pipl.text("CodeWin64X86"), "EntryPointFunc");
    EXPECT_EQ(std::string(kRegisterFailed).substr(0, pipl.text("Name").size() + 3),
              pipl.text("Name") + " : ");

    host::Host h;
    h.faults().failCall("AEGP_GetUniqueCommand", 1, A_Err_GENERIC);
    const auto& plugin = h.general().load(SHAPE_VELMORA_AEGP_PATH);
    EXPECT_NE(plugin.module->entry(), nullptr);
    ASSERT_EQ(h.records().reports.size(), 1u);
    EXPECT_EQ(h.records().reports[0].rfind(pipl.text("Name") + " : ", 0), 0u);
}

} // namespace
} // namespace shape_test
