// The stand-in host's side of general plug-ins: command dispatch through the hooks, and the
// command registry's refusals.
#include "host/Host.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using ::testing::ElementsAre;

// Each hook call appends its refcon's name, the command, before or after, and "already" when an
// earlier hook had handled it. Tests clear it before each dispatch.
std::vector<std::string> g_calls;

// The refcon names the hook; "take" hooks handle every command.
template <bool Take>
A_Err Hook(AEGP_GlobalRefcon, AEGP_CommandRefcon refcon, AEGP_Command command,
           AEGP_HookPriority priority, A_Boolean already, A_Boolean* handled) {
    g_calls.push_back(
        std::string(reinterpret_cast<const char*>(refcon)) + " " + std::to_string(command) +
        (priority == AEGP_HP_BeforeAE ? " before" : " after") + (already ? " already" : ""));
    // Only the take instantiation marks the command handled; the others just record.
    if (Take) {
        *handled = TRUE;
    }
    return A_Err_NONE;
}

// The refcon carries a string literal's address, which Hook reads back. The const_cast only fits
// the refcon type.
AEGP_CommandRefcon Name(const char* name) {
    return reinterpret_cast<AEGP_CommandRefcon>(const_cast<char*>(name));
}

TEST(GeneralPlugins, CommandDispatchOrderAndHandling) {
    host::Host h;
    auto& general = h.general();
    const AEGP_Command own = general.newCommand();
    const AEGP_Command other = general.newCommand();
    ASSERT_EQ(general.registerCommandHook(
                  {1, AEGP_HP_AfterAE, AEGP_Command_ALL, &Hook<false>, Name("late")}),
              A_Err_NONE);
    ASSERT_EQ(general.registerCommandHook(
                  {1, AEGP_HP_BeforeAE, AEGP_Command_ALL, &Hook<false>, Name("watch")}),
              A_Err_NONE);
    ASSERT_EQ(general.registerCommandHook({2, AEGP_HP_BeforeAE, own, &Hook<true>, Name("take")}),
              A_Err_NONE);
    ASSERT_EQ(general.registerCommandHook(
                  {3, AEGP_HP_BeforeAE, AEGP_Command_ALL, &Hook<false>, Name("next")}),
              A_Err_NONE);

    g_calls.clear();
    bool handled = false;
    EXPECT_EQ(general.doCommand(own, &handled), A_Err_NONE);
    EXPECT_TRUE(handled);
    // The before-AE hooks watch, take and next run in the order registered. Once take has set
    // handled, both next and the after-AE hook late see already, even though late was registered
    // first.
    EXPECT_THAT(g_calls, ElementsAre("watch " + std::to_string(own) + " before",
                                     "take " + std::to_string(own) + " before",
                                     "next " + std::to_string(own) + " before already",
                                     "late " + std::to_string(own) + " after already"));

    g_calls.clear();
    // take is registered only for own, so for other just three hooks run and none handles it.
    // handled, still true from the first dispatch, must come back false.
    EXPECT_EQ(general.doCommand(other, &handled), A_Err_NONE);
    EXPECT_FALSE(handled);
    EXPECT_EQ(g_calls.size(), 3u);
    EXPECT_TRUE(h.violations().empty());
}

TEST(GeneralPlugins, RegistryRefusals) {
    host::Host h;
    auto& general = h.general();
    const AEGP_Command command = general.newCommand();
    // command + 1 was never handed out by newCommand, so it is unknown to every call that follows.
    EXPECT_EQ(
        general.insertMenuCommand(command + 1, "Unknown", AEGP_Menu_LAYER, AEGP_MENU_INSERT_SORTED),
        A_Err_PARAMETER);
    // A number that the label marks as the host's own is refused as well.
    EXPECT_EQ(
        general.insertMenuCommand(2004, "Host's own", AEGP_Menu_LAYER, AEGP_MENU_INSERT_SORTED),
        A_Err_PARAMETER);
    EXPECT_EQ(general.insertMenuCommand(command, "No such menu", 99, AEGP_MENU_INSERT_SORTED),
              A_Err_PARAMETER);
    EXPECT_EQ(general.insertMenuCommand(command, "Once", AEGP_Menu_LAYER, AEGP_MENU_INSERT_SORTED),
              A_Err_NONE);
    // A command already in one menu is refused a second insert, even into another menu.
    EXPECT_EQ(general.insertMenuCommand(command, "Twice", AEGP_Menu_EDIT, AEGP_MENU_INSERT_SORTED),
              A_Err_PARAMETER);
    EXPECT_EQ(general.setMenuCommandName(command + 1, "Unknown"), A_Err_PARAMETER);
    EXPECT_EQ(
        general.registerCommandHook({1, AEGP_HP_BeforeAE, command + 1, &Hook<false>, nullptr}),
        A_Err_PARAMETER);

    const void* table = nullptr;
    // The command suite's AEGP_DoCommand refuses the unknown command too. The suite is released
    // afterwards so it is not left acquired.
    ASSERT_EQ(h.basicSuite()->AcquireSuite(kAEGPCommandSuite, 1, &table), kSPNoError);
    EXPECT_EQ(static_cast<const AEGP_CommandSuite1*>(table)->AEGP_DoCommand(command + 1),
              A_Err_PARAMETER);
    h.basicSuite()->ReleaseSuite(kAEGPCommandSuite, 1);
}

} // namespace
