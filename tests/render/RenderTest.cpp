// Render's change detection: the work area, the camera, the measurement of the point parameters
// and the update request to Velmora_AEGP, in both flavours.
#include "RenderFixture.h"

#include <algorithm>
#include <map>

namespace render_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Each test runs once per flavour through the fixture. The helpers build an instance that has
// already measured, count contacts with the companion suite, and shift a single point parameter.
class Render : public RenderFixture {
protected:
    // An instance that has measured a triangle at the comp's current time, so that the next
    // render at that time compares against it.
    host::EffectInstance& measured() {
        host::EffectInstance& fx = apply();
        choose(fx, addMask({Vertex(10, 10), Vertex(40, 12), Vertex(20, 30)}));
        // This first render stores the sums, vertex count and time that a later render at the same
        // comp time compares against.
        render(fx);
        return fx;
    }

    // Counts acquisitions of version 1 of kAEGPMVSuite. The tests read it to check that the
    // companion suite is acquired once per latch, not once per render.
    int companionAcquisitions() { return host.suites().acquisitions(kAEGPMVSuite, 1); }

    static void nudge(host::EffectInstance& fx, int vertex, double dx) {
        // Only the x of the chosen vertex's point parameter changes. That is enough to make the
        // next measurement differ from the recorded sums.
        fx.params[static_cast<std::size_t>(PointParam(vertex))].stream.value.x += dx;
    }
};

// FlavourName names the two instantiations, so a failure shows which record layout it ran with.
INSTANTIATE_TEST_SUITE_P(Flavours, Render, ::testing::Values(Flavour::Win, Flavour::Mac),
                         FlavourName);

bool Drawn(const host::Image& out, const host::Image& in) {
    // The image type is compared only with ==. An output equal to the input means render copied
    // and drew no outline.
    return !(out == in);
}

TEST_P(Render, FirstRenderAfterSetupDrawsForTheNewWorkAreaAndRequestsNothing) {
    // Without this the companion cannot be loaded, as the missing-companion test below shows.
    addCompanion();
    host::EffectInstance& fx = apply();
    choose(fx, addMask({Vertex(10, 10), Vertex(40, 12), Vertex(20, 30)}));

    EXPECT_TRUE(Drawn(render(fx), input())) << "the work area differs from the record's 0, 0";
    EXPECT_THAT(Requests(), IsEmpty());
    // Nothing was requested, so the companion suite was never acquired.
    EXPECT_EQ(companionAcquisitions(), 0);
    // The record now holds the comp's work duration, so the next render sees no work-area change.
    EXPECT_EQ(record(fx).workDuration(), 50.0F);

    // Nothing changed since: "During computation" shows no outline.
    EXPECT_EQ(render(fx), input());
    EXPECT_THAT(Requests(), IsEmpty());
}

TEST_P(Render, AnEditAtTheMeasuredFrameRequestsOneUpdateUntilTheLatchIsCleared) {
    addCompanion();
    host.project().addLayer(*comp_, "Above"); // the effect's layer becomes the second
    apply();                                  // another effect before ours on the layer
    host::EffectInstance& fx = measured();
    // The layer sits at index 1 here, yet the request names layer 2 and effect 2, the second
    // effect on the layer. The positions in the request are one-based.
    ASSERT_EQ(layer_->index(), 1);

    nudge(fx, 1, 3.0);
    EXPECT_TRUE(Drawn(render(fx), input()));
    // The edit is at the frame that was measured, so exactly one update request goes out.
    ASSERT_EQ(Requests().size(), 1U);
    EXPECT_EQ(Requests()[0].layer, 2);
    EXPECT_EQ(Requests()[0].effect, 2);
    // The comp handle in the request is the host's comp object cast to the SDK handle type.
    EXPECT_EQ(Requests()[0].comp, reinterpret_cast<AEGP_CompH>(comp_));
    EXPECT_EQ(companionAcquisitions(), 1);

    // A second edit still shows, but the latch holds the request back.
    nudge(fx, 2, -1.0);
    EXPECT_TRUE(Drawn(render(fx), input()));
    // Still one request, and no new acquisition: the latch taken by the first request holds back
    // every later one.
    EXPECT_EQ(Requests().size(), 1U);
    EXPECT_EQ(companionAcquisitions(), 1);
}

TEST_P(Render, AnEditSeenAtAnotherFrameIsNoRequest) {
    addCompanion();
    host::EffectInstance& fx = measured();
    nudge(fx, 0, 5.0);
    // The current time moves to 7/25, so this render measures a frame other than the recorded one.
    comp_->current_time = host::Time{7, 25};
    render(fx);
    EXPECT_THAT(Requests(), IsEmpty());
    // The record takes the new frame's time, so later comparisons are made against frame 7.
    EXPECT_EQ(record(fx).sumTime(), 7);
}

TEST_P(Render, FreeTransformRunningTakesTheLatchWithoutARequest) {
    addCompanion();
    host::EffectInstance& fx = measured();
    // Popup value 2 of kFreeTransform takes the latch without sending a request. The companion is
    // still acquired and released once.
    setPopup(fx, kFreeTransform, 2);
    nudge(fx, 0, 1.0);
    render(fx);
    EXPECT_THAT(Requests(), IsEmpty());
    EXPECT_EQ(companionAcquisitions(), 1) << "acquired and released once per latch";

    // Switching the popup back does not clear the latch, so a later edit still sends no request.
    setPopup(fx, kFreeTransform, 1);
    nudge(fx, 0, 1.0);
    render(fx);
    EXPECT_THAT(Requests(), IsEmpty()) << "the latch stays set until DeleteKeys";
    EXPECT_EQ(companionAcquisitions(), 1);
}

TEST_P(Render, AMissingCompanionIsReportedOncePerLatchAndRenderGoesOn) {
    // No companion was added, so loading it fails.
    host::EffectInstance& fx = measured();
    setPopup(fx, kShow2D, 3);
    nudge(fx, 0, 2.0);
    // The output equals the input: the edit leaves the frame undrawn when the companion is
    // missing.
    EXPECT_EQ(render(fx), input());
    EXPECT_THAT(host.records().messages,
                ElementsAre("Unable to load Velmora_AEGP. Please check plugin folder."));

    nudge(fx, 0, 2.0);
    EXPECT_EQ(render(fx), input());
    // The second edit adds no message, because the latch taken at the first report is still set.
    EXPECT_EQ(host.records().messages.size(), 1U);
}

TEST_P(Render, AMovedWorkAreaDrawsTheOutlineWithoutARequest) {
    addCompanion();
    host::EffectInstance& fx = measured();
    // Nothing has changed since measuring, so this render only copies.
    EXPECT_EQ(render(fx), input());

    // Each edge moves by one in turn. The first render after a move draws, and the next only
    // copies, because the record now holds the moved value.
    for (host::Time* edge : {&comp_->work_start, &comp_->work_duration}) {
        edge->value += 1;
        EXPECT_TRUE(Drawn(render(fx), input()));
        EXPECT_EQ(render(fx), input());
    }
    EXPECT_THAT(Requests(), IsEmpty());
    // Both moves are recorded: start 0 became 1, duration 50 became 51.
    EXPECT_EQ(record(fx).workStart(), 1.0F);
    EXPECT_EQ(record(fx).workDuration(), 51.0F);
}

TEST_P(Render, MeasuresAtFullResolutionWhateverTheDownsampling) {
    addCompanion();
    host::EffectInstance& fx = measured();
    const double sumX = record(fx).sumX();
    // The host halves the point values it passes; measured at full resolution they are equal.
    host::RenderOptions half;
    // With a downsample of 2 on each axis, the host halves the point values it passes.
    half.downsample_x = 2;
    half.downsample_y = 2;
    render(fx, half);
    EXPECT_THAT(Requests(), IsEmpty());
    // The sum is unchanged because the measurement scales back to full resolution. That is why no
    // request appears.
    EXPECT_EQ(record(fx).sumX(), sumX);
}

TEST_P(Render, VertexCountsAreBoundedByTheHundredParameterGroups) {
    struct Case {
        int vertices;
        bool closed;
        A_long counted;
    };
    // A count above 100 is cut to 100, whether the path is open or closed. Zero vertices give a
    // count of 0 and a sum of 0.
    const Case cases[] = {{0, true, 0},     {1, true, 1},     {3, false, 3},    {99, true, 99},
                          {100, true, 100}, {101, true, 100}, {150, false, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vertices);
        // Each case gets a new instance, so no earlier record affects its count.
        host::EffectInstance& fx = apply();
        std::vector<PF_PathVertex> vertices;
        for (int k = 0; k < c.vertices; ++k) {
            // Each row holds 60 vertices and row r has y = r + 1. With 100 counted vertices, 60
            // have y 1 and 40 have y 2, so sumY = 3 × (60 + 80) = 420.
            vertices.push_back(Vertex(k % 60, k / 60 + 1.0));
        }
        choose(fx, addMask(vertices, c.closed));
        render(fx);
        EXPECT_EQ(record(fx).vertexCount(), c.counted);
        double sumY = 0;
        for (int k = 0; k < c.counted; ++k) {
            // Each counted vertex adds its y three times, so vertices past the 100th add nothing.
            sumY += 3 * (k / 60 + 1.0);
        }
        EXPECT_EQ(record(fx).sumY(), sumY);
    }
}

TEST_P(Render, ASavedVertexCountAbove100MeasuresOnlyTheHundredGroups) {
    addCompanion();
    host::EffectInstance& fx = apply();
    std::vector<PF_PathVertex> vertices;
    for (int k = 0; k < 100; ++k) {
        vertices.push_back(Vertex(k % 50, 2.0));
    }
    choose(fx, addMask(vertices));
    render(fx);
    // This overwrites the saved vertex count directly with a value above the 100 groups the effect
    // has.
    record(fx).set<A_long>(layout().vertexCount, 150);
    render(fx);
    // No request means the render measured only the 100 groups, so its sums matched those stored
    // by the first render.
    EXPECT_THAT(Requests(), IsEmpty()) << "parameters past 301 were measured";
}

TEST_P(Render, NoMaskChosenStoresZeroSumsAndKeepsCountAndTime) {
    addCompanion();
    host::EffectInstance& fx = measured();
    // Mask id 0 means no mask is chosen.
    fx.params[kMaskPath].stream.value.mask_id = 0;
    render(fx);
    EXPECT_EQ(record(fx).sumX(), 0.0);
    EXPECT_EQ(record(fx).vertexCount(), 3);
    // The time is the comp's current time, which was already 0 when the triangle was measured.
    EXPECT_EQ(record(fx).sumTime(), 0);
    // The next render at that frame measures the three old groups against 0.0.
    render(fx);
    EXPECT_EQ(Requests().size(), 1U);
}

// ---- 3D: the camera ----

TEST_P(Render, WithoutACameraThe3DRecordHoldsTheDefaultCamera) {
    host::EffectInstance& fx = apply();
    // Popup value 2 of kDimension selects the 3D path, which reads the camera.
    setPopup(fx, kDimension, 2);
    PF_OutData seen{};
    host.inspect_out_data = [&](PF_Cmd cmd, const PF_OutData& out) {
        if (cmd == PF_Cmd_RENDER) {
            seen = out;
        }
    };
    // The flag is cleared before every command, so the one checked below can only come from render
    // itself.
    host.prepare_out_data = [](PF_Cmd, PF_OutData& out) { out.out_flags2 = 0; };
    render(fx);
    const Record r = record(fx);
    const double distance = kWidth * 50.0 / 36.0; // the stand-in host's default distance
    // With no camera layer, the zoom is the host's default camera distance, stored as a float.
    EXPECT_EQ(r.zoom(), static_cast<float>(distance));
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 4; ++column) {
            // The upper three rows are the identity, so the default camera has no rotation.
            EXPECT_EQ(r.matrix(row, column), row == column ? 1.0 : 0.0) << row << column;
        }
    }
    // The translation row puts the camera over the comp's centre.
    EXPECT_EQ(r.matrix(3, 0), kWidth / 2.0);
    EXPECT_EQ(r.matrix(3, 1), kHeight / 2.0);
    // The z translation is the negated distance rounded through float, so the matrix keeps only
    // float precision here.
    EXPECT_EQ(r.matrix(3, 2), static_cast<double>(static_cast<float>(-distance)));
    EXPECT_EQ(r.matrix(3, 3), 1.0);
    // Render asks to use the 3D camera even when none exists.
    EXPECT_NE(seen.out_flags2 & PF_OutFlag2_I_USE_3D_CAMERA, 0);
}

TEST_P(Render, AMovedCameraDrawsAndAtTheMeasuredFrameRequests) {
    addCompanion();
    host::Layer& camera = host.project().addLayer(*comp_, "Camera 1", host::LayerKind::Camera);
    camera.transform.position.value = host::Value{};
    camera.transform.position.value.x = 32;
    camera.transform.position.value.y = 24;
    camera.transform.position.value.z = -500;
    camera.zoom.value.one_d = 500;
    host::EffectInstance& fx = apply();
    setPopup(fx, kDimension, 2);
    choose(fx, addMask({Vertex(10, 10), Vertex(40, 12), Vertex(20, 30)}));
    render(fx);
    // The record's z translation is the camera's z position of -500.
    EXPECT_EQ(record(fx).matrix(3, 2), -500.0);
    EXPECT_EQ(record(fx).zoom(), 500.0F);
    EXPECT_EQ(render(fx), input());

    // A camera move at the measured frame changes the projected sums. So it both draws and
    // requests.
    camera.transform.position.value.x = 30;
    EXPECT_TRUE(Drawn(render(fx), input()));
    EXPECT_EQ(Requests().size(), 1U) << "the projected sums moved with the camera";

    // A zoom change alone also redraws.
    camera.zoom.value.one_d = 600;
    EXPECT_TRUE(Drawn(render(fx), input()));
}

TEST_P(Render, AFailedCameraReadKeepsThePreviousCameraWhole) {
    host::Layer& camera = host.project().addLayer(*comp_, "Camera 1", host::LayerKind::Camera);
    camera.transform.position.value.z = -800;
    camera.zoom.value.one_d = 800;
    host::EffectInstance& fx = apply();
    setPopup(fx, kDimension, 2);
    // This render stores the camera at z -800 with zoom 800.
    render(fx);

    camera.transform.position.value.z = -900;
    camera.zoom.value.one_d = 900;
    // The matrix is read, the zoom fails: neither field takes the new camera.
    host.faults().failCall("AEGP_GetLayerStreamValue", 1, A_Err_GENERIC);
    render(fx, {}, A_Err_GENERIC);
    // The matrix read succeeded, but the record keeps the old matrix as well. The camera is
    // written only when both reads succeed.
    EXPECT_EQ(record(fx).matrix(3, 2), -800.0);
    EXPECT_EQ(record(fx).zoom(), 800.0F);
}

TEST_P(Render, TheCameraFlagIsSetEvenWhenTheCameraReadFailsAtOnce) {
    host::EffectInstance& fx = apply();
    setPopup(fx, kDimension, 2);
    A_long flags2 = 0;
    host.prepare_out_data = [](PF_Cmd, PF_OutData& out) { out.out_flags2 = 0; };
    host.inspect_out_data = [&](PF_Cmd cmd, const PF_OutData& out) {
        if (cmd == PF_Cmd_RENDER) {
            flags2 = out.out_flags2;
        }
    };
    // Render's own look-up of the layer is the first; the camera's is the second.
    host.faults().failCall("AEGP_GetEffectLayer", 2, 33);
    // Render returns the camera look-up's error code.
    render(fx, {}, 33);
    // The flag is set even though the camera was never read.
    EXPECT_EQ(flags2 & PF_OutFlag2_I_USE_3D_CAMERA, PF_OutFlag2_I_USE_3D_CAMERA);
}

// ---- errors: every handle released once, whatever call fails ----

// Every host call that a 3D render with a camera, a request and an outline makes, by name.
const char* const kRenderCalls[] = {
    "AEGP_GetEffectLayer",
    "AEGP_GetLayerParentComp",
    "AEGP_GetCompWorkAreaStart",
    "AEGP_GetCompWorkAreaDuration",
    "AEGP_ConvertEffectToCompTime",
    "AEGP_GetEffectCamera",
    "AEGP_GetLayerToWorldXformFromView",
    "AEGP_GetLayerStreamValue",
    "AEGP_GetNewEffectForEffect",
    "AEGP_GetLayerIndex",
    "AEGP_GetNewEffectStreamByIndex",
    "AEGP_GetNewParentStreamRef",
    "AEGP_GetStreamIndexInParent",
    "AEGP_DisposeStream",
    "AEGP_DisposeEffect",
    "copy",
    "AEGP_GetLayerNumMasks",
    "AEGP_GetLayerMaskByIndex",
    "AEGP_GetNewMaskStream",
    "AEGP_GetNewStreamValue",
    "AEGP_DisposeStreamValue",
    "PF_PathInfo",
    "AEGP_GetMaskColor",
    "AEGP_IsMaskOutlineOpen",
    "AEGP_GetMaskOutlineNumSegments",
    "AEGP_GetMaskOutlineVertexInfo",
    "AEGP_DisposeMask",
};

TEST_P(Render, EveryFailingCallIsTheResultAndLeavesNothingObtained) {
    addCompanion();
    host::Layer& camera = host.project().addLayer(*comp_, "Camera 1", host::LayerKind::Camera);
    camera.transform.position.value.z = -300;
    // The chosen mask is the second, so the mask look-up by index runs over more than one mask.
    addMask({Vertex(3, 3)}); // another mask before the chosen one
    const host::Mask& mask = addMask({Vertex(10, 10, -2, 0, 2, 0), Vertex(40, 12)});

    // One render that measures, then one that finds an edit, draws and requests: the calls of
    // the second are the ones to fail.
    auto prepare = [&]() -> host::EffectInstance& {
        host::EffectInstance& fx = apply();
        setPopup(fx, kDimension, 2);
        setPopup(fx, kPathMode, 2);
        choose(fx, mask);
        // This first render measures. The nudge below makes the next render find an edit at that
        // same frame.
        render(fx);
        nudge(fx, 1, 4.0);
        return fx;
    };
    std::map<std::string, int> counts;
    {
        host::EffectInstance& fx = prepare();
        std::map<std::string, int> before;
        for (const char* name : kRenderCalls) {
            // Counts taken before and after isolate the calls of the second render from those of
            // set-up.
            before[name] = host.faults().callsOf(name);
        }
        render(fx);
        ASSERT_EQ(Requests().size(), 1U);
        for (const char* name : kRenderCalls) {
            counts[name] = host.faults().callsOf(name) - before[name];
            // A call that never happens would never be failed by the loop below, so each listed
            // name must occur.
            EXPECT_GT(counts[name], 0) << name << " is never called";
        }
    }

    // An error code none of the listed calls returns on its own, so the result can only come from
    // the injected failure.
    constexpr A_Err kFailure = 91;
    for (const auto& [name, count] : counts) {
        // Every occurrence of every call is failed once, each on a new instance prepared the same
        // way.
        for (int occurrence = 1; occurrence <= count; ++occurrence) {
            SCOPED_TRACE(name + " #" + std::to_string(occurrence));
            host::EffectInstance& fx = prepare();
            // A release that fails still releases; anything else fails before its work.
            if (name.rfind("AEGP_Dispose", 0) == 0) {
                host.faults().failCallAfterWork(name, occurrence, kFailure);
            } else {
                host.faults().failCall(name, occurrence, kFailure);
            }
            render(fx, {}, kFailure);
            // Clearing the faults keeps the injected failure from reaching the next iteration.
            host.faults().clear();
            // However early render stopped, every handle it obtained has been released.
            ASSERT_THAT(host.leftObtained(), IsEmpty());
            ASSERT_THAT(host.violations(), IsEmpty());
        }
    }
}

} // namespace
} // namespace render_test
