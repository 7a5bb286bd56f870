// Mask_Velmora and Mask_Nuvex on one layer, driven as a person drives them: the mask effect
// chooses a curved square and one of its points is keyed; Mask_Nuvex chooses the same mask and
// its points are placed on the whole path and on single segments. Read after expressions at
// two frames, each point and angle must lie on the mask effect's path at that frame, computed
// here apart from the expressions.
#include "NuvexFixture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <numbers>
#include <string>

namespace nuvex_test {
namespace {

enum class Flavour { Win, Mac };

struct Pt {
    double x, y;
};

// Mask_Velmora's parameters of vertex k (1-based).
int VelmoraPoint(int k) {
    return 3 * k;
}
int VelmoraIn(int k) {
    return 3 * k - 1;
}
int VelmoraOut(int k) {
    return 3 * k + 1;
}

constexpr int kS = 4;
constexpr std::int64_t kFrameA = 0;
constexpr std::int64_t kFrameB = 50;
constexpr Pt kMovedBy{60, -25}; // Point 2 at frame B, from where the choice put it

// A square whose sides bulge: each vertex's tangents run along the square's direction of travel,
// as offsets from the vertex (the mask's own form).
struct Vertex {
    Pt at, in, out;
};
constexpr Vertex kSquare[kS] = {
    {{80, 40}, {-10, 45}, {10, -45}},
    {{240, 40}, {-45, -10}, {45, 10}},
    {{240, 160}, {10, -45}, {-10, 45}},
    {{80, 160}, {45, 10}, {-45, -10}},
};

// The path's control points at one frame, vertex k at index k - 1, tangents as positions.
struct Path {
    Pt point[kS], in[kS], out[kS];

    [[nodiscard]] static int next(int j) { return j == kS ? 1 : j + 1; }
    // B(u) = P0 (1-u)^3 + 3 P1 (1-u)^2 u + 3 P2 (1-u) u^2 + P3 u^3 on the segment from vertex j
    // to vertex k.
    [[nodiscard]] Pt curve(int j, int k, double u) const {
        const Pt& p0 = point[j - 1];
        const Pt& p1 = out[j - 1];
        const Pt& p2 = in[k - 1];
        const Pt& p3 = point[k - 1];
        const double v = 1 - u;
        const double b0 = v * v * v, b1 = 3 * v * v * u, b2 = 3 * v * u * u, b3 = u * u * u;
        return {b0 * p0.x + b1 * p1.x + b2 * p2.x + b3 * p3.x,
                b0 * p0.y + b1 * p1.y + b2 * p2.y + b3 * p3.y};
    }
    // The angle at u: of the vector from the later of two samples 0.02 apart around u to the
    // earlier, the pair moved inside 0..1 at the ends.
    [[nodiscard]] double angle(int j, int k, double u) const {
        double early = u - .01;
        if (early < 0) {
            early = u;
        }
        if (early + .02 > 1) {
            early = u - .02;
        }
        const Pt a = curve(j, k, early), b = curve(j, k, early + .02);
        return std::atan2(a.y - b.y, a.x - b.x) * 180.0 / std::numbers::pi;
    }
};

// Where a group sits: segment 0 is the whole closed path, each segment an equal share of it.
struct Place {
    int segment;
    double percent;
};

// The segment and local parameter for a place.
struct OnSegment {
    int from, to;
    double u;
};
OnSegment Locate(const Place& p) {
    double t = p.percent / 100;
    if (p.segment >= 1) {
        return {p.segment, p.segment + 1, t};
    }
    if (t == 1) {
        t = .9999;
    }
    const int j = std::min(kS, static_cast<int>(std::floor(t * kS)) + 1);
    return {j, Path::next(j), t * kS - (j - 1)};
}

class EndToEnd : public NuvexFixture, public ::testing::WithParamInterface<Flavour> {
protected:
    void SetUp() override {
        NuvexFixture::SetUp();
        velmora_path = GetParam() == Flavour::Mac ? MASK_VELMORA_MAC_PATH : MASK_VELMORA_WIN_PATH;
        host::MaskShape shape;
        for (const Vertex& v : kSquare) {
            shape.vertices.push_back(
                PF_PathVertex{v.at.x, v.at.y, v.in.x, v.in.y, v.out.x, v.out.y});
        }
        curved = &host.project().addMask(*layer, "Mask 3", shape);
    }

    // The mask effect's published points at a frame, as keyed.
    Path pathAt(host::EffectInstance& velmora, std::int64_t frame) {
        const host::Time t{frame, 25};
        const auto at = [&](int index) {
            const host::Value v = stream(velmora, index).valueAt(t);
            return Pt{v.x, v.y};
        };
        Path path{};
        for (int k = 1; k <= kS; ++k) {
            path.point[k - 1] = at(VelmoraPoint(k));
            path.in[k - 1] = at(VelmoraIn(k));
            path.out[k - 1] = at(VelmoraOut(k));
        }
        return path;
    }

    host::Value after(host::EffectInstance& fx, int index, std::int64_t frame) {
        return host::ValueAfterExpression(host, host::ParamTarget(fx, index),
                                          layer->toLayerTime(host::Time{frame, 25}));
    }

    host::Mask* curved = nullptr;
};

TEST_P(EndToEnd, PointsAndAnglesFollowTheKeyedPath) {
    // The mask effect chooses the curved square (keeping no copy): its points and tangents are
    // the mask's, the tangents as positions.
    host::EffectInstance& velmora = host.applyEffect(*layer, velmoraModule());
    host.records().confirm_answers.push_back(false);
    host::Value choice;
    choice.mask_id = curved->id;
    ASSERT_EQ(host.userChangeParam(velmora, kMaskPath, choice), PF_Err_NONE);
    const Path chosen = pathAt(velmora, kFrameA);
    for (int k = 1; k <= kS; ++k) {
        SCOPED_TRACE(k);
        const Vertex& v = kSquare[k - 1];
        EXPECT_EQ(chosen.point[k - 1].x, v.at.x);
        EXPECT_EQ(chosen.point[k - 1].y, v.at.y);
        EXPECT_EQ(chosen.in[k - 1].x, v.at.x + v.in.x);
        EXPECT_EQ(chosen.out[k - 1].y, v.at.y + v.out.y);
    }
    // Point 2 moves between the two frames.
    host::Stream& point2 = stream(velmora, VelmoraPoint(2));
    host::Value moved = point2.value;
    point2.setKey(host::Time{kFrameA, 25}, moved);
    moved.x += kMovedBy.x;
    moved.y += kMovedBy.y;
    point2.setKey(host::Time{kFrameB, 25}, moved);

    // Mask_Nuvex after it chooses the same mask, then gets its six points and their segments.
    const Place places[] = {{0, 30}, {0, 100}, {0, 0}, {1, 25}, {2, 50}, {3, 80}};
    constexpr int kPoints = static_cast<int>(std::size(places));
    host::EffectInstance& nuvex = addNuvex(*layer);
    ASSERT_EQ(choose(nuvex, curved), PF_Err_NONE);
    ASSERT_EQ(set(nuvex, kNumPoints, kPoints), PF_Err_NONE);
    for (int g = 1; g <= kPoints; ++g) {
        const Place& p = places[g - 1];
        if (p.segment != 0) {
            ASSERT_EQ(set(nuvex, SegmentOf(g), p.segment), PF_Err_NONE);
        }
        ASSERT_EQ(set(nuvex, PercentOf(g), p.percent), PF_Err_NONE);
        EXPECT_EQ(def(nuvex, SegmentOf(g)).u.sd.valid_max, kS) << g;
    }
    EXPECT_THAT(alerts(), ::testing::IsEmpty());

    for (const std::int64_t frame : {kFrameA, kFrameB}) {
        const Path path = pathAt(velmora, frame);
        for (int g = 1; g <= kPoints; ++g) {
            SCOPED_TRACE("frame " + std::to_string(frame) + ", point " + std::to_string(g));
            const OnSegment s = Locate(places[g - 1]);
            const Pt expected = path.curve(s.from, s.to, s.u);
            const host::Value point = after(nuvex, PointOf(g), frame);
            EXPECT_NEAR(point.x, expected.x, 1e-6);
            EXPECT_NEAR(point.y, expected.y, 1e-6);
            const double angle = after(nuvex, AngleOf(g), frame).one_d;
            EXPECT_NEAR(angle, path.angle(s.from, s.to, s.u), 1e-6);
            for (int index : {PointOf(g), AngleOf(g), HiddenPointOf(g), HiddenAngleOf(g)}) {
                EXPECT_EQ(stream(nuvex, index).expression_error, "") << index;
            }
        }
    }
    // The keyed point moved what reads it: point 1 sits on the segment from vertex 2.
    EXPECT_NE(after(nuvex, PointOf(1), kFrameA).x, after(nuvex, PointOf(1), kFrameB).x);
}

INSTANTIATE_TEST_SUITE_P(BothFlavours, EndToEnd, ::testing::Values(Flavour::Win, Flavour::Mac),
                         [](const ::testing::TestParamInfo<Flavour>& info) {
                             return info.param == Flavour::Win ? "Win" : "Mac";
                         });

} // namespace
} // namespace nuvex_test
