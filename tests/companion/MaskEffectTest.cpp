// The mask effect and its companion together: an edit that the effect's render notices becomes
// an update pass at the next idle call.
#include "CompanionFixture.h"

#include <gmock/gmock.h>

namespace companion_test {
namespace {

using ::testing::ElementsAre;

TEST(CompanionWithMaskEffect, EditSeenByRenderIsServedAtIdle) {
    host::Host h;
    h.general().load(VELMORA_AEGP_PATH);
    host::EffectModule& effect = h.loadEffect(MASK_VELMORA_WIN_PATH, kMatchName, "Mask_Velmora");
    host::Comp& comp = h.project().addComp("Comp", 64, 36, 25.0, host::Time{250, 25});
    host::Layer& layer = h.project().addLayer(comp, "Solid");
    host::MaskShape square;
    for (const auto& [x, y] : {std::pair{8.0, 8.0}, {56.0, 8.0}, {56.0, 28.0}, {8.0, 28.0}}) {
        square.vertices.push_back(PF_PathVertex{x, y, 0, 0, 0, 0});
    }
    const host::Mask& mask = h.project().addMask(layer, "Mask 1", square);
    host::EffectInstance& fx = h.applyEffect(layer, effect);
    fx.params[1].stream.value.mask_id = mask.id;
    h.project().active = comp.item;

    (void)h.render(fx, host::RenderOptions{});
    EXPECT_EQ(h.general().idle(), A_Err_NONE);
    const std::size_t before = h.records().undo_steps.size();

    fx.params[3].stream.value.x += 10; // "Point 1", at the measured frame
    (void)h.render(fx, host::RenderOptions{});
    EXPECT_EQ(h.records().undo_steps.size(), before);
    EXPECT_EQ(h.general().idle(), A_Err_NONE);

    // The request script, then the reset script: "Baker" went to 2 and is back at 1.
    EXPECT_EQ(h.records().undo_steps.size(), before + 2);
    EXPECT_EQ(Get(fx, kBaker), 1);
    EXPECT_TRUE(h.records().messages.empty()) << ::testing::PrintToString(h.records().messages);
    EXPECT_TRUE(h.leftObtained().empty()) << ::testing::PrintToString(h.leftObtained());
    EXPECT_TRUE(h.violations().empty()) << ::testing::PrintToString(h.violations());
}

} // namespace
} // namespace companion_test
