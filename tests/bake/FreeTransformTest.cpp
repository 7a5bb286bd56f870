// FreeTransform: the chosen mask's vertices (and tangents) at the current time copied into the
// point parameters, run by the forced bake while "Free Transform" is "Running..."; refused in 3D
// with a message that the next bake shows.
#include "BakeFixture.h"

namespace bake_test {
namespace {

// Fixture that chooses a mask, sets the path mode, and then turns "Free Transform" on through
// changeOneD in each test.
class FreeTransform : public BakeFixture {
protected:
    // Parameters 2 to 301 are preset to (-1, -1, 7): an untouched parameter still shows -1, and a
    // copied one must keep its z of 7.
    host::EffectInstance& running(host::Mask& mask, int pathMode) {
        host::EffectInstance& fx = apply();
        choose(fx, mask);
        preset(fx, kPathMode, pathMode);
        for (int index = 2; index <= 301; ++index) {
            presetPoint(fx, index, -1, -1, 7);
        }
        return fx;
    }
    // Traces the parameter index so that a failing coordinate names its point.
    static void ExpectPoint(host::EffectInstance& fx, int index, double x, double y, double z) {
        SCOPED_TRACE(index);
        const host::Value& v = stream(fx, index).value;
        EXPECT_EQ(v.x, x);
        EXPECT_EQ(v.y, y);
        EXPECT_EQ(v.z, z);
    }
};

INSTANTIATE_TEST_SUITE_P(Flavours, FreeTransform, ::testing::Values(Flavour::Win, Flavour::Mac),
                         FlavourName);

TEST_P(FreeTransform, CopiesVerticesAndTangentHandlesKeepingZ) {
    host::Mask& mask = addMask(
        {Vertex(100, 50, -10, 0, 10, 0), Vertex(150, 50), Vertex(150, 90), Vertex(100, 90)});
    // Vertex 1's tangent offsets of -10 and +10 put its in-handle at x 90 and its out-handle at x
    // 110; with four vertices, Point(5) stays untouched.
    host::EffectInstance& fx = running(mask, 2);
    // A nonzero cursor, which the bake must set back to 0.
    setCursor(fx, 9.0F);

    ASSERT_EQ(changeOneD(fx, kFreeTransform, 2), PF_Err_NONE);

    ExpectPoint(fx, Point(1), 100, 50, 7);
    ExpectPoint(fx, InTangent(1), 90, 50, 7);
    ExpectPoint(fx, OutTangent(1), 110, 50, 7);
    ExpectPoint(fx, Point(4), 100, 90, 7);
    ExpectPoint(fx, Point(5), -1, -1, 7);
    // The bake ran FreeTransform and nothing else: no undo group of its own.
    EXPECT_EQ(undoGroups(""), 0);
    EXPECT_EQ(cursor(fx), 0.0F);
}

TEST_P(FreeTransform, VerticesOnlyLeavesTheTangentsAndOpenPathsCountOneMore) {
    host::Mask& mask = addMask({Vertex(10, 10, -3, 0, 3, 0), Vertex(20, 10), Vertex(30, 10),
                                Vertex(40, 10), Vertex(50, 10)},
                               false);
    // Path mode 1 copies positions only, so InTangent(1) keeps its -1 preset.
    host::EffectInstance& fx = running(mask, 1);

    ASSERT_EQ(changeOneD(fx, kFreeTransform, 2), PF_Err_NONE);

    ExpectPoint(fx, Point(1), 10, 10, 7);
    ExpectPoint(fx, InTangent(1), -1, -1, 7);
    ExpectPoint(fx, Point(5), 50, 10, 7);
    ExpectPoint(fx, Point(6), -1, -1, 7);
}

TEST_P(FreeTransform, AMaskOf150VerticesFillsTheFirst100) {
    std::vector<PF_PathVertex> many;
    for (int k = 0; k < 150; ++k) {
        many.push_back(Vertex(k, 2 * k));
    }
    host::Mask& mask = addMask(many);
    // Only 100 point slots exist: Point(100) gets the 100th vertex (x 99, y 198), and since that
    // vertex has no tangents its out-handle lands on the point.
    host::EffectInstance& fx = running(mask, 2);

    ASSERT_EQ(changeOneD(fx, kFreeTransform, 2), PF_Err_NONE);

    ExpectPoint(fx, Point(100), 99, 198, 7);
    ExpectPoint(fx, OutTangent(100), 99, 198, 7);
    EXPECT_EQ(value(fx, kIndex), 0);
}

TEST_P(FreeTransform, ReadsAnAnimatedMaskAtTheCurrentTime) {
    host::Mask& mask = addMask({Vertex(0, 0), Vertex(40, 0), Vertex(40, 40)});
    // Vertex 1's x is keyed at 0 on frame 0 and at 20 on frame 20; read halfway at frame 10, it
    // gives 10.
    mask.outline.setKey(host::Time{0, 25}, mask.outline.value);
    host::Value later = mask.outline.value;
    later.shape.vertices[0].x = 20;
    mask.outline.setKey(host::Time{20, 25}, later);
    comp_->current_time = host::Time{10, 25};
    host::EffectInstance& fx = running(mask, 2);

    ASSERT_EQ(changeOneD(fx, kFreeTransform, 2), PF_Err_NONE);

    ExpectPoint(fx, Point(1), 10, 0, 7);
}

TEST_P(FreeTransform, IsRefusedIn3DAndTheNextBakeSaysWhy) {
    host::Mask& mask = addMask({Vertex(0, 0), Vertex(40, 0), Vertex(40, 40)});
    host::EffectInstance& fx = running(mask, 2);
    // Dimension 2 is the 3D case, where the copy is refused and "Free Transform" falls back to 1
    // with the points untouched.
    preset(fx, kDimension, 2);

    ASSERT_EQ(changeOneD(fx, kFreeTransform, 2), PF_Err_NONE);
    ExpectPoint(fx, Point(1), -1, -1, 7);
    EXPECT_EQ(value(fx, kFreeTransform), 1);

    // The refusal message appears on the next bake, and the bake after that clears the info panel
    // to an empty pair.
    ASSERT_EQ(changeOneD(fx, kShow2D, 2), PF_Err_NONE);
    const std::pair<std::string, std::string> refusal{
        "'Free transform tool' only available for 2D masks", ""};
    EXPECT_EQ(host.records().info_panel.back(), refusal);
    ASSERT_EQ(changeOneD(fx, kShow2D, 1), PF_Err_NONE);
    EXPECT_EQ(host.records().info_panel.back(), std::make_pair(std::string(), std::string()));
}

} // namespace
} // namespace bake_test
