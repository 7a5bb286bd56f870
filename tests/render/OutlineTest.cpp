// The outline that render draws, in both flavours: which vertices, tangents and colour reach the
// drawing, at every resolution and depth. The expected picture is the plain copy with the
// expected vertex list drawn by the effect's own drawing code (tested on its own in
// DrawLineTest).
#include "Outline.h"
#include "RenderFixture.h"

#include <cmath>
#include <numbers>

namespace render_test {
namespace {

constexpr AEGP_ColorVal kOrange{1.0, 1.0, 0.5, 0.0}; // alpha, red, green, blue
// The bytes that kOrange should become: full alpha and red give 255, green 0.5 lands on 127, and
// TheMaskColourBecomesThePixelBytes checks these same values in a rendered pixel.
constexpr PF_Pixel kOrangeBytes{255, 255, 127, 0};

// The outline list that the mask's vertices give when the point parameters hold them: tangents
// as handle positions (or on the vertex in "Vertices only" mode), in output pixels.
std::vector<PF_PathVertex> ExpectedList(const std::vector<PF_PathVertex>& mask, bool tangents,
                                        double downsampleX = 1, double downsampleY = 1) {
    std::vector<PF_PathVertex> list;
    // Only the first 100 vertices are kept, the same cap that choose uses when it writes the point
    // parameters, so a longer mask still yields a list of at most 100 entries.
    for (std::size_t k = 0; k < mask.size() && k < 100; ++k) {
        const PF_PathVertex& v = mask[k];
        // Both tangents start on the vertex, which is the "Vertices only" result. In tangent mode
        // the mask's relative offsets are added to make absolute handle positions: vertex (8, 8)
        // with in offset (0, -6) gives tan_in (8, 2).
        PF_PathVertex e{v.x, v.y, v.x, v.y, v.x, v.y};
        if (tangents) {
            e.tan_in_x += v.tan_in_x;
            e.tan_in_y += v.tan_in_y;
            e.tan_out_x += v.tan_out_x;
            e.tan_out_y += v.tan_out_y;
        }
        // Every x coordinate is divided by the horizontal factor and every y by the vertical one,
        // so "downsampled by 3 across, 1 down" moves vertex (55, 9) to (18.33, 9).
        for (double* c : {&e.x, &e.tan_in_x, &e.tan_out_x}) {
            *c /= downsampleX;
        }
        for (double* c : {&e.y, &e.tan_in_y, &e.tan_out_y}) {
            *c /= downsampleY;
        }
        list.push_back(e);
    }
    return list;
}

// The picture is taken by value, so the caller's image stays untouched; the outline is drawn on a
// copy with the same DrawOutline the effect uses, and open is passed straight through.
host::Image Drawn(host::Image picture, const std::vector<PF_PathVertex>& list, bool open,
                  PF_Pixel colour = kOrangeBytes) {
    PF_EffectWorld world = picture.world();
    DrawOutline(list, open, &colour, &world);
    return picture;
}

// Places count vertices evenly on a circle. Each in tangent is 1.5 long along the direction of
// increasing angle, and each out tangent is its exact opposite, so both handles are perpendicular
// to the radius.
std::vector<PF_PathVertex> Ring(int count, double cx, double cy, double r) {
    std::vector<PF_PathVertex> ring;
    for (int k = 0; k < count; ++k) {
        const double a = 2 * std::numbers::pi * k / count;
        ring.push_back(Vertex(cx + r * std::cos(a), cy + r * std::sin(a), -1.5 * std::sin(a),
                              1.5 * std::cos(a), 1.5 * std::sin(a), -1.5 * std::cos(a)));
    }
    return ring;
}

class Outline : public RenderFixture {
protected:
    // Applies a fresh instance and chooses the new mask. Show2D is set to 2, a value that draws on
    // every render in ShowsAsTheDrawingConditionSays, and path mode is set to 2 for tangents or 1
    // for vertices only.
    host::EffectInstance& showing(const std::vector<PF_PathVertex>& vertices, bool closed,
                                  bool tangents) {
        host::EffectInstance& fx = apply();
        choose(fx, addMask(vertices, closed, kOrange));
        setPopup(fx, kShow2D, 2);
        setPopup(fx, kPathMode, tangents ? 2 : 1);
        return fx;
    }
};

INSTANTIATE_TEST_SUITE_P(Flavours, Outline, ::testing::Values(Flavour::Win, Flavour::Mac),
                         FlavourName);

TEST_P(Outline, DrawsThePointParametersAsTheMaskCases) {
    struct Case {
        const char* name;
        std::vector<PF_PathVertex> vertices;
        bool closed;
        bool tangents;
        A_u_long downsampleX, downsampleY;
        bool deep;
    };
    const std::vector<PF_PathVertex> curved = {
        Vertex(8, 8, 0, -6, 0, 6), Vertex(50, 10, 6, 0, -6, 0), Vertex(30, 40, 9, 3, -9, -3)};
    const std::vector<PF_PathVertex> triangle = {Vertex(6, 5), Vertex(55, 9), Vertex(20, 42)};
    const Case cases[] = {
        {"closed triangle, vertices only", triangle, true, false, 1, 1, false},
        {"open, three vertices", triangle, false, false, 1, 1, false},
        {"curved segments", curved, true, true, 1, 1, false},
        {"tangents ignored in vertices-only mode", curved, true, false, 1, 1, false},
        {"downsampled by 2", curved, true, true, 2, 2, false},
        {"downsampled by 3 across, 1 down", triangle, false, false, 3, 1, false},
        {"partly outside the layer",
         {Vertex(-20, 10, 0, 0, 30, -30), Vertex(80, 30), Vertex(30, 70)},
         true,
         true,
         1,
         1,
         false},
        {"one closed vertex with tangents",
         {Vertex(30, 25, -20, 15, 20, 15)},
         true,
         true,
         1,
         1,
         false},
        {"two vertices at one place",
         {Vertex(12.5, 12.5), Vertex(12.5, 12.5)},
         false,
         false,
         1,
         1,
         false},
        {"150 vertices: the first 100 and back to vertex 1", Ring(150, 32, 24, 20), true, true, 1,
         1, false},
        {"16 bits a channel", curved, true, true, 1, 1, true},
        {"16 bits, downsampled", curved, false, true, 2, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host::EffectInstance& fx = showing(c.vertices, c.closed, c.tangents);
        host::RenderOptions options;
        options.downsample_x = c.downsampleX;
        options.downsample_y = c.downsampleY;
        options.deep = c.deep;
        const std::vector<PF_PathVertex> list =
            ExpectedList(c.vertices, c.tangents, c.downsampleX, c.downsampleY);
        // The expected image is the unchanged input at the same downsampling and depth, with the
        // expected list drawn on it; a closed mask is drawn as a closed outline, so open is the
        // negation.
        EXPECT_EQ(render(fx, options), Drawn(input(options), list, !c.closed));
    }
}

TEST_P(Outline, TheMaskColourBecomesThePixelBytes) {
    host::EffectInstance& fx = showing({Vertex(5.5, 10.5), Vertex(20.5, 10.5)}, false, false);
    const host::Image out = render(fx);
    // The chord runs along y = 10.5 from x 5.5 to 20.5; truncation puts it on row 10, so (10, 10)
    // is one of its pixels.
    const PF_Pixel p = out.pixel8(10, 10);
    EXPECT_EQ(p.alpha, 255);
    EXPECT_EQ(p.red, 255);
    EXPECT_EQ(p.green, 127);
    EXPECT_EQ(p.blue, 0);

    host::RenderOptions deep;
    deep.deep = true;
    // The same 16-bit widening that the deep SetPixel test pins: 255 becomes 32768 and 127 becomes
    // 16320.
    const PF_Pixel16 q = render(fx, deep).pixel16(10, 10);
    EXPECT_EQ(q.alpha, 32768);
    EXPECT_EQ(q.red, 32768);
    EXPECT_EQ(q.green, 16320);
    EXPECT_EQ(q.blue, 0);
}

TEST_P(Outline, ShowsAsTheDrawingConditionSays) {
    struct Case {
        int show, baker;
        bool drawnFirst, drawnAfter; // the first render notices the new work area
    };
    const Case cases[] = {{1, 1, true, false},
                          {1, 2, true, true},
                          {2, 1, true, true},
                          {3, 2, false, false},
                          {3, 1, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "show " << c.show << ", baker " << c.baker);
        host::EffectInstance& fx = apply();
        choose(fx, addMask({Vertex(6, 5), Vertex(55, 9), Vertex(20, 42)}));
        setPopup(fx, kShow2D, c.show);
        setPopup(fx, kBaker, c.baker);
        // A render counts as drawn when it differs from the plain input. Rendering twice separates
        // show 1 with baker 1, which draws only once, from the cases that draw every time.
        EXPECT_EQ(!(render(fx) == input()), c.drawnFirst);
        EXPECT_EQ(!(render(fx) == input()), c.drawnAfter);
    }
}

TEST_P(Outline, NothingIsDrawnWithoutAMaskOfTheChosenId) {
    host::EffectInstance& fx = showing({Vertex(6, 5), Vertex(55, 9)}, false, false);
    // Both an id that no mask has and id 0 must leave the output equal to the input.
    fx.params[kMaskPath].stream.value.mask_id = 9999;
    EXPECT_EQ(render(fx), input());
    fx.params[kMaskPath].stream.value.mask_id = 0;
    EXPECT_EQ(render(fx), input());
}

TEST_P(Outline, ParametersWithoutAStreamKeepTheMaskOwnVertexAndTangentOffsets) {
    const std::vector<PF_PathVertex> mask = {Vertex(8, 8, 0, -6, 0, 6), Vertex(50, 10, 6, 0, -6, 0),
                                             Vertex(30, 40, 9, 3, -9, -3)};
    host::EffectInstance& fx = showing(mask, true, true);
    // Vertex 2 is moved; its in tangent has no stream. Vertex 1's point has none either.
    setPoint(fx, PointParam(1), 44, 16);
    // PointParam(1) - 1 is vertex 2's in-tangent parameter, and PointParam(0) is vertex 1's point.
    // Without a stream, vertex 1 stays at the mask's (8, 8) despite being set to (2, 2), and
    // vertex 2's in handle keeps the mask offset (6, 0) from the moved vertex. Its out handle
    // still has a stream and keeps the value that choose wrote.
    fx.params[static_cast<std::size_t>(PointParam(1) - 1)].no_stream = true;
    setPoint(fx, PointParam(0), 2, 2);
    fx.params[static_cast<std::size_t>(PointParam(0))].no_stream = true;

    std::vector<PF_PathVertex> list = ExpectedList(mask, true);
    list[1].x = 44;
    list[1].y = 16;
    list[1].tan_in_x = 44 + 6; // the mask's own offset, from the moved vertex
    list[1].tan_in_y = 16 + 0;
    EXPECT_EQ(render(fx), Drawn(input(), list, false));
}

TEST_P(Outline, In3DThePointsAreProjectedThroughTheCamera) {
    // The camera sits over the layer centre (32, 24), 100 in front of the layer plane, with zoom
    // 100.
    host::Layer& camera = host.project().addLayer(*comp_, "Camera 1", host::LayerKind::Camera);
    camera.transform.position.value.x = kWidth / 2.0;
    camera.transform.position.value.y = kHeight / 2.0;
    camera.transform.position.value.z = -100;
    camera.zoom.value.one_d = 100;
    const std::vector<PF_PathVertex> mask = {Vertex(12, 4), Vertex(52, 4), Vertex(52, 44),
                                             Vertex(12, 44)};
    host::EffectInstance& fx = showing(mask, true, false);
    // Dimension 2 sends the point parameters through the camera projection instead of drawing them
    // flat.
    setPopup(fx, kDimension, 2);
    // Pushed back by the camera distance: half as far from the centre.
    for (int k = 0; k < 4; ++k) {
        // At z = 100 each point is 200 from the camera, twice the zoom, so its distance from the
        // centre halves: (12, 4) lands at (22, 14).
        fx.params[static_cast<std::size_t>(PointParam(k))].stream.value.z = 100;
    }
    std::vector<PF_PathVertex> list;
    for (const PF_PathVertex& v : mask) {
        const double x = 32 + (v.x - 32) / 2;
        const double y = 24 + (v.y - 24) / 2;
        list.push_back(PF_PathVertex{x, y, x, y, x, y});
    }
    EXPECT_EQ(render(fx), Drawn(input(), list, false));
}

} // namespace
} // namespace render_test
