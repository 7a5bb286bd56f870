// What the host keeps of a long session: each list of its records stops at its limit, keeping its
// first or its last entries and counting the others, and a text that a plug-in hands over is
// kept cut. Each case sets its list's limit to 3 and adds 5 entries, named "#1" to "#5", through
// the host call that adds them where a test can make that call without a plug-in.
#include "AE_EffectSuites.h"
#include "host/Host.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using host::Host;
using host::Keep;
using ::testing::HasSubstr;
using ::testing::Matcher;

constexpr std::size_t kLimit = 3;
constexpr int kAdded = 5;

template <typename Suite> const Suite& Table(Host& h, const char* name, A_long version) {
    return *static_cast<const Suite*>(h.suites().find(name, version));
}

const AEGP_UtilitySuite11& Utility(Host& h) {
    return Table<AEGP_UtilitySuite11>(h, kAEGPUtilitySuite, 11);
}

const PF_AdvAppSuite2& InfoPanel(Host& h) {
    return Table<PF_AdvAppSuite2>(h, kPFAdvAppSuite, kPFAdvAppSuiteVersion2);
}

std::string Name(int n) {
    return "#" + std::to_string(n);
}

// A host, and the error its failing idle hook returns next.
struct Session {
    Host h;
    A_Err next_error = A_Err_NONE;
};

A_Err FailingIdle(AEGP_GlobalRefcon, AEGP_IdleRefcon refcon, A_long*) {
    return *reinterpret_cast<const A_Err*>(refcon);
}

// Leaves a quiet-error span open, which the check after the call finds.
A_Err LeavesSpanOpen(AEGP_GlobalRefcon, AEGP_CommandRefcon, AEGP_Command, AEGP_HookPriority,
                     A_Boolean, A_Boolean*) {
    AEGP_ErrReportState state{};
    return Utility(Host::current()).AEGP_StartQuietErrors(&state);
}

// What a list kept, each entry as a text that holds its name, and how many it let go.
struct Kept {
    std::vector<std::string> entries;
    std::size_t dropped = 0;
};

template <typename List, typename Text> Kept KeptOf(const List& list, Text text) {
    Kept k{{}, list.dropped()};
    for (const auto& entry : list) {
        k.entries.push_back(text(entry));
    }
    return k;
}

template <typename List> Kept KeptOf(const List& list) {
    return KeptOf(list, [](const auto& entry) { return entry; });
}

// Violations as every reader sees them: the kept ones, then a line with the count of the others.
Kept Violations(const Host& h) {
    Kept k{h.violations(), 0};
    const std::string more = " more violation(s) seen and not kept";
    if (!k.entries.empty() && k.entries.back().ends_with(more)) {
        k.dropped = std::stoul(k.entries.back());
        k.entries.pop_back();
    }
    return k;
}

TEST(Records, EachListStopsAtItsLimitKeepingOneEndAndCountingTheRest) {
    struct Case {
        const char* list;
        Keep keep;
        std::function<void(Session&)> prepare; // the limit, and what the entries come from
        std::function<void(Session&, int n)> add;
        std::function<Kept(Session&)> kept;
        const char* name = "#"; // an entry holds this followed by its number
    } const cases[] = {
        {"messages", Keep::Last, [](Session& s) { s.h.records().messages.setLimit(kLimit); },
         [](Session& s, int n) { s.h.records().messages.push_back(Name(n)); },
         [](Session& s) { return KeptOf(s.h.records().messages); }},
        {"about", Keep::Last, [](Session& s) { s.h.records().about.setLimit(kLimit); },
         [](Session& s, int n) { s.h.records().about.push_back(Name(n)); },
         [](Session& s) { return KeptOf(s.h.records().about); }},
        {"info panel", Keep::Last, [](Session& s) { s.h.records().info_panel.setLimit(kLimit); },
         [](Session& s, int n) { InfoPanel(s.h).PF_InfoDrawText("Velmora", Name(n).c_str()); },
         [](Session& s) {
             return KeptOf(s.h.records().info_panel, [](const auto& l) { return l.second; });
         }},
        {"reports", Keep::Last, [](Session& s) { s.h.records().reports.setLimit(kLimit); },
         [](Session& s, int n) { Utility(s.h).AEGP_ReportInfo(0, Name(n).c_str()); },
         [](Session& s) { return KeptOf(s.h.records().reports); }},
        {"dialogs", Keep::First, [](Session& s) { s.h.records().dialogs.setLimit(kLimit); },
         [](Session& s, int n) {
             s.h.scripts().execute("alert('" + Name(n) + "')", nullptr, nullptr);
         },
         [](Session& s) {
             return KeptOf(s.h.records().dialogs, [](const auto& d) { return d.text; });
         }},
        {"undo steps", Keep::Last, [](Session& s) { s.h.records().undo_steps.setLimit(kLimit); },
         [](Session& s, int n) {
             Utility(s.h).AEGP_StartUndoGroup(Name(n).c_str());
             Utility(s.h).AEGP_EndUndoGroup();
         },
         [](Session& s) {
             return KeptOf(s.h.records().undo_steps, [](const auto& u) { return u.name; });
         }},
        {"executed scripts", Keep::Last,
         [](Session& s) { s.h.records().executed_scripts.setLimit(kLimit); },
         [](Session& s, int n) {
             const std::string script = "'" + Name(n) + "'";
             Utility(s.h).AEGP_ExecuteScript(0, script.c_str(), FALSE, nullptr, nullptr);
         },
         [](Session& s) { return KeptOf(s.h.records().executed_scripts); }},
        {"disabled commands", Keep::Last,
         [](Session& s) { s.h.records().disabled_commands.setLimit(kLimit); },
         [](Session& s, int n) {
             // A new menu item stays disabled, as no update-menu hook enables it.
             const AEGP_Command command = s.h.general().newCommand();
             s.h.general().insertMenuCommand(command, Name(n), AEGP_Menu_LAYER,
                                             AEGP_MENU_INSERT_AT_BOTTOM);
             s.h.general().doCommand(command);
         },
         [](Session& s) {
             return KeptOf(s.h.records().disabled_commands, [&](long command) {
                 return s.h.general().findMenuItem(static_cast<AEGP_Command>(command))->name;
             });
         }},
        {"report errors", Keep::Last,
         [](Session& s) { s.h.records().report_errors.setLimit(kLimit); },
         [](Session& s, int n) { s.h.records().report_errors.push_back(n); },
         [](Session& s) {
             return KeptOf(s.h.records().report_errors, [](long err) { return Name(err); });
         }},
        {"set-up errors", Keep::Last,
         [](Session& s) { s.h.records().setup_errors.setLimit(kLimit); },
         [](Session& s, int n) { s.h.records().setup_errors.push_back(n); },
         [](Session& s) {
             return KeptOf(s.h.records().setup_errors, [](long err) { return Name(err); });
         }},
        {"hook errors", Keep::Last,
         [](Session& s) {
             s.h.general().setHookErrorsKept(kLimit);
             s.h.general().registerIdleHook(
                 {0, &FailingIdle, reinterpret_cast<AEGP_IdleRefcon>(&s.next_error)});
         },
         [](Session& s, int n) {
             s.next_error = n;
             s.h.general().idle();
         },
         [](Session& s) {
             return KeptOf(s.h.general().hookErrors(), [](const auto& e) { return Name(e.err); });
         }},
        {"handle violations", Keep::First, [](Session& s) { s.h.setViolationsKept(kLimit); },
         [](Session& s, int n) { s.h.handles().addViolation(Name(n)); },
         [](Session& s) { return Violations(s.h); }},
        {"suite violations", Keep::First, [](Session& s) { s.h.setViolationsKept(kLimit); },
         [](Session& s, int n) { s.h.basicSuite()->ReleaseSuite(Name(n).c_str(), 1); },
         [](Session& s) { return Violations(s.h); }},
        {"problems after calls", Keep::First,
         [](Session& s) {
             s.h.setViolationsKept(kLimit);
             s.h.general().registerCommandHook(
                 {0, AEGP_HP_BeforeAE, AEGP_Command_ALL, &LeavesSpanOpen, nullptr});
         },
         [](Session& s, int n) { s.h.general().doCommand(static_cast<AEGP_Command>(n)); },
         [](Session& s) { return Violations(s.h); }, "after command "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        Session s;
        c.prepare(s);
        for (int n = 1; n <= kAdded; ++n) {
            c.add(s, n);
        }
        const int first = c.keep == Keep::First ? 1 : kAdded - static_cast<int>(kLimit) + 1;
        std::vector<Matcher<std::string>> expected;
        for (int n = first; n < first + static_cast<int>(kLimit); ++n) {
            expected.push_back(HasSubstr(c.name + std::to_string(n)));
        }
        const Kept kept = c.kept(s);
        EXPECT_THAT(kept.entries, ::testing::ElementsAreArray(expected));
        EXPECT_EQ(kept.dropped, kAdded - kLimit);
    }
}

// A reader marks a list with added() and later reads what came since, or between two marks: a
// full list still gives the entries it kept of those, whichever end it keeps.
TEST(Records, WhatCameBetweenTwoMarksIsReadFromTheKeptEntries) {
    struct Case {
        Keep keep;
        std::size_t from, to; // added() at each mark: 0 to 5 of "#1" to "#5"
        std::vector<std::string> between;
    } const cases[] = {
        {Keep::Last, 0, 5, {"#3", "#4", "#5"}},
        {Keep::Last, 3, 5, {"#4", "#5"}},
        {Keep::Last, 0, 3, {"#3"}},
        {Keep::Last, 1, 2, {}},
        {Keep::Last, 5, 5, {}},
        {Keep::First, 0, 5, {"#1", "#2", "#3"}},
        {Keep::First, 2, 5, {"#3"}},
        {Keep::First, 1, 2, {"#2"}},
        {Keep::First, 4, 5, {}},
        {Keep::Last, 4, 2, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << (c.keep == Keep::Last ? "last" : "first") << ", "
                                          << c.from << " to " << c.to);
        auto read = [&](auto list) {
            for (int n = 1; n <= kAdded; ++n) {
                list.push_back(Name(n));
            }
            EXPECT_EQ(list.added(), static_cast<std::size_t>(kAdded));
            const auto between = list.between(c.from, c.to);
            if (c.to == list.added()) {
                const auto since = list.since(c.from);
                EXPECT_TRUE(std::equal(since.begin(), since.end(), between.begin(), between.end()));
            }
            return std::vector<std::string>(between.begin(), between.end());
        };
        const std::vector<std::string> between =
            c.keep == Keep::Last ? read(host::BoundedList<std::string, Keep::Last>(kLimit))
                                 : read(host::BoundedList<std::string, Keep::First>(kLimit));
        EXPECT_EQ(between, c.between);
    }
}

// A text of 'x' and then two-byte characters: any cut at an even length falls inside one.
std::string LongText(std::size_t bytes) {
    std::string text = "x";
    while (text.size() < bytes) {
        text += "\xC3\xA9";
    }
    return text;
}

TEST(Records, LongTextsAreCutBetweenCharacters) {
    struct Case {
        const char* list;
        std::size_t kept; // bytes kept of a longer text, before the character cut
        std::function<void(Host&, const std::string&)> add;
        std::function<std::string(Host&)> last;
    } const cases[] = {
        {"reports", host::kTextKept,
         [](Host& h, const std::string& text) { Utility(h).AEGP_ReportInfo(0, text.c_str()); },
         [](Host& h) { return h.records().reports.back(); }},
        {"info panel", host::kTextKept,
         [](Host& h, const std::string& text) { InfoPanel(h).PF_InfoDrawText("", text.c_str()); },
         [](Host& h) { return h.records().info_panel.back().second; }},
        {"undo steps", host::kTextKept,
         [](Host& h, const std::string& text) {
             Utility(h).AEGP_StartUndoGroup(text.c_str());
             Utility(h).AEGP_EndUndoGroup();
         },
         [](Host& h) { return h.records().undo_steps.back().name; }},
        {"executed scripts", host::Records::kScriptTextKept,
         [](Host& h, const std::string& text) {
             Utility(h).AEGP_ExecuteScript(0, text.c_str(), FALSE, nullptr, nullptr);
         },
         [](Host& h) { return h.records().executed_scripts.back(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        Host h;
        const std::string text = LongText(c.kept + 100);
        c.add(h, text);
        EXPECT_EQ(c.last(h), text.substr(0, c.kept - 1));
    }

    // A redrawn line is the same line as kept, not a change of the panel's text.
    Host h;
    const std::string line = LongText(host::kTextKept + 100);
    for (int i = 0; i < 2; ++i) {
        InfoPanel(h).PF_InfoDrawText("", line.c_str());
    }
    EXPECT_EQ(h.records().info_panel.size(), 1U);
}

} // namespace
