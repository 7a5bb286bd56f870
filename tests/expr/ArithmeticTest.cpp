// Array arithmetic as the host does it (the rewrite from the syntax tree), and the rules of an
// expression's value: the completion value of the last statement executed, dimensions cut or
// refused.
#include "ExprFixture.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace expr_test {
namespace {

struct Case {
    const char* text;
    std::vector<double> expected;
};

class ArithmeticTest : public ExprFixture {
protected:
    // Evaluates the text on a property of as many dimensions as expected (1, 2 or 3).
    void Check(const Case& c) {
        SCOPED_TRACE(c.text);
        const int index = c.expected.size() == 1   ? ProbeAngle(1)
                          : c.expected.size() == 2 ? ProbePoint(1)
                                                   : PointParam(1);
        host::EffectInstance& fx = c.expected.size() == 3 ? mask_fx : probe;
        ASSERT_EQ(SetExpression(fx, index, c.text), "");
        const host::Value v = After(fx, index);
        ASSERT_EQ(ErrorOf(fx, index), "");
        const std::vector<double> got = c.expected.size() == 1 ? std::vector<double>{v.one_d}
                                        : c.expected.size() == 2
                                            ? std::vector<double>{v.x, v.y}
                                            : std::vector<double>{v.x, v.y, v.z};
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(got[i], c.expected[i], 1e-12) << "element " << i;
        }
    }
};

TEST_F(ArithmeticTest, ArraysAndNumbers) {
    const Case cases[] = {
        // array + array, array - array, element by element
        {"[1, 2] + [10, 20]", {11, 22}},
        {"[1, 2, 3] - [1, 1, 1]", {0, 1, 2}},
        {"a = [5, 7]; b = [1, 2]; a - b", {4, 5}},
        // different lengths: the shorter one counts as zeros beyond its end
        {"[1, 2] + [1, 2, 3]", {2, 4, 3}},
        {"[4, 4, 4] - [1, 2]", {3, 2, 4}},
        // number * array, array * number, array / number
        {"3 * [1, 2]", {3, 6}},
        {"[1, 2, 3] * 2", {2, 4, 6}},
        {"[3, 6] / 3", {1, 2}},
        // unary minus
        {"-[1, -2]", {-1, 2}},
        {"x = [1, 2]; -x", {-1, -2}},
        {"-3 + 1", {-2}},
        // nested: combinations as the path expressions write them
        {"p0 = [0, 0]; p1 = [1, 2]; 3*(p1 - p0)", {3, 6}},
        {"p0 = [1, 1]; p3 = [3, 5]; t = .5; p0 * (1 - t) + p3 * t", {2, 3}},
        {"a = [1, 0]; b = [0, 1]; c = [1, 1]; p0 = [10, 20]; t = 2; ((a*t +b )*t + c)*t + p0",
         {10 + 8 + 2, 20 + 4 + 2}},
        {"([[1, 2], [3, 4]] + [[10, 20], [30, 40]])[1]", {33, 44}}, // arrays of arrays
        {"v = [[1, 2]][0] * 2; v", {2, 4}},
        // compound assignment
        {"v = [1, 2]; v += [1, 1]; v *= 2; v -= [1, 1]; v /= 3; v", {1, 5.0 / 3}},
        // everything else is plain JavaScript
        {"[1, 2] + 1 == '1,21' ? 1 : 0", {1}},
        {"isNaN([1, 2] * [3, 4]) ? 1 : 0", {1}},
        {"isNaN(2 / [1, 2]) ? 1 : 0", {1}},
        {"'a' + 'b' == 'ab' ? 1 : 0", {1}},
        {"2 + 3 * 4 - 6 / 2", {11}},
        {"x = 5; x++; x--; --x; x", {4}},
        // indexing, Math, the language's functions
        {"teta = [3, 4] - [0, 0]; teta[1] + teta[0]", {7}},
        {"radiansToDegrees(Math.atan2(1, 1))", {45}},
        {"degreesToRadians(180)", {std::numbers::pi}},
        {"length([3, 4])", {5}},
        {"length([1, 1], [4, 5])", {5}},
        {"add([1, 2], [3, 4])", {4, 6}},
        {"mul([1, 2], 3)", {3, 6}},
        {"clamp(5, 0, 3)", {3}},
        {"dot([1, 2], [3, 4])", {11}},
        {"cross([1, 0, 0], [0, 1, 0])", {0, 0, 1}},
        {"linear(.5, 0, 1, [0, 0], [10, 20])", {5, 10}},
    };
    for (const Case& c : cases) {
        Check(c);
    }
}

// The target of a compound assignment is evaluated once, in JavaScript's order: its object, its
// key, the old value, the right side, then the store. Each row counts the calls or steps that a
// second evaluation of the target would repeat.
TEST_F(ArithmeticTest, CompoundAssignmentEvaluatesItsTargetOnce) {
    const Case cases[] = {
        {"var i = 0; var a = [100, 100]; a[i++] += 5; [a[0], a[1], i]", {105, 100, 1}},
        {"n = 0; o = {x: 1}; function f() { n++; return o; } f().x += 1; [o.x, n]", {2, 1}},
        {"n = 0; o = {k: 10}; function k() { n++; return 'k'; } o[k()] -= 2; [o.k, n]", {8, 1}},
        {"i = 1; a = [2, 3, 4]; a[i++] *= 10; [a[1], a[2], i]", {30, 4, 2}},
        {"n = 0; p = {v: [8, 4]}; function g() { n++; return p; } g().v /= 2; p.v.concat(n)",
         {4, 2, 1}},
        {"n = 0; o = {s: 'a'}; function f() { n++; return o; } f().s += 'b'; f().s += 'c';"
         "o.s == 'abc' ? n : -1",
         {2}},
        // The old value is read before the right side runs.
        {"a = [1, 2]; a[0] += (a[0] = 10); a[0]", {11}},
        {"i = 0; j = 0; a = [1, 1]; b = [10, 10]; a[i++] += b[j++] += 1;"
         "[a[0] + 100 * a[1], b[0] + 100 * b[1], i + 10 * j]",
         {112, 1011, 11}},
        {"i = 0; a = [1, 5]; y = (a[i++] += 1) * 2; [y, a[0], i]", {4, 2, 1}},
        // In functions: a loop; each call of a recursion holds its own object and key (the inner
        // call writes to its own array); "use strict" still makes its function strict.
        {"function h() { var s = 0, a = [1, 2, 3]; for (var i = 0; i < 3;) { s += a[i++] *= 2; }"
         "return s + a[2]; } h()",
         {18}},
        {"function f(o, n) { 'use strict'; o[n > 0 ? f([0, 0], n - 1) : 0] += 1; return 1 }"
         "a = [10, 10]; f(a, 2); a",
         {10, 11}},
        {"n = 0; function g() { n++; return 'x'; }"
         "function f() { 'use strict'; var o = {x: 1}; o[g()] += 1;"
         "return this ? -1 : o.x + 10 * n } f()",
         {12}},
        // A call is no target: the engine refuses it when it runs, after one call.
        {"n = 0; function f() { n++; return 1; } try { (f()) += 1; } catch (e) { n += 10; } n",
         {11}},
        // The expression's own names are not the rewrite's.
        {"var __o0 = 7, __k0 = 8; i = 0; a = [1, 2]; a[i++] += 1; [__o0 + __k0, a[0], i]",
         {15, 2, 1}},
    };
    for (const Case& c : cases) {
        Check(c);
    }
}

TEST_F(ArithmeticTest, TheValueIsTheLastStatementExecuted) {
    const Case cases[] = {
        {"1; 2; 3", {3}},
        {"var x = 5; x * 2; var y = 1;", {10}},
        {"x = 1; if (x == 1) {7;} else {8;}", {7}},
        {"x = 2; if (x == 1) {7;} else if (x == 2) {8;} else {9;}", {8}},
        {"5; if (false) {6;}", {5}},
        {"try{ 4 } catch(e) { 5 }", {4}},
        {"try{ null.x; 4 } catch(e) { 5 }", {5}},
        {"try{try{ null.x; 1 } catch(e) { null.y; 2 }}catch(e){ 3 }", {3}},
        {"try{try{ null.x; 1 } catch(e) { 2 }}catch(e){ 3 }", {2}},
        {"try{ 4 } finally { 5 }", {4}},
        {"for (i = 0; i < 3; i++) { i * 10; }", {20}},
        {"function f(v) { v * 100; return v + 1; } f(2)", {3}},
        {"f = function (v) { 99; return v * 2; }; f(4)", {8}},
        {"/* a comment */ 6 // another\n", {6}},
        {"x = 3\ny = 4\nx + y", {7}},
        {"var value = 3; value", {3}},
    };
    for (const Case& c : cases) {
        Check(c);
    }
}

TEST_F(ArithmeticTest, DimensionsAreCutOrRefused) {
    // A 3D value into a 2D point is cut to x and y.
    ASSERT_EQ(SetExpression(probe, ProbePoint(1), "[1, 2, 3]"), "");
    host::Value v = After(probe, ProbePoint(1));
    EXPECT_EQ(v.x, 1);
    EXPECT_EQ(v.y, 2);
    EXPECT_EQ(ErrorOf(probe, ProbePoint(1)), "");
    // An array into a one-dimensional property: its first element.
    ASSERT_EQ(SetExpression(probe, ProbeAngle(1), "[7, 8]"), "");
    EXPECT_EQ(After(probe, ProbeAngle(1)).one_d, 7);

    // Fewer dimensions or a wrong type: the stored value, with the error recorded.
    Set3(mask_fx, PointParam(1), {1, 2, 3});
    const struct {
        const char* text;
        const char* error;
    } refused[] = {
        {"[5, 6]", "dimension 3, not 2"},
        {"5", "dimension 3, not 1"},
        {"'text'", "not a string"},
        {"undefined", "not undefined"},
        {"[1, 'a', 3]", "element 1 is not a number"},
        {"[1, 0/0, 3]", "not a finite number"},
        {"var p0; p0 + [1, 2, 3]", "not a string"}, // plain JavaScript: a string
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.text);
        ASSERT_EQ(SetExpression(mask_fx, PointParam(1), r.text), "");
        v = After(mask_fx, PointParam(1));
        EXPECT_EQ(v.x, 1);
        EXPECT_EQ(v.y, 2);
        EXPECT_EQ(v.z, 3);
        EXPECT_NE(ErrorOf(mask_fx, PointParam(1)).find(r.error), std::string::npos)
            << ErrorOf(mask_fx, PointParam(1));
    }
}

TEST_F(ArithmeticTest, VariablesDoNotLeakFromOneEvaluationToTheNext) {
    // The first expression leaves p0 set; the second only declares it, so it stays undefined.
    ASSERT_EQ(SetExpression(probe, ProbeAngle(1), "p0 = 5; p0"), "");
    EXPECT_EQ(After(probe, ProbeAngle(1)).one_d, 5);
    Set1(probe, ProbeAngle(2), 42);
    ASSERT_EQ(SetExpression(probe, ProbeAngle(2), "var p0; p0 + 1"), "");
    EXPECT_EQ(After(probe, ProbeAngle(2)).one_d, 42); // NaN: refused, the stored value
    EXPECT_NE(ErrorOf(probe, ProbeAngle(2)), "");
    ASSERT_EQ(SetExpression(probe, ProbeAngle(2), "typeof p0 == 'undefined' ? 1 : 2"), "");
    EXPECT_EQ(After(probe, ProbeAngle(2)).one_d, 1);
}

} // namespace
} // namespace expr_test
