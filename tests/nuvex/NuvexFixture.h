// A small project for Mask_Nuvex: one composition (active, 25 fps), one layer with two masks
// (a square and a triangle), and the two effects loaded once: Mask_Velmora to be looked up,
// Mask_Nuvex to look it up.
#pragma once

#include "ParamLayouts.h"
#include "host/Host.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace nuvex_test {

enum : int { kMaskPath = 1, kNumPoints = 402, kHiddenGroup = 403, kGroupEnd = 604 };
using namespace test_support::nuvex_layout;

inline host::Value OneD(double v) {
    host::Value value;
    value.one_d = v;
    return value;
}

class NuvexFixture : public ::testing::Test {
protected:
    void SetUp() override {
        comp = &host.project().addComp("Comp 1", 320, 180, 25.0, host::Time{250, 25});
        layer = &host.project().addLayer(*comp, "Solid 1");
        square = &host.project().addMask(
            *layer, "Mask 1", host::Polygon({{80, 40}, {240, 40}, {240, 140}, {80, 140}}));
        triangle = &host.project().addMask(*layer, "Mask 2",
                                           host::Polygon({{10, 10}, {100, 10}, {50, 90}}));
        host.project().active = comp->item;
    }

    void TearDown() override {
        EXPECT_THAT(host.leftObtained(), ::testing::IsEmpty());
        EXPECT_THAT(host.violations(), ::testing::IsEmpty());
        EXPECT_EQ(host.records().open_undo_groups, 0);
    }

    host::EffectModule& velmoraModule() {
        if (velmora_ == nullptr) {
            velmora_ = &host.loadEffect(velmora_path, "VYN Mask_Velmora", "Mask Velmora");
        }
        return *velmora_;
    }
    host::EffectModule& nuvexModule() {
        if (nuvex_ == nullptr) {
            nuvex_ = &host.loadEffect(MASK_NUVEX_PATH, "VYN Mask_Nuvex", "Mask Nuvex");
        }
        return *nuvex_;
    }

    // A mask effect on the layer whose "Mask Path" names the mask, as a saved project holds it.
    host::EffectInstance& addVelmora(host::Layer& on, const host::Mask* choice) {
        host::EffectInstance& fx = host.applyEffect(on, velmoraModule());
        stream(fx, kMaskPath).value.mask_id = choice != nullptr ? choice->id : 0;
        return fx;
    }
    host::EffectInstance& addNuvex(host::Layer& on) { return host.applyEffect(on, nuvexModule()); }

    // The user's changes: each supervised one reaches ParamChange.
    PF_Err choose(host::EffectInstance& fx, const host::Mask* mask) {
        host::Value v;
        v.mask_id = mask != nullptr ? mask->id : 0;
        return host.userChangeParam(fx, kMaskPath, v);
    }
    PF_Err set(host::EffectInstance& fx, int index, double value) {
        return host.userChangeParam(fx, index, OneD(value));
    }

    static host::Stream& stream(host::EffectInstance& fx, int index) {
        return fx.params.at(static_cast<std::size_t>(index)).stream;
    }
    static const PF_ParamDef& def(host::EffectInstance& fx, int index) {
        return fx.params.at(static_cast<std::size_t>(index)).def;
    }
    static bool hidden(host::EffectInstance& fx, int index) {
        return (stream(fx, index).dyn_flags & AEGP_DynStreamFlag_HIDDEN) != 0;
    }
    // The hidden indices among 1 to 604.
    static std::vector<int> hiddenIndices(host::EffectInstance& fx) {
        std::vector<int> out;
        for (int i = 1; i <= kGroupEnd; ++i) {
            if (hidden(fx, i)) {
                out.push_back(i);
            }
        }
        return out;
    }
    static std::vector<int> range(int first, int last, int except = -1) {
        std::vector<int> out;
        for (int i = first; i <= last; ++i) {
            if (i != except) {
                out.push_back(i);
            }
        }
        return out;
    }
    static std::vector<int> join(std::vector<int> a, const std::vector<int>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    }
    // The expressions written into the effect, by index (enabled ones only).
    static std::vector<int> withExpression(host::EffectInstance& fx) {
        std::vector<int> out;
        for (int i = 1; i <= kGroupEnd; ++i) {
            const host::Stream& s = stream(fx, i);
            if (!s.expression.empty() && s.expression_enabled) {
                out.push_back(i);
            }
        }
        return out;
    }
    std::vector<std::string> alerts() {
        std::vector<std::string> out;
        for (const host::Dialog& d : host.records().dialogs) {
            if (d.kind == "alert") {
                out.push_back(d.text);
            }
        }
        return out;
    }

    host::Host host;
    host::Comp* comp = nullptr;
    host::Layer* layer = nullptr;
    host::Mask* square = nullptr;
    host::Mask* triangle = nullptr;
    // The mask effect's flavour, loaded on first use.
    const char* velmora_path = MASK_VELMORA_WIN_PATH;

private:
    host::EffectModule* velmora_ = nullptr;
    host::EffectModule* nuvex_ = nullptr;
};

} // namespace nuvex_test
