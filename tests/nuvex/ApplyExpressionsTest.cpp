// What ApplyExpressions leaves in the host after a look-up: which parameters are shown and
// hidden, which carry which expression, for the groups in use and beyond them.
#include "NuvexFixture.h"

#include "ExpressionText.h"

namespace nuvex_test {
namespace {

using ::testing::IsEmpty;

// Fixture whose helpers build the expected state: lookUp runs a real look-up on the square, and
// composed produces the text the module should have written, so each test compares against the
// composer itself.
class Expressions : public NuvexFixture {
protected:
    // Mask_Velmora on the square, Mask_Nuvex after it using `points` groups, both choosing it.
    host::EffectInstance& lookUp(int points, const std::string& velmoraName = "Mask Velmora") {
        // The mask effect is added before Mask_Nuvex because the look-up's loop never examines the
        // layer's last effect; added after, it would not be found.
        addVelmora(*layer, square).name = velmoraName;
        host::EffectInstance& fx = addNuvex(*layer);
        // The count is written straight into the stream before the choice, so the look-up
        // triggered by choose already works on that many groups.
        stream(fx, kNumPoints).value.one_d = points;
        // EXPECT instead of ASSERT because gtest's ASSERT macros only compile in functions
        // returning void, and this one returns a reference.
        EXPECT_EQ(choose(fx, square), PF_Err_NONE);
        return fx;
    }
    static std::string composed(PF_ParamType type, A_long seg, A_long q,
                                const std::string& name = "Mask Velmora") {
        // Four segments matches the square's vertex count, which the look-up hands to the composer
        // in these tests.
        ExpressionComposer composer(4, name);
        std::string out;
        composer.compose(out, type, seg, q);
        return out;
    }
};

TEST_F(Expressions, OnePointTargetsP1AndA1) {
    host::EffectInstance& fx = lookUp(1);
    // Group 1's four parameters (2 to 5) and index 402 stay shown; every later group's visible
    // parameters and the block from 403 up are hidden.
    EXPECT_EQ(hiddenIndices(fx), join(range(6, 401), range(403, 603)));
    // Only point and angle carry expressions, visible and hidden; the segment and percent sliders
    // of group 1 (4 and 5) get none.
    EXPECT_EQ(withExpression(fx), (std::vector<int>{2, 3, 404, 405}));
    EXPECT_EQ(stream(fx, PointOf(1)).expression, "thisProperty.propertyGroup(1).param(404);");
    EXPECT_EQ(stream(fx, AngleOf(1)).expression, "thisProperty.propertyGroup(1).param(405);");
    // Segment 0 selects the whole-path form, and q 4 is group 1's percent slider, which the
    // expression reads as t.
    EXPECT_EQ(stream(fx, HiddenPointOf(1)).expression, composed(PF_Param_POINT, 0, 4));
    EXPECT_EQ(stream(fx, HiddenAngleOf(1)).expression, composed(PF_Param_ANGLE, 0, 4));
}

TEST_F(Expressions, AHundredPointsTargetEveryHiddenPair) {
    host::EffectInstance& fx = lookUp(100);
    EXPECT_EQ(hiddenIndices(fx), range(403, 603));
    std::vector<int> expected = range(2, 401);
    // Drops each group's percent slider (a multiple of 4) and its segment slider (one above),
    // leaving the point and angle pair of every group.
    std::erase_if(expected, [](int i) { return i % 4 == 0 || i % 4 == 1; });
    expected = join(expected, range(404, 603));
    EXPECT_EQ(withExpression(fx), expected);
    // The first, a middle and the last group stand in for all hundred.
    for (int g : {1, 50, 100}) {
        EXPECT_EQ(stream(fx, PointOf(g)).expression, ForwardingExpression(HiddenPointOf(g)));
        EXPECT_EQ(stream(fx, AngleOf(g)).expression, ForwardingExpression(HiddenAngleOf(g)));
        EXPECT_EQ(stream(fx, HiddenAngleOf(g)).expression,
                  composed(PF_Param_ANGLE, 0, PercentOf(g)));
    }
}

// Group 1 keeps its default segment 0 and gets the whole-path form; groups 2 and 3 get the segment
// form with their own segment number and their percent slider (8 and 12).
TEST_F(Expressions, EachGroupsSegmentChoosesItsForm) {
    addVelmora(*layer, square);
    host::EffectInstance& fx = addNuvex(*layer);
    stream(fx, kNumPoints).value.one_d = 3;
    stream(fx, SegmentOf(2)).value.one_d = 3;
    stream(fx, SegmentOf(3)).value.one_d = 4;
    ASSERT_EQ(choose(fx, square), PF_Err_NONE);
    EXPECT_EQ(stream(fx, HiddenPointOf(1)).expression, composed(PF_Param_POINT, 0, 4));
    EXPECT_EQ(stream(fx, HiddenPointOf(2)).expression, composed(PF_Param_POINT, 3, 8));
    EXPECT_EQ(stream(fx, HiddenAngleOf(2)).expression, composed(PF_Param_ANGLE, 3, 8));
    EXPECT_EQ(stream(fx, HiddenAngleOf(3)).expression, composed(PF_Param_ANGLE, 4, 12));
}

TEST_F(Expressions, FewerPointsHideTheRestAndKeepTheirExpressions) {
    host::EffectInstance& fx = lookUp(3);
    const std::string third = stream(fx, HiddenPointOf(3)).expression;
    ASSERT_FALSE(third.empty());
    // Going through set makes the host report the change, so the look-up runs again with one
    // point.
    ASSERT_EQ(set(fx, kNumPoints, 1), PF_Err_NONE);
    EXPECT_EQ(hiddenIndices(fx), join(range(6, 401), range(403, 603)));
    // Hiding group 3 does not clear the text written for it while three points were in use.
    EXPECT_EQ(stream(fx, HiddenPointOf(3)).expression, third);
    EXPECT_TRUE(stream(fx, AngleOf(3)).expression_enabled);
}

// An empty instance name makes the module write no expression at all, yet showing and hiding still
// follow the count of two (hidden from 10).
TEST_F(Expressions, AnEmptyNameWritesNothingButStillShowsAndHides) {
    addVelmora(*layer, square).name = "";
    host::EffectInstance& fx = addNuvex(*layer);
    stream(fx, kNumPoints).value.one_d = 2;
    // A text already on a hidden stream must survive, since nothing is written over it.
    stream(fx, HiddenPointOf(1)).expression = "earlier";
    ASSERT_EQ(choose(fx, square), PF_Err_NONE);
    EXPECT_EQ(hiddenIndices(fx), join(range(10, 401), range(403, 603)));
    EXPECT_THAT(withExpression(fx), IsEmpty());
    EXPECT_EQ(stream(fx, HiddenPointOf(1)).expression, "earlier");
}

TEST_F(Expressions, TheInstanceNameIsEscapedInEveryLiteral) {
    // Quotes and a backslash in the name must each be escaped inside every effect(...) literal.
    host::EffectInstance& fx = lookUp(1, "Path \"A\" \\ B");
    EXPECT_EQ(stream(fx, HiddenPointOf(1)).expression,
              composed(PF_Param_POINT, 0, 4, "Path \"A\" \\ B"));
    EXPECT_THAT(stream(fx, HiddenPointOf(1)).expression,
                ::testing::HasSubstr("effect(\"Path \\\"A\\\" \\\\ B\")(\"Point 1\")"));
}

} // namespace
} // namespace nuvex_test
