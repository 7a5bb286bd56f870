// Where the host gives values after expressions (AEGP_GetNewStreamValue and
// AEGP_GetLayerStreamValue with pre-expression FALSE, the parameters handed to an effect's
// render and parameter-change calls, PF_CHECKOUT_PARAM, a script's value and
// valueAtTime(t, false)) and where it gives the stored value (pre-expression reads, keyframes,
// valueAtTime(t, true)).
#include "ExprFixture.h"

namespace expr_test {
namespace {

class ReadsTest : public ExprFixture {
protected:
    // Point 1 is stored as [1, 2, 3], while its expression reads Point 2's stored [10, 20, 30] and
    // adds [100, 0, 0], so after expressions it reads [110, 20, 30]; every test here tells the two
    // reads apart by these numbers.
    ReadsTest() {
        Set3(mask_fx, PointParam(1), {1, 2, 3});
        Set3(mask_fx, PointParam(2), {10, 20, 30});
        // Point 1 follows Point 2, moved by [100, 0, 0].
        EXPECT_EQ(SetExpression(mask_fx, PointParam(1),
                                "effect(\"Mask Velmora\")(\"Point 2\") + [100, 0, 0]"),
                  "");
    }

    // Reads parameter index of the effect on layer index 0 through the stream suite.
    host::Value StreamValue(int effect, int index, bool pre) {
        Suite<AEGP_EffectSuite3> effects(host, kAEGPEffectSuite, 3);
        Suite<AEGP_StreamSuite9> streams(host, kAEGPStreamSuite, 9);
        AEGP_EffectRefH fx = nullptr;
        AEGP_StreamRefH stream = nullptr;
        // The layer handle is the address of the fixture's solid, and effect is a 0-based index
        // into that layer's effects.
        EXPECT_EQ(effects->AEGP_GetLayerEffectByIndex(1, reinterpret_cast<AEGP_LayerH>(&solid),
                                                      effect, &fx),
                  A_Err_NONE);
        EXPECT_EQ(streams->AEGP_GetNewEffectStreamByIndex(1, fx, index, &stream), A_Err_NONE);
        AEGP_StreamValue2 v{};
        // Time 0 on a 25 scale, the same time the stored values and expressions are read at.
        const A_Time t{0, 25};
        // Passing pre as TRUE asks for the stored value; FALSE asks for the value after
        // expressions.
        EXPECT_EQ(streams->AEGP_GetNewStreamValue(1, stream, AEGP_LTimeMode_CompTime, &t,
                                                  pre ? TRUE : FALSE, &v),
                  A_Err_NONE);
        host::Value out;
        // Both the three-dimensional and the one-dimensional fields are copied, so one helper
        // serves point and angle parameters; a caller reads only the field that matches the
        // parameter's type.
        out.x = v.val.three_d.x;
        out.y = v.val.three_d.y;
        out.z = v.val.three_d.z;
        out.one_d = v.val.one_d;
        // Each handle obtained above is released: the value first, then the stream, then the
        // effect.
        streams->AEGP_DisposeStreamValue(&v);
        streams->AEGP_DisposeStream(stream);
        effects->AEGP_DisposeEffect(fx);
        return out;
    }
};

TEST_F(ReadsTest, StreamValueAfterAndBeforeExpressions) {
    // 110 is Point 2's x of 10 plus the expression's 100; y and z come from Point 2 unchanged.
    host::Value v = StreamValue(0, PointParam(1), false);
    EXPECT_EQ(v.x, 110);
    EXPECT_EQ(v.y, 20);
    EXPECT_EQ(v.z, 30);
    v = StreamValue(0, PointParam(1), true);
    EXPECT_EQ(v.x, 1);
    EXPECT_EQ(v.y, 2);
    EXPECT_EQ(v.z, 3);
}

TEST_F(ReadsTest, DisabledExpressionGivesTheStoredValue) {
    // Turning the flag off directly makes the after-expression read fall back to the stored x of
    // 1; enabling through the expressions object brings back 110.
    StreamOf(mask_fx, PointParam(1)).expression_enabled = false;
    EXPECT_EQ(StreamValue(0, PointParam(1), false).x, 1);
    EXPECT_EQ(host.expressions().enable(StreamOf(mask_fx, PointParam(1)), true), "");
    EXPECT_EQ(StreamValue(0, PointParam(1), false).x, 110);
}

TEST_F(ReadsTest, LayerStreamValueAfterExpressions) {
    // With a stored rotation of 5 and a read at 50/25 = 2 s, the expression gives 5 + 10 * 2 = 25,
    // while the pre-expression read gives 5.
    ASSERT_EQ(host.expressions().set(solid.transform.rotate_z, "value + 10 * time"), "");
    solid.transform.rotate_z.value.one_d = 5;
    comp.current_time = host::Time{50, 25}; // 2 s
    Suite<AEGP_StreamSuite9> streams(host, kAEGPStreamSuite, 9);
    AEGP_StreamVal2 v{};
    const A_Time t{50, 25};
    ASSERT_EQ(streams->AEGP_GetLayerStreamValue(reinterpret_cast<AEGP_LayerH>(&solid),
                                                AEGP_LayerStream_ROTATION, AEGP_LTimeMode_CompTime,
                                                &t, FALSE, &v, nullptr),
              A_Err_NONE);
    EXPECT_EQ(v.one_d, 25);
    ASSERT_EQ(streams->AEGP_GetLayerStreamValue(reinterpret_cast<AEGP_LayerH>(&solid),
                                                AEGP_LayerStream_ROTATION, AEGP_LTimeMode_CompTime,
                                                &t, TRUE, &v, nullptr),
              A_Err_NONE);
    EXPECT_EQ(v.one_d, 5);
}

TEST_F(ReadsTest, EffectsAreHandedValuesAfterExpressions) {
    // The probe shows the values it was handed for P1 and A1.
    ASSERT_EQ(SetExpression(probe, ProbeP(1), "[12.5, -4]"), "");
    // param(4) is "% of path for point 1" in the probe's layout (4g for g = 1), so A1 is 22.25 * 2
    // = 44.5.
    ASSERT_EQ(SetExpression(probe, ProbeA(1), "thisProperty.propertyGroup(1).param(4) * 2"), "");
    Set1(probe, ProbePercent(1), 22.25);
    host::Value n;
    n.one_d = 3;
    // Changing parameter 402, "Number of points", sends the probe a parameter-change call, and the
    // probe posts the values it was handed as a message.
    ASSERT_EQ(host.userChangeParam(probe, 402, n), PF_Err_NONE);
    ASSERT_FALSE(host.records().messages.empty());
    EXPECT_EQ(host.records().messages.back(), "P1=12.5000,-4.0000 A1=44.5000");

    // After the percent changes to 10, the render call is handed a fresh A1 of 10 * 2 = 20, so
    // renders also see values after expressions.
    Set1(probe, ProbePercent(1), 10);
    host::RenderOptions options;
    PF_Err err = PF_Err_NONE;
    host.render(probe, options, &err);
    EXPECT_EQ(err, PF_Err_NONE);
    EXPECT_EQ(host.records().messages.back(), "P1=12.5000,-4.0000 A1=20.0000");
}

TEST_F(ReadsTest, ScriptsReadValueAndValueAtTime) {
    std::string result;
    // property(3) of the first effect is Point 1, the same parameter the expression case
    // effect('Mask Velmora')(3) reads below.
    const std::string prefix =
        "var p = app.project.activeItem.layer(1).Effects.property(1).property(3);";
    ASSERT_EQ(Execute(prefix + "p.value.join(',')", &result), "");
    EXPECT_EQ(result, "110,20,30");
    ASSERT_EQ(Execute(prefix + "p.valueAtTime(0, false).join(',')", &result), "");
    EXPECT_EQ(result, "110,20,30");
    ASSERT_EQ(Execute(prefix + "p.valueAtTime(0, true).join(',')", &result), "");
    EXPECT_EQ(result, "1,2,3");
    // An empty expressionError shows that the expression evaluated without error.
    ASSERT_EQ(Execute(prefix + "p.expressionError", &result), "");
    EXPECT_EQ(result, "");
}

TEST_F(ReadsTest, KeyframeValuesAreStored) {
    host::Stream& s = StreamOf(mask_fx, PointParam(1));
    host::Value key = s.value;
    key.x = 7;
    // A key with x = 7 at time 0: keyValue(1) gives the stored 7, while value still gives the
    // expression's 110.
    s.setKey(host::Time{0, 25}, key);
    std::string result;
    ASSERT_EQ(Execute("var p = app.project.activeItem.layer(1).Effects.property(1).property(3);"
                      "p.keyValue(1)[0] + ',' + p.value[0]",
                      &result),
              "");
    EXPECT_EQ(result, "7,110");
}

TEST_F(ReadsTest, ExpressionsSeeTimeValueAndTheirObjects) {
    // 30/25 = 1.2 s is the value the "time" case expects; Angle 1 is stored as 4, so "value + 1"
    // gives 5 and valueAtTime(0) gives 4.
    comp.current_time = host::Time{30, 25};
    Set1(probe, ProbeAngle(1), 4);
    const struct {
        const char* text;
        double expected;
    } cases[] = {
        {"time", 1.2},
        {"value + 1", 5},
        {"thisComp.numLayers", 1},
        {"thisComp.layer(1).name == 'Solid' ? 1 : 0", 1},
        {"thisComp.layer('Solid').index", 1},
        {"thisLayer.name == 'Solid' ? 1 : 0", 1},
        {"index", 1},
        {"comp('Comp').width", 1920},
        {"layer(1).index", 1},
        {"thisProperty.name == 'Angle 1' ? 1 : 0", 1},
        {"thisProperty.propertyGroup(1).name == 'Path Probe' ? 1 : 0", 1},
        {"thisProperty.propertyGroup(1).param(403).name == 'hidden' ? 1 : 0", 1},
        {"thisProperty.propertyGroup(1).param('Segment for Point 1').value", 1},
        {"thisProperty.propertyGroup(3).name == 'Solid' ? 1 : 0", 1},
        {"effect(1).name == 'Mask Velmora' ? 1 : 0", 1},
        {"effect('Mask Velmora')(3)[0]", 110},
        {"effect('Mask Velmora').param('Point 2').value[1]", 20},
        {"effect('Mask Velmora')('Point 2').valueAtTime(0)[2]", 30},
        {"valueAtTime(0)", 4},
        {"transform.position[0]", 960},
        {"position[1]", 540},
        {"thisLayer.transform.scale.value[0]", 100},
        {"effect('Path Probe')('Angle 1').numKeys", 0},
    };
    // Each case replaces Angle 1's expression; name checks become 1 or 0 through the ternary, so
    // every case compares as a number and must also leave no error.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_EQ(SetExpression(probe, ProbeAngle(1), c.text), "");
        EXPECT_NEAR(After(probe, ProbeAngle(1)).one_d, c.expected, 1e-12);
        EXPECT_EQ(ErrorOf(probe, ProbeAngle(1)), "");
    }
}

} // namespace
} // namespace expr_test
