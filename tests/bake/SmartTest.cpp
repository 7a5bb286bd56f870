// The smart pass of "Interpolation mode": between two keys of a Point, the distance from the
// centre ("Anchor point", or the centroid of the Points) moves linearly. Point 1 turns a quarter
// about the centre from frame 0 to frame 20, so the host's straight-line interpolation passes
// closer to the centre, and the smart pass puts it back at the keys' distance.
#include "BakeFixture.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace bake_test {
namespace {

using Key = std::pair<std::int64_t, std::pair<double, double>>; // frame, (x, y)

// Each test below runs once for Win and once for Mac.
class Smart : public BakeFixture {
protected:
    // Adds the mask, applies the effect, sets kInterpolation to mode and the anchor to (0, 0), and
    // points mask_ at the new mask. bakeAt reads mask_, so this comes first, and each call
    // replaces it.
    host::EffectInstance& prepared(int mode, const std::vector<PF_PathVertex>& vertices,
                                   bool closed = true) {
        mask_ = &addMask(vertices, closed);
        host::EffectInstance& fx = apply();
        choose(fx, *mask_);
        preset(fx, kInterpolation, mode);
        presetPoint(fx, kAnchor, 0, 0, 0);
        return fx;
    }
    // Each key lands at frame/25 seconds; an empty list sets none.
    static void keys(host::EffectInstance& fx, int index, const std::vector<Key>& list) {
        for (const auto& [frame, xy] : list) {
            stream(fx, index).setKey(host::Time{frame, 25}, Point3(xy.first, xy.second));
        }
    }
    // Forced bake at the frame; vertex 0 as written.
    PF_PathVertex bakeAt(host::EffectInstance& fx, std::int64_t frame) {
        comp_->current_time = host::Time{frame, 25};
        // Setting current_time first places the bake at frame. Writing 2 to kShow2D forces the
        // bake, and EXPECT rather than ASSERT still lets the vertex be read.
        EXPECT_EQ(changeOneD(fx, kShow2D, 2), PF_Err_NONE);
        return shapeAt(*mask_, frame).vertices[0];
    }

    host::Mask* mask_ = nullptr;
};

INSTANTIATE_TEST_SUITE_P(Flavours, Smart, ::testing::Values(Flavour::Win, Flavour::Mac),
                         FlavourName);

const double kRoot = std::sqrt(0.5) * 10; // 7.0710678...: distance 10 at 45 degrees

// Keys lie at distance 10 from the origin. Inside a segment, e.g. frame 10 of quarter, the
// straight line gives (5,5) at 7.07, pushed out to (kRoot, kRoot). On or past a key the key itself
// comes out, and with no keys the drawn vertex (30,40) stays.
TEST_P(Smart, KeepsTheKeysDistanceInsideASegmentOnly) {
    const std::vector<Key> quarter = {{0, {10, 0}}, {20, {0, 10}}};
    const std::vector<Key> half = {{0, {10, 0}}, {10, {0, 10}}, {20, {-10, 0}}};
    struct Case {
        const char* name;
        std::vector<Key> keys;
        std::int64_t frame;
        double x, y;
    };
    const Case cases[] = {
        {"no keys", {}, 10, 30, 40},
        {"one key", {{0, {10, 0}}}, 10, 10, 0},
        {"on the first key", quarter, 0, 10, 0},
        {"inside", quarter, 10, kRoot, kRoot},
        {"on the last key", quarter, 20, 0, 10},
        {"after the last key", quarter, 30, 0, 10},
        {"on an inner key", half, 10, 0, 10},
        {"inside the first of two segments", half, 5, kRoot, kRoot},
        {"inside the second of two segments", half, 15, -kRoot, kRoot},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh mask and effect per case, so keys from an earlier case cannot carry over.
        host::EffectInstance& fx = prepared(3, {Vertex(30, 40), Vertex(80, 40), Vertex(80, 90)});
        keys(fx, Point(1), c.keys);
        const PF_PathVertex v = bakeAt(fx, c.frame);
        EXPECT_NEAR(v.x, c.x, 1e-9);
        EXPECT_NEAR(v.y, c.y, 1e-9);
    }
}

TEST_P(Smart, AKeyframeBakeTakesEachKeysOwnTime) {
    host::EffectInstance& fx = prepared(3, {Vertex(30, 40), Vertex(80, 40), Vertex(80, 90)});
    keys(fx, Point(1), {{0, {10, 0}}, {20, {0, 10}}});
    // A work area of 20 frames, with both ends included, gives the 21 keys checked below.
    comp_->work_duration = host::Time{20, 25};

    ASSERT_EQ(resume(fx), PF_Err_NONE);

    ASSERT_EQ(mask_->outline.keys.size(), 21u);
    for (std::int64_t frame : {5, 10, 15}) {
        SCOPED_TRACE(frame);
        const PF_PathVertex v = shapeAt(*mask_, frame).vertices[0];
        // Distance 10 at each sampled key shows each was interpolated at its own frame.
        EXPECT_NEAR(std::hypot(v.x, v.y), 10.0, 1e-9);
    }
    // At frame 5 the straight line is at (7.5, 2.5); pushed out to distance 10.
    const double scale = 10 / std::hypot(7.5, 2.5);
    // hypot(7.5, 2.5) is about 7.906 and scale about 1.265, so x is about 9.487.
    EXPECT_NEAR(shapeAt(*mask_, 5).vertices[0].x, 7.5 * scale, 1e-9);
}

// Keys (15,5) and (-5,5) lie 10 from the anchor (5,5). The straight line at frame 10 is (5,5)
// itself, with no direction to push along, and exact equality shows it stays.
TEST_P(Smart, APointOnTheCentreStaysThere) {
    host::EffectInstance& fx = prepared(3, {Vertex(30, 40), Vertex(80, 40), Vertex(80, 90)});
    presetPoint(fx, kAnchor, 5, 5, 0);
    keys(fx, Point(1), {{0, {15, 5}}, {20, {-5, 5}}});

    const PF_PathVertex v = bakeAt(fx, 10);

    EXPECT_EQ(v.x, 5);
    EXPECT_EQ(v.y, 5);
}

// Getting the same (kRoot, kRoot) as with the anchor at the origin shows the centre is (0,0) here,
// not the vertices' mean, such as (65,70) for the pair.
TEST_P(Smart, OneOrTwoVerticesPutTheCentroidAtTheOrigin) {
    for (const auto& vertices : {std::vector<PF_PathVertex>{Vertex(30, 40)},
                                 std::vector<PF_PathVertex>{Vertex(30, 40), Vertex(100, 100)}}) {
        SCOPED_TRACE(vertices.size());
        host::EffectInstance& fx = prepared(2, vertices);
        keys(fx, Point(1), {{0, {10, 0}}, {20, {0, 10}}});
        const PF_PathVertex v = bakeAt(fx, 10);
        EXPECT_NEAR(v.x, kRoot, 1e-9);
        EXPECT_NEAR(v.y, kRoot, 1e-9);
    }
}

TEST_P(Smart, TheCentroidIsTheSameForEitherWindingOfThePolygon) {
    // A square about (50, 50) turning a quarter: each Point moves to the next one's place.
    const std::vector<std::pair<double, double>> ccw = {{40, 40}, {60, 40}, {60, 60}, {40, 60}};
    for (bool clockwise : {false, true}) {
        SCOPED_TRACE(clockwise ? "clockwise" : "counter-clockwise");
        std::vector<std::pair<double, double>> square = ccw;
        if (clockwise) {
            std::reverse(square.begin(), square.end());
        }
        std::vector<PF_PathVertex> vertices;
        for (const auto& [x, y] : square) {
            vertices.push_back(Vertex(x, y));
        }
        host::EffectInstance& fx = prepared(2, vertices);
        // Point k+1 is keyed from corner k to corner k+1, wrapping from the last corner to the
        // first.
        for (std::size_t k = 0; k < 4; ++k) {
            keys(fx, Point(static_cast<int>(k) + 1), {{0, square[k]}, {20, square[(k + 1) % 4]}});
        }
        const PF_PathVertex v = bakeAt(fx, 10);
        // Counter-clockwise, Point 1 runs from (40,40) to (60,40): its midpoint is offset (0,-10)
        // from (50,50) and the keys sit 10*sqrt(2) out, so (50, 35.86) is expected. Reversed, it
        // ends at (50, 64.14). Both need the centre to be (50,50).
        const double midX = (square[0].first + square[1].first) / 2 - 50;
        const double midY = (square[0].second + square[1].second) / 2 - 50;
        EXPECT_NEAR(v.x, 50 + midX * std::sqrt(2.0), 1e-9);
        EXPECT_NEAR(v.y, 50 + midY * std::sqrt(2.0), 1e-9);
    }
}

TEST_P(Smart, TangentsAreScaledWithTheirPointOrZeroInVerticesOnly) {
    host::EffectInstance& fx = prepared(3, {Vertex(30, 40), Vertex(80, 40), Vertex(80, 90)});
    keys(fx, Point(1), {{0, {10, 0}}, {20, {0, 10}}});
    presetPoint(fx, OutTangent(1), 2, 0);

    // Under the path mode that prepared leaves, the out-tangent bakes as zero.
    PF_PathVertex v = bakeAt(fx, 10);
    EXPECT_EQ(v.tan_out_x, 0);
    EXPECT_EQ(v.tan_out_y, 0);

    preset(fx, kPathMode, 2);
    v = bakeAt(fx, 10);
    // r, about 1.414, is the factor that took the straight line's (5,5) out to distance 10. The
    // expected tangent is (2,0) times r, about (2.83, 0), less the vertex (kRoot, kRoot).
    const double r = 10 / std::hypot(5.0, 5.0);
    EXPECT_NEAR(v.tan_out_x, 2 * r - kRoot, 1e-9);
    EXPECT_NEAR(v.tan_out_y, -kRoot, 1e-9);
}

} // namespace
} // namespace bake_test
