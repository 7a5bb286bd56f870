// toWorld / fromWorld through a layer's transform and its parents, 2D and 3D, and the null
// controllers' expressions that make the mask effect's points follow nulls.
#include "ExprFixture.h"

#include <cmath>
#include <numbers>

namespace expr_test {
namespace {

constexpr double kRad = std::numbers::pi / 180.0;

// Independent of the engine: row-major 3x3 matrices of the host's axes (x right, y down, z away
// from the viewer), a positive angle turning x towards y about z, y towards z about x, z towards
// x about y.
using M3 = std::array<std::array<double, 3>, 3>;
M3 Mul(const M3& a, const M3& b) {
    M3 m{};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            for (int k = 0; k < 3; ++k) {
                m[i][j] += a[i][k] * b[k][j];
            }
        }
    }
    return m;
}
M3 RotX(double d) {
    const double c = std::cos(d * kRad), s = std::sin(d * kRad);
    return M3{{{1, 0, 0}, {0, c, -s}, {0, s, c}}};
}
M3 RotY(double d) {
    const double c = std::cos(d * kRad), s = std::sin(d * kRad);
    return M3{{{c, 0, s}, {0, 1, 0}, {-s, 0, c}}};
}
M3 RotZ(double d) {
    const double c = std::cos(d * kRad), s = std::sin(d * kRad);
    return M3{{{c, -s, 0}, {s, c, 0}, {0, 0, 1}}};
}

struct Xf {
    Vec3 anchor, position, scale, orientation;
    double rx = 0, ry = 0, rz = 0;
    bool three_d = false;
};

// position + R * (scale * (p - anchor)), R = orientation (x y z) * Rx * Ry * Rz.
Vec3 Apply(const Xf& x, const Vec3& p) {
    Vec3 q{(p[0] - x.anchor[0]) * x.scale[0] / 100, (p[1] - x.anchor[1]) * x.scale[1] / 100,
           x.three_d ? (p[2] - x.anchor[2]) * x.scale[2] / 100 : 0};
    M3 r = RotZ(x.rz);
    if (x.three_d) {
        r = Mul(RotX(x.orientation[0]),
                Mul(RotY(x.orientation[1]),
                    Mul(RotZ(x.orientation[2]), Mul(RotX(x.rx), Mul(RotY(x.ry), RotZ(x.rz))))));
    }
    Vec3 out{};
    for (int i = 0; i < 3; ++i) {
        out[static_cast<std::size_t>(i)] = r[i][0] * q[0] + r[i][1] * q[1] + r[i][2] * q[2];
    }
    if (!x.three_d) {
        return Vec3{out[0] + x.position[0], out[1] + x.position[1], p[2]};
    }
    return Vec3{out[0] + x.position[0], out[1] + x.position[1], out[2] + x.position[2]};
}

class ToWorldTest : public ExprFixture {
protected:
    static void Put(host::Stream& s, const Vec3& v) {
        s.value.x = v[0];
        s.value.y = v[1];
        s.value.z = v[2];
    }
    static void SetXf(host::Layer& l, const Xf& x) {
        l.three_d = x.three_d;
        Put(l.transform.anchor, x.anchor);
        Put(l.transform.position, x.position);
        Put(l.transform.scale, x.scale);
        Put(l.transform.orientation, x.orientation);
        l.transform.rotate_x.value.one_d = x.rx;
        l.transform.rotate_y.value.one_d = x.ry;
        l.transform.rotate_z.value.one_d = x.rz;
    }
    // The value of an expression on the mask effect's Point 1 (3D).
    Vec3 Eval(const std::string& text) {
        EXPECT_EQ(SetExpression(mask_fx, PointParam(1), text), "");
        const host::Value v = After(mask_fx, PointParam(1));
        EXPECT_EQ(ErrorOf(mask_fx, PointParam(1)), "");
        return Vec3{v.x, v.y, v.z};
    }
    static void ExpectNear(const Vec3& got, const Vec3& expected) {
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_NEAR(got[i], expected[i], 1e-9) << "element " << i;
        }
    }

    host::Layer& AddNull(const std::string& name, host::Layer& parent) {
        host::Layer& n = host.project().addLayer(comp, name, host::LayerKind::Null);
        n.parent = &parent;
        return n;
    }
};

TEST_F(ToWorldTest, SimpleCasesByHand) {
    // The solid (1920 x 1080, anchor at its centre) at (500, 400), scaled 200 %, turned 90
    // degrees: its anchor + (10, 0) goes 20 px along x, then turns onto +y.
    SetXf(solid, Xf{{960, 540, 0}, {500, 400, 0}, {200, 200, 100}, {0, 0, 0}, 0, 0, 90, false});
    ExpectNear(Eval("toWorld([970, 540, 0])"), {500, 420, 0});
    ExpectNear(Eval("thisLayer.fromWorld([500, 420, 0])"), {970, 540, 0});
    // A 3D layer turned 90 degrees about y: x goes to -z.
    SetXf(solid, Xf{{0, 0, 0}, {0, 0, 0}, {100, 100, 100}, {0, 0, 0}, 0, 90, 0, true});
    ExpectNear(Eval("toWorld([10, 0, 0])"), {0, 0, -10});
}

TEST_F(ToWorldTest, NullParentedToARotatedScaledLayer2D) {
    const Xf parent{{960, 540, 0}, {500, 400, 0}, {200, 50, 100}, {0, 0, 0}, 0, 0, 30, false};
    SetXf(solid, parent);
    host::Layer& null = AddNull("N", solid);
    const Xf own{{50, 50, 0}, {100, 20, 0}, {50, 50, 50}, {0, 0, 0}, 0, 0, -45, false};
    SetXf(null, own);
    const Vec3 expected = Apply(parent, Apply(own, {0, 0, 0}));
    ExpectNear(Eval("l = thisComp.layer(\"N\");l.toWorld([0,0,0]);"), expected);
    ExpectNear(Eval("l = comp(\"Comp\").layer(\"N\");l.toWorld([0,0,0]);"), expected);
    // fromWorld undoes it.
    ExpectNear(Eval("l = thisComp.layer(\"N\");l.fromWorld(l.toWorld([3, 4, 0]));"), {3, 4, 0});
}

TEST_F(ToWorldTest, NullParentedToARotatedScaledLayer3D) {
    const Xf parent{
        {960, 540, 10}, {500, 400, 200}, {150, 80, 120}, {10, 20, 30}, 15, -25, 35, true};
    SetXf(solid, parent);
    host::Layer& point = AddNull("P", solid);
    const Xf own{{50, 50, 0}, {30, -40, 60}, {50, 50, 50}, {5, 0, -15}, 40, 10, -20, true};
    SetXf(point, own);
    // A tangent null parented to the point's null.
    host::Layer& tangent = AddNull("T", point);
    const Xf tan{{50, 50, 0}, {20, 0, 0}, {50, 50, 50}, {0, 0, 0}, 0, 0, 0, true};
    SetXf(tangent, tan);
    ExpectNear(Eval("l = thisComp.layer(\"P\");l.toWorld([0,0,0]);"),
               Apply(parent, Apply(own, {0, 0, 0})));
    ExpectNear(Eval("l = thisComp.layer(\"T\");l.toWorld([0,0,0]);"),
               Apply(parent, Apply(own, Apply(tan, {0, 0, 0}))));
    ExpectNear(Eval("l = thisComp.layer(\"T\");l.fromWorld(l.toWorld([1, 2, 3]));"), {1, 2, 3});
}

TEST_F(ToWorldTest, TransformValuesAreReadAfterExpressions) {
    host::Layer& null = AddNull("N", solid);
    SetXf(solid, Xf{{960, 540, 0}, {960, 540, 0}, {100, 100, 100}, {0, 0, 0}, 0, 0, 0, false});
    SetXf(null, Xf{{50, 50, 0}, {0, 0, 0}, {100, 100, 100}, {0, 0, 0}, 0, 0, 0, false});
    ASSERT_EQ(host.expressions().set(null.transform.position, "[100 + time * 25, 200, 0]"), "");
    comp.current_time = host::Time{50, 25};
    ExpectNear(Eval("thisComp.layer(\"N\").toWorld([50, 50, 0])"), {150, 200, 0});
    // The null reads the point that reads the null: a cycle, the stored value and an error.
    ASSERT_EQ(host.expressions().set(null.transform.position,
                                     "thisComp.layer('Solid').effect('Mask Velmora')('Point 1')"),
              "");
    ASSERT_EQ(SetExpression(mask_fx, PointParam(1), "thisComp.layer(\"N\").toWorld([0,0,0])"), "");
    Set3(mask_fx, PointParam(1), {7, 8, 9});
    EXPECT_EQ(After(mask_fx, PointParam(1)).x, 7);
    EXPECT_NE(ErrorOf(mask_fx, PointParam(1)).find("cycle"), std::string::npos);
}

} // namespace
} // namespace expr_test
