// Velmora_AEGP and Mask_Velmora loaded together and driven the way a person and the host drive
// them: a mask chosen, a point edited at the current frame, the frame rendered, then idle calls
// until nothing is pending. The edit must land in the mask at that frame, then as keyframes over
// the whole work area, one time slice per idle call. Without the companion the render says so once
// and goes on copying the layer.
#include "host/Host.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace e2e_test {
namespace {

using ::testing::IsEmpty;

enum class Flavour { Win, Mac };

constexpr int kMaskPath = 1;
constexpr int kShow2D = 306;
constexpr int kBaker = 310;
constexpr int kEditedVertex = 2; // 1-based
constexpr double kDx = 40.0;
constexpr double kDy = 20.0;
// Work area 1 s + 2 s at 25 fps: keys at frames 25 to 75.
constexpr std::int64_t kWorkStart = 25;
constexpr std::int64_t kWorkFrames = 50;
constexpr std::int64_t kEditFrame = 35;
constexpr int kMaxIdle = 200;
constexpr const char* kCompanionMissing =
    "Unable to load Velmora_AEGP. Please check plugin folder.";

int PointIndex(int n) {
    return 3 * n;
}

// A shape as plain numbers, for comparisons that print well: per vertex x, y and both tangents.
std::vector<std::array<double, 6>> Numbers(const host::MaskShape& shape) {
    std::vector<std::array<double, 6>> out;
    for (const PF_PathVertex& v : shape.vertices) {
        out.push_back({v.x, v.y, v.tan_in_x, v.tan_in_y, v.tan_out_x, v.tan_out_y});
    }
    return out;
}

class EndToEnd : public ::testing::TestWithParam<Flavour> {
protected:
    void SetUp() override {
        host::Project& project = host.project();
        comp = &project.addComp("Comp 1", 320, 180, 25.0, host::Time{250, 25});
        comp->work_start = host::Time{kWorkStart, 25};
        comp->work_duration = host::Time{kWorkFrames, 25};
        comp->current_time = host::Time{kEditFrame, 25};
        layer = &project.addLayer(*comp, "Solid 1");
        layer->source.fill(PF_Pixel{255, 30, 60, 90});
        layer->source.setPixel8(100, 50, PF_Pixel{255, 200, 10, 10});
        for (const auto& [x, y] :
             {std::pair{80.0, 40.0}, {240.0, 40.0}, {240.0, 140.0}, {80.0, 140.0}}) {
            square.vertices.push_back(PF_PathVertex{x, y, 0, 0, 0, 0});
        }
        mask = &project.addMask(*layer, "Mask 1", square);
        project.active = comp->item;
        // 50 ms slices (the default interval) on a clock that moves 12 ms a reading: a slice
        // stops after its fifth key.
        host.testPlatform().manual_clock = true;
        host.testPlatform().step_ms = 12.0;
    }

    void TearDown() override {
        EXPECT_THAT(host.leftObtained(), IsEmpty());
        EXPECT_THAT(host.violations(), IsEmpty());
        EXPECT_EQ(host.records().open_undo_groups, 0);
    }

    host::EffectInstance& applyEffect() {
        host::EffectModule& module = host.loadEffect(
            GetParam() == Flavour::Mac ? MASK_VELMORA_MAC_PATH : MASK_VELMORA_WIN_PATH,
            "VYN Mask_Velmora", "Mask Velmora");
        return host.applyEffect(*layer, module);
    }

    // The user's steps before the idle calls: the mask chosen (keeping no copy), the frame
    // rendered, Point 2 moved, the frame rendered again.
    void chooseEditRender(host::EffectInstance& fx) {
        host.records().confirm_answers.push_back(false);
        host::Value choice;
        choice.mask_id = mask->id;
        ASSERT_EQ(host.userChangeParam(fx, kMaskPath, choice), PF_Err_NONE);
        ASSERT_EQ(host.records().dialogs.size(), 1U);
        render(fx);

        host::Value point = param(fx, PointIndex(kEditedVertex)).value;
        ASSERT_EQ(point.x, square.vertices[kEditedVertex - 1].x);
        point.x += kDx;
        point.y += kDy;
        ASSERT_EQ(host.userChangeParam(fx, PointIndex(kEditedVertex), point), PF_Err_NONE);
        // Written into the mask at the current frame right away.
        EXPECT_EQ(Numbers(mask->outline.valueAt(comp->current_time).shape), Numbers(edited()));
        rendered = render(fx);
    }

    host::Image render(host::EffectInstance& fx) {
        PF_Err err = -1;
        host::Image out = host.render(fx, {}, &err);
        EXPECT_EQ(err, PF_Err_NONE);
        return out;
    }

    static host::Stream& param(host::EffectInstance& fx, int index) {
        return fx.params[static_cast<std::size_t>(index)].stream;
    }

    [[nodiscard]] host::MaskShape edited() const {
        host::MaskShape shape = square;
        shape.vertices[kEditedVertex - 1].x += kDx;
        shape.vertices[kEditedVertex - 1].y += kDy;
        return shape;
    }

    host::Host host;
    host::Comp* comp = nullptr;
    host::Layer* layer = nullptr;
    host::Mask* mask = nullptr;
    host::MaskShape square;
    host::Image rendered;
};

// What one idle call did to the bake.
struct Slice {
    std::string lastKey; // the Info panel's last progress text
    double baker = 0;    // "Baker" after the call
};

TEST_P(EndToEnd, EditIsBakedAtItsFrameThenKeyedAcrossTheWorkAreaSliceBySlice) {
    const host::GeneralPlugins::Plugin& companion = host.general().load(VELMORA_AEGP_PATH);
    ASSERT_EQ(companion.entry_err, A_Err_NONE);
    host::EffectInstance& fx = applyEffect();
    ASSERT_NO_FATAL_FAILURE(chooseEditRender(fx));
    EXPECT_THAT(host.records().messages, IsEmpty());

    std::vector<Slice> slices;
    bool quiet = false;
    std::size_t scriptsBefore = 0;
    for (int n = 0; n < kMaxIdle && !quiet; ++n) {
        const std::size_t infoBefore = host.records().info_panel.added();
        const std::size_t undoBefore = host.records().undo_steps.added();
        scriptsBefore = host.records().executed_scripts.added();
        ASSERT_EQ(host.general().idle(), A_Err_NONE);
        if (n == 0) {
            // The render's request reached the companion: its first pass ran the request
            // script for layer 1, effect 1 before the reset script.
            const auto scripts = host.records().executed_scripts.since(scriptsBefore);
            ASSERT_GE(scripts.size(), 2u);
            EXPECT_THAT(
                scripts.front(),
                ::testing::HasSubstr("myLayer = myComp.layer(1);myFX = myLayer.Effects(1)"));
        }
        quiet = host.records().undo_steps.added() == undoBefore;
        std::string last;
        for (const auto& [title, text] : host.records().info_panel.since(infoBefore)) {
            if (title == "Mask Velmora processing") {
                last = text;
            }
        }
        if (!quiet) {
            slices.push_back({last, param(fx, kBaker).value.one_d});
        }
    }
    ASSERT_TRUE(quiet) << "still busy after " << kMaxIdle << " idle calls";
    // The last idle call found nothing to do and ran no script.
    EXPECT_EQ(host.records().executed_scripts.added(), scriptsBefore);

    // Each slice stops after the key that crosses its 50 ms, 4 clock steps after it began, and
    // the next one starts with the key after it: slices end at keys 4, 9, ... 49, then 50.
    ASSERT_EQ(slices.size(), 11U);
    for (std::size_t i = 0; i < slices.size(); ++i) {
        SCOPED_TRACE("slice " + std::to_string(i + 1));
        const bool last = i + 1 == slices.size();
        EXPECT_EQ(slices[i].lastKey,
                  "Adding key: " + std::to_string(last ? 50 : 5 * i + 4) + "/50");
        // Waiting at "Update" for the next idle call, the finished bake at "Auto".
        EXPECT_EQ(slices[i].baker, last ? 1.0 : 2.0);
    }
    EXPECT_EQ(param(fx, kBaker).value.one_d, 1.0);

    // One key per frame of the work area, each holding the edited outline.
    const auto& keys = mask->outline.keys;
    ASSERT_EQ(keys.size(), static_cast<std::size_t>(kWorkFrames + 1));
    for (std::size_t k = 0; k < keys.size(); ++k) {
        SCOPED_TRACE("key " + std::to_string(k));
        EXPECT_EQ(keys[k].time, (host::Time{kWorkStart + static_cast<std::int64_t>(k), 25}));
        EXPECT_EQ(Numbers(keys[k].value.shape), Numbers(edited()));
    }
    EXPECT_THAT(host.records().messages, IsEmpty());
    EXPECT_THAT(host.general().hookErrors(), IsEmpty());
}

TEST_P(EndToEnd, WithoutTheCompanionRenderSaysSoOnceAndStillCopiesTheLayer) {
    host::EffectInstance& fx = applyEffect();
    param(fx, kShow2D).value.one_d = 3; // "Never": the output is the bare copy
    ASSERT_NO_FATAL_FAILURE(chooseEditRender(fx));
    EXPECT_EQ(rendered, layer->source);
    EXPECT_EQ(render(fx), layer->source);

    EXPECT_THAT(host.records().messages, ::testing::ElementsAre(kCompanionMissing));
    // Nothing takes the bake further: the edit stays at its frame, "Baker" waits at "Update".
    EXPECT_THAT(mask->outline.keys, IsEmpty());
    EXPECT_EQ(Numbers(mask->outline.valueAt(comp->current_time).shape), Numbers(edited()));
    EXPECT_EQ(param(fx, kBaker).value.one_d, 2.0);
}

INSTANTIATE_TEST_SUITE_P(Flavours, EndToEnd, ::testing::Values(Flavour::Win, Flavour::Mac),
                         [](const ::testing::TestParamInfo<Flavour>& info) {
                             return info.param == Flavour::Win ? "Win" : "Mac";
                         });

} // namespace
} // namespace e2e_test
