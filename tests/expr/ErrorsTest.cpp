// Errors as the host handles them: syntax errors found when an expression is set (a script's
// write throws, AEGP_SetExpression stores it disabled), evaluation errors fall back to the
// pre-expression value with the error recorded, cycles end with an error, a runaway expression is
// stopped; and the compile cache.
#include "ExprFixture.h"

namespace expr_test {
namespace {

using ErrorsTest = ExprFixture;

TEST_F(ErrorsTest, SetExpressionStoresASyntaxErrorDisabled) {
    Suite<AEGP_EffectSuite3> effects(host, kAEGPEffectSuite, 3);
    Suite<AEGP_StreamSuite9> streams(host, kAEGPStreamSuite, 9);
    AEGP_EffectRefH fx = nullptr;
    AEGP_StreamRefH stream = nullptr;
    ASSERT_EQ(effects->AEGP_GetLayerEffectByIndex(1, reinterpret_cast<AEGP_LayerH>(&solid), 1, &fx),
              A_Err_NONE);
    ASSERT_EQ(streams->AEGP_GetNewEffectStreamByIndex(1, fx, ProbeAngle(1), &stream), A_Err_NONE);
    EXPECT_EQ(streams->AEGP_SetExpression(1, stream, "1 +* 2"), A_Err_NONE);
    EXPECT_EQ(streams->AEGP_SetExpressionState(1, stream, TRUE), A_Err_NONE);
    const host::Stream& s = StreamOf(probe, ProbeAngle(1));
    EXPECT_EQ(s.expression, "1 +* 2");
    EXPECT_FALSE(s.expression_enabled);
    EXPECT_NE(s.expression_error.find("SyntaxError: Unexpected token *"), std::string::npos)
        << s.expression_error;
    // A good text replaces it and is enabled.
    EXPECT_EQ(streams->AEGP_SetExpression(1, stream, "1 + 2"), A_Err_NONE);
    EXPECT_TRUE(s.expression_enabled);
    EXPECT_EQ(s.expression_error, "");
    EXPECT_EQ(After(probe, ProbeAngle(1)).one_d, 3);
    streams->AEGP_DisposeStream(stream);
    effects->AEGP_DisposeEffect(fx);
}

TEST_F(ErrorsTest, AScriptsWriteOfAnInvalidExpressionThrows) {
    const std::string prop = "var p = app.project.activeItem.layer(1).Effects.property(2)"
                             ".property(3);";
    std::string result;
    EXPECT_NE(Execute(prop + "p.expression = 'value +';", &result).find("SyntaxError"),
              std::string::npos);
    // Inside a try, the script goes on.
    ASSERT_EQ(Execute(prop + "var r = 'none'; try { p.expression = 'value +'; r = 'no'; } "
                             "catch (er) { r = 'caught: ' + er.name; } r",
                      &result),
              "");
    EXPECT_EQ(result, "caught: SyntaxError");
    EXPECT_EQ(StreamOf(probe, 3).expression, "value +");
    EXPECT_FALSE(StreamOf(probe, 3).expression_enabled);
    ASSERT_EQ(Execute(prop + "p.expressionError", &result), "");
    EXPECT_NE(result.find("SyntaxError"), std::string::npos);
}

TEST_F(ErrorsTest, TheQuoteFixsCatchKeepsGoing) {
    // Points 1 and 2 of the mask effect (parameters 3 and 6): the first becomes invalid when its
    // single quotes turn double, the second becomes the null controller's expression.
    const std::string broken = "x = 'say \"hi\"'; [1, 2, 3]";
    ASSERT_EQ(SetExpression(mask_fx, 3, broken), "");
    ASSERT_EQ(SetExpression(mask_fx, 6, "l = thisComp.layer('Solid');l.toWorld([0,0,0]);"), "");
    const std::string quote_fix =
        "myComp = app.project.activeItem;myLayer = myComp.layer(1);myFX = "
        "myLayer.Effects.property(1);"
        "for (e = 2; e <= 301; e++) {var exp = myFX.property(e).expression;var re = /'/gi;var "
        "newExp = exp.replace(re, \"\\\"\");try{myFX.property(e).expression = "
        "newExp;}catch(er){}}";
    ASSERT_EQ(Execute(quote_fix), "");
    EXPECT_EQ(StreamOf(mask_fx, 3).expression, "x = \"say \"hi\"\"; [1, 2, 3]");
    EXPECT_FALSE(StreamOf(mask_fx, 3).expression_enabled);
    EXPECT_EQ(StreamOf(mask_fx, 6).expression, "l = thisComp.layer(\"Solid\");l.toWorld([0,0,0]);");
    EXPECT_TRUE(StreamOf(mask_fx, 6).expression_enabled);
    const host::Value v = After(mask_fx, 6);
    EXPECT_EQ(v.x, 0); // the solid's anchor is its centre, at the comp's centre: (0,0) is (0,0)
    EXPECT_EQ(v.y, 0);
}

TEST_F(ErrorsTest, EvaluationErrorsFallBackToTheStoredValue) {
    Set1(probe, ProbeAngle(1), 33);
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"throw new Error('boom')", "Error: boom"},
        {"undefinedName + 1", "ReferenceError"},
        {"null.x", "TypeError"},
        {"thisComp.layer('Nobody')", "layer named 'Nobody' is missing"},
        {"thisComp.layer(5)", "layer index 5 is missing"},
        {"effect('Mask Velmora')('Point 101')", "property named 'Point 101'"},
        {"comp('Other')", "comp named 'Other' is missing"},
        {"thisProperty.propertyGroup(9)", "no such group"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_EQ(SetExpression(probe, ProbeAngle(1), c.text), "");
        EXPECT_EQ(After(probe, ProbeAngle(1)).one_d, 33);
        EXPECT_NE(ErrorOf(probe, ProbeAngle(1)).find(c.error), std::string::npos)
            << ErrorOf(probe, ProbeAngle(1));
    }
}

// Setting the text a stream already holds, and enabling it again, gives what the first time gave.
TEST_F(ErrorsTest, SettingTheSameTextAgain) {
    host::Stream& s = StreamOf(probe, ProbeAngle(1));
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        EXPECT_NE(SetExpression(probe, ProbeAngle(1), "1 +* 2").find("SyntaxError"),
                  std::string::npos);
        EXPECT_FALSE(s.expression_enabled);
        EXPECT_NE(host.expressions().enable(s, true).find("SyntaxError"), std::string::npos);
        EXPECT_FALSE(s.expression_enabled);
        EXPECT_NE(s.expression_error.find("SyntaxError"), std::string::npos);
    }
    // A failed evaluation's error is cleared by setting the text again; a disabled text is
    // enabled by it.
    ASSERT_EQ(SetExpression(probe, ProbeAngle(1), "null.x"), "");
    After(probe, ProbeAngle(1));
    ASSERT_NE(s.expression_error, "");
    EXPECT_EQ(SetExpression(probe, ProbeAngle(1), "null.x"), "");
    EXPECT_EQ(s.expression_error, "");
    EXPECT_TRUE(s.expression_enabled);
    EXPECT_EQ(host.expressions().enable(s, false), "");
    EXPECT_EQ(SetExpression(probe, ProbeAngle(1), "null.x"), "");
    EXPECT_TRUE(s.expression_enabled);
    EXPECT_EQ(host.expressions().enable(s, true), "");
    EXPECT_TRUE(s.expression_enabled);
    EXPECT_EQ(SetExpression(probe, ProbeAngle(1), ""), "");
    EXPECT_FALSE(s.expression_enabled);
}

TEST_F(ErrorsTest, CyclesEndWithAnError) {
    Set1(probe, ProbeAngle(1), 1);
    Set1(probe, ProbeAngle(2), 2);
    // A property reads itself as its pre-expression value, as value does.
    ASSERT_EQ(SetExpression(probe, ProbeAngle(1), "thisProperty.value + valueAtTime(1) + 1"), "");
    EXPECT_EQ(After(probe, ProbeAngle(1)).one_d, 3);
    EXPECT_EQ(ErrorOf(probe, ProbeAngle(1)), "");

    // Through another expression it is a cycle: A reads B reads A, each inside a try, and both
    // still end with the error.
    ASSERT_EQ(SetExpression(probe, ProbeAngle(1),
                            "try { effect('Path Probe')('Angle 2') + 10 } catch (e) { 100 }"),
              "");
    ASSERT_EQ(SetExpression(probe, ProbeAngle(2),
                            "try { effect('Path Probe')('Angle 1') + 20 } catch (e) { 200 }"),
              "");
    EXPECT_EQ(After(probe, ProbeAngle(1)).one_d, 1);
    EXPECT_NE(ErrorOf(probe, ProbeAngle(1)).find("cycle"), std::string::npos);
    EXPECT_NE(ErrorOf(probe, ProbeAngle(2)).find("cycle"), std::string::npos);
    EXPECT_EQ(After(probe, ProbeAngle(2)).one_d, 2);

    // value is the pre-expression value: no cycle.
    ASSERT_EQ(SetExpression(probe, ProbeAngle(1), "value * 3"), "");
    EXPECT_EQ(After(probe, ProbeAngle(1)).one_d, 3);
    EXPECT_EQ(ErrorOf(probe, ProbeAngle(1)), "");
    // A longer cycle: 1 -> 2 -> 3 -> 1.
    ASSERT_EQ(SetExpression(probe, ProbeAngle(1), "effect(2)('Angle 2') + 1"), "");
    ASSERT_EQ(SetExpression(probe, ProbeAngle(2), "effect(2)('Angle 3') + 1"), "");
    ASSERT_EQ(SetExpression(probe, ProbeAngle(3), "effect(2)('Angle 1') + 1"), "");
    EXPECT_EQ(After(probe, ProbeAngle(2)).one_d, 2);
    EXPECT_NE(ErrorOf(probe, ProbeAngle(2)).find("cycle"), std::string::npos);
    // A chain without a cycle is fine.
    ASSERT_EQ(SetExpression(probe, ProbeAngle(3), "40"), "");
    EXPECT_EQ(After(probe, ProbeAngle(1)).one_d, 42);
    EXPECT_EQ(ErrorOf(probe, ProbeAngle(1)), "");
}

TEST_F(ErrorsTest, ARunawayExpressionIsStopped) {
    host.expressions().setTimeLimit(std::chrono::milliseconds(200));
    Set1(probe, ProbeAngle(1), 9);
    ASSERT_EQ(SetExpression(probe, ProbeAngle(1), "while (true) {}"), "");
    EXPECT_EQ(After(probe, ProbeAngle(1)).one_d, 9);
    EXPECT_NE(ErrorOf(probe, ProbeAngle(1)).find("ran longer than 200 ms"), std::string::npos)
        << ErrorOf(probe, ProbeAngle(1));
    // The engine starts afresh for the next one.
    ASSERT_EQ(SetExpression(probe, ProbeAngle(1), "value + 1"), "");
    EXPECT_EQ(After(probe, ProbeAngle(1)).one_d, 10);
}

TEST_F(ErrorsTest, EachTextIsCompiledOnce) {
    const std::size_t before = host.expressions().compiledTexts();
    for (int g = 1; g <= 20; ++g) {
        ASSERT_EQ(SetExpression(probe, ProbeAngle(g), "value + 1"), "");
        After(probe, ProbeAngle(g));
        After(probe, ProbeAngle(g));
    }
    EXPECT_EQ(host.expressions().compiledTexts(), before + 1);
    ASSERT_EQ(SetExpression(probe, ProbeAngle(1), "value + 2"), "");
    EXPECT_EQ(host.expressions().compiledTexts(), before + 2);
}

} // namespace
} // namespace expr_test
