// A host with Shape_Velmora_AEGP loaded and one composition, "Comp" (64 x 36, 25 fps, 10 s, work
// area 1 s + 2 s), active; Mask_Velmora, or a stand-in under its match name, is loaded only by
// the tests that need it.
#pragma once

#include "host/Host.h"

#include <gtest/gtest.h>

#include <string>

namespace shape_test {

inline constexpr const char* kMenuName = "Shape Velmora";
inline constexpr const char* kMatchName = "VYN Mask_Velmora";
inline constexpr const char* kRegisterFailed =
    "Shape_Velmora_AEGP : Could not register command hook.";

class ShapeTest : public ::testing::Test {
protected:
    void SetUp() override {
        comp = &h.project().addComp("Comp", 64, 36, 25.0, host::Time{250, 25});
        comp->work_start = host::Time{25, 25};
        comp->work_duration = host::Time{50, 25};
        h.project().active = comp->item;
        plugin = &h.general().load(SHAPE_VELMORA_AEGP_PATH);
        ASSERT_EQ(plugin->entry_err, A_Err_NONE);
        for (const auto& item : h.general().menu(AEGP_Menu_LAYER)) {
            if (item.name == kMenuName) {
                menuCommand = item.command;
            }
        }
        ASSERT_NE(menuCommand, 0);
    }

    // Nothing is left obtained, no undo group open and nothing misused, whatever the test did.
    void TearDown() override {
        EXPECT_TRUE(h.leftObtained().empty()) << ::testing::PrintToString(h.leftObtained());
        EXPECT_TRUE(h.violations().empty()) << ::testing::PrintToString(h.violations());
        EXPECT_EQ(h.records().open_undo_groups, 0);
    }

    // A stand-in effect under Mask_Velmora's match name (no behaviour of its own).
    host::EffectModule& LoadProbe() { return h.loadEffect(PROBE_EFFECT_PATH, kMatchName, "Probe"); }

    A_Err Choose(bool* handled = nullptr) { return h.general().doCommand(menuCommand, handled); }

    int Calls(const char* name) { return h.faults().callsOf(name); }

    host::Host h;
    host::Comp* comp = nullptr;
    host::GeneralPlugins::Plugin* plugin = nullptr;
    AEGP_Command menuCommand = 0;
};

} // namespace shape_test
