// Bake: the forced pass at the current time, the keyframe bake across the key range, its time
// slices and their resumption, Escape, "Freeze", a new instance, deleting old keys, one vertex,
// 3D projection, and what an error or a missing suite leaves.
#include "BakeFixture.h"

#include <cmath>

namespace bake_test {
namespace {

using ::testing::ElementsAre;

class Bake : public BakeFixture {
protected:
    // A closed square, its points moved 5 px right and the square chosen.
    host::EffectInstance& prepared() {
        mask_ = &addMask({Vertex(10, 10), Vertex(90, 10), Vertex(90, 60), Vertex(10, 60)});
        host::EffectInstance& fx = apply();
        choose(fx, *mask_);
        for (int n = 1; n <= 4; ++n) {
            for (int index : {InTangent(n), Point(n), OutTangent(n)}) {
                stream(fx, index).value.x += 5;
            }
        }
        return fx;
    }

    [[nodiscard]] std::vector<std::int64_t> keyTimes() const {
        std::vector<std::int64_t> out;
        for (const host::Keyframe& key : mask_->outline.keys) {
            out.push_back(key.time.rescaled(25).value);
        }
        return out;
    }
    static std::vector<std::int64_t> Range(std::int64_t from, std::int64_t to) {
        std::vector<std::int64_t> out;
        for (std::int64_t t = from; t <= to; ++t) {
            out.push_back(t);
        }
        return out;
    }
    // The square moved 5 px right, as the points place it.
    static void ExpectMovedSquare(const host::MaskShape& shape) {
        ASSERT_EQ(shape.vertices.size(), 4u);
        EXPECT_EQ(shape.vertices[0].x, 15);
        EXPECT_EQ(shape.vertices[1].x, 95);
        EXPECT_EQ(shape.vertices[2].y, 60);
        EXPECT_EQ(shape.vertices[3].tan_in_x, 0);
    }

    host::Mask* mask_ = nullptr;
};

INSTANTIATE_TEST_SUITE_P(Flavours, Bake, ::testing::Values(Flavour::Win, Flavour::Mac),
                         FlavourName);

TEST_P(Bake, ForcedBakeWritesThePointsOnceAtTheCurrentTime) {
    host::EffectInstance& fx = prepared();
    comp_->current_time = host::Time{10, 25};

    ASSERT_EQ(changeOneD(fx, kShow2D, 2), PF_Err_NONE);

    // DeleteKeys left one key at the current time; the forced pass set its value.
    EXPECT_THAT(keyTimes(), ElementsAre(10));
    ExpectMovedSquare(shapeAt(*mask_, 10));
    EXPECT_EQ(host.faults().callsOf("AEGP_StartAddKeyframes"), 0);
    EXPECT_EQ(undoGroups(""), 1);
    EXPECT_EQ(value(fx, kBaker), 2); // the tail's, waiting for the companion
    EXPECT_EQ(cursor(fx), 0.0F);
}

TEST_P(Bake, KeyframeBakeWritesOneKeyPerFrameOfTheWorkArea) {
    host::EffectInstance& fx = prepared();
    comp_->work_start = host::Time{10, 25};
    comp_->current_time = host::Time{10, 25};

    ASSERT_EQ(resume(fx), PF_Err_NONE);

    EXPECT_EQ(keyTimes(), Range(10, 60));
    for (std::int64_t frame : {10, 35, 60}) {
        ExpectMovedSquare(shapeAt(*mask_, frame));
    }
    ASSERT_FALSE(progressTexts().empty());
    EXPECT_EQ(progressTexts().front(), "Adding key: 0/50");
    EXPECT_EQ(progressTexts().back(), "Adding key: 50/50");
    // Finished: nothing pending, "Baker" as it was, infoString shown and emptied.
    EXPECT_EQ(cursor(fx), 0.0F);
    EXPECT_EQ(value(fx, kBaker), 1);
    EXPECT_EQ(host.records().info_panel.back(), std::make_pair(std::string(), std::string()));
    EXPECT_EQ(undoGroups(""), 1);
}

TEST_P(Bake, ALayerStartingInsideTheWorkAreaIsBakedFromItsInPoint) {
    layer_->in_point = host::Time{25, 25};
    layer_->start_time = host::Time{25, 25};
    layer_->duration = host::Time{125, 25};
    comp_->current_time = host::Time{25, 25};
    host::EffectInstance& fx = prepared();

    ASSERT_EQ(resume(fx), PF_Err_NONE);

    // Layer times 0 to 50: the range starts at the in point and keeps the 2-second duration.
    EXPECT_EQ(keyTimes(), Range(0, 50));
}

TEST_P(Bake, ALayerEndingBeforeTheWorkAreaGetsNoKeyButAForcedPassStillRuns) {
    layer_->duration = host::Time{25, 25};
    comp_->work_start = host::Time{50, 25};
    host::EffectInstance& fx = prepared();
    preset(fx, kBaker, 2);

    ASSERT_EQ(changeOneD(fx, kBaker, 2), PF_Err_NONE);
    EXPECT_EQ(host.faults().callsOf("AEGP_AddKeyframes"), 0);
    EXPECT_EQ(value(fx, kBaker), 1); // nothing written: back to "Auto"
    EXPECT_EQ(cursor(fx), 0.0F);

    ASSERT_EQ(changeOneD(fx, kShow2D, 2), PF_Err_NONE);
    ExpectMovedSquare(shapeAt(*mask_, 0));
}

TEST_P(Bake, SlicesEndWithTheBudgetAndResumeAtTheirFirstUnwrittenKey) {
    host::EffectInstance& fx = prepared();
    // 30 ms a reading against a budget of 50 ms: every slice writes two keys.
    host.testPlatform().step_ms = 30;

    ASSERT_EQ(resume(fx), PF_Err_NONE);
    EXPECT_EQ(keyTimes(), Range(0, 1));
    EXPECT_EQ(cursor(fx), 2.0F); // in progress at key 2
    EXPECT_EQ(value(fx, kBaker), 2);
    EXPECT_EQ(progressTexts().back(), "Adding key: 1/50");

    // Key 2 on is written from the points as they are now; key 1 keeps what it got.
    stream(fx, Point(1)).value.y = 33;
    ASSERT_EQ(resume(fx), PF_Err_NONE);
    EXPECT_EQ(keyTimes(), Range(0, 3));
    EXPECT_EQ(shapeAt(*mask_, 1).vertices[0].y, 10);
    EXPECT_EQ(shapeAt(*mask_, 2).vertices[0].y, 33);
    EXPECT_EQ(cursor(fx), 4.0F);

    int slices = 2;
    while (value(fx, kBaker) == 2 && slices < 100) {
        ASSERT_EQ(resume(fx), PF_Err_NONE);
        ++slices;
    }
    EXPECT_EQ(slices, 26);
    EXPECT_EQ(keyTimes(), Range(0, 50));
    EXPECT_EQ(cursor(fx), 0.0F);
    EXPECT_EQ(value(fx, kBaker), 1);
    // A later request starts again at key 0.
    ASSERT_EQ(resume(fx), PF_Err_NONE);
    EXPECT_EQ(progressTexts().back(), "Adding key: 1/50");
    EXPECT_EQ(cursor(fx), 2.0F);
    EXPECT_EQ(value(fx, kBaker), 2);
}

TEST_P(Bake, TheBudgetNeverStopsTheLastKey) {
    host::EffectInstance& fx = prepared();
    ASSERT_EQ(resume(fx), PF_Err_NONE); // sets the key count
    host.testPlatform().step_ms = 1000;

    // Out of time after key 49 with one left: a stop.
    setCursor(fx, 49.0F);
    ASSERT_EQ(resume(fx), PF_Err_NONE);
    EXPECT_EQ(cursor(fx), 50.0F);
    EXPECT_EQ(value(fx, kBaker), 2);
    // Out of time after key 50: the bake is done.
    ASSERT_EQ(resume(fx), PF_Err_NONE);
    EXPECT_EQ(cursor(fx), 0.0F);
    EXPECT_EQ(progressTexts().back(), "Adding key: 50/50");
}

// A finished bake leaves nothing pending, so an update request ("Baker" set to "Update" by the
// menu command or the companion) bakes the whole range again, also points that changed without a
// report (an expression, a script). An earlier version saved a finished bake as -2.
TEST_P(Bake, AFinishedBakeIsBakedAgainFromKeyZero) {
    struct Row {
        const char* name;
        float saved;  // the cursor after the complete bake, as the project holds it
        bool resetup; // the project was saved and opened again
    };
    const std::vector<Row> rows = {
        {"finished here", 0.0F, false},
        {"saved finished by an earlier version, opened again", -2.0F, true},
        {"an earlier version's finished record as it is", -2.0F, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        host::EffectInstance& fx = prepared();
        ASSERT_EQ(resume(fx), PF_Err_NONE);
        ASSERT_EQ(keyTimes(), Range(0, 50));
        ASSERT_EQ(cursor(fx), 0.0F);
        setCursor(fx, row.saved);
        if (row.resetup) {
            ASSERT_EQ(host.sendCommand(*fx.module, &fx, PF_Cmd_SEQUENCE_RESETUP), PF_Err_NONE);
            EXPECT_EQ(cursor(fx), 0.0F);
        }
        stream(fx, Point(2)).value.y = 33;

        ASSERT_EQ(changeOneD(fx, kBaker, 2), PF_Err_NONE);

        EXPECT_EQ(keyTimes(), Range(0, 50));
        for (std::int64_t frame : {0, 25, 50}) {
            EXPECT_EQ(shapeAt(*mask_, frame).vertices[1].y, 33) << frame;
        }
        EXPECT_EQ(progressTexts().back(), "Adding key: 50/50");
        EXPECT_EQ(cursor(fx), 0.0F);
        host.removeEffect(fx);
    }
}

TEST_P(Bake, AnInactiveCompositionGetsOneKeyPerCall) {
    host::EffectInstance& fx = prepared();
    ASSERT_EQ(resume(fx), PF_Err_NONE); // 51 keys, the key count known
    host::Comp& other = host.project().addComp("Other", 10, 10, 25.0, host::Time{50, 25});
    host.project().active = other.item;
    stream(fx, Point(1)).value.y = 44;

    // From key 0 (not started) it writes key 0 and asks for more.
    setCursor(fx, 0.0F);
    ASSERT_EQ(resume(fx), PF_Err_NONE);
    EXPECT_EQ(shapeAt(*mask_, 0).vertices[0].y, 44);
    EXPECT_EQ(shapeAt(*mask_, 1).vertices[0].y, 10);
    EXPECT_EQ(cursor(fx), 1.0F);
    EXPECT_EQ(value(fx, kBaker), 2);

    // From key 7 it writes key 7 and stops at 8.
    setCursor(fx, 7.0F);
    ASSERT_EQ(resume(fx), PF_Err_NONE);
    EXPECT_EQ(shapeAt(*mask_, 7).vertices[0].y, 44);
    EXPECT_EQ(shapeAt(*mask_, 8).vertices[0].y, 10);
    EXPECT_EQ(cursor(fx), 8.0F);
    EXPECT_EQ(value(fx, kBaker), 2);
}

TEST_P(Bake, EscapeCancelsBeforeAnyKey) {
    host::EffectInstance& fx = prepared();
    setCursor(fx, 12.0F);
    host.testPlatform().escape_down = true;

    ASSERT_EQ(changeOneD(fx, kBaker, 2), PF_Err_NONE);

    EXPECT_EQ(value(fx, kBaker), 1);
    EXPECT_EQ(cursor(fx), 0.0F);
    EXPECT_TRUE(mask_->outline.keys.empty());
    EXPECT_EQ(undoGroups(""), 0);
}

TEST_P(Bake, FreezeAndANewInstanceDoNothing) {
    host::EffectInstance& fx = prepared();
    preset(fx, kState, 2);
    setCursor(fx, 12.0F);
    host.testPlatform().escape_down = true; // not even looked at

    ASSERT_EQ(changeOneD(fx, kBaker, 2), PF_Err_NONE);
    EXPECT_EQ(value(fx, kBaker), 2);
    EXPECT_EQ(cursor(fx), 12.0F);
    EXPECT_EQ(undoGroups(""), 0);
    EXPECT_EQ(host.testPlatform().clock_reads, 0);

    // A new instance starts at -1: its first change bakes nothing, the tail arms the next.
    host.testPlatform().escape_down = false;
    host::EffectInstance& fresh = apply();
    stream(fresh, kMaskPath).value.mask_id = mask_->id;
    presetPoint(fresh, Point(1), 70, 70);
    EXPECT_EQ(cursor(fresh), -1.0F);
    ASSERT_EQ(change(fresh, Point(1), Point3(70, 71)), PF_Err_NONE);
    EXPECT_EQ(shapeAt(*mask_, 0).vertices[0].x, 10);
    EXPECT_EQ(cursor(fresh), 0.0F);
    EXPECT_EQ(value(fresh, kBaker), 2);
    ASSERT_EQ(change(fresh, Point(1), Point3(70, 72)), PF_Err_NONE);
    EXPECT_EQ(shapeAt(*mask_, 0).vertices[0].y, 72);
}

TEST_P(Bake, AChangedKeyCountDeletesTheOldKeysFirst) {
    host::EffectInstance& fx = prepared();
    ASSERT_EQ(resume(fx), PF_Err_NONE);
    ASSERT_EQ(keyTimes(), Range(0, 50));

    comp_->work_duration = host::Time{25, 25};
    render(fx); // DeleteKeys acts once between renders
    setCursor(fx, 9.0F);
    ASSERT_EQ(resume(fx), PF_Err_NONE);

    EXPECT_EQ(keyTimes(), Range(0, 25));
    EXPECT_EQ(progressTexts().back(), "Adding key: 25/25");
}

TEST_P(Bake, AChangedVertexIsTheOnlyOneWritten) {
    std::vector<PF_PathVertex> octagon;
    for (int k = 0; k < 8; ++k) {
        octagon.push_back(Vertex(10 + 10 * k, 20 + (k % 2) * 30));
    }
    mask_ = &addMask(octagon);
    host::EffectInstance& fx = apply();
    choose(fx, *mask_);
    for (int n = 1; n <= 8; ++n) {
        stream(fx, Point(n)).value.y += 3; // moved, not yet written
    }

    ASSERT_EQ(change(fx, Point(7), Point3(111, 22)), PF_Err_NONE);

    const host::MaskShape shape = shapeAt(*mask_, 0);
    for (int k = 0; k < 8; ++k) {
        SCOPED_TRACE(k);
        if (k == 6) {
            EXPECT_EQ(shape.vertices[6].x, 111);
            EXPECT_EQ(shape.vertices[6].y, 22);
        } else {
            EXPECT_EQ(shape.vertices[static_cast<std::size_t>(k)].y, octagon[k].y);
        }
    }
}

TEST_P(Bake, In3DTheWrittenVerticesAreProjectedThroughTheCamera) {
    host::EffectInstance& fx = prepared();
    preset(fx, kDimension, 2);
    preset(fx, kPathMode, 2);
    presetPoint(fx, Point(1), 150, 20, 300);
    presetPoint(fx, OutTangent(1), 160, 20, 300);

    ASSERT_EQ(changeOneD(fx, kShow2D, 2), PF_Err_NONE);

    // The default camera: centred, at D = width * 50 / 36 in front of the layer, zoom D.
    const double d = kWidth * 50.0 / 36.0;
    auto projected = [&](double v, double centre, double z) {
        return (v - centre) / (1.0 + z / d) + centre;
    };
    const PF_PathVertex v = shapeAt(*mask_, 0).vertices[0];
    EXPECT_NEAR(v.x, projected(150, kWidth / 2.0, 300), 1e-3);
    EXPECT_NEAR(v.y, projected(20, kHeight / 2.0, 300), 1e-3);
    EXPECT_NEAR(v.tan_out_x, projected(160, kWidth / 2.0, 300) - v.x, 1e-3);
    EXPECT_NEAR(v.tan_out_y, 0.0, 1e-3);
}

TEST_P(Bake, KeysWrittenBeforeAnErrorAreCommitted) {
    host::EffectInstance& fx = prepared();
    host.faults().failCall("AEGP_AddKeyframes", 3, A_Err_GENERIC);

    EXPECT_EQ(resume(fx), A_Err_GENERIC);

    // Keys 0 and 1 hold the points; nothing was added after the failure.
    EXPECT_EQ(keyTimes(), Range(0, 1));
    ExpectMovedSquare(shapeAt(*mask_, 1));
    EXPECT_EQ(undoGroups(""), 1);
}

TEST_P(Bake, AMissingSuiteEndsTheBakeWithEverythingReleased) {
    host::EffectInstance& fx = prepared();
    host.suites().setMissing(kAEGPKeyframeSuite, 4);

    EXPECT_EQ(resume(fx), PF_Err_BAD_CALLBACK_PARAM);
    EXPECT_TRUE(mask_->outline.keys.empty());
    // TearDown: nothing left obtained, the undo group closed.
}

TEST_P(Bake, WithoutTheTestPlatformTheBakeReadsARealClockAndNoEscape) {
    host::EffectInstance& fx = prepared();
    host.suites().setMissing("Velmora Test Platform Suite", 1);
    host.testPlatform().escape_down = true;
    preset(fx, kInterval, 100); // ten seconds a slice on the real clock

    ASSERT_EQ(resume(fx), PF_Err_NONE);
    EXPECT_EQ(keyTimes(), Range(0, 50));
    EXPECT_EQ(host.testPlatform().clock_reads, 0);
}

} // namespace
} // namespace bake_test
