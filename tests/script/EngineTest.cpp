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
    // gtest prints the script as the parameter, so a failing case names its script.
    friend void PrintTo(const ValueCase& c, std::ostream* os) { *os << c.script; }
};

class LastValueText : public ScriptFixture, public ::testing::WithParamInterface<ValueCase> {};

TEST_P(LastValueText, IsTheTextOfTheLastValue) {
    const Outcome run = Execute(GetParam().script);
    ASSERT_EQ(run.err, A_Err_NONE) << run.error;
    // The result is the text of the script's completion value.
    EXPECT_EQ(run.result, GetParam().text);
}

// Numbers print as the script engine converts them: -0 as 0 and 1e21 as 1e+21. Arrays join with
// commas. A declaration or an empty script gives undefined.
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
    // A substring, not the whole text. ScriptErrors and LaterAdditions share this type.
    const char* text; // expected inside the error text
    friend void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.script; }
};

class ScriptErrors : public ScriptFixture, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(ScriptErrors, FailTheCallWithTheirText) {
    // A limit that a doubling string reaches in a few steps, long before the time limit however
    // loaded the machine is.
    host.scripts().setMemoryLimit(std::size_t{32} << 20);
    const Outcome run = Execute(GetParam().script);
    EXPECT_EQ(run.err, ScriptEngine::kScriptFailed);
    // Only part of the text is checked, so the wording around it may vary.
    EXPECT_NE(run.error.find(GetParam().text), std::string::npos) << run.error;
}

// A thrown string is reported as it is. Error objects carry the line they were thrown on. An error
// raised while converting the value to text fails the run too.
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
    // Only an error that leaves the script fails the call.
    EXPECT_EQ(run.err, A_Err_NONE) << run.error;
}

TEST_F(ScriptFixture, ARunawayScriptIsStopped) {
    // Each run gets 200 ms before it is stopped.
    host.scripts().setTimeLimit(std::chrono::milliseconds(200));
    // The second one catches the first stop: the stop must go on until the script has left.
    // The third retries a recursion that overflows, in each of its catch blocks.
    for (const char* loop : {"while (true) {}", "while (true) { try { for (;;) {} } catch (e) {} }",
                             "function f() { try { f(); } catch (e) { f(); } } f();"}) {
        const auto start = std::chrono::steady_clock::now();
        // The second and third scripts catch exceptions, so the stop has to go on through catch
        // blocks until the script has left.
        const Outcome run = Execute(loop);
        EXPECT_EQ(run.err, ScriptEngine::kScriptFailed);
        EXPECT_NE(run.error.find("stopped"), std::string::npos) << run.error;
        // Generous for a sanitizer build on a busy machine; a runaway never ends at all.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
    }
    // The next run has its own time.
    EXPECT_EQ(Execute("1").result, "1");
}

// A dialog loop keeps the first dialogs and counts the rest.
TEST_F(ScriptFixture, ADialogLoopKeepsTheRecordsBounded) {
    host.scripts().setTimeLimit(std::chrono::milliseconds(200));
    // The first confirm answers true and the second false.
    host.records().confirm_answers = {true, false};
    // Doubling stops at the first length of at least 5000, which is 8192 after 13 steps, so the
    // first dialog's text is longer than what is kept.
    const Outcome run = Execute("var s = '\xC3\xA9'; while (s.length < 5000) { s = s + s; }"
                                "confirm('x' + s); confirm('b'); while (true) { alert('again'); }");
    EXPECT_NE(run.error.find("stopped"), std::string::npos) << run.error;
    const host::Records& r = host.records();
    ASSERT_EQ(r.dialogs.size(), host::kEntriesKept);
    // The endless alert loop adds more dialogs than are kept. The extra ones are only counted.
    EXPECT_GT(r.dialogs.dropped(), 0U);
    // Cut between characters, not inside one.
    EXPECT_EQ(r.dialogs[0].text.size(), host::kTextKept - 1);
    EXPECT_TRUE(r.dialogs[0].answer);
    EXPECT_EQ(r.dialogs[1].text, "b");
    EXPECT_FALSE(r.dialogs[1].answer);
    // The last kept dialog comes from the alert loop, after the two confirms.
    EXPECT_EQ(r.dialogs.back().text, "again");
}

// What one run changes, and what the next run must see instead: globals, built-ins and the
// object model are as the engine's set-up left them.
struct Leftover {
    const char* change;
    const char* probe;
    const char* seen;
    // The change is printed, so a failing case names what leaked.
    friend void PrintTo(const Leftover& c, std::ostream* os) { *os << c.change; }
};

class EachRunStartsClean : public ScriptFixture, public ::testing::WithParamInterface<Leftover> {};

TEST_P(EachRunStartsClean, WhateverThePreviousRunChanged) {
    const Outcome change = Execute(GetParam().change);
    ASSERT_EQ(change.err, A_Err_NONE) << change.error;
    // A separate run: whatever the first run set must be gone when the probe runs.
    const Outcome probe = Execute(GetParam().probe);
    ASSERT_EQ(probe.err, A_Err_NONE) << probe.error;
    // The probe must give the text the engine's own set-up would give.
    EXPECT_EQ(probe.result, GetParam().seen);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, EachRunStartsClean,
    ::testing::Values(
        Leftover{"myComp = 5; var kept = 1; function f() {} this.g = 2;",
                 "typeof myComp + typeof kept + typeof f + typeof g",
                 "undefinedundefinedundefinedundefined"},
        Leftover{"app = null; alert = 1; var Shape = 3;",
                 "app.project.activeItem.name + typeof alert + typeof Shape",
                 "Compfunctionfunction"},
        Leftover{"Array.prototype.x = 2; Object.prototype.y = 3; Array.prototype[0] = 'a';",
                 "typeof [].x + typeof ({}).y + [].length + typeof [][0]",
                 "undefinedundefined0undefined"},
        Leftover{"Math.floor = function () { return 7; }; delete String.prototype.slice;"
                 "Array.prototype.push = null;",
                 "var a = []; a.push(Math.floor(2.5)); a.push('abc'.slice(1)); a.join()", "2,bc"},
        Leftover{"Array.prototype.length = 3; Number.prototype.__proto__ = null;",
                 "Array.prototype.length + typeof (1).hasOwnProperty", "0function"},
        Leftover{"delete app.project; CompItem.prototype.layer = null; MaskMode.ADD = 9;"
                 "Shape.prototype.closed = false; KeyframeEase.prototype.x = 3;",
                 "app.project.activeItem.layer(1).name + MaskMode.ADD + new Shape().closed +"
                 "typeof new KeyframeEase(1, 2).x",
                 "Solid1trueundefined"},
        Leftover{"Error.prototype.toString = function () { return 'mine'; };"
                 "String.prototype.toUpperCase = function () { return 'no'; };",
                 "String(new Error('e')) + 'a'.toUpperCase()", "Error: eA"},
        // A run may fill in what the host's engine lacks; the next run starts without it.
        Leftover{"Array.prototype.indexOf = function (x) {"
                 "  for (var i = 0; i < this.length; i++) { if (this[i] === x) { return i; } }"
                 "  return -1; };"
                 "if ([1, 2].indexOf(2) != 1) { throw new Error('filled in'); }",
                 "typeof [].indexOf", "undefined"}));

// The engine's limits hold for a run however many runs came before it.
TEST_F(ScriptFixture, LimitsAndErrorsHoldAfterManyRuns) {
    // Each of 300 runs hangs a new 50-object array on Array.prototype, which builds up if runs are
    // not reset.
    for (int i = 0; i < 300; ++i) {
        ASSERT_EQ(Execute("var a = []; for (var j = 0; j < 50; j++) { a.push({k: j}); }"
                          "myComp = app.project.activeItem; Array.prototype['p' + " +
                          std::to_string(i) + "] = a; myComp.layer(1).name")
                      .result,
                  "Solid");
    }
    EXPECT_NE(Execute("null.x").error.find("TypeError"), std::string::npos);
    host.scripts().setTimeLimit(std::chrono::milliseconds(100));
    // The run-time limit still stops a loop after all those runs.
    EXPECT_NE(Execute("while (true) {}").error.find("stopped"), std::string::npos);
    // The time limit is raised so that, in the next run, the memory limit stops the doubling
    // before the time limit does.
    host.scripts().setTimeLimit(std::chrono::seconds(10));
    host.scripts().setMemoryLimit(std::size_t{32} << 20);
    EXPECT_NE(Execute("var s = 'x'; while (true) { s = s + s; }").error.find("alloc failed"),
              std::string::npos);
    // p1, set by the second run, is gone, and the comp is still reachable.
    EXPECT_EQ(Execute("typeof [].p1 + app.project.activeItem.name").result, "undefinedComp");
}

// The host's engine is at the ECMAScript 3 level: later additions are not there.
class LaterAdditions : public ScriptFixture, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(LaterAdditions, AreNotThere) {
    const Outcome run = Execute(GetParam().script);
    EXPECT_EQ(run.err, ScriptEngine::kScriptFailed) << run.result;
    // Calling a missing method on an existing object gives a TypeError. A missing global name
    // gives a ReferenceError.
    EXPECT_NE(run.error.find(GetParam().text), std::string::npos) << run.error;
}

INSTANTIATE_TEST_SUITE_P(
    Es5AndLater, LaterAdditions,
    ::testing::Values(
        ErrorCase{"JSON.stringify({})", "ReferenceError"},
        ErrorCase{"[1, 2].indexOf(2)", "TypeError"}, ErrorCase{"[1].lastIndexOf(1)", "TypeError"},
        ErrorCase{"[1].forEach(function () {})", "TypeError"},
        ErrorCase{"[1].map(function (x) { return x; })", "TypeError"},
        ErrorCase{"[1].filter(function () { return true; })", "TypeError"},
        ErrorCase{"[1].some(function () { return true; })", "TypeError"},
        ErrorCase{"[1].every(function () { return true; })", "TypeError"},
        ErrorCase{"[1].reduce(function (a, b) { return a + b; })", "TypeError"},
        ErrorCase{"[1].reduceRight(function (a, b) { return a + b; })", "TypeError"},
        ErrorCase{"Array.isArray([])", "TypeError"}, ErrorCase{"' a '.trim()", "TypeError"},
        ErrorCase{"Object.keys({})", "TypeError"}, ErrorCase{"Object.create(null)", "TypeError"},
        ErrorCase{"Object.defineProperty({}, 'a', {value: 1})", "TypeError"},
        ErrorCase{"Object.defineProperties({}, {})", "TypeError"},
        ErrorCase{"Object.getPrototypeOf({})", "TypeError"},
        ErrorCase{"Object.getOwnPropertyNames({})", "TypeError"},
        ErrorCase{"Object.getOwnPropertyDescriptor({a: 1}, 'a')", "TypeError"},
        ErrorCase{"Object.freeze({})", "TypeError"}, ErrorCase{"Object.seal({})", "TypeError"},
        ErrorCase{"Object.preventExtensions({})", "TypeError"},
        ErrorCase{"Object.isFrozen({})", "TypeError"},
        ErrorCase{"Object.isSealed({})", "TypeError"},
        ErrorCase{"Object.isExtensible({})", "TypeError"},
        ErrorCase{"Object.setPrototypeOf({}, null)", "TypeError"},
        ErrorCase{"Object.assign({}, {})", "TypeError"},
        ErrorCase{"(function () {}).bind(null)", "TypeError"}, ErrorCase{"Date.now()", "TypeError"},
        ErrorCase{"new Date(0).toISOString()", "TypeError"},
        ErrorCase{"new Date(0).toJSON()", "TypeError"},
        ErrorCase{"'ab'.startsWith('a')", "TypeError"},
        ErrorCase{"'ab'.endsWith('b')", "TypeError"}, ErrorCase{"'ab'.includes('a')", "TypeError"},
        ErrorCase{"'a'.repeat(2)", "TypeError"}, ErrorCase{"'a'.codePointAt(0)", "TypeError"},
        ErrorCase{"Number.isInteger(1)", "TypeError"}, ErrorCase{"Math.trunc(1.5)", "TypeError"},
        ErrorCase{"({}).__defineGetter__('a', function () {})", "TypeError"},
        ErrorCase{"Reflect.ownKeys({})", "ReferenceError"},
        ErrorCase{"new Proxy({}, {})", "ReferenceError"}, ErrorCase{"Symbol()", "ReferenceError"},
        ErrorCase{"new Uint8Array(2)", "ReferenceError"},
        ErrorCase{"new ArrayBuffer(2)", "ReferenceError"},
        ErrorCase{"Duktape.version", "ReferenceError"},
        ErrorCase{"CBOR.encode(1)", "ReferenceError"},
        ErrorCase{"new TextEncoder()", "ReferenceError"},
        ErrorCase{"performance.now()", "ReferenceError"},
        ErrorCase{"globalThis.app", "ReferenceError"}));

// What ECMAScript 3 has stays, and the object model that uses later additions itself still works.
TEST_F(ScriptFixture, Ecma3AndTheObjectModelStay) {
    const Outcome run =
        Execute("var r = [3, 1, 2].sort().join('') + 'abc'.substr(1, 1) + 'a,b'.split(',').length +"
                "escape(' ') + encodeURIComponent('/') + (1.5).toFixed(2) + new Date(0).getTime() +"
                "/b/.test('abc') + ({}).hasOwnProperty('x') + typeof String.fromCharCode +"
                "typeof (function () {}).call + typeof (function () {}).apply;"
                "var p = app.project.activeItem.layer(1).mask(1).maskShape.value;"
                "var k = app.project.activeItem.layer(1).transform.opacity;"
                "k.setValueAtTime(1, 50); k.setTemporalEaseAtKey(1, [new KeyframeEase(0, 40)]);"
                "r + p.vertices.length + k.keyInTemporalEase(1)[0].influence + MaskMode.SUBTRACT");
    ASSERT_EQ(run.err, A_Err_NONE) << run.error;
    // The pieces are 123, b, 2, %20, %2F, 1.50, then 0 from getTime (hence 1.500), true, false and
    // function three times. The model then adds 4 vertices, influence 40 and SUBTRACT 2.
    EXPECT_EQ(run.result, "123b2%20%2F1.500truefalsefunctionfunctionfunction4402");
}

// AEGP_ExecuteScript through the host's Utility and Memory suites.
class ExecuteScriptSuite : public ScriptFixture {
protected:
    std::string Text(AEGP_MemHandle h) {
        void* p = nullptr;
        EXPECT_EQ(memory->AEGP_LockMemHandle(h, &p), A_Err_NONE);
        // The text is copied out while the handle is locked, before it is unlocked and freed.
        std::string text = static_cast<const char*>(p);
        EXPECT_EQ(memory->AEGP_UnlockMemHandle(h), A_Err_NONE);
        // Text frees the handle it is given, so it may be called only once for each handle.
        EXPECT_EQ(memory->AEGP_FreeMemHandle(h), A_Err_NONE);
        return text;
    }

    Suite<AEGP_UtilitySuite11> utility{host, kAEGPUtilitySuite, 11};
    // The suites are acquired through the host, as the module acquires them.
    Suite<AEGP_MemorySuite1> memory{host, kAEGPMemorySuite, 1};
};

TEST_F(ExecuteScriptSuite, PluginIdZeroGetsTheResultInAMemHandle) {
    AEGP_MemHandle result = nullptr;
    AEGP_MemHandle error = nullptr;
    // Plugin id 0 is accepted.
    ASSERT_EQ(utility->AEGP_ExecuteScript(0, "confirm('Do you want to store original mask?', '')",
                                          TRUE, &result, &error),
              A_Err_NONE);
    EXPECT_EQ(error, nullptr);
    ASSERT_NE(result, nullptr);
    // No confirm answers were queued, so the dialog answers false.
    EXPECT_EQ(Text(result), "false");
    // After Text freed the result, no memory handle is left live.
    EXPECT_EQ(host.handles().liveCount(host::HandleKind::Memory), 0u);
}

TEST_F(ExecuteScriptSuite, BothEncodingsReadUtf8) {
    for (A_Boolean platform : {FALSE, TRUE}) {
        AEGP_MemHandle result = nullptr;
        // A null error pointer is accepted when only the result is wanted.
        ASSERT_EQ(utility->AEGP_ExecuteScript(7, "'Velmora \xC3\xA9'", platform, &result, nullptr),
                  A_Err_NONE);
        // The text comes back as the same bytes whichever encoding flag is passed.
        EXPECT_EQ(Text(result), "Velmora \xC3\xA9");
    }
}

TEST_F(ExecuteScriptSuite, AnUncaughtErrorFailsWithItsTextAndNoResult) {
    AEGP_MemHandle result = nullptr;
    AEGP_MemHandle error = nullptr;
    EXPECT_EQ(
        utility->AEGP_ExecuteScript(1, "myComp = null;\nmyComp.numLayers", FALSE, &result, &error),
        ScriptEngine::kScriptFailed);
    // A failed run leaves the result handle null and puts the error text in a handle of its own.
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
    // The free still succeeds and releases the handle, as the next check shows.
    EXPECT_EQ(memory->AEGP_FreeMemHandle(result), A_Err_NONE);

    EXPECT_EQ(host.handles().liveCount(host::HandleKind::Memory), 0u);
    ASSERT_EQ(host.violations().size(), 1u);
    EXPECT_NE(host.violations()[0].find("freed while locked"), std::string::npos);
    // The misuse was expected here, so the fixture is told not to fail the test on recorded
    // violations.
    check_violations = false;
}

} // namespace
} // namespace script_test
