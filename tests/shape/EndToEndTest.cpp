// "Shape Velmora" with Mask_Velmora (Windows flavour) loaded: the command leaves a new layer with
// an elliptical mask and the effect choosing it, and the effect publishes the mask's vertices as
// its point controls.
#include "ShapeFixture.h"

#include <gmock/gmock.h>

namespace shape_test {
namespace {

constexpr int kMaskPath = 1;
constexpr double kKappa = 0.5522847498;

int PointParam(int k) { // k 1-based; In Tangent k is one before, Out Tangent k one after
    return 3 * k;
}

TEST_F(ShapeTest, MaskVelmoraChoosesTheNewEllipse) {
    host::EffectModule& module = h.loadEffect(MASK_VELMORA_WIN_PATH, kMatchName, "Mask_Velmora");
    ASSERT_EQ(module.params_setup_err, PF_Err_NONE);
    host::Layer& old = h.project().addLayer(*comp, "Background");
    h.general().updateMenus();

    bool handled = false;
    EXPECT_EQ(Choose(&handled), A_Err_NONE);
    EXPECT_TRUE(handled);

    ASSERT_EQ(comp->layers.size(), 2u);
    EXPECT_EQ(comp->layers[1].get(), &old);
    const host::Layer& layer = *comp->layers[0];
    EXPECT_EQ(layer.name, kMenuName);
    EXPECT_EQ(layer.source.width(), comp->width);
    EXPECT_EQ(layer.source.height(), comp->height);
    EXPECT_EQ(layer.duration, comp->duration);

    // The ellipse inscribed in the middle half of the 64 x 36 solid, top first, clockwise.
    ASSERT_EQ(layer.masks.size(), 1u);
    const host::Mask& mask = *layer.masks[0];
    const auto& v = mask.outline.value.shape.vertices;
    ASSERT_EQ(v.size(), 4u);
    EXPECT_TRUE(mask.outline.value.shape.closed);
    EXPECT_TRUE(mask.outline.keys.empty());
    const double expected[4][4] = {{32, 9, 16 * kKappa, 0},
                                   {48, 18, 0, 9 * kKappa},
                                   {32, 27, -16 * kKappa, 0},
                                   {16, 18, 0, -9 * kKappa}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_DOUBLE_EQ(v[i].x, expected[i][0]);
        EXPECT_DOUBLE_EQ(v[i].y, expected[i][1]);
        EXPECT_NEAR(v[i].tan_out_x, expected[i][2], 1e-9);
        EXPECT_NEAR(v[i].tan_out_y, expected[i][3], 1e-9);
        EXPECT_NEAR(v[i].tan_in_x, -expected[i][2], 1e-9);
        EXPECT_NEAR(v[i].tan_in_y, -expected[i][3], 1e-9);
    }

    // The effect chose that mask, and its points are the mask's vertices, shown as controls.
    ASSERT_EQ(layer.effects.size(), 1u);
    const host::EffectInstance& fx = *layer.effects[0];
    EXPECT_EQ(fx.module, &module);
    EXPECT_EQ(fx.params[kMaskPath].stream.value.mask_id, mask.id);
    for (int k = 1; k <= 4; ++k) {
        SCOPED_TRACE(k);
        const host::Stream& point = fx.params[static_cast<std::size_t>(PointParam(k))].stream;
        const host::Stream& in = fx.params[static_cast<std::size_t>(PointParam(k) - 1)].stream;
        const host::Stream& out = fx.params[static_cast<std::size_t>(PointParam(k) + 1)].stream;
        const PF_PathVertex& vertex = v[static_cast<std::size_t>(k - 1)];
        EXPECT_DOUBLE_EQ(point.value.x, vertex.x);
        EXPECT_DOUBLE_EQ(point.value.y, vertex.y);
        EXPECT_NEAR(in.value.x, vertex.x + vertex.tan_in_x, 1e-9);
        EXPECT_NEAR(in.value.y, vertex.y + vertex.tan_in_y, 1e-9);
        EXPECT_NEAR(out.value.x, vertex.x + vertex.tan_out_x, 1e-9);
        EXPECT_NEAR(out.value.y, vertex.y + vertex.tan_out_y, 1e-9);
        EXPECT_EQ(point.dyn_flags & AEGP_DynStreamFlag_HIDDEN, 0);
    }
    EXPECT_NE(fx.params[static_cast<std::size_t>(PointParam(5))].stream.dyn_flags &
                  AEGP_DynStreamFlag_HIDDEN,
              0);

    EXPECT_EQ(comp->work_start, (host::Time{25, 25}));
    EXPECT_EQ(comp->work_duration, (host::Time{50, 25}));
    EXPECT_TRUE(h.general().hookErrors().empty());
    EXPECT_TRUE(h.records().messages.empty()) << ::testing::PrintToString(h.records().messages);
}

// The effect answers the script's choice after the command hook has returned; its groups
// ("Mask -> Points", the bakes) still belong to the command's step, and one undo takes back the
// solid, its mask, the effect and its choice, leaving the rest of the project as it was.
TEST_F(ShapeTest, OneUndoTakesTheWholeCommandBack) {
    h.loadEffect(MASK_VELMORA_WIN_PATH, kMatchName, "Mask_Velmora");
    host::Layer& old = h.project().addLayer(*comp, "Background");
    h.project().addMask(old, "Kept", host::Polygon({{1, 1}, {9, 1}, {9, 9}}));
    h.general().updateMenus();

    ASSERT_EQ(Choose(), A_Err_NONE);
    ASSERT_EQ(comp->layers.size(), 2u);
    const host::Layer* made = comp->layers[0].get();
    ASSERT_EQ(made->effects.size(), 1u);
    ASSERT_NE(made->effects[0]->params[kMaskPath].stream.value.mask_id, 0);

    EXPECT_THAT(h.undo().stepNames(), ::testing::ElementsAre(kMenuName));
    std::vector<std::string> inside;
    for (std::size_t i = 1; i < h.records().undo_steps.size(); ++i) {
        EXPECT_GT(h.records().undo_steps[i].depth, 0) << i;
        inside.push_back(h.records().undo_steps[i].name);
    }
    EXPECT_THAT(inside, ::testing::Contains("Mask -> Points"));

    ASSERT_TRUE(h.undo().undo());
    ASSERT_EQ(comp->layers.size(), 1u);
    EXPECT_EQ(comp->layers[0].get(), &old);
    ASSERT_EQ(old.masks.size(), 1u);
    EXPECT_EQ(old.masks[0]->name, "Kept");
    EXPECT_TRUE(old.effects.empty());
    EXPECT_EQ(comp->work_start, (host::Time{25, 25}));
    EXPECT_EQ(comp->work_duration, (host::Time{50, 25}));
    EXPECT_TRUE(h.undo().stepNames().empty());
    EXPECT_FALSE(h.undo().undo()) << "nothing else was an undo step";

    // The project works on after the undo: the command runs again as the first time.
    h.general().updateMenus();
    ASSERT_EQ(Choose(), A_Err_NONE);
    ASSERT_EQ(comp->layers.size(), 2u);
    EXPECT_EQ(comp->layers[0]->name, kMenuName);
    EXPECT_THAT(h.undo().stepNames(), ::testing::ElementsAre(kMenuName));
}

} // namespace
} // namespace shape_test
