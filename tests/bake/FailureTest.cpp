// What one failed host call leaves: the user's mask is never lost nor overwritten with points
// that were not loaded from it, the first error is the call's result, several-call edits put
// things back, and a sliced bake that met a transient failure is finished by the next passes.
#include "BakeFixture.h"

#include <climits>
#include <functional>
#include <utility>

namespace bake_test {
namespace {

using ::testing::ElementsAre;

// Fixture with a closed square ("Mask 1") and a closed three-vertex curve ("Mask 2") on the layer,
// for checking what each failing host call leaves on them.
class Failure : public BakeFixture {
protected:
    void SetUp() override {
        BakeFixture::SetUp();
        square_ = &addMask({Vertex(10, 10), Vertex(90, 10), Vertex(90, 60), Vertex(10, 60)}, true,
                           "Mask 1");
        // The first and third vertices carry tangent handles, so a bake that wrote only vertices
        // would show up as changed tangents.
        curve_ = &addMask({Vertex(100, 20, -5, 0, 5, 1), Vertex(150, 80), Vertex(120, 90, 0, 4)},
                          true, "Mask 2");
    }

    // Queues the answer for the host's confirm prompt, then changes the mask-path parameter to
    // that mask's id, or to 0 when mask is null, which clears the choice.
    PF_Err pick(host::EffectInstance& fx, const host::Mask* mask, bool answer) {
        host.records().confirm_answers.push_back(answer);
        host::Value v;
        v.mask_id = mask != nullptr ? mask->id : 0;
        return change(fx, kMaskPath, v);
    }
    // The companion's idle passes: "Baker" back to "Auto" while it reads "Update".
    int finishBake(host::EffectInstance& fx) {
        // Resumes the sliced bake while "Baker" reads 2 ("Update"); the cap of 200 makes a bake
        // that never ends fail the test rather than hang it. Returns the number of slices used.
        int slices = 0;
        while (value(fx, kBaker) == 2 && slices < 200) {
            (void)resume(fx);
            ++slices;
        }
        return slices;
    }
    // Key times as frame numbers at 25 fps, so they compare directly with Range.
    [[nodiscard]] std::vector<std::int64_t> keyTimes(const host::Mask& mask) const {
        std::vector<std::int64_t> out;
        for (const host::Keyframe& key : mask.outline.keys) {
            out.push_back(key.time.rescaled(25).value);
        }
        return out;
    }
    // Both ends are included: Range(10, 60) has 51 entries and Range(0, 50) has 51 as well.
    static std::vector<std::int64_t> Range(std::int64_t from, std::int64_t to) {
        std::vector<std::int64_t> out;
        for (std::int64_t t = from; t <= to; ++t) {
            out.push_back(t);
        }
        return out;
    }
    [[nodiscard]] std::vector<std::string> maskNames() const {
        std::vector<std::string> out;
        for (const auto& m : layer_->masks) {
            out.push_back(m->name);
        }
        return out;
    }
    // The square chosen, its points moved 5 px right, a keyframe bake about to start.
    host::EffectInstance& prepared() {
        // Moves every in-tangent, point and out-tangent of the four vertices 5 px right, so the
        // bake has something to write.
        host::EffectInstance& fx = apply();
        choose(fx, *square_);
        for (int n = 1; n <= 4; ++n) {
            for (int index : {InTangent(n), Point(n), OutTangent(n)}) {
                stream(fx, index).value.x += 5;
            }
        }
        return fx;
    }

    host::Mask* square_ = nullptr;
    host::Mask* curve_ = nullptr;
};

INSTANTIATE_TEST_SUITE_P(Flavours, Failure, ::testing::Values(Flavour::Win, Flavour::Mac),
                         FlavourName);

TEST_P(Failure, AFailedChoiceLeavesTheMaskAloneAndSaysSo) {
    // Each of these calls fails on its first use during the choice; after every attempt, the curve
    // must still have its shape and no keys.
    for (const char* call : {"AEGP_SetDynamicStreamFlag", "AEGP_ExecuteScript", "AEGP_GetMaskID",
                             "AEGP_DuplicateMask"}) {
        SCOPED_TRACE(call);
        host::EffectInstance& fx = apply();
        setCursor(fx, 0.0F);
        const host::MaskShape before = curve_->outline.value.shape;
        host.faults().failCall(call, 1, A_Err_GENERIC);

        EXPECT_EQ(pick(fx, curve_, true), A_Err_GENERIC);
        host.faults().clear();
        // Any bake the failed choice left waiting is finished before the mask is checked.
        finishBake(fx);
        (void)resume(fx);

        EXPECT_TRUE(SameShape(curve_->outline.value.shape, before));
        EXPECT_TRUE(curve_->outline.keys.empty());
        // No half-made copy: either none, or a complete hidden and locked one.
        for (const auto& m : layer_->masks) {
            // A mask other than the two originals may exist only as a full copy: named "Mask 2*"
            // and locked.
            if (m.get() != square_ && m.get() != curve_) {
                EXPECT_EQ(m->name, "Mask 2*");
                EXPECT_TRUE(m->locked);
            }
        }
        host.removeEffect(fx);
    }
}

// A choice that failed loaded no points. A point edit alone never makes them bakeable: the edit,
// the keyframe bake and clearing the choice leave the mask alone and the effect says why, until
// the mask is chosen again or "Free Transform" copies it.
TEST_P(Failure, AfterAFailedChoiceOnlyALoadMakesThePointsBakeable) {
    const std::pair<std::string, std::string> notLoaded{
        "Mask Velmora: the points were not loaded from the mask",
        "Choose the mask again, or run Free Transform"};
    // A choice whose layer lookup fails, with kIndex then set to 1 as though the curve had already
    // been recorded, so the points are marked chosen but were never loaded.
    auto failedChoice = [&]() -> host::EffectInstance& {
        host::EffectInstance& fx = apply();
        host.faults().failCall("AEGP_GetEffectLayer", 1, A_Err_GENERIC);
        EXPECT_EQ(pick(fx, curve_, false), A_Err_GENERIC);
        host.faults().clear();
        preset(fx, kIndex, 1); // as if the choice failed after recording the curve
        return fx;
    };
    const host::MaskShape before = curve_->outline.value.shape;
    {
        host::EffectInstance& fx = failedChoice();
        // The edit itself reports success, but the info panel explains why nothing was written.
        EXPECT_EQ(change(fx, Point(1), Point3(104, 22)), PF_Err_NONE);
        EXPECT_EQ(host.records().info_panel.back(), notLoaded);
        finishBake(fx);
        EXPECT_EQ(resume(fx), PF_Err_NONE);
        // Clearing the choice must not write the never-loaded points onto the curve either.
        EXPECT_EQ(pick(fx, nullptr, false), PF_Err_NONE);
        EXPECT_TRUE(SameShape(curve_->outline.value.shape, before));
        EXPECT_TRUE(curve_->outline.keys.empty());
        host.removeEffect(fx);
    }

    struct Load {
        const char* name;
        std::function<PF_Err(host::EffectInstance&)> run;
    };
    const std::vector<Load> loads = {
        {"the mask chosen again",
         [&](host::EffectInstance& fx) { return pick(fx, curve_, false); }},
        {"Free Transform stopped",
         [&](host::EffectInstance& fx) {
             // "Free Transform" set to "Running..." and then stopped, which copies the mask into
             // the points.
             preset(fx, kFreeTransform, 2);
             return changeOneD(fx, kFreeTransform, 1);
         }},
    };
    for (const Load& load : loads) {
        SCOPED_TRACE(load.name);
        host::EffectInstance& fx = failedChoice();
        ASSERT_EQ(load.run(fx), PF_Err_NONE);
        // An x of 150 here proves the points now come from the curve.
        EXPECT_EQ(stream(fx, Point(2)).value.x, 150); // the curve's second vertex

        EXPECT_EQ(change(fx, Point(1), Point3(104, 22)), PF_Err_NONE);
        finishBake(fx);

        // After the edit and the bake, the curve at frame 0 has vertex 1 at the edited x of 104
        // while vertex 2 is untouched.
        const host::MaskShape now = curve_->outline.valueAt(host::Time{0, 25}).shape;
        ASSERT_EQ(now.vertices.size(), 3u);
        EXPECT_EQ(now.vertices[0].x, 104);
        EXPECT_EQ(now.vertices[1].x, 150);
        EXPECT_NE(host.records().info_panel.back(), notLoaded);
        host.removeEffect(fx);
        // Resets the curve so the next load starts from the same shape.
        curve_->outline.keys.clear();
        curve_->outline.value.shape = before;
    }
}

TEST_P(Failure, AFailedFreeTransformDoesNotUndoTheMovedMask) {
    host::EffectInstance& fx = apply();
    choose(fx, *square_);
    preset(fx, kFreeTransform, 2);
    // A change made directly to the mask, which the failed stop must not undo, either at once or
    // after the bake has finished.
    square_->outline.value.shape.vertices[0].x = 40; // the user moves the mask
    const host::MaskShape moved = square_->outline.value.shape;
    host.faults().failCall("AEGP_GetLayerNumMasks", 1, A_Err_GENERIC);

    EXPECT_EQ(changeOneD(fx, kFreeTransform, 1), A_Err_GENERIC);

    EXPECT_TRUE(SameShape(square_->outline.value.shape, moved));
    finishBake(fx);
    EXPECT_TRUE(SameShape(square_->outline.value.shape, moved));
}

TEST_P(Failure, AFailedRestoreKeepsTheWorkingMask) {
    for (const char* call : {"AEGP_SetMaskMode", "AEGP_SetStreamName", "AEGP_SetMaskLockState",
                             "AEGP_DeleteMaskFromLayer"}) {
        SCOPED_TRACE(call);
        host::EffectInstance& fx = apply();
        // Answering true to the prompt makes the choice that this test later restores from.
        ASSERT_EQ(pick(fx, curve_, true), PF_Err_NONE);
        curve_->outline.value.shape.vertices[0].x = 3;
        const host::MaskShape working = curve_->outline.value.shape;
        host.faults().failCall(call, 1, A_Err_GENERIC);

        // Clearing the choice tries a restore, and one of its steps fails.
        EXPECT_EQ(pick(fx, nullptr, true), A_Err_GENERIC);

        host.faults().clear();
        ASSERT_GE(layer_->masks.size(), 3u);
        // The curve stays in its slot with the user's edit, and the stored mask id remains, so the
        // restore can be tried again.
        EXPECT_EQ(layer_->masks[1].get(), curve_);
        EXPECT_TRUE(SameShape(curve_->outline.value.shape, working));
        EXPECT_NE(stream(fx, kStoreMask).value.mask_id, 0); // restore still offered
        host.removeEffect(fx);
        // Drops the masks added by the choice so that each pass starts with only the square and
        // the curve.
        while (layer_->masks.size() > 2) {
            layer_->masks.pop_back();
        }
    }
}

TEST_P(Failure, ASliceThatFailsIsResumedAndEndsWithEveryKeyInsideTheWorkArea) {
    struct Case {
        const char* call;
        int occurrence;
    };
    // Each host call fails at one occurrence in the middle of the sliced bake.
    const std::vector<Case> cases = {
        {"AEGP_GetCompFramerate", 2},       {"AEGP_AddKeyframes", 5},
        {"AEGP_GetNewStreamValue", 9},      {"AEGP_SetStreamValue", 1},
        {"AEGP_StartUndoGroup", 2},         {"AEGP_StartAddKeyframes", 2},
        {"AEGP_ConvertCompToLayerTime", 3}, {"AEGP_GetNewEffectForEffect", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        host.testPlatform().step_ms = 20; // three keys a slice
        host::EffectInstance& fx = prepared();
        // The work area starts at frame 10, so the expected keys are 10 to 60, which is 51 frames.
        comp_->work_start = host::Time{10, 25};
        comp_->current_time = host::Time{10, 25};
        ASSERT_EQ(changeOneD(fx, kShow2D, 2), PF_Err_NONE); // forced, then "Baker" at Update
        host.faults().failCall(c.call, c.occurrence, A_Err_GENERIC);

        int errors = 0;
        for (int slice = 0; value(fx, kBaker) == 2 && slice < 200; ++slice) {
            errors += resume(fx) != PF_Err_NONE ? 1 : 0;
        }

        // Exactly one slice reports the error, yet later slices still write every key and set
        // "Baker" back to 1.
        EXPECT_EQ(errors, 1);
        EXPECT_EQ(keyTimes(*square_), Range(10, 60));
        EXPECT_EQ(value(fx, kBaker), 1);
        host.faults().clear();
        host.removeEffect(fx);
        square_->outline.keys.clear();
    }
}

TEST_P(Failure, EverySliceWritesANewKeyUntilTheLast) {
    // With a 12 ms step or a 60 ms step, each slice goes over the budget, and the bake still
    // writes one key per slice.
    for (double step : {12.0, 60.0}) {
        SCOPED_TRACE(step);
        host.testPlatform().step_ms = step;
        host::EffectInstance& fx = prepared();
        preset(fx, kInterval, 0.05); // a 5 ms budget: less than one key
        preset(fx, kBaker, 2);

        const int slices = finishBake(fx);

        // 51 slices for the 51 keys from 0 to 50.
        EXPECT_EQ(slices, 51);
        EXPECT_EQ(keyTimes(*square_), Range(0, 50));
        EXPECT_EQ(value(fx, kBaker), 1);
        host.removeEffect(fx);
        square_->outline.keys.clear();
    }
}

TEST_P(Failure, NoCallWithAnEffectHandleThatWasNotObtained) {
    host::EffectInstance& fx = prepared();
    // For each of these parameters, when the effect handle cannot be obtained the change returns
    // the error, and the host records no call made with the missing handle.
    for (int index : {kShow2D, kMaskPath, kBaker, kPathMode, kFreeTransform}) {
        SCOPED_TRACE(index);
        host.faults().failCall("AEGP_GetNewEffectForEffect", 1, A_Err_GENERIC);
        EXPECT_EQ(changeOneD(fx, index, 1), A_Err_GENERIC);
        EXPECT_THAT(host.violations(), ::testing::IsEmpty());
    }
}

TEST_P(Failure, AnIndexBeyondTheMasksClearsTheChoiceCleanly) {
    // Index 2 is one past the curve's slot on a two-mask layer; INT_MAX checks the far end of the
    // range.
    for (double index : {2.0, static_cast<double>(INT_MAX)}) {
        SCOPED_TRACE(index);
        host::EffectInstance& fx = apply();
        choose(fx, *curve_);
        preset(fx, kIndex, index);
        const std::size_t scripts = host.records().executed_scripts.size();

        EXPECT_EQ(pick(fx, nullptr, false), PF_Err_NONE);

        // Clearing such a choice runs no script, and it hides each listed parameter.
        EXPECT_EQ(host.records().executed_scripts.size(), scripts);
        for (int i : {2, 3, 4, 302}) {
            EXPECT_TRUE(hidden(fx, i)) << i;
        }
        host.removeEffect(fx);
    }
}

TEST_P(Failure, AnOpenMaskWithoutVerticesRendersTheLayerAndBakesNothing) {
    // An open mask with no vertices: render, bake and resume all succeed and leave it empty.
    host::Mask& empty = addMask({}, false, "Empty");
    host::EffectInstance& fx = apply();
    choose(fx, empty);

    render(fx);
    EXPECT_EQ(changeOneD(fx, kShow2D, 2), PF_Err_NONE);
    EXPECT_EQ(resume(fx), PF_Err_NONE);
    EXPECT_TRUE(empty.outline.value.shape.vertices.empty());
}

TEST_P(Failure, ClearingInVerticesOnlyWritesTheMaskAsTheEffectShowsIt) {
    host::EffectInstance& fx = apply();
    ASSERT_EQ(pick(fx, curve_, false), PF_Err_NONE);
    // Path mode 1: the forced bake from the drag writes the vertex with its in-tangent set to 0.
    preset(fx, kPathMode, 1);
    ASSERT_EQ(change(fx, Point(1), Point3(104, 22)), PF_Err_NONE); // a drag: baked forced
    const host::MaskShape shown = curve_->outline.value.shape;
    ASSERT_EQ(shown.vertices[0].x, 104);
    ASSERT_EQ(shown.vertices[0].tan_in_x, 0);

    // Clearing the choice keeps the mask as it was last written; the curve's original tangents do
    // not come back.
    ASSERT_EQ(pick(fx, nullptr, false), PF_Err_NONE);

    EXPECT_TRUE(SameShape(curve_->outline.value.shape, shown));
}

} // namespace
} // namespace bake_test
