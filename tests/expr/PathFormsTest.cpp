// The four path-following expression forms, written into the path probe (Mask_Nuvex's layout) and
// reading the real Mask_Velmora's points, against an independent computation of the cubic
// Bezier curve.
#include "PathForms.h"
#include "ExprFixture.h"

#include <chrono>
#include <cmath>
#include <numbers>

namespace expr_test {
namespace {

struct P2 {
    double x, y;
};

// B(u) = P0 (1-u)^3 + 3 P1 (1-u)^2 u + 3 P2 (1-u) u^2 + P3 u^3, in Bernstein form.
P2 Bezier(const Vec3& p0, const Vec3& p1, const Vec3& p2, const Vec3& p3, double u) {
    const double v = 1 - u;
    const double b0 = v * v * v, b1 = 3 * v * v * u, b2 = 3 * v * u * u, b3 = u * u * u;
    return P2{b0 * p0[0] + b1 * p1[0] + b2 * p2[0] + b3 * p3[0],
              b0 * p0[1] + b1 * p1[1] + b2 * p2[1] + b3 * p3[1]};
}

// B'(u), the curve's direction.
P2 Derivative(const Vec3& p0, const Vec3& p1, const Vec3& p2, const Vec3& p3, double u) {
    const double v = 1 - u;
    const double d0 = 3 * v * v, d1 = 6 * v * u, d2 = 3 * u * u;
    return P2{d0 * (p1[0] - p0[0]) + d1 * (p2[0] - p1[0]) + d2 * (p3[0] - p2[0]),
              d0 * (p1[1] - p0[1]) + d1 * (p2[1] - p1[1]) + d2 * (p3[1] - p2[1])};
}

double Degrees(double y, double x) {
    return std::atan2(y, x) * 180.0 / std::numbers::pi;
}

// The difference of two angles in degrees, within (-180, 180].
double AngleDiff(double a, double b) {
    double d = std::fmod(a - b, 360.0);
    if (d > 180) {
        d -= 360;
    } else if (d <= -180) {
        d += 360;
    }
    return d;
}

// A closed 4-vertex path with tangents (absolute positions), vertex k at kVertices[k-1].
struct Vertex {
    Vec3 point, in, out;
};
const Vertex kVertices[] = {
    {{100, 200, 0}, {80, 260, 0}, {300, 50, 0}},
    {{700, 300, 0}, {500, 450, 0}, {760, 340, 0}},
    {{650, 700, 0}, {720, 650, 0}, {600, 760, 0}},
    {{150, 600, 0}, {260, 720, 0}, {120, 500, 0}},
};
constexpr int kS = 4;

class PathFormsTest : public ExprFixture {
protected:
    PathFormsTest() {
        // The 100-point whole-path texts take seconds to parse in a sanitizer build on a busy
        // machine; the forms are what these tests check, not the runaway limit.
        host.expressions().setTimeLimit(std::chrono::seconds(60));
        for (int k = 1; k <= kS; ++k) {
            const Vertex& v = kVertices[k - 1];
            SetVertex(k, v.point, v.in, v.out);
        }
        forms.name = path_forms::Name(mask_fx.name);
        forms.S = kS;
    }

    static const Vertex& V(int k) { return kVertices[(k - 1) % kS]; }
    // The segment from vertex j to vertex k (1-based).
    static P2 Curve(int j, int k, double u) {
        return Bezier(V(j).point, V(j).out, V(k).in, V(k).point, u);
    }
    static P2 Line(int j, int k, double u) {
        return P2{V(j).point[0] * (1 - u) + V(k).point[0] * u,
                  V(j).point[1] * (1 - u) + V(k).point[1] * u};
    }

    // Writes the expression into the hidden P1 / A1 and the forwarding one into Point 1 /
    // Angle 1, as Mask_Nuvex does, and sets "% of path for point 1".
    void Position(const std::string& text, double percent) {
        Set1(probe, ProbePercent(1), percent);
        ASSERT_EQ(SetExpression(probe, ProbeP(1), text), "");
        ASSERT_EQ(SetExpression(probe, ProbePoint(1), path_forms::Forward(ProbeP(1))), "");
    }
    void Angle(const std::string& text, double percent) {
        Set1(probe, ProbePercent(1), percent);
        ASSERT_EQ(SetExpression(probe, ProbeA(1), text), "");
        ASSERT_EQ(SetExpression(probe, ProbeAngle(1), path_forms::Forward(ProbeA(1))), "");
    }
    void ExpectPoint(const P2& expected) {
        const host::Value v = After(probe, ProbePoint(1));
        EXPECT_NEAR(v.x, expected.x, 1e-9);
        EXPECT_NEAR(v.y, expected.y, 1e-9);
        EXPECT_EQ(ErrorOf(probe, ProbeP(1)), "");
        EXPECT_EQ(ErrorOf(probe, ProbePoint(1)), "");
    }

    path_forms::Forms forms;
};

TEST_F(PathFormsTest, SegmentPositionFollowsTheCubic) {
    for (double percent : {0.0, 25.0, 50.0, 99.99}) {
        SCOPED_TRACE(percent);
        Position(forms.SegmentPosition(1, ProbePercent(1)), percent);
        ExpectPoint(Curve(1, 2, percent / 100));
    }
    // Another segment, and t is not clamped.
    Position(forms.SegmentPosition(2, ProbePercent(1)), 100);
    ExpectPoint(Curve(2, 3, 1.0));
}

TEST_F(PathFormsTest, SegmentAngleIsTheDirectionAgainstTheCurve) {
    for (double percent : {0.0, 25.0, 50.0, 99.99, 100.0}) {
        SCOPED_TRACE(percent);
        Angle(forms.SegmentAngle(1, ProbePercent(1)), percent);
        const double got = After(probe, ProbeAngle(1)).one_d;
        EXPECT_EQ(ErrorOf(probe, ProbeA(1)), "");
        // The two samples: u - .01 and u + .01, moved inside [0, 1].
        const double u = percent / 100;
        double t1 = u - .01, t2 = u + .01;
        if (t1 < 0) {
            t1 = u;
            t2 = u + .02;
        }
        if (t2 > 1) {
            t1 = u - .02;
            t2 = u;
        }
        const P2 a = Curve(1, 2, t1), b = Curve(1, 2, t2);
        EXPECT_NEAR(AngleDiff(got, Degrees(a.y - b.y, a.x - b.x)), 0, 1e-9);
        // Within the two-sample approximation of -B'(u) (the samples are 0.02 apart, one-sided
        // at the ends).
        const P2 d = Derivative(V(1).point, V(1).out, V(2).in, V(2).point, u);
        EXPECT_NEAR(AngleDiff(got, Degrees(-d.y, -d.x)), 0, u > 0.01 && u < 0.99 ? 0.1 : 3.0);
    }
}

TEST_F(PathFormsTest, WholePathPositionChoosesTheSegment) {
    const struct {
        double percent;
        int segment; // 1-based, from vertex segment to vertex segment + 1 (4 -> 1)
        double x;    // the local parameter
    } cases[] = {{0, 1, 0},    {10, 1, 0.4}, {25, 2, 0},         {30, 2, 0.2},
                 {60, 3, 0.4}, {80, 4, 0.2}, {99.99, 4, 0.9996}, {100, 4, 0.9996}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.percent);
        Position(forms.WholePosition(ProbePercent(1)), c.percent);
        ExpectPoint(Curve(c.segment, c.segment % kS + 1, c.x));
    }
}

TEST_F(PathFormsTest, WholePathAngle) {
    for (double percent : {0.0, 30.0, 60.0, 100.0}) {
        SCOPED_TRACE(percent);
        Angle(forms.WholeAngle(ProbePercent(1)), percent);
        const double t = percent == 100 ? .9999 : percent / 100;
        const int j = static_cast<int>(t * kS) + 1;
        const double x = t * kS - (j - 1);
        double t1 = x - .01, t2 = x + .01;
        if (t1 < 0) {
            t1 = x;
            t2 = x + .02;
        }
        if (t2 > 1) {
            t1 = x - .02;
            t2 = x;
        }
        const P2 a = Curve(j, j % kS + 1, t1), b = Curve(j, j % kS + 1, t2);
        EXPECT_NEAR(AngleDiff(After(probe, ProbeAngle(1)).one_d, Degrees(a.y - b.y, a.x - b.x)), 0,
                    1e-9);
        EXPECT_EQ(ErrorOf(probe, ProbeA(1)), "");
    }
}

TEST_F(PathFormsTest, InnerCatchClosesThePathAtTheLastVertex) {
    // seg = 100 names vertex 101, which the mask effect does not have: the inner catch takes the
    // closing segment from vertex 100 to vertex 1.
    const Vertex last{{900, 900, 0}, {950, 850, 0}, {850, 950, 0}};
    SetVertex(100, last.point, last.in, last.out);
    Position(forms.SegmentPosition(100, ProbePercent(1)), 40);
    ExpectPoint(Bezier(last.point, last.out, V(1).in, V(1).point, 0.4));
    Angle(forms.SegmentAngle(100, ProbePercent(1)), 40);
    const P2 a = Bezier(last.point, last.out, V(1).in, V(1).point, 0.39);
    const P2 b = Bezier(last.point, last.out, V(1).in, V(1).point, 0.41);
    EXPECT_NEAR(AngleDiff(After(probe, ProbeAngle(1)).one_d, Degrees(a.y - b.y, a.x - b.x)), 0,
                1e-9);
}

TEST_F(PathFormsTest, OuterCatchGivesTheStraightLine) {
    // Without the tangent parameters the cubic parts fail in both try blocks: the outer catch
    // gives the line between the two vertices.
    StreamOf(mask_fx, OutParam(2)).name = "renamed";
    Position(forms.SegmentPosition(2, ProbePercent(1)), 30);
    ExpectPoint(Line(2, 3, 0.3));
    Angle(forms.SegmentAngle(2, ProbePercent(1)), 30);
    const P2 a = Line(2, 3, 0.29), b = Line(2, 3, 0.31);
    EXPECT_NEAR(AngleDiff(After(probe, ProbeAngle(1)).one_d, Degrees(a.y - b.y, a.x - b.x)), 0,
                1e-9);
    // The whole-path catch makes the same choice of segment.
    Position(forms.WholePosition(ProbePercent(1)), 30);
    ExpectPoint(Line(2, 3, 0.2));
}

TEST_F(PathFormsTest, MissingEffectOrParameterFallsBackWithTheError) {
    Set3(probe, ProbeP(1), {11, 22, 0});
    path_forms::Forms missing = forms;
    missing.name = "No Such Effect";
    Set1(probe, ProbePercent(1), 50);
    ASSERT_EQ(SetExpression(probe, ProbeP(1), missing.SegmentPosition(1, ProbePercent(1))), "");
    host::Value v = After(probe, ProbeP(1));
    EXPECT_EQ(v.x, 11);
    EXPECT_EQ(v.y, 22);
    EXPECT_NE(ErrorOf(probe, ProbeP(1)).find("effect named 'No Such Effect' is missing"),
              std::string::npos)
        << ErrorOf(probe, ProbeP(1));

    // A missing parameter: "Point 101" in the outer catch as well.
    StreamOf(mask_fx, OutParam(100)).name = "renamed";
    ASSERT_EQ(SetExpression(probe, ProbeP(1), forms.SegmentPosition(100, ProbePercent(1))), "");
    v = After(probe, ProbeP(1));
    EXPECT_EQ(v.x, 11);
    EXPECT_NE(ErrorOf(probe, ProbeP(1)).find("property named 'Point 101'"), std::string::npos)
        << ErrorOf(probe, ProbeP(1));

    // A whole-path form whose t matches no segment (S = 0: empty chains) leaves p0..p3
    // undefined: an error, the stored value.
    path_forms::Forms empty = forms;
    empty.S = 0;
    ASSERT_EQ(SetExpression(probe, ProbeP(1), empty.WholePosition(ProbePercent(1))), "");
    v = After(probe, ProbeP(1));
    EXPECT_EQ(v.x, 11);
    EXPECT_NE(ErrorOf(probe, ProbeP(1)), "");

    // Once it evaluates again, the error is gone.
    ASSERT_EQ(SetExpression(probe, ProbeP(1), forms.SegmentPosition(1, ProbePercent(1))), "");
    After(probe, ProbeP(1));
    EXPECT_EQ(ErrorOf(probe, ProbeP(1)), "");
}

TEST_F(PathFormsTest, HundredPointWholePathFormsCompileAndEvaluate) {
    // S = 100: texts of some 35,000 characters.
    for (int k = 1; k <= 100; ++k) {
        const double a = 2 * std::numbers::pi * (k - 1) / 100;
        const Vec3 p{960 + 400 * std::cos(a), 540 + 400 * std::sin(a), 0};
        SetVertex(k, p, {p[0] - 5, p[1] - 5, 0}, {p[0] + 5, p[1] + 5, 0});
    }
    forms.S = 100;
    const std::string position = forms.WholePosition(ProbePercent(1));
    const std::string angle = forms.WholeAngle(ProbePercent(1));
    EXPECT_GT(position.size(), 30000u);
    Position(position, 37.5);
    const host::Value v = After(probe, ProbePoint(1));
    auto vertex = [&](int k) {
        const host::Value& s = StreamOf(mask_fx, PointParam(k)).value;
        return Vec3{s.x, s.y, s.z};
    };
    auto tangent = [&](int index) {
        const host::Value& s = StreamOf(mask_fx, index).value;
        return Vec3{s.x, s.y, s.z};
    };
    const P2 expected = Bezier(vertex(38), tangent(OutParam(38)), tangent(InParam(39)), vertex(39),
                               37.5 * 100 / 100 - 37);
    EXPECT_NEAR(v.x, expected.x, 1e-9);
    EXPECT_NEAR(v.y, expected.y, 1e-9);
    Angle(angle, 37.5);
    After(probe, ProbeAngle(1));
    EXPECT_EQ(ErrorOf(probe, ProbeA(1)), "");
}

} // namespace
} // namespace expr_test
