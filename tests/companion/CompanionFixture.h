// A host with the companion and a stand-in mask effect loaded, and the small scenes the tests
// build from them.
#pragma once

#include "AEGP_MVSuite.h"
#include "host/Host.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace companion_test {

inline constexpr const char* kMatchName = "VYN Mask_Velmora";
inline constexpr const char* kMenuName = "Update Mask Velmora";
inline constexpr const char* kRegisterFailed = "Velmora_AEGP : Could not register command hook.";
inline constexpr int kShow2D = 306;
inline constexpr int kFreeTransform = 307;
inline constexpr int kBaker = 310;

// The host hands out a composition's address as its handle.
inline AEGP_CompH HandleOf(host::Comp& comp) {
    return reinterpret_cast<AEGP_CompH>(&comp);
}

inline double Get(const host::EffectInstance& fx, int index) {
    return fx.params.at(static_cast<std::size_t>(index)).stream.value.one_d;
}
inline void Set(host::EffectInstance& fx, int index, double value) {
    fx.params.at(static_cast<std::size_t>(index)).stream.value.one_d = value;
}

class CompanionTest : public ::testing::Test {
protected:
    void SetUp() override {
        probe = &h.loadEffect(PROBE_EFFECT_PATH, kMatchName, "Mask_Velmora");
        companion = &h.general().load(VELMORA_AEGP_PATH);
        ASSERT_EQ(companion->entry_err, A_Err_NONE);
        for (const auto& item : h.general().menu(AEGP_Menu_LAYER)) {
            if (item.name == kMenuName) {
                menuCommand = item.command;
            }
        }
    }

    // Nothing is left obtained and nothing was misused, whatever the test did.
    void TearDown() override {
        EXPECT_TRUE(h.leftObtained().empty()) << ::testing::PrintToString(h.leftObtained());
        EXPECT_TRUE(h.violations().empty()) << ::testing::PrintToString(h.violations());
    }

    host::Comp& AddComp(const std::string& name) {
        return h.project().addComp(name, 64, 36, 25.0, host::Time{250, 25});
    }
    // Instances go on one new layer, in order; popups 307 and 310 as given.
    std::vector<host::EffectInstance*> AddInstances(host::Comp& comp, int count,
                                                    double freeTransform = 1, double baker = 1,
                                                    host::EffectModule* module = nullptr) {
        host::Layer& layer = h.project().addLayer(comp, "Layer " + std::to_string(count));
        std::vector<host::EffectInstance*> out;
        for (int i = 0; i < count; ++i) {
            host::EffectInstance& fx = h.applyEffect(layer, module ? *module : *probe);
            Set(fx, kFreeTransform, freeTransform);
            Set(fx, kBaker, baker);
            out.push_back(&fx);
        }
        return out;
    }
    void Activate(host::Comp& comp) { h.project().active = comp.item; }

    // What the mask effect's render does: acquire the suite, ask, release.
    void Request(AEGP_CompH comp) {
        const void* suite = nullptr;
        ASSERT_EQ(h.basicSuite()->AcquireSuite(kAEGPMVSuite, 1, &suite), kSPNoError);
        EXPECT_EQ(static_cast<const AEGP_MVSuite1*>(suite)->RequestUpdate(1, 1, comp), A_Err_NONE);
        h.basicSuite()->ReleaseSuite(kAEGPMVSuite, 1);
    }

    int Scripts() { return h.faults().callsOf("AEGP_ExecuteScript"); }

    host::Host h;
    host::EffectModule* probe = nullptr;
    host::GeneralPlugins::Plugin* companion = nullptr;
    AEGP_Command menuCommand = 0;
};

} // namespace companion_test
