// The host's keyframe batches and key times as the bake relies on them: a batch's keys reach
// the stream together when it ends with TRUE (a key at a time that holds one replaces it) and
// are dropped with FALSE; key times come in the comp's time scale.
#include "host/Host.h"

#include <gtest/gtest.h>

namespace {

// Fixture for every test here: a 100 x 100 comp at 25 fps lasting 250/25, one layer and one mask
// whose outline has a single vertex at (1, 1). It holds the three suites and the mask's outline
// stream, which all keyframe calls below act on.
class HostKeyframes : public ::testing::Test {
protected:
    HostKeyframes()
        : comp(host.project().addComp("Comp", 100, 100, 25.0, host::Time{250, 25})),
          layer(host.project().addLayer(comp, "Solid")) {
        host::MaskShape shape;
        shape.vertices.push_back(PF_PathVertex{1, 1, 0, 0, 0, 0});
        mask = &host.project().addMask(layer, "Mask", shape);
        // Each suite is acquired by name and version; the destructor must release the same pairs,
        // or leftObtained() is not empty at the end.
        host.suites().acquire(kAEGPKeyframeSuite, 4, reinterpret_cast<const void**>(&keys));
        host.suites().acquire(kAEGPStreamSuite, 9, reinterpret_cast<const void**>(&streams));
        host.suites().acquire(kAEGPLayerMaskSuite, 6, reinterpret_cast<const void**>(&masks));
        // The layer reference itself is passed as the AEGP_LayerH handle; index 0 is the one mask
        // added above.
        EXPECT_EQ(masks->AEGP_GetLayerMaskByIndex(reinterpret_cast<AEGP_LayerH>(&layer), 0, &maskH),
                  A_Err_NONE);
        EXPECT_EQ(streams->AEGP_GetNewMaskStream(1, maskH, AEGP_MaskStream_OUTLINE, &path),
                  A_Err_NONE);
    }
    // The stream and mask are disposed and the suites released before the two checks, so the
    // checks only see handles this fixture left behind.
    ~HostKeyframes() override {
        streams->AEGP_DisposeStream(path);
        masks->AEGP_DisposeMask(maskH);
        host.suites().release(kAEGPKeyframeSuite, 4);
        host.suites().release(kAEGPStreamSuite, 9);
        host.suites().release(kAEGPLayerMaskSuite, 6);
        EXPECT_TRUE(host.leftObtained().empty());
        EXPECT_TRUE(host.violations().empty());
    }

    // Adds a key at the frame holding an outline whose first vertex has that x.
    void add(AEGP_AddKeyframesInfoH batch, A_long frame, double x) {
        // AEGP_AddKeyframes fills index with the batch's slot for t, and AEGP_SetAddKeyframe
        // writes the value into that slot.
        AEGP_KeyframeIndex index = -1;
        // Frames are given at scale 25, so frame 10 is 10/25 s; layer and comp start together
        // here, so layer time equals comp time.
        const A_Time t{frame, 25};
        ASSERT_EQ(keys->AEGP_AddKeyframes(batch, AEGP_LTimeMode_LayerTime, &t, &index), A_Err_NONE);
        // The value is read at t and then edited, so it keeps the stream's other vertex data; it
        // must be disposed after it has been set into the batch.
        AEGP_StreamValue2 value{};
        ASSERT_EQ(
            streams->AEGP_GetNewStreamValue(1, path, AEGP_LTimeMode_LayerTime, &t, FALSE, &value),
            A_Err_NONE);
        PF_PathVertex v{x, 1, 0, 0, 0, 0};
        const AEGP_MaskOutlineSuite3* outlines = nullptr;
        // The outline suite is acquired and released within each call, keeping acquisitions
        // balanced for the destructor's check.
        host.suites().acquire(kAEGPMaskOutlineSuite, 3, reinterpret_cast<const void**>(&outlines));
        outlines->AEGP_SetMaskOutlineVertexInfo(value.val.mask, 0, &v);
        host.suites().release(kAEGPMaskOutlineSuite, 3);
        ASSERT_EQ(keys->AEGP_SetAddKeyframe(batch, index, &value), A_Err_NONE);
        streams->AEGP_DisposeStreamValue(&value);
    }

    host::Host host;
    host::Comp& comp;
    host::Layer& layer;
    host::Mask* mask = nullptr;
    const AEGP_KeyframeSuite4* keys = nullptr;
    const AEGP_StreamSuite9* streams = nullptr;
    const AEGP_LayerMaskSuite6* masks = nullptr;
    AEGP_MaskRefH maskH = nullptr;
    AEGP_StreamRefH path = nullptr;
};

TEST_F(HostKeyframes, ABatchLandsWhenItEndsAndReplacesKeysAtTheSameTimes) {
    // A key already stands at time 0, holding the one-vertex outline with x = 1.
    mask->outline.setKey(host::Time{0, 25}, mask->outline.value);
    AEGP_AddKeyframesInfoH batch = nullptr;
    ASSERT_EQ(keys->AEGP_StartAddKeyframes(path, &batch), A_Err_NONE);
    add(batch, 10, 5);
    add(batch, 0, 7);
    // After the batch lands, the key at frame 10 holds 6, not 5, so a later add at the same time
    // in one batch replaces the earlier one.
    add(batch, 10, 6); // the same key of the batch again
    EXPECT_EQ(mask->outline.keys.size(), 1u) << "keys showed before the batch ended";
    EXPECT_EQ(mask->outline.keys[0].value.shape.vertices[0].x, 1);

    // Ending with TRUE replaces the key at 0 with x = 7 and adds frame 10 with x = 6, giving two
    // keys ordered by time.
    ASSERT_EQ(keys->AEGP_EndAddKeyframes(TRUE, batch), A_Err_NONE);
    ASSERT_EQ(mask->outline.keys.size(), 2u);
    EXPECT_EQ(mask->outline.keys[0].value.shape.vertices[0].x, 7);
    EXPECT_EQ(mask->outline.keys[1].value.shape.vertices[0].x, 6);

    ASSERT_EQ(keys->AEGP_StartAddKeyframes(path, &batch), A_Err_NONE);
    add(batch, 20, 9);
    // FALSE drops the frame-20 key, so the stream keeps its two keys.
    ASSERT_EQ(keys->AEGP_EndAddKeyframes(FALSE, batch), A_Err_NONE);
    EXPECT_EQ(mask->outline.keys.size(), 2u);
}

TEST_F(HostKeyframes, KeyTimesComeInTheCompsTimeScale) {
    // The key is set at 2/5 s; in the comp's scale of 25 that is 10/25, which is what the next
    // checks expect.
    mask->outline.setKey(host::Time{2, 5}, mask->outline.value);
    A_Time t{};
    ASSERT_EQ(keys->AEGP_GetKeyframeTime(path, 0, AEGP_LTimeMode_LayerTime, &t), A_Err_NONE);
    EXPECT_EQ(t.value, 10);
    EXPECT_EQ(t.scale, 25u);
}

} // namespace
