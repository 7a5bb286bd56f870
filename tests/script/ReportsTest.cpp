// Changes that scripts make to supervised parameters reach the effect as user changes: after the
// plug-in call that ran the script has returned, in order, one at a time, never re-entering a
// handler. Undo groups around scripts stay balanced.
#include "ScriptFixture.h"

#include "suites/Suites.h"

namespace script_test {
namespace {

using host::Time;

class Reports : public ScriptFixture {
protected:
    Reports() : fx(ApplyMaskVelmora(solid)) {}

    A_Err Set(int index, const std::string& value) {
        return Execute("app.project.activeItem.layer(1).Effects(1).property(" +
                       std::to_string(index) + ").setValue(" + value + ");")
            .err;
    }

    host::EffectInstance& fx;
};

TEST_F(Reports, AScriptsChangesAreReportedAfterTheRunWithTheValueAtDelivery) {
    std::size_t dialogs_at_report = 99;
    on_report = [&](host::EffectInstance&, int) {
        dialogs_at_report = std::min(dialogs_at_report, host.records().dialogs.size());
    };
    ASSERT_EQ(Execute("myFX = app.project.activeItem.layer(1).Effects(1);"
                      "myFX.property(310).setValue(2);myFX.property(306).setValue(3);"
                      "myFX.property(310).setValue(1);"
                      // Not supervised: "INDEX" and "Interval between 2 updates".
                      "myFX.property(302).setValue(7);myFX.property(311).setValue(2);"
                      // Supervised once the effect's parameter update has run.
                      "myFX.property(3).setValue([12, 0, 0]);"
                      "alert('done');")
                  .err,
              A_Err_NONE);
    // The third report reads 2: the effect's handler of the second one left "Baker" at 2 (its
    // common tail) before the third was delivered.
    EXPECT_EQ(reports,
              (std::vector<Report>{
                  {&fx, kBaker, 1}, {&fx, kShow2DMask, 3}, {&fx, kBaker, 2}, {&fx, 3, 12}}));
    EXPECT_EQ(dialogs_at_report, 1u) << "a report was delivered while the script ran";
    EXPECT_EQ(ValueOf(fx, kIndex), 7);
}

// The bake loop's shape: a change reported to the effect makes its handler run a script that
// changes "Baker"; that report makes the handler run the reset script; then it stops.
TEST_F(Reports, ScriptsRunByAHandlerAreReportedOnlyAfterItReturns) {
    std::vector<std::size_t> seen_in_handler;
    on_report = [&](host::EffectInstance&, int index) {
        if (index == kShow2DMask) {
            ASSERT_EQ(Set(kBaker, "2"), A_Err_NONE);
        } else if (index == kBaker && ValueOf(fx, kBaker) == 2) {
            ASSERT_EQ(Set(kBaker, "1"), A_Err_NONE);
        }
        seen_in_handler.push_back(reports.size());
    };
    host::Value never;
    never.one_d = 2;
    EXPECT_EQ(host.userChangeParam(fx, kShow2DMask, never), PF_Err_NONE);

    EXPECT_EQ(reports,
              (std::vector<Report>{{&fx, kShow2DMask, 2}, {&fx, kBaker, 2}, {&fx, kBaker, 1}}));
    EXPECT_EQ(seen_in_handler, (std::vector<std::size_t>{1, 2, 3}));
    EXPECT_EQ(max_depth, 1) << "a handler was entered while one ran";
}

TEST_F(Reports, APluginsOwnWriteIsNotReported) {
    auto write_baker = [&](double value) {
        Suite<AEGP_EffectSuite3> effects(host, kAEGPEffectSuite, 3);
        Suite<AEGP_StreamSuite9> streams(host, kAEGPStreamSuite, 9);
        AEGP_EffectRefH effect = nullptr;
        AEGP_StreamRefH stream = nullptr;
        ASSERT_EQ(effects->AEGP_GetLayerEffectByIndex(1, reinterpret_cast<AEGP_LayerH>(&solid), 0,
                                                      &effect),
                  A_Err_NONE);
        ASSERT_EQ(streams->AEGP_GetNewEffectStreamByIndex(1, effect, kBaker, &stream), A_Err_NONE);
        AEGP_StreamValue2 v{};
        v.streamH = stream;
        v.val.one_d = value;
        EXPECT_EQ(streams->AEGP_SetStreamValue(1, stream, &v), A_Err_NONE);
        streams->AEGP_DisposeStream(stream);
        effects->AEGP_DisposeEffect(effect);
    };
    on_report = [&](host::EffectInstance&, int index) {
        if (index == kShow2DMask) {
            write_baker(2);
        }
    };
    host::Value always;
    always.one_d = 2;
    host.userChangeParam(fx, kShow2DMask, always);
    write_baker(1);

    EXPECT_EQ(reports, (std::vector<Report>{{&fx, kShow2DMask, 2}}));
    EXPECT_EQ(ValueOf(fx, kBaker), 1);
}

TEST_F(Reports, UndoGroupsAroundScriptsStayBalanced) {
    // The companion's pass, inside a plug-in call: a group around the request script. The
    // effect's reaction to "Baker" comes after the call has closed that group, and its own group
    // is still part of the pass's undo step, as if the reaction had run inside the script.
    on_report = [&](host::EffectInstance&, int index) {
        Suite<AEGP_UtilitySuite11> utility(host, kAEGPUtilitySuite, 11);
        if (index == kShow2DMask) {
            ASSERT_EQ(utility->AEGP_StartUndoGroup(""), A_Err_NONE);
            EXPECT_EQ(utility->AEGP_ExecuteScript(
                          1,
                          "app.project.activeItem.layer(1).Effects(1).property(310).setValue(2);",
                          FALSE, nullptr, nullptr),
                      A_Err_NONE);
            EXPECT_EQ(utility->AEGP_EndUndoGroup(), A_Err_NONE);
        } else if (index == kBaker) {
            utility->AEGP_StartUndoGroup("");
            utility->AEGP_EndUndoGroup();
        }
    };
    host::Value always;
    always.one_d = 3;
    host.userChangeParam(fx, kShow2DMask, always);

    // The shape command's step: a group the script opens and leaves open ends with the script.
    Suite<AEGP_UtilitySuite11> utility(host, kAEGPUtilitySuite, 11);
    utility->AEGP_StartUndoGroup("Shape Velmora");
    EXPECT_EQ(
        utility->AEGP_ExecuteScript(1, "app.beginUndoGroup('inner');", TRUE, nullptr, nullptr),
        A_Err_NONE);
    EXPECT_EQ(host.records().open_undo_groups, 1);
    utility->AEGP_EndUndoGroup();

    // The effect's own bake of "Baker" adds its group after the reaction's.
    const auto& steps = host.records().undo_steps;
    ASSERT_EQ(steps.size(), 5u);
    EXPECT_EQ(steps[0].name, "");
    EXPECT_EQ(steps[0].depth, 0);
    EXPECT_EQ(steps[1].depth, 1)
        << "the reaction's group must be nested in the pass's step, not begin a step";
    EXPECT_EQ(steps[2].name, "");
    EXPECT_EQ(steps[2].depth, 1);
    EXPECT_EQ(steps[3].name, "Shape Velmora");
    EXPECT_EQ(steps[4].name, "inner");
    EXPECT_EQ(steps[4].depth, 1);
    EXPECT_EQ(host.records().open_undo_groups, 0);
    EXPECT_EQ(host.undo().stepNames(), (std::vector<std::string>{"", "Shape Velmora"}));
    // That bake found no mask chosen and wrote nothing: "Baker" back to "Auto".
    EXPECT_EQ(ValueOf(fx, kBaker), 1);
}

} // namespace
} // namespace script_test
