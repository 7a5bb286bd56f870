// Mask_Nuvex's look-up of the mask effect on its layer (the two scripts, the segment sliders'
// maxima, the Info hint, hiding while no mask is chosen) beside real Mask_Velmora instances.
#include "NuvexFixture.h"

#include <algorithm>
#include <functional>
#include <map>
#include <string>

namespace nuvex_test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StartsWith;

// The scripts' shared start, for this effect at layer l, effect e (1-based).
std::string Head(int l, int e) {
    return "myComp = app.project.activeItem;myLayer = myComp.layer(" + std::to_string(l) +
           ");myFX = myLayer.Effects.property(" + std::to_string(e) +
           ");numSeg = 0;MV = null;"
           "for (f = 1; f < myLayer.Effects.numProperties; f++) {"
           "if (myLayer.Effects.property(f).matchName == \"VYN Mask_Velmora\") {"
           "if (myLayer.Effects.property(f).property(1).value == myFX.property(1).value) {";
}
std::string CountScript(int l, int e) {
    return Head(l, e) +
           "MV = myLayer.Effects.property(f);numSeg = "
           "myLayer.Masks.property(myFX.property(1).value).maskShape.valueAtTime(myComp.time, "
           "false).vertices.length;"
           "}}}"
           "if (MV == null) {alert(\"Please apply Mask_Velmora first!\");"
           "myFX.property(1).setValue(0);}numSeg;";
}
std::string NameScript(int l, int e) {
    return Head(l, e) + "MV = myLayer.Effects.property(f).name;}}}MV;";
}

class LookUp : public NuvexFixture {
protected:
    // The segment sliders' maxima of groups 1 to 100 as the host now shows them.
    std::vector<int> maxima(host::EffectInstance& fx) {
        std::vector<int> out;
        for (int g = 1; g <= 100; ++g) {
            const PF_SliderDef& s = def(fx, SegmentOf(g)).u.sd;
            EXPECT_EQ(s.valid_max, s.slider_max) << g;
            out.push_back(s.valid_max);
        }
        return out;
    }
    static std::vector<int> maximaOf(int used, int count) {
        std::vector<int> out(100, 10000);
        for (int g = 0; g < used; ++g) {
            out[static_cast<std::size_t>(g)] = count;
        }
        return out;
    }
};

TEST_F(LookUp, AMatchSizesTheSlidersAndNamesTheMaskEffect) {
    addVelmora(*layer, square);
    host::EffectInstance& nuvex = addNuvex(*layer);
    stream(nuvex, kNumPoints).value.one_d = 3;

    ASSERT_EQ(choose(nuvex, square), PF_Err_NONE);
    EXPECT_THAT(host.records().executed_scripts, ElementsAre(CountScript(1, 2), NameScript(1, 2)));
    EXPECT_THAT(alerts(), IsEmpty());
    EXPECT_EQ(maxima(nuvex), maximaOf(3, 4));
    EXPECT_EQ(stream(nuvex, kMaskPath).value.mask_id, square->id);
    // numSeg and the name reach the expressions.
    EXPECT_THAT(stream(nuvex, HiddenPointOf(1)).expression,
                HasSubstr("effect(\"Mask Velmora\")(\"In Tangent 1\");"));
    EXPECT_THAT(stream(nuvex, HiddenPointOf(1)).expression, HasSubstr(" && t < 4/4) {x = t*4-3;"));
    EXPECT_THAT(host.records().info_panel, IsEmpty()) << "a change of the mask choice";
}

TEST_F(LookUp, AllHundredSlidersAndTheOtherMask) {
    addVelmora(*layer, triangle);
    host::EffectInstance& nuvex = addNuvex(*layer);
    stream(nuvex, kNumPoints).value.one_d = 100;
    ASSERT_EQ(choose(nuvex, triangle), PF_Err_NONE);
    EXPECT_EQ(maxima(nuvex), maximaOf(100, 3));
}

TEST_F(LookUp, TheVertexCountIsTheMasksAtTheCompTime) {
    addVelmora(*layer, square);
    host::EffectInstance& nuvex = addNuvex(*layer);
    host::MaskShape five = host::Polygon({{0, 0}, {9, 0}, {9, 9}, {5, 12}, {0, 9}});
    square->outline.setKey(host::Time{0, 25}, square->outline.value);
    square->outline.setKey(host::Time{50, 25}, [&] {
        host::Value v;
        v.shape = five;
        return v;
    }());
    comp->current_time = host::Time{60, 25};
    ASSERT_EQ(choose(nuvex, square), PF_Err_NONE);
    EXPECT_EQ(maxima(nuvex)[0], 5);
}

TEST_F(LookUp, TheLayersLastEffectIsNeverExamined) {
    host::EffectInstance& nuvex = addNuvex(*layer);
    addVelmora(*layer, square); // placed after Mask_Nuvex: the loop stops before it
    stream(nuvex, kNumPoints).value.one_d = 2;
    stream(nuvex, SegmentOf(1)).value.one_d = 1; // a form that names the mask effect at S = 0

    ASSERT_EQ(choose(nuvex, square), PF_Err_NONE);
    EXPECT_THAT(alerts(), ElementsAre("Please apply Mask_Velmora first!"));
    EXPECT_EQ(stream(nuvex, kMaskPath).value.mask_id, 0U) << "the choice goes to none";
    EXPECT_EQ(maxima(nuvex), maximaOf(2, 0));
    // The script's change of the choice comes back as a change without a mask: all hidden.
    EXPECT_EQ(hiddenIndices(nuvex), range(2, 603, kNumPoints));
    // Script 2 and the expressions still ran in the first call, with the host's text for null.
    EXPECT_THAT(host.records().executed_scripts, ElementsAre(CountScript(1, 1), NameScript(1, 1)));
    EXPECT_THAT(stream(nuvex, HiddenPointOf(1)).expression, HasSubstr("effect(\"null\")"));
}

TEST_F(LookUp, NoMaskEffectWithTheSameChoice) {
    addVelmora(*layer, triangle);
    host::EffectInstance& nuvex = addNuvex(*layer);
    ASSERT_EQ(choose(nuvex, square), PF_Err_NONE);
    EXPECT_THAT(alerts(), ElementsAre("Please apply Mask_Velmora first!"));
    EXPECT_EQ(stream(nuvex, kMaskPath).value.mask_id, 0U);
    EXPECT_EQ(maxima(nuvex), maximaOf(1, 0));
}

TEST_F(LookUp, TwoMatchesNameTheLaterOne) {
    addVelmora(*layer, square);
    host::EffectInstance& second = addVelmora(*layer, square);
    addVelmora(*layer, triangle);
    host::EffectInstance& nuvex = addNuvex(*layer);
    ASSERT_EQ(second.name, "Mask Velmora 2");
    ASSERT_EQ(choose(nuvex, square), PF_Err_NONE);
    EXPECT_THAT(stream(nuvex, HiddenPointOf(1)).expression,
                HasSubstr("effect(\"Mask Velmora 2\")"));
    EXPECT_THAT(stream(nuvex, HiddenPointOf(1)).expression,
                ::testing::Not(HasSubstr("effect(\"Mask Velmora\")")));
    EXPECT_THAT(host.records().executed_scripts.front(), StartsWith(Head(1, 4)));
}

TEST_F(LookUp, NumberOfPointsZeroBecomesOne) {
    addVelmora(*layer, square);
    host::EffectInstance& nuvex = addNuvex(*layer);
    stream(nuvex, kMaskPath).value.mask_id = square->id;
    stream(nuvex, kNumPoints).value.one_d = 0;
    ASSERT_EQ(set(nuvex, SegmentOf(1), 0), PF_Err_NONE);
    EXPECT_EQ(maxima(nuvex), maximaOf(0, 0)) << "no slider range changes";
    EXPECT_EQ(stream(nuvex, kNumPoints).value.one_d, 1.0);
    // The expressions ran for the one point.
    EXPECT_EQ(hiddenIndices(nuvex), join(range(6, 401), range(403, 603)));
    EXPECT_EQ(withExpression(nuvex), (std::vector<int>{2, 3, 404, 405}));
}

TEST_F(LookUp, NoMaskChosenHidesAllButTheCount) {
    host::EffectInstance& nuvex = addNuvex(*layer);
    ASSERT_EQ(set(nuvex, SegmentOf(7), 0), PF_Err_NONE);
    EXPECT_THAT(host.records().executed_scripts, IsEmpty());
    EXPECT_EQ(hiddenIndices(nuvex), range(2, 603, kNumPoints));
    EXPECT_THAT(host.records().info_panel,
                ElementsAre(std::pair<std::string, std::string>{"Full path for point 7", ""}));
}

TEST_F(LookUp, InfoHintOnlyForSegmentSliders) {
    addVelmora(*layer, square);
    host::EffectInstance& nuvex = addNuvex(*layer);
    stream(nuvex, kNumPoints).value.one_d = 7;
    ASSERT_EQ(choose(nuvex, square), PF_Err_NONE);
    host.records().info_panel.clear();

    ASSERT_EQ(set(nuvex, SegmentOf(7), 0), PF_Err_NONE);
    ASSERT_EQ(set(nuvex, SegmentOf(7), 3), PF_Err_NONE);
    ASSERT_EQ(set(nuvex, SegmentOf(100), 0), PF_Err_NONE);
    ASSERT_EQ(set(nuvex, kNumPoints, 5), PF_Err_NONE);
    ASSERT_EQ(set(nuvex, PercentOf(3), 50), PF_Err_NONE); // not supervised: no call at all
    ASSERT_EQ(choose(nuvex, triangle), PF_Err_NONE);
    using Lines = std::pair<std::string, std::string>;
    EXPECT_THAT(host.records().info_panel,
                ElementsAre(Lines{"Full path for point 7", ""}, Lines{"", ""},
                            Lines{"Full path for point 100", ""}));
}

TEST_F(LookUp, AnotherActiveCompLooksUpNothing) {
    addVelmora(*layer, square);
    host::EffectInstance& nuvex = addNuvex(*layer);
    // The active comp has a layer 1 with effects of its own: the scripts would address those.
    host::Comp& other = host.project().addComp("Comp 2", 100, 100, 25.0, host::Time{250, 25});
    host::Layer& stranger = host.project().addLayer(other, "Other 1");
    host::Mask& strangerMask =
        host.project().addMask(stranger, "Mask 1", host::Polygon({{0, 0}, {9, 0}, {9, 9}}));
    addVelmora(stranger, &strangerMask);
    host::EffectInstance& strangerNuvex = addNuvex(stranger);
    stream(strangerNuvex, kMaskPath).value.mask_id = strangerMask.id;
    host.project().active = other.item;

    ASSERT_EQ(choose(nuvex, square), PF_Err_NONE);
    EXPECT_THAT(host.records().executed_scripts, IsEmpty());
    EXPECT_EQ(maxima(nuvex), maximaOf(0, 0));
    EXPECT_THAT(withExpression(nuvex), IsEmpty());
    EXPECT_THAT(hiddenIndices(nuvex), IsEmpty());
    EXPECT_EQ(stream(strangerNuvex, kMaskPath).value.mask_id, strangerMask.id);

    // No active item at all: the same.
    host.project().active = nullptr;
    ASSERT_EQ(set(nuvex, kNumPoints, 2), PF_Err_NONE);
    EXPECT_THAT(host.records().executed_scripts, IsEmpty());

    // Back in its own comp, the look-up runs.
    host.project().active = comp->item;
    ASSERT_EQ(set(nuvex, kNumPoints, 2), PF_Err_NONE);
    EXPECT_EQ(host.records().executed_scripts.size(), 2U);
    EXPECT_EQ(maxima(nuvex), maximaOf(2, 4));
}

TEST_F(LookUp, AFailedScriptLeavesNoNameOfAnotherInstance) {
    // Layer 1 looks up "Mask Velmora"; layer 2's look-up then fails to run its scripts.
    addVelmora(*layer, square);
    host::EffectInstance& first = addNuvex(*layer);
    ASSERT_EQ(choose(first, square), PF_Err_NONE);
    const std::string firstExpression = stream(first, HiddenPointOf(1)).expression;
    ASSERT_THAT(firstExpression, HasSubstr("effect(\"Mask Velmora\")"));

    host::Layer& second = host.project().addLayer(*comp, "Solid 2");
    host::Mask& mask =
        host.project().addMask(second, "Mask 1", host::Polygon({{1, 1}, {5, 1}, {5, 5}}));
    addVelmora(second, &mask).name = "Second Path";
    host::EffectInstance& nuvex = addNuvex(second);
    stream(nuvex, kNumPoints).value.one_d = 2;

    for (int failing : {1, 2}) {
        SCOPED_TRACE(failing);
        host.faults().failCall("AEGP_ExecuteScript", failing, 61);
        EXPECT_EQ(choose(nuvex, &mask), 61);
        EXPECT_THAT(withExpression(nuvex), IsEmpty()) << "an expression names another's effect";
        // The groups are still shown and hidden.
        EXPECT_EQ(hiddenIndices(nuvex), join(range(10, 401), range(403, 603)));
    }
    EXPECT_EQ(stream(first, HiddenPointOf(1)).expression, firstExpression);

    // The later look-up's values are the module's now; the earlier expressions stay.
    ASSERT_EQ(choose(nuvex, &mask), PF_Err_NONE);
    EXPECT_THAT(stream(nuvex, HiddenPointOf(1)).expression, HasSubstr("effect(\"Second Path\")"));
    EXPECT_THAT(stream(nuvex, HiddenPointOf(1)).expression, HasSubstr("/3"));
    EXPECT_EQ(stream(first, HiddenPointOf(1)).expression, firstExpression);
}

TEST_F(LookUp, TheInterruptIsPolledAndNotActedOn) {
    addVelmora(*layer, square);
    host::EffectInstance& nuvex = addNuvex(*layer);
    stream(nuvex, kNumPoints).value.one_d = 2;
    host.testPlatform().escape_down = true;
    ASSERT_EQ(choose(nuvex, square), PF_Err_NONE);
    EXPECT_GT(host.faults().callsOf("abort"), 0);
    EXPECT_EQ(maxima(nuvex), maximaOf(2, 4));
    EXPECT_EQ(withExpression(nuvex), (std::vector<int>{2, 3, 6, 7, 404, 405, 406, 407}));
}

// A failure at any host call: nothing left obtained (a failing release still releases, as the
// host's releases do), the result handles unlocked before they are freed, and the first error
// is the result, the expressions' own calls included. Only the interrupt poll's answer is never
// acted on.
class LookUpFaults : public LookUp {
protected:
    // Fails each call that one run makes at its first six occurrences and at its last.
    void failEach(const std::function<PF_Err()>& run) {
        host.faults().startRecording();
        ASSERT_EQ(run(), PF_Err_NONE);
        host.faults().stopRecording();
        std::map<std::string, int> counts;
        for (const char* call : host.faults().record()) {
            ++counts[call];
        }
        counts.erase("abort");
        ASSERT_GT(counts.size(), 5U);

        host.faults().setReleasesWork(true);
        for (const auto& [name, count] : counts) {
            for (int k = 1; k <= count; k += (k < 6 ? 1 : std::max(1, count - 6))) {
                SCOPED_TRACE(name + " #" + std::to_string(k));
                host.faults().failCall(name, k, 77);
                EXPECT_EQ(run(), 77);
                host.faults().clear();
                EXPECT_THAT(host.leftObtained(), IsEmpty());
                EXPECT_THAT(host.violations(), IsEmpty());
            }
        }
    }
};

TEST_F(LookUpFaults, WithAMaskChosen) {
    addVelmora(*layer, square);
    host::EffectInstance& nuvex = addNuvex(*layer);
    stream(nuvex, kMaskPath).value.mask_id = square->id;
    failEach([&] { return set(nuvex, kNumPoints, 1); });
}

// Without a mask every call is the look-up's own: the Info hint and the hiding of the controls.
TEST_F(LookUpFaults, WithoutAMask) {
    addVelmora(*layer, square);
    host::EffectInstance& nuvex = addNuvex(*layer);
    failEach([&] { return set(nuvex, SegmentOf(3), 0); });
}

} // namespace
} // namespace nuvex_test
