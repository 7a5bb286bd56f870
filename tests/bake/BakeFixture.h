// A small project for the mask effect's parameter-change actions: one composition (active,
// 25 fps, work area 0 to 2 s), one layer, the masks a case needs, and Mask_Velmora in either
// flavour. The bake's Escape key and clock come from the host's test platform, its clock
// manual (it stands still unless a case moves it).
#pragma once

#include "ParamLayouts.h"
#include "host/Host.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace bake_test {

enum class Flavour { Win, Mac };

inline std::string FlavourName(const ::testing::TestParamInfo<Flavour>& info) {
    return info.param == Flavour::Win ? "Win" : "Mac";
}

enum : int {
    kMaskPath = 1,
    kIndex = 302,
    kPathMode = 303,
    kScripts = 305,
    kShow2D = 306,
    kFreeTransform = 307,
    kInterpolation = 308,
    kAnchor = 309,
    kBaker = 310,
    kInterval = 311,
    kDimension = 312,
    kState = 313,
    kHiddenMask = 314,
    kStoreMask = 315
};
// Vertex n, 1-based.
using namespace test_support::velmora_layout;

inline PF_PathVertex Vertex(double x, double y, double inX = 0, double inY = 0, double outX = 0,
                            double outY = 0) {
    return PF_PathVertex{x, y, inX, inY, outX, outY};
}

inline bool SameShape(const host::MaskShape& a, const host::MaskShape& b) {
    return a.closed == b.closed && a.vertices.size() == b.vertices.size() &&
           std::memcmp(a.vertices.data(), b.vertices.data(),
                       a.vertices.size() * sizeof(PF_PathVertex)) == 0;
}

inline host::Value Point3(double x, double y, double z = 0) {
    host::Value v;
    v.x = x;
    v.y = y;
    v.z = z;
    return v;
}

inline host::Value OneD(double v) {
    host::Value value;
    value.one_d = v;
    return value;
}

class BakeFixture : public ::testing::TestWithParam<Flavour> {
protected:
    static constexpr int kWidth = 200;
    static constexpr int kHeight = 100;

    void SetUp() override {
        comp_ = &host.project().addComp("Comp 1", kWidth, kHeight, 25.0, host::Time{250, 25});
        comp_->work_duration = host::Time{50, 25};
        layer_ = &host.project().addLayer(*comp_, "Solid 1");
        host.project().active = comp_->item;
        host.testPlatform().manual_clock = true;
    }

    void TearDown() override {
        EXPECT_THAT(host.leftObtained(), ::testing::IsEmpty());
        EXPECT_THAT(host.violations(), ::testing::IsEmpty());
        EXPECT_EQ(host.records().open_undo_groups, 0);
    }

    [[nodiscard]] bool mac() const { return GetParam() == Flavour::Mac; }

    host::EffectModule& load() {
        return host.loadEffect(mac() ? MASK_VELMORA_MAC_PATH : MASK_VELMORA_WIN_PATH,
                               "VYN Mask_Velmora", "Mask Velmora");
    }
    // A fresh module (fresh module values) and an instance of it on the layer.
    host::EffectInstance& apply() { return host.applyEffect(*layer_, load()); }

    host::Mask& addMask(const std::vector<PF_PathVertex>& vertices, bool closed = true,
                        const std::string& name = "Mask") {
        return host.project().addMask(*layer_, name, host::MaskShape{vertices, closed});
    }

    // ---- parameters, as a saved project holds them (no report) ----
    static host::Stream& stream(host::EffectInstance& fx, int index) {
        return fx.params[static_cast<std::size_t>(index)].stream;
    }
    static void preset(host::EffectInstance& fx, int index, double value) {
        stream(fx, index).value.one_d = value;
    }
    static void presetPoint(host::EffectInstance& fx, int index, double x, double y, double z = 0) {
        stream(fx, index).value = Point3(x, y, z);
    }
    static double value(host::EffectInstance& fx, int index) {
        return stream(fx, index).value.one_d;
    }
    static bool hidden(host::EffectInstance& fx, int index) {
        return (stream(fx, index).dyn_flags & AEGP_DynStreamFlag_HIDDEN) != 0;
    }

    // Chooses the mask the way a saved project holds the choice: "Mask Path" names it, the
    // points hold its vertices (tangents as handle positions) and no bake is pending.
    void choose(host::EffectInstance& fx, const host::Mask& mask) {
        stream(fx, kMaskPath).value.mask_id = mask.id;
        const auto& vertices = mask.outline.value.shape.vertices;
        for (std::size_t k = 0; k < vertices.size() && k < 100; ++k) {
            const PF_PathVertex& v = vertices[k];
            const int n = static_cast<int>(k) + 1;
            presetPoint(fx, InTangent(n), v.x + v.tan_in_x, v.y + v.tan_in_y);
            presetPoint(fx, Point(n), v.x, v.y);
            presetPoint(fx, OutTangent(n), v.x + v.tan_out_x, v.y + v.tan_out_y);
        }
        setCursor(fx, 0.0F);
    }

    // ---- the record's bakeCursor, at the flavour's offset ----
    std::vector<std::uint8_t>& recordBytes(host::EffectInstance& fx) {
        host::Tracked* t = host.handles().peek(fx.sequence_data);
        EXPECT_NE(t, nullptr);
        return t->pf->bytes;
    }
    float cursor(host::EffectInstance& fx) {
        float v = 0;
        std::memcpy(&v, recordBytes(fx).data() + (mac() ? 184 : 176), sizeof v);
        return v;
    }
    void setCursor(host::EffectInstance& fx, float v) {
        std::memcpy(recordBytes(fx).data() + (mac() ? 184 : 176), &v, sizeof v);
    }

    // ---- user actions ----
    PF_Err change(host::EffectInstance& fx, int index, const host::Value& v) {
        return host.userChangeParam(fx, index, v);
    }
    PF_Err changeOneD(host::EffectInstance& fx, int index, double v) {
        return change(fx, index, OneD(v));
    }
    // "Baker" back to "Auto", as the companion's idle pass sets it: one keyframe bake slice.
    PF_Err resume(host::EffectInstance& fx) { return changeOneD(fx, kBaker, 1); }
    void render(host::EffectInstance& fx) {
        PF_Err err = -1;
        (void)host.render(fx, {}, &err);
        EXPECT_EQ(err, PF_Err_NONE);
    }

    // ---- what the host recorded ----
    [[nodiscard]] std::vector<std::string> progressTexts() {
        std::vector<std::string> out;
        for (const auto& [line1, line2] : host.records().info_panel) {
            if (line1 == "Mask Velmora processing") {
                out.push_back(line2);
            }
        }
        return out;
    }
    [[nodiscard]] int undoGroups(const std::string& name) {
        int n = 0;
        for (const host::UndoStep& step : host.records().undo_steps) {
            n += step.name == name ? 1 : 0;
        }
        return n;
    }
    [[nodiscard]] host::MaskShape shapeAt(const host::Mask& mask, std::int64_t frame) const {
        return mask.outline.valueAt(host::Time{frame, 25}).shape;
    }

    host::Host host;
    host::Comp* comp_ = nullptr;
    host::Layer* layer_ = nullptr;
};

} // namespace bake_test
