// The contract of running a script: the text of the last value, errors, limits, fresh globals,
// and AEGP_ExecuteScript's handles.
#include "ScriptFixture.h"

#include "host/ScriptEngine.h"

namespace script_test {
namespace {

using host::ScriptEngine;

struct ValueCase {
    const char* script;
    const char* text;
    friend void PrintTo(const ValueCase& c, std::ostream* os) { *os << c.script; }
};

class LastValueText : public ScriptFixture, public ::testing::WithParamInterface<ValueCase> {};

TEST_P(LastValueText, IsTheTextOfTheLastValue) {
    const Outcome run = Execute(GetParam().script);
    ASSERT_EQ(run.err, A_Err_NONE) << run.error;
    EXPECT_EQ(run.result, GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, LastValueText,
    ::testing::Values(ValueCase{"1 == 1", "true"}, ValueCase{"1 == 2", "false"},
                      ValueCase{"3", "3"}, ValueCase{"6 / 2", "3"}, ValueCase{"-2.5", "-2.5"},
                      ValueCase{"1 / 4", "0.25"}, ValueCase{"-0", "0"}, ValueCase{"1e21", "1e+21"},
                      ValueCase{"'Mask Velmora 2'", "Mask Velmora 2"}, ValueCase{"''", ""},
                      ValueCase{"null", "null"}, ValueCase{"undefined", "undefined"},
                      ValueCase{"var x = 1;", "undefined"}, ValueCase{"", "undefined"},
                      ValueCase{"[1, 'a']", "1,a"},
                      // The completion value through blocks, try and a trailing expression.
                      ValueCase{"x = 3; if (x) {x + 1;} else {}", "4"},
                      ValueCase{"try{ 5; }catch(e){}", "5"},
                      ValueCase{"numSeg = 0;MV = null;numSeg = 7;numSeg;", "7"},
                      ValueCase{"MV = null;MV;", "null"},
                      // UTF-8 in and out, characters beyond the BMP included.
                      ValueCase{"'h\xC3\xA9' + '\xF0\x9F\x98\x80'", "h\xC3\xA9\xF0\x9F\x98\x80"}));

struct ErrorCase {
    const char* script;
    const char* text; // expected inside the error text
    friend void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.script; }
};

class ScriptErrors : public ScriptFixture, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(ScriptErrors, FailTheCallWithTheirText) {
    const Outcome run = Execute(GetParam().script);
    EXPECT_EQ(run.err, ScriptEngine::kScriptFailed);
    EXPECT_NE(run.error.find(GetParam().text), std::string::npos) << run.error;
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ScriptErrors,
    ::testing::Values(
        ErrorCase{"throw new Error('no comp');", "Error: no comp (line 1)"},
        ErrorCase{"var a = 1;\nfoo();", "ReferenceError"},
        ErrorCase{"var a = 1;\nfoo();", "(line 2)"}, ErrorCase{"throw 'plain';", "plain"},
        ErrorCase{"x = ;", "SyntaxError"},
        ErrorCase{"myComp = app.project.activeItem;myComp.layer(9);", "index out of range"},
        ErrorCase{"function f() { return f() + 1; } f();", "RangeError"},
        ErrorCase{"({toString: function () { throw new Error('bad'); }})", "Error: bad"},
        // Memory without end: the engine's allocations are bounded.
        ErrorCase{"var s = 'x'; while (true) { s = s + s; }", "alloc failed"}));

TEST_F(ScriptFixture, ACaughtErrorIsNoFailure) {
    const Outcome run = Execute("try{ null.x; }catch(e){}");
    EXPECT_EQ(run.err, A_Err_NONE) << run.error;
}

TEST_F(ScriptFixture, ARunawayScriptIsStopped) {
    host.scripts().setTimeLimit(std::chrono::milliseconds(200));
    // The second one catches the first stop: the stop must go on until the script has left.
    for (const char* loop :
         {"while (true) {}", "while (true) { try { for (;;) {} } catch (e) {} }"}) {
        const auto start = std::chrono::steady_clock::now();
        const Outcome run = Execute(loop);
        EXPECT_EQ(run.err, ScriptEngine::kScriptFailed);
        EXPECT_NE(run.error.find("stopped"), std::string::npos) << run.error;
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    }
    // The next run has its own time.
    EXPECT_EQ(Execute("1").result, "1");
}

TEST_F(ScriptFixture, EachRunStartsWithFreshGlobals) {
    ASSERT_EQ(Execute("myComp = 5; app = null; var kept = 1; Array.prototype.x = 2;").err,
              A_Err_NONE);
    EXPECT_EQ(Execute("typeof myComp + ' ' + typeof kept + ' ' + [].x").result,
              "undefined undefined undefined");
    EXPECT_EQ(Execute("app.project.activeItem.name").result, "Comp");
}

// AEGP_ExecuteScript through the host's Utility and Memory suites.
class ExecuteScriptSuite : public ScriptFixture {
protected:
    std::string Text(AEGP_MemHandle h) {
        void* p = nullptr;
        EXPECT_EQ(memory->AEGP_LockMemHandle(h, &p), A_Err_NONE);
        std::string text = static_cast<const char*>(p);
        EXPECT_EQ(memory->AEGP_UnlockMemHandle(h), A_Err_NONE);
        EXPECT_EQ(memory->AEGP_FreeMemHandle(h), A_Err_NONE);
        return text;
    }

    Suite<AEGP_UtilitySuite11> utility{host, kAEGPUtilitySuite, 11};
    Suite<AEGP_MemorySuite1> memory{host, kAEGPMemorySuite, 1};
};

TEST_F(ExecuteScriptSuite, PluginIdZeroGetsTheResultInAMemHandle) {
    AEGP_MemHandle result = nullptr;
    AEGP_MemHandle error = nullptr;
    ASSERT_EQ(utility->AEGP_ExecuteScript(0, "confirm('Do you want to store original mask?', '')",
                                          TRUE, &result, &error),
              A_Err_NONE);
    EXPECT_EQ(error, nullptr);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(Text(result), "false");
    EXPECT_EQ(host.handles().liveCount(host::HandleKind::Memory), 0u);
}

TEST_F(ExecuteScriptSuite, BothEncodingsReadUtf8) {
    for (A_Boolean platform : {FALSE, TRUE}) {
        AEGP_MemHandle result = nullptr;
        ASSERT_EQ(utility->AEGP_ExecuteScript(7, "'Velmora \xC3\xA9'", platform, &result, nullptr),
                  A_Err_NONE);
        EXPECT_EQ(Text(result), "Velmora \xC3\xA9");
    }
}

TEST_F(ExecuteScriptSuite, AnUncaughtErrorFailsWithItsTextAndNoResult) {
    AEGP_MemHandle result = nullptr;
    AEGP_MemHandle error = nullptr;
    EXPECT_EQ(
        utility->AEGP_ExecuteScript(1, "myComp = null;\nmyComp.numLayers", FALSE, &result, &error),
        ScriptEngine::kScriptFailed);
    EXPECT_EQ(result, nullptr);
    ASSERT_NE(error, nullptr);
    EXPECT_NE(Text(error).find("TypeError"), std::string::npos);
    // Without handles the call only fails.
    EXPECT_EQ(utility->AEGP_ExecuteScript(1, "}", FALSE, nullptr, nullptr),
              ScriptEngine::kScriptFailed);
}

TEST_F(ExecuteScriptSuite, FreeingALockedResultFreesItAndRecordsTheMisuse) {
    AEGP_MemHandle result = nullptr;
    ASSERT_EQ(utility->AEGP_ExecuteScript(1, "true", FALSE, &result, nullptr), A_Err_NONE);
    void* p = nullptr;
    ASSERT_EQ(memory->AEGP_LockMemHandle(result, &p), A_Err_NONE);
    EXPECT_STREQ(static_cast<const char*>(p), "true");
    EXPECT_EQ(memory->AEGP_FreeMemHandle(result), A_Err_NONE);

    EXPECT_EQ(host.handles().liveCount(host::HandleKind::Memory), 0u);
    ASSERT_EQ(host.violations().size(), 1u);
    EXPECT_NE(host.violations()[0].find("freed while locked"), std::string::npos);
    check_violations = false;
}

} // namespace
} // namespace script_test
