// What the host catches of a general plug-in that misuses it: quiet-error spans left open or
// ended twice, and menu commands that run although their item is disabled. The plug-in here is a
// set of hooks registered with the host, each told by its refcon what to do.
#include "host/Host.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

constexpr AEGP_Command kAnyCommand = 2221;

// A suite's table (it stays valid after the release, and holding it would count as a leak).
template <typename Table> const Table& SuiteTable(const char* name, A_long version) {
    const void* suite = nullptr;
    host::Host::current().suites().acquire(name, version, &suite);
    host::Host::current().suites().release(name, version);
    return *static_cast<const Table*>(suite);
}

const AEGP_UtilitySuite11& Utility() {
    return SuiteTable<AEGP_UtilitySuite11>(kAEGPUtilitySuite, 11);
}

// What the command hook does with quiet errors.
enum class Quiet { Balanced, Nested, LeftOpen, EndedTwice, EndedUnstarted };

A_Err QuietHook(AEGP_GlobalRefcon, AEGP_CommandRefcon refcon, AEGP_Command, AEGP_HookPriority,
                A_Boolean, A_Boolean*) {
    const AEGP_UtilitySuite11& u = Utility();
    AEGP_ErrReportState outer{};
    AEGP_ErrReportState inner{};
    A_Err err = A_Err_NONE;
    switch (*reinterpret_cast<const Quiet*>(refcon)) {
    case Quiet::Balanced:
        (void)u.AEGP_StartQuietErrors(&outer);
        err = u.AEGP_EndQuietErrors(FALSE, &outer);
        break;
    case Quiet::Nested:
        (void)u.AEGP_StartQuietErrors(&outer);
        (void)u.AEGP_StartQuietErrors(&inner);
        err = u.AEGP_EndQuietErrors(FALSE, &inner);
        err = err != A_Err_NONE ? err : u.AEGP_EndQuietErrors(FALSE, &outer);
        break;
    case Quiet::LeftOpen:
        (void)u.AEGP_StartQuietErrors(&outer);
        (void)u.AEGP_StartQuietErrors(&inner);
        err = u.AEGP_EndQuietErrors(FALSE, &inner);
        break;
    case Quiet::EndedTwice:
        (void)u.AEGP_StartQuietErrors(&outer);
        (void)u.AEGP_EndQuietErrors(FALSE, &outer);
        err = u.AEGP_EndQuietErrors(FALSE, &outer);
        break;
    case Quiet::EndedUnstarted:
        err = u.AEGP_EndQuietErrors(FALSE, &outer);
        break;
    }
    return err;
}

TEST(QuietErrors, SpansAreRecordedAndAnUnendedOneIsReportedAfterTheCall) {
    struct Case {
        Quiet quiet;
        long spans; // started in the call
        A_Err err;  // the hook's result (its last end's)
        const char* violation;
    } const cases[] = {
        {Quiet::Balanced, 1, A_Err_NONE, nullptr},
        {Quiet::Nested, 2, A_Err_NONE, nullptr},
        {Quiet::LeftOpen, 2, A_Err_NONE, "after command 2221: 1 quiet-error span(s) left open"},
        {Quiet::EndedTwice, 1, A_Err_PARAMETER, "names no open quiet-error span"},
        {Quiet::EndedUnstarted, 0, A_Err_PARAMETER, "names no open quiet-error span"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.quiet));
        host::Host h;
        Quiet quiet = c.quiet;
        ASSERT_EQ(
            h.general().registerCommandHook({0, AEGP_HP_BeforeAE, AEGP_Command_ALL, &QuietHook,
                                             reinterpret_cast<AEGP_CommandRefcon>(&quiet)}),
            A_Err_NONE);
        EXPECT_EQ(h.general().doCommand(kAnyCommand), c.err);
        EXPECT_EQ(h.records().quiet_spans, c.spans);
        // The host takes reporting back once the call is over.
        EXPECT_THAT(h.records().open_quiet_spans, IsEmpty());
        if (c.violation == nullptr) {
            EXPECT_THAT(h.violations(), IsEmpty());
        } else {
            EXPECT_THAT(h.violations(), ElementsAre(HasSubstr(c.violation)));
        }
    }
}

// A plug-in with one Layer menu item, enabled by its update-menu hook only when it says so.
struct MenuPlugin {
    bool enable = false;
    AEGP_Command command = 0;
    int runs = 0;

    static A_Err UpdateMenu(AEGP_GlobalRefcon, AEGP_UpdateMenuRefcon refcon, AEGP_WindowType) {
        auto& self = *reinterpret_cast<MenuPlugin*>(refcon);
        return self.enable ? host::Host::current().general().setEnabled(self.command, true)
                           : A_Err_NONE;
    }
    static A_Err Command(AEGP_GlobalRefcon, AEGP_CommandRefcon refcon, AEGP_Command command,
                         AEGP_HookPriority, A_Boolean, A_Boolean* handled) {
        auto& self = *reinterpret_cast<MenuPlugin*>(refcon);
        if (command == self.command) {
            ++self.runs;
            *handled = TRUE;
        }
        return A_Err_NONE;
    }

    void install(host::GeneralPlugins& general) {
        command = general.newCommand();
        ASSERT_EQ(
            general.insertMenuCommand(command, "Misused", AEGP_Menu_LAYER, AEGP_MENU_INSERT_SORTED),
            A_Err_NONE);
        ASSERT_EQ(general.registerUpdateMenuHook(
                      {0, &UpdateMenu, reinterpret_cast<AEGP_UpdateMenuRefcon>(this)}),
                  A_Err_NONE);
        ASSERT_EQ(general.registerCommandHook({0, AEGP_HP_BeforeAE, AEGP_Command_ALL, &Command,
                                               reinterpret_cast<AEGP_CommandRefcon>(this)}),
                  A_Err_NONE);
    }
};

TEST(Menus, ADisabledCommandDoesNotRunAndIsRecorded) {
    host::Host h;
    MenuPlugin plugin;
    plugin.install(h.general());
    const AEGP_Command command = plugin.command;
    EXPECT_FALSE(h.general().findMenuItem(command)->enabled);

    // Chosen while its hook leaves it disabled: the menu was updated, nothing ran.
    bool handled = true;
    EXPECT_EQ(h.general().doCommand(command, &handled), A_Err_NONE);
    EXPECT_FALSE(handled);
    EXPECT_EQ(plugin.runs, 0);

    // AEGP_DoCommand on it fails and runs nothing either.
    const auto* suite = &SuiteTable<AEGP_CommandSuite1>(kAEGPCommandSuite, 1);
    EXPECT_NE(suite->AEGP_DoCommand(command), A_Err_NONE);
    EXPECT_EQ(plugin.runs, 0);
    EXPECT_THAT(h.records().disabled_commands, ElementsAre(command, command));

    // Enabled by the next update, both run it.
    plugin.enable = true;
    EXPECT_EQ(h.general().doCommand(command, &handled), A_Err_NONE);
    EXPECT_TRUE(handled);
    EXPECT_EQ(suite->AEGP_DoCommand(command), A_Err_NONE);
    EXPECT_EQ(plugin.runs, 2);
    EXPECT_EQ(h.records().disabled_commands.size(), 2u);

    // Disabled again: AEGP_DoCommand sees the state the last update left.
    ASSERT_EQ(suite->AEGP_DisableCommand(command), A_Err_NONE);
    EXPECT_NE(suite->AEGP_DoCommand(command), A_Err_NONE);
    EXPECT_EQ(plugin.runs, 2);
    EXPECT_THAT(h.violations(), IsEmpty());
}

} // namespace
