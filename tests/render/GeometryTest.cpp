// The numeric helpers and the camera projection, compiled straight from the effect's sources. The
// outline truncates their results to pixels, so the cases pin the precision mix where a
// plausible alternative would land on another pixel.
#include "Geometry.h"
#include "Camera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(Lerp, EndsAndTheRequiredForm) {
    const A_FloatPoint a{3.25, -7.5};
    const A_FloatPoint b{-1e6, 42.0};
    A_FloatPoint p{};
    lerp(p, a, b, 0.0F);
    EXPECT_EQ(p.x, a.x);
    EXPECT_EQ(p.y, a.y);

    // a + (b - a) * t and a * (1 - t) + b * t part here in the last bit.
    const A_FloatPoint c{9.2249999999999996, 0.0};
    const A_FloatPoint d{7.9249999999999998, 0.0};
    const float t = 0.558854103F;
    lerp(p, c, d, t);
    EXPECT_EQ(p.x, 8.4984896659851064);
    EXPECT_NE(p.x, c.x * (1.0 - t) + d.x * static_cast<double>(t));
}

TEST(Bezier, StartsAtP0AndDegeneratesToTheChord) {
    const A_FloatPoint p0{1.5, 2.5};
    const A_FloatPoint p3{101.5, 52.5};
    A_FloatPoint p{};
    bezier(p, p0, A_FloatPoint{-40, 7}, A_FloatPoint{9, 99}, p3, 0.0F);
    EXPECT_EQ(p.x, p0.x);
    EXPECT_EQ(p.y, p0.y);

    // Control points on the ends: every sample lies on the straight segment, in order.
    double previous = p0.x;
    for (float t : {0.1F, 0.25F, 0.5F, 0.9F, 1.0F}) {
        bezier(p, p0, p0, p3, p3, t);
        EXPECT_NEAR((p.x - p0.x) * (p3.y - p0.y), (p.y - p0.y) * (p3.x - p0.x), 1e-9) << t;
        EXPECT_GT(p.x, previous) << t;
        previous = p.x;
    }
    EXPECT_DOUBLE_EQ(p.x, p3.x);
}

TEST(LinearInterpolate, EndsAndTheFloatDoubleMix) {
    EXPECT_EQ(Linear_Interpolate(-3.5F, 12.25F, 0.0F), -3.5F);
    EXPECT_EQ(Linear_Interpolate(-3.5F, 12.25F, 1.0F), 12.25F);
    // The first product in double and the second in float truncate to 13; all-float and
    // all-double arithmetic both give 14.
    const float a = -44.0F;
    const float b = 84.5F;
    const float t = 0.451361865F;
    EXPECT_EQ(static_cast<int>(Linear_Interpolate(a, b, t)), 13);
    EXPECT_EQ(static_cast<int>(a * (1.0F - t) + b * t), 14);
    EXPECT_EQ(static_cast<int>(static_cast<float>(static_cast<double>(a) * (1.0 - t) +
                                                  static_cast<double>(b) * t)),
              14);
}

TEST(VectorLength3, LengthsWithoutIntermediateOverflow) {
    EXPECT_EQ(VectorLength3(3, 4, 0), 5.0F);
    EXPECT_EQ(VectorLength3(0, 0, -7), 7.0F);
    EXPECT_EQ(VectorLength3(0, 0, 0), 0.0F);
    const float big = VectorLength3(2e38F, 2e38F, 1e38F); // squares overflow, the length does not
    EXPECT_TRUE(std::isfinite(big));
    EXPECT_NEAR(big, 3e38F, 1e32F);
}

// ---- PointToScreen ----

class Projection : public ::testing::Test {
protected:
    static constexpr double kD = 1500.0; // default camera distance
    Projection() {
        in.width = 640;
        in.height = 360;
        defaultCamera.mat[0][0] = defaultCamera.mat[1][1] = defaultCamera.mat[2][2] = 1.0;
        defaultCamera.mat[3][0] = 320.0;
        defaultCamera.mat[3][1] = 180.0;
        defaultCamera.mat[3][2] = -kD;
        defaultCamera.mat[3][3] = 1.0;
    }
    A_FloatPoint3 project(A_FloatPoint3 pt, const A_Matrix4& m, float zoom) const {
        A_FloatPoint3 out{std::nan(""), std::nan(""), 99.0};
        PointToScreen(&in, pt, m, zoom, &out);
        return out;
    }
    PF_InData in{};
    A_Matrix4 defaultCamera{};
};

TEST_F(Projection, TheDefaultCameraKeepsPlanePointsAndScalesDepthByDOverDPlusZ) {
    struct Case {
        double x, y, z;
    };
    for (const Case c : {Case{0, 0, 0}, Case{320, 180, 0}, Case{17.25, 300.5, 0},
                         Case{600, 10, 500}, Case{100, 50, 3000}, Case{-200, 400, 250}}) {
        SCOPED_TRACE(::testing::Message() << c.x << ", " << c.y << ", " << c.z);
        const A_FloatPoint3 p = project({c.x, c.y, c.z}, defaultCamera, static_cast<float>(kD));
        const double f = kD / (kD + c.z);
        // Single-precision steps: a few units in the last place of the coordinates.
        EXPECT_NEAR(p.x, 320.0 + (c.x - 320.0) * f, 1e-3);
        EXPECT_NEAR(p.y, 180.0 + (c.y - 180.0) * f, 1e-3);
        EXPECT_EQ(p.z, 0.0);
    }
}

TEST_F(Projection, ACameraAtTheLayerCentreDividesByTheSmallestDistance) {
    A_Matrix4 m = defaultCamera;
    m.mat[3][2] = 0.0; // at (cx, cy, 0): d is 0, clamped to 1e-4
    const A_FloatPoint3 p = project({330.0, 180.0, 5.0}, m, 1.0F);
    // a = 10, c = 5: s = 5 / 1e-4 + 1, k = 1 / 1e-4.
    EXPECT_NEAR(p.x, 320.0 + 10.0 / 50001.0 * 1e4, 1e-3);
    EXPECT_NEAR(p.y, 180.0, 1e-9);
    EXPECT_EQ(p.z, 0.0);
}

TEST_F(Projection, APointBehindTheCameraGoesThroughTheCentreToTheOtherSide) {
    // At z = -2D the point is D behind the camera: s = -1.
    const A_FloatPoint3 p = project({400.0, 100.0, -2 * kD}, defaultCamera, static_cast<float>(kD));
    EXPECT_NEAR(p.x, 240.0, 1e-3);
    EXPECT_NEAR(p.y, 260.0, 1e-3);
}

TEST_F(Projection, APointInTheCameraPlaneIsPlacedAsIfAtTheCameraDistance) {
    // z = -D puts the point in the plane of the camera itself (s == 0): no projection exists;
    // the chosen finite stand-in is where the point would be seen at distance d.
    for (double x : {400.0, 320.0, -77.5}) {
        const A_FloatPoint3 p = project({x, 100.0, -kD}, defaultCamera, static_cast<float>(kD));
        EXPECT_NEAR(p.x, x, 1e-3);
        EXPECT_NEAR(p.y, 100.0, 1e-3);
        EXPECT_EQ(p.z, 0.0);
    }
}

TEST_F(Projection, TheResultMayOverwriteThePointItself) {
    A_FloatPoint3 pt{600.0, 10.0, 500.0};
    PointToScreen(&in, pt, defaultCamera, static_cast<float>(kD), &pt);
    EXPECT_NEAR(pt.x, 320.0 + 280.0 * kD / (kD + 500.0), 1e-3);
    EXPECT_EQ(pt.z, 0.0);
}

} // namespace
