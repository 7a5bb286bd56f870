// The rewrite of expression texts into the function the expression heap compiles: each row is a
// text and the whole program text expected for it (or the start of its syntax error), so a change
// in what is copied, rewritten, bound or left out between nodes shows as a changed text.
#include "expr/Rewrite.h"
#include "host/Host.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Case {
    const char* name;
    const char* text;
    const char* body; // after "function (__c) {var __r", before "\nreturn __r;}"
};

const Case kCases[] = {
    {"ArithmeticAndContextNamesInOrderOfUse", "thisComp.layer(\"a\").position[0] + value[1] / 2",
     ",thisComp=__c.comp(),value=__c.value;"
     "__r=(__add(thisComp.layer(\"a\").position[0],__div(value[1],2)));"},
    {"NestedFunctionKeepsItsStatementsAndBindsWhatItReads",
     "f = function (a) { return a + time; }; f(1)",
     ",f,time=__c.time;__r=(f = function (a) { return __add(a,time); }); __r=(f(1));"},
    {"FinallyBlockIsNotTheValueAndItsFunctionsAreNotDeclared",
     "try { a } catch (e) { b } finally { c; function time(){} }",
     ",time=__c.time;try { __r=(a) ;} catch (e) { __r=(b) ;} finally { c; function time(){} }"},
    {"DeclaredFunctionHidesTheContextName", "function time(){}; time",
     ";function time(){}; __r=(time);"},
    {"ShorthandPropertyIsAUse", "var o = {time: 1, value}; o.width",
     ",value=__c.value;var o = {time: 1, value}; __r=(o.width);"},
    {"NegativeNumberLiteralsStay", "- 1; -(2); -x", ";__r=(- 1); __r=(-(2)); __r=(__neg(x));"},
    {"CompoundAssignmentAndAssignedNames", "x = -y * 2; x -= [1,2]; x *= value",
     ",x,value=__c.value;__r=(x = __mul(__neg(y),2)); __r=((x=__sub(x,[1,2]))); "
     "__r=((x=__mul(x,value)));"},
    // A target's object or key that could run code or change is held in a temporary, so that it
    // is evaluated once; the store keeps the target's line breaks.
    {"CompoundAssignmentToAMemberOrAnElement", "a[i++] += 5; f()\n  .x -= 1; o.k *= 2; a[i] /= 2",
     ",__o0,__k0,__o1,i;__r=((__o0=a,__k0=i++,__o0[__k0]=__add(__o0[__k0],5))); "
     "__r=((__o1=f(),__o1\n  .x=__sub(__o1.x,1))); __r=((o.k=__mul(o.k,2))); "
     "__r=((a[i]=__div(a[i],2)));"},
    // Each call of a function holds its own temporaries; declared after its last statement, they
    // leave a "use strict" first, and they are named unlike the text's own names.
    {"TemporariesOfAFunctionAreItsOwn", "function g() { 'use strict'; var __o0; a[f()] += 1 }",
     ";function g() { 'use strict'; var __o0; "
     "(___o0=a,___k0=f(),___o0[___k0]=__add(___o0[___k0],1)) ;var ___o0,___k0;}"},
    {"ForInAssignsOnlyAnUndeclaredName", "for (x in o) y; for (var k in o) z; for (q of o) w",
     ",x;for (x in o) __r=(y); for (var k in o) __r=(z); for (q of o) __r=(w);"},
    {"ForHeadIsNoStatement", "for (i = 0; i < 3; i++) s = s + i",
     ",i,s;for (i = 0; i < 3; i++) __r=(s = __add(s,i));"},
    {"LabelsAndMemberNamesAreNotBound",
     "index: for (;;) { break index; } x = thisLayer.name + width",
     ",x,thisLayer=__c.layer(),width=__c.layer().width;index: for (;;) { break index; } "
     "__r=(x = __add(thisLayer.name,width));"},
    {"LinesAndCommentsBetweenStatementsStay", "if (a) {\n  b = 1\n} else c // last\nd",
     ",b;if (a) {\n  __r=(b = 1);\n} else __r=(c); // last\n__r=(d);"},
    {"SemicolonBeforeABraceOrTheEndKeepsTheBlanks", "{ a /*c*/ }  b  ",
     ";{ __r=(a) /*c*/ ;}  __r=(b)  ;"},
    {"TextBeforeTheFirstAndAfterTheLastTokenIsLeftOut", "// lead\na;\n// trail", ";__r=(a);"},
    {"BracketedOperandsLoseTheirBrackets", "((a)) * (b + c)", ";__r=(__mul(a,__add(b,c)));"},
    // A bracketed statement keeps its brackets and a comma list keeps its own: both were once
    // rewritten into unbalanced or wrong calls.
    {"BracketedStatementAndCommaListOperand", "(a + b); (a, b) - c",
     ";__r=((__add(a,b))); __r=(__sub((a, b),c));"},
};

class Rewrite : public ::testing::TestWithParam<Case> {};

TEST_P(Rewrite, GivesTheProgramText) {
    std::string source;
    std::string error;
    ASSERT_TRUE(host::expr::RewriteExpression(GetParam().text, source, error)) << error;
    EXPECT_EQ(source, std::string("function (__c) {var __r") + GetParam().body + "\nreturn __r;}");
}

INSTANTIATE_TEST_SUITE_P(Texts, Rewrite, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// One rewriter parses each text from the tree of the text before: every text, after any other,
// comes out as it does alone, and so does an error after a good text and a good one after it.
TEST(RewriteInARow, EachTextAsAlone) {
    host::expr::Rewriter rewriter;
    auto expect = [&](const std::string& text, const std::string& body) {
        std::string source;
        std::string error;
        ASSERT_TRUE(rewriter.rewrite(text, source, error)) << text << ": " << error;
        EXPECT_EQ(source, "function (__c) {var __r" + body + "\nreturn __r;}") << text;
    };
    for (int round = 0; round < 2; ++round) {
        for (const Case& c : kCases) {
            expect(c.text, c.body);
        }
    }
    expect("x = effect(\"a\")(4) + 1;\ny = -x",
           ",x,y,effect=__c.layerFn(\"effect\");"
           "__r=(x = __add(effect(\"a\")(4),1));\n__r=(y = __neg(x));");
    expect("x = effect(\"a\")(12) + 1;\ny = -x",
           ",x,y,effect=__c.layerFn(\"effect\");"
           "__r=(x = __add(effect(\"a\")(12),1));\n__r=(y = __neg(x));");
    const std::string broken = "x = effect(\"a\")(12) +* 1;\ny = -x";
    std::string source;
    std::string error;
    std::string alone;
    EXPECT_FALSE(host::expr::RewriteExpression(broken, source, alone));
    EXPECT_FALSE(rewriter.rewrite(broken, source, error));
    EXPECT_EQ(error, alone);
    EXPECT_EQ(error.rfind("SyntaxError: Unexpected token ", 0), 0U) << error;
    expect("x = effect(\"a\")(12) - 1;\ny = -x",
           ",x,y,effect=__c.layerFn(\"effect\");"
           "__r=(x = __sub(effect(\"a\")(12),1));\n__r=(y = __neg(x));");
    expect("x = effect(\"a\")(7) - 1;\ny = x * 7",
           ",x,y,effect=__c.layerFn(\"effect\");"
           "__r=(x = __sub(effect(\"a\")(7),1));\n__r=(y = __mul(x,7));");
}

TEST(RewriteErrors, SyntaxErrorsNameTheTokenAndTheLine) {
    const std::pair<const char*, const char*> cases[] = {
        {"1 +* 2", "SyntaxError: Unexpected token * (line 1)"},
        {"a;\nb;\nc = 1 +* 2", "SyntaxError: Unexpected token * (line 3)"},
        {"x = 1\nvalue +", "SyntaxError: Unexpected end of input (line 2)"},
        {"x = 'say 'hi''; 1", "SyntaxError: Unexpected identifier (line 1)"},
        {"a)", "SyntaxError: Unexpected token ) (line 1)"},
        // Fine inside the function the text becomes, but not in the text itself.
        {"x = 1;\nreturn x", "SyntaxError: Illegal return statement (line 2)"},
        {"new.target", "SyntaxError: Unexpected identifier (line 1)"},
    };
    for (const auto& [text, expected] : cases) {
        std::string source;
        std::string error;
        EXPECT_FALSE(host::expr::RewriteExpression(text, source, error)) << text;
        EXPECT_EQ(error, expected) << text;
    }
    std::string source;
    std::string error;
    EXPECT_TRUE(host::expr::RewriteExpression("function f() { return 1 } f()", source, error))
        << error;
}

// The deepest nesting a text may have, with a name and with a string innermost: a string is
// copied whole, yet its characters still count as the level below it. A chain of compound
// assignments, each the key of the next, counts its targets as levels too, and its text grows
// with the chain's length (its targets were once written out twice at every level).
TEST(RewriteErrors, NestingLimit) {
    struct Row {
        const char* open;
        const char* innermost;
        const char* close;
        int levels;
        bool fits;
    };
    const Row rows[] = {
        {"[", "x", "]", 3997, true},       {"[", "x", "]", 3998, false},
        {"[", "\"s\"", "]", 3996, true},   {"[", "\"s\"", "]", 3997, false},
        {"a[", "0", "] += 1", 1998, true}, {"a[", "0", "] += 1", 1999, false},
    };
    for (const Row& row : rows) {
        std::string text;
        for (int i = 0; i < row.levels; ++i) {
            text += row.open;
        }
        text += row.innermost;
        for (int i = 0; i < row.levels; ++i) {
            text += row.close;
        }
        std::string source;
        std::string error;
        EXPECT_EQ(host::expr::RewriteExpression(text, source, error), row.fits)
            << row.innermost << " in " << row.levels;
        EXPECT_EQ(error,
                  row.fits ? "" : "SyntaxError: the expression is nested too deeply (line 1)")
            << row.innermost << " in " << row.levels;
        EXPECT_LT(source.size(), 40 * text.size()) << row.innermost << " in " << row.levels;
    }
}

// Newer syntax that tree-sitter reads but the engine (ES5) does not: still an error when the text
// is set, from the engine's compiler.
TEST(RewriteErrors, TextTheEngineCannotCompileIsAnErrorAtSetTime) {
    host::Host host;
    for (const char* text : {"a => a + 1", "let x = 1; x", "a?.b", "1n"}) {
        std::string source;
        std::string error;
        EXPECT_TRUE(host::expr::RewriteExpression(text, source, error)) << text;
        EXPECT_EQ(host.expressions().check(text).rfind("SyntaxError: ", 0), 0U) << text;
    }
    EXPECT_EQ(host.expressions().check("[1, 2] + [3, 4]"), "");
}

} // namespace
