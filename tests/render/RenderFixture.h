// A small project for the mask effect's render: one composition, one layer with a pattern, the
// masks a case needs, the effect loaded in either flavour, and a stand-in for Velmora_AEGP's
// "AEGP MV Suite" that records every RequestUpdate.
#pragma once

#include "AEGP_MVSuite.h"
#include "host/Host.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace render_test {

enum class Flavour { Win, Mac };

inline std::string FlavourName(const ::testing::TestParamInfo<Flavour>& info) {
    return info.param == Flavour::Win ? "Win" : "Mac";
}

// Parameter indices and popup values the tests set.
enum : int {
    kMaskPath = 1,
    kPathMode = 303,
    kShow2D = 306,
    kFreeTransform = 307,
    kBaker = 310,
    kDimension = 312
};
inline int PointParam(int vertex) { // 0-based vertex
    return 3 * vertex + 3;
}

// SequenceData as each flavour lays it out (offsets in bytes).
struct Layout {
    std::size_t size, sumX, sumY, sumZ, sumTime, vertexCount, matrix, zoom, workStart, workDuration,
        bakeCursor;
};
inline constexpr Layout kWinLayout{180, 4, 12, 20, 28, 32, 36, 164, 168, 172, 176};
inline constexpr Layout kMacLayout{192, 8, 16, 24, 32, 36, 40, 168, 176, 180, 184};

// A view of an instance's record through the bytes the host keeps.
class Record {
public:
    Record(std::vector<std::uint8_t>& bytes, const Layout& layout)
        : bytes_(bytes), layout_(layout) {}

    template <typename T> [[nodiscard]] T get(std::size_t offset) const {
        T v;
        std::memcpy(&v, bytes_.data() + offset, sizeof v);
        return v;
    }
    template <typename T> void set(std::size_t offset, T v) {
        std::memcpy(bytes_.data() + offset, &v, sizeof v);
    }

    [[nodiscard]] double sumX() const { return get<double>(layout_.sumX); }
    [[nodiscard]] double sumY() const { return get<double>(layout_.sumY); }
    [[nodiscard]] double sumZ() const { return get<double>(layout_.sumZ); }
    [[nodiscard]] A_long sumTime() const { return get<A_long>(layout_.sumTime); }
    [[nodiscard]] A_long vertexCount() const { return get<A_long>(layout_.vertexCount); }
    [[nodiscard]] double matrix(int row, int column) const {
        return get<double>(layout_.matrix + 8 * (4 * row + column));
    }
    [[nodiscard]] float zoom() const { return get<float>(layout_.zoom); }
    [[nodiscard]] float workStart() const { return get<float>(layout_.workStart); }
    [[nodiscard]] float workDuration() const { return get<float>(layout_.workDuration); }
    [[nodiscard]] float bakeCursor() const { return get<float>(layout_.bakeCursor); }
    [[nodiscard]] const std::vector<std::uint8_t>& bytes() const { return bytes_; }
    [[nodiscard]] const Layout& layout() const { return layout_; }

private:
    std::vector<std::uint8_t>& bytes_;
    const Layout& layout_;
};

// What the stand-in companion received.
struct UpdateRequest {
    A_long layer;
    A_long effect;
    AEGP_CompH comp;
};
inline std::vector<UpdateRequest>& Requests() {
    static std::vector<UpdateRequest> requests;
    return requests;
}
inline A_Err RecordRequest(A_long layer, A_long effect, AEGP_CompH comp) {
    Requests().push_back({layer, effect, comp});
    return A_Err_NONE;
}
inline const AEGP_MVSuite1 kCompanionSuite = {&RecordRequest};

// A vertex with tangents relative to it, as masks hold them.
inline PF_PathVertex Vertex(double x, double y, double inX = 0, double inY = 0, double outX = 0,
                            double outY = 0) {
    return PF_PathVertex{x, y, inX, inY, outX, outY};
}

class RenderFixture : public ::testing::TestWithParam<Flavour> {
protected:
    static constexpr int kWidth = 64;
    static constexpr int kHeight = 48;

    void SetUp() override {
        Requests().clear();
        comp_ = &host.project().addComp("Comp 1", kWidth, kHeight, 25.0, host::Time{50, 25});
        layer_ = &host.project().addLayer(*comp_, "Solid 1");
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                layer_->source.setPixel8(
                    x, y,
                    PF_Pixel{255, static_cast<A_u_char>(4 * x), static_cast<A_u_char>(5 * y), 60});
            }
        }
    }

    void TearDown() override {
        EXPECT_THAT(host.leftObtained(), ::testing::IsEmpty());
        EXPECT_THAT(host.violations(), ::testing::IsEmpty());
    }

    [[nodiscard]] bool mac() const { return GetParam() == Flavour::Mac; }
    [[nodiscard]] const Layout& layout() const { return mac() ? kMacLayout : kWinLayout; }

    host::EffectModule& load() {
        return host.loadEffect(mac() ? MASK_VELMORA_MAC_PATH : MASK_VELMORA_WIN_PATH,
                               "VYN Mask_Velmora", "Mask Velmora");
    }
    // A fresh module (fresh module values) and an instance of it on the layer.
    host::EffectInstance& apply() { return host.applyEffect(*layer_, load()); }

    void addCompanion() { host.suites().add(kAEGPMVSuite, kAEGPMVSuiteVersion1, &kCompanionSuite); }

    host::Mask& addMask(const std::vector<PF_PathVertex>& vertices, bool closed = true,
                        AEGP_ColorVal colour = {1.0, 1.0, 1.0, 1.0}) {
        host::Mask& mask =
            host.project().addMask(*layer_, "Mask", host::MaskShape{vertices, closed});
        mask.color = colour;
        return mask;
    }

    static void setPopup(host::EffectInstance& fx, int index, int value) {
        fx.params[static_cast<std::size_t>(index)].stream.value.one_d = value;
    }
    static void setPoint(host::EffectInstance& fx, int index, double x, double y, double z = 0) {
        host::Value& v = fx.params[static_cast<std::size_t>(index)].stream.value;
        v.x = x;
        v.y = y;
        v.z = z;
    }
    // Chooses the mask and writes its vertices into the point parameters (tangents as handle
    // positions), as choosing a mask leaves them.
    static void choose(host::EffectInstance& fx, const host::Mask& mask) {
        fx.params[kMaskPath].stream.value.mask_id = mask.id;
        const auto& vertices = mask.outline.value.shape.vertices;
        for (std::size_t k = 0; k < vertices.size() && k < 100; ++k) {
            const PF_PathVertex& v = vertices[k];
            const int point = PointParam(static_cast<int>(k));
            setPoint(fx, point - 1, v.x + v.tan_in_x, v.y + v.tan_in_y);
            setPoint(fx, point, v.x, v.y);
            setPoint(fx, point + 1, v.x + v.tan_out_x, v.y + v.tan_out_y);
        }
    }

    host::Image render(host::EffectInstance& fx, const host::RenderOptions& options = {},
                       PF_Err expected = PF_Err_NONE) {
        PF_Err err = -1;
        host::Image out = host.render(fx, options, &err);
        EXPECT_EQ(err, expected);
        return out;
    }

    // The layer as the render receives it (the plain copy that the output starts from).
    [[nodiscard]] host::Image input(const host::RenderOptions& options = {}) const {
        const auto dx = static_cast<int>(options.downsample_x);
        const auto dy = static_cast<int>(options.downsample_y);
        host::Image in((kWidth + dx - 1) / dx, (kHeight + dy - 1) / dy, options.deep);
        PF_EffectWorld world = in.world();
        host::SampleWorld(layer_->source.world(), options.downsample_x, options.downsample_y,
                          world);
        return in;
    }

    Record record(host::EffectInstance& fx) {
        host::Tracked* t = host.handles().peek(fx.sequence_data);
        EXPECT_NE(t, nullptr);
        return Record(t->pf->bytes, layout());
    }

    host::Host host;
    host::Comp* comp_ = nullptr;
    host::Layer* layer_ = nullptr;
};

} // namespace render_test
