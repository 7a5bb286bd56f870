// Choosing and clearing "Mask Path": the question and the kept copy, "INDEX", the stored scripts
// "Mask -> Points" and "Points -> Mask", restoring the copy, and which point parameters show.
#include "BakeFixture.h"

#include <algorithm>

namespace bake_test {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

// Fixture with three masks on the fixture's layer: the closed square "Mask 1", the closed curve
// "Mask 2" and the open two-vertex "Mask 3". Every test runs once per flavour.
class MaskChoice : public BakeFixture {
protected:
    void SetUp() override {
        BakeFixture::SetUp();
        square_ = &addMask({Vertex(10, 10), Vertex(90, 10), Vertex(90, 60), Vertex(10, 60)}, true,
                           "Mask 1");
        // The extra Vertex arguments are tangent offsets from the point, in then out: vertex 1
        // gets in (-5, 0) and out (5, 1), vertex 3 gets in (0, 4), which the checks below read
        // back as 95, 105, 21 and 94.
        curve_ = &addMask({Vertex(100, 20, -5, 0, 5, 1), Vertex(150, 80), Vertex(120, 90, 0, 4)},
                          true, "Mask 2");
        addMask({Vertex(0, 0), Vertex(5, 5)}, false, "Mask 3");
    }

    // The user picks the mask in "Mask Path" and answers the question.
    PF_Err pick(host::EffectInstance& fx, const host::Mask* mask, bool answer) {
        // The answer is queued before the change, so the question the change raises takes it; a
        // null mask gives mask_id 0, which clears the choice.
        host.records().confirm_answers.push_back(answer);
        host::Value v;
        v.mask_id = mask != nullptr ? mask->id : 0;
        return change(fx, kMaskPath, v);
    }
    // Names in the layer's mask order, used to see where the copy is placed and whether it is
    // removed again.
    [[nodiscard]] std::vector<std::string> maskNames() const {
        std::vector<std::string> out;
        for (const auto& m : layer_->masks) {
            out.push_back(m->name);
        }
        return out;
    }
    [[nodiscard]] std::vector<std::string> dialogs() {
        std::vector<std::string> out;
        for (const host::Dialog& d : host.records().dialogs) {
            out.push_back(d.text);
        }
        return out;
    }
    // True when any script run so far contains piece anywhere, not only at its start.
    [[nodiscard]] bool ranScriptContaining(const std::string& piece) {
        const auto& scripts = host.records().executed_scripts;
        return std::any_of(scripts.begin(), scripts.end(), [&](const std::string& s) {
            return s.find(piece) != std::string::npos;
        });
    }
    // Indices 2 to 301 whose parameters are not hidden. Each vertex n takes three consecutive
    // indices with its Point at 3n, so four vertices with tangents span 2 to 13.
    static std::vector<int> Shown(host::EffectInstance& fx) {
        std::vector<int> out;
        for (int i = 2; i <= 301; ++i) {
            if (!hidden(fx, i)) {
                out.push_back(i);
            }
        }
        return out;
    }

    host::Mask* square_ = nullptr;
    host::Mask* curve_ = nullptr;
};

// Each TEST_P below runs for both Flavour::Win and Flavour::Mac.
INSTANTIATE_TEST_SUITE_P(Flavours, MaskChoice, ::testing::Values(Flavour::Win, Flavour::Mac),
                         FlavourName);

TEST_P(MaskChoice, YesKeepsAHiddenLockedCopyAndRecordsBothMasks) {
    host::EffectInstance& fx = apply();
    // Under the Mac flavour the points start with z = 50 and under Win with 0; Mask -> Points must
    // leave z at that value.
    const double z = mac() ? 50 : 0;

    ASSERT_EQ(pick(fx, curve_, true), PF_Err_NONE);

    EXPECT_EQ(dialogs(), std::vector<std::string>{"Do you want to store original mask?"});
    // The copy "Mask 2*" goes directly after the mask it copies.
    ASSERT_EQ(maskNames(), (std::vector<std::string>{"Mask 1", "Mask 2", "Mask 2*", "Mask 3"}));
    const host::Mask& copy = *layer_->masks[2];
    EXPECT_EQ(copy.mode, PF_MaskMode_NONE);
    EXPECT_TRUE(copy.locked);
    EXPECT_NE(copy.group_dyn_flags & AEGP_DynStreamFlag_HIDDEN, 0);
    EXPECT_NE(layer_->flags & AEGP_LayerFlag_HIDE_LOCKED_MASKS, 0);
    // kStoreMask names the copy and kHiddenMask the chosen mask.
    EXPECT_EQ(stream(fx, kStoreMask).value.mask_id, copy.id);
    EXPECT_EQ(stream(fx, kHiddenMask).value.mask_id, curve_->id);
    // INDEX holds the chosen mask's zero-based position: 1 for "Mask 2" here, 0 for the square.
    EXPECT_EQ(value(fx, kIndex), 1);
    // The answer's handle was unlocked before it was freed (TearDown: no misuse recorded).
    EXPECT_EQ(host.faults().callsOf("AEGP_UnlockMemHandle"), 1);

    // The first script is the question itself; the second addresses layer 1 and mask 2, both
    // one-based.
    ASSERT_GE(host.records().executed_scripts.size(), 2u);
    EXPECT_EQ(host.records().executed_scripts[0],
              "confirm('Do you want to store original mask?', '')");
    EXPECT_THAT(host.records().executed_scripts[1],
                StartsWith("myComp = app.project.activeItem;myLayer = myComp.layer(1);myFX = "
                           "myLayer.Effects.property(1);myMask = "
                           "myLayer.Masks.property(2);eval('"));
    EXPECT_EQ(undoGroups("Mask -> Points"), 1);

    // The points hold the vertices, the tangent parameters the handles; z as it was.
    const auto at = [&](int index) { return stream(fx, index).value; };
    // Tangent parameters hold absolute positions: 100 - 5 = 95, 100 + 5 = 105, 20 + 1 = 21, and
    // for vertex 3, 90 + 4 = 94.
    EXPECT_EQ(at(Point(1)).x, 100);
    EXPECT_EQ(at(InTangent(1)).x, 95);
    EXPECT_EQ(at(OutTangent(1)).x, 105);
    EXPECT_EQ(at(OutTangent(1)).y, 21);
    EXPECT_EQ(at(InTangent(3)).y, 94);
    EXPECT_EQ(at(Point(2)).z, z);
    // Vertices only: the three Points show; INDEX goes, "Path mode : " stays.
    EXPECT_EQ(Shown(fx), (std::vector<int>{3, 6, 9}));
    EXPECT_TRUE(hidden(fx, kIndex));
    EXPECT_FALSE(hidden(fx, kPathMode));
    EXPECT_TRUE(hidden(fx, kHiddenMask));
    EXPECT_TRUE(hidden(fx, kStoreMask));
}

// With No, no copy is made and both kStoreMask and kHiddenMask stay 0, yet the points are still
// copied and the undo group still opens.
TEST_P(MaskChoice, NoRecordsTheMaskAndCopiesItsPointsWithoutACopy) {
    host::EffectInstance& fx = apply();

    ASSERT_EQ(pick(fx, curve_, false), PF_Err_NONE);

    EXPECT_EQ(maskNames(), (std::vector<std::string>{"Mask 1", "Mask 2", "Mask 3"}));
    EXPECT_EQ(stream(fx, kStoreMask).value.mask_id, 0);
    EXPECT_EQ(stream(fx, kHiddenMask).value.mask_id, 0);
    EXPECT_EQ(value(fx, kIndex), 1);
    EXPECT_EQ(stream(fx, Point(2)).value.x, 150);
    EXPECT_EQ(undoGroups("Mask -> Points"), 1);
}

TEST_P(MaskChoice, ClearingWithoutACopyWritesThePointsBackAlsoIntoTheFirstMask) {
    host::EffectInstance& fx = apply();
    ASSERT_EQ(pick(fx, square_, false), PF_Err_NONE);
    // The square is the first mask, so INDEX is 0.
    ASSERT_EQ(value(fx, kIndex), 0);
    preset(fx, kPathMode, 2); // tangents are written only where the effect shows them
    // Vertex 2 moves from (90, 10) to (70, 15), and its out tangent to the absolute point (75,
    // 15), which is written back as the offset 75 - 70 = 5.
    presetPoint(fx, Point(2), 70, 15);
    presetPoint(fx, OutTangent(2), 75, 15);

    // A null mask clears "Mask Path", which writes the points back into the mask that was chosen.
    ASSERT_EQ(pick(fx, nullptr, false), PF_Err_NONE);

    EXPECT_EQ(dialogs().size(), 1u); // no question without a copy
    // The script addresses property(1), the square, the first mask on the layer.
    EXPECT_TRUE(ranScriptContaining("myLayer.Masks.property(1).maskShape;eval('"));
    EXPECT_EQ(undoGroups("Points -> Mask"), 1);
    const PF_PathVertex v = square_->outline.value.shape.vertices[1];
    EXPECT_EQ(v.x, 70);
    EXPECT_EQ(v.y, 15);
    EXPECT_EQ(v.tan_out_x, 5);
    EXPECT_EQ(v.tan_in_x, 20); // the in handle stayed at (90, 10)
    // With no mask chosen, none of the indices 2 to 301 shows.
    EXPECT_TRUE(Shown(fx).empty());
    EXPECT_TRUE(hidden(fx, kIndex));
    EXPECT_FALSE(hidden(fx, kPathMode));
}

// Clearing while a copy exists asks a second question; No writes the points into "Mask 2" (x
// becomes 101) and leaves the copy and kStoreMask in place.
TEST_P(MaskChoice, ClearingWithACopyAsksAndNoKeepsTheCopy) {
    host::EffectInstance& fx = apply();
    ASSERT_EQ(pick(fx, curve_, true), PF_Err_NONE);
    presetPoint(fx, Point(1), 101, 21);

    ASSERT_EQ(pick(fx, nullptr, false), PF_Err_NONE);

    EXPECT_EQ(dialogs(), (std::vector<std::string>{"Do you want to store original mask?",
                                                   "Do you want to restore original mask?"}));
    EXPECT_EQ(maskNames(), (std::vector<std::string>{"Mask 1", "Mask 2", "Mask 2*", "Mask 3"}));
    EXPECT_EQ(curve_->outline.value.shape.vertices[0].x, 101);
    EXPECT_NE(stream(fx, kStoreMask).value.mask_id, 0);
}

TEST_P(MaskChoice, RestoringPutsTheCopyInThePlaceOfTheWorkingMask) {
    host::EffectInstance& fx = apply();
    ASSERT_EQ(pick(fx, curve_, true), PF_Err_NONE);
    // The copy's shape and id are taken before the working mask is edited, to tell afterwards
    // which shape the restored mask has.
    const host::MaskShape original = layer_->masks[2]->outline.value.shape;
    const AEGP_MaskIDVal copyId = layer_->masks[2]->id;
    // The working mask's mode and shape are changed; the restored mask keeps that mode but takes
    // the copy's shape.
    curve_->mode = PF_MaskMode_SUBTRACT;
    curve_->outline.value.shape.vertices[0].x = 3;
    const std::size_t scripts = host.records().executed_scripts.size();

    // Yes restores the copy.
    ASSERT_EQ(pick(fx, nullptr, true), PF_Err_NONE);

    // The copy takes the working mask's place and name, keeping its own id, and it is unlocked and
    // no longer hidden.
    ASSERT_EQ(maskNames(), (std::vector<std::string>{"Mask 1", "Mask 2", "Mask 3"}));
    const host::Mask& restored = *layer_->masks[1];
    EXPECT_EQ(restored.id, copyId);
    EXPECT_EQ(restored.mode, PF_MaskMode_SUBTRACT);
    EXPECT_FALSE(restored.locked);
    EXPECT_EQ(restored.group_dyn_flags & AEGP_DynStreamFlag_HIDDEN, 0);
    EXPECT_TRUE(SameShape(restored.outline.value.shape, original));
    EXPECT_EQ(stream(fx, kStoreMask).value.mask_id, 0);
    // Only the question ran: no "Points -> Mask".
    EXPECT_EQ(host.records().executed_scripts.size(), scripts + 1);
    EXPECT_EQ(undoGroups("Points -> Mask"), 0);
}

TEST_P(MaskChoice, PathModeShowsTheParametersOfTheMasksVertices) {
    struct Case {
        const char* name;
        host::Mask* mask;
        int mode;
        std::vector<int> shown;
    };
    // An open mask of five vertices, to compare with the closed four-vertex square.
    host::Mask* open4 = &addMask(
        {Vertex(0, 0), Vertex(1, 0), Vertex(2, 0), Vertex(3, 0), Vertex(4, 0)}, false, "Open");
    std::vector<int> upTo13, upTo16;
    for (int i = 2; i <= 13; ++i) {
        upTo13.push_back(i);
    }
    for (int i = 2; i <= 16; ++i) {
        upTo16.push_back(i);
    }
    const Case cases[] = {
        {"closed, vertices and tangents", square_, 2, upTo13},
        {"closed, vertices only", square_, 1, {3, 6, 9, 12}},
        {"open, vertices and tangents", open4, 2, upTo16},
        {"open, vertices only", open4, 1, {3, 6, 9, 12, 15}},
        {"no mask", nullptr, 2, {}},
    };
    host::EffectInstance& fx = apply();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The mask id is written into the stream directly, not through pick(), so no question is
        // asked; the change of kPathMode then updates which parameters show.
        stream(fx, kMaskPath).value.mask_id = c.mask != nullptr ? c.mask->id : 0;
        ASSERT_EQ(changeOneD(fx, kPathMode, c.mode), PF_Err_NONE);
        EXPECT_EQ(Shown(fx), c.shown);
        // INDEX is hidden exactly when no mask is chosen.
        EXPECT_EQ(hidden(fx, kIndex), c.mask == nullptr);
        EXPECT_FALSE(hidden(fx, kPathMode));
    }
}

TEST_P(MaskChoice, MaskToPointsCarriesThePathsKeysOverAndKeepsZ) {
    // The second key moves the first vertex from x = 100 to 110 at 25/25.
    host::Value later = curve_->outline.value;
    later.shape.vertices[0].x += 10;
    curve_->outline.setKey(host::Time{0, 25}, curve_->outline.value);
    curve_->outline.setKey(host::Time{25, 25}, later);
    host::EffectInstance& fx = apply();
    // Point(1) starts with z = 9, which Mask -> Points must keep for every key.
    presetPoint(fx, Point(1), 0, 0, 9);
    // The curve has three vertices, so Point(4) lies beyond it and keeps its own key.
    host::Stream& old = stream(fx, Point(4)); // beyond the mask: left alone
    old.setKey(host::Time{5, 25}, Point3(1, 2, 3));

    ASSERT_EQ(pick(fx, curve_, false), PF_Err_NONE);

    const host::Stream& point = stream(fx, Point(1));
    ASSERT_EQ(point.keys.size(), 2u);
    EXPECT_EQ(point.keys[0].time, (host::Time{0, 25}));
    EXPECT_EQ(point.keys[1].time, (host::Time{25, 25}));
    EXPECT_EQ(point.keys[0].value.x, 100);
    EXPECT_EQ(point.keys[1].value.x, 110);
    EXPECT_EQ(point.keys[1].value.z, 9);
    // Out tangent of vertex 1 at the second key: 110 + 5 = 115.
    EXPECT_EQ(stream(fx, OutTangent(1)).keys[1].value.x, 115);
    EXPECT_EQ(old.keys.size(), 1u);

    // A path without keys leaves the points without keys.
    ASSERT_EQ(pick(fx, square_, false), PF_Err_NONE);
    EXPECT_TRUE(stream(fx, Point(1)).keys.empty());
    EXPECT_EQ(stream(fx, Point(1)).value.x, 10);
    // Switching to the keyless square sets x from its first vertex (10) and still leaves z at 9.
    EXPECT_EQ(stream(fx, Point(1)).value.z, 9);
}

TEST_P(MaskChoice, PointsToMaskKeysTheCurrentFrameAndLeavesThePathAloneIn3D) {
    host::EffectInstance& fx = apply();
    ASSERT_EQ(pick(fx, square_, false), PF_Err_NONE);
    // The path keys stand at frames 0 and 50, and the current time of frame 10 falls between them.
    square_->outline.setKey(host::Time{0, 25}, square_->outline.value);
    square_->outline.setKey(host::Time{50, 25}, square_->outline.value);
    comp_->current_time = host::Time{10, 25};
    presetPoint(fx, Point(1), 33, 44);

    ASSERT_EQ(pick(fx, nullptr, false), PF_Err_NONE);
    // Points -> Mask adds a key at the current time, so three keys result; the middle one holds x
    // = 33 and the key at 0 keeps x = 10.
    ASSERT_EQ(square_->outline.keys.size(), 3u);
    EXPECT_EQ(square_->outline.keys[1].time, (host::Time{10, 25}));
    EXPECT_EQ(square_->outline.keys[1].value.shape.vertices[0].x, 33);
    EXPECT_EQ(square_->outline.keys[0].value.shape.vertices[0].x, 10);

    ASSERT_EQ(pick(fx, curve_, false), PF_Err_NONE);
    // With kDimension at 2, Points -> Mask still runs its script against mask 2, yet the mask's
    // shape is left exactly as it was.
    preset(fx, kDimension, 2);
    presetPoint(fx, Point(1), 1, 1);
    const host::MaskShape before = curve_->outline.value.shape;
    ASSERT_EQ(pick(fx, nullptr, false), PF_Err_NONE);
    EXPECT_TRUE(ranScriptContaining("myLayer.Masks.property(2).maskShape;eval('"));
    EXPECT_TRUE(SameShape(curve_->outline.value.shape, before));
}

} // namespace
} // namespace bake_test
