// Applying an effect to a layer: a set-up that fails there is kept for the user to see, as the
// error of a delivered parameter report is, and the instance stays applied. The failures are the
// mask effect's own answers to a host that refuses what its set-up asks for.
#include "host/Host.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct SetUpCase {
    const char* name;
    const char* refused; // the host call that fails once, null: none
    std::vector<long> kept;
};

TEST(ApplyEffect, AFailedSetUpOnTheLayerIsKept) {
    const SetUpCase cases[] = {
        {"a set-up that succeeds keeps nothing", nullptr, {}},
        // Without its sequence record the effect reports damaged structures.
        {"sequence set-up gets no handle", "host_new_handle", {PF_Err_INTERNAL_STRUCT_DAMAGED}},
        {"the interface update is refused", "PF_UpdateParamUI", {PF_Err_OUT_OF_MEMORY}},
    };
    for (const SetUpCase& c : cases) {
        host::Host h;
        host::Comp& comp = h.project().addComp("Comp 1", 64, 48, 25.0, host::Time{250, 25});
        host::Layer& layer = h.project().addLayer(comp, "Solid 1");
        host::EffectModule& module =
            h.loadEffect(MASK_VELMORA_WIN_PATH, "VYN Mask_Velmora", "Mask Velmora");
        ASSERT_EQ(module.params_setup_err, PF_Err_NONE) << c.name;
        if (c.refused != nullptr) {
            h.faults().failCall(c.refused, 1, PF_Err_OUT_OF_MEMORY);
        }
        h.applyEffect(layer, module);
        const auto& kept = h.records().setup_errors;
        EXPECT_EQ(std::vector<long>(kept.begin(), kept.end()), c.kept) << c.name;
        EXPECT_EQ(layer.effects.size(), 1U) << c.name;
        EXPECT_TRUE(h.records().report_errors.empty()) << c.name;
    }
}

} // namespace
