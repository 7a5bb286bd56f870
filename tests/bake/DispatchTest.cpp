// ParamChange's dispatch: which action a change of each parameter runs, and how "Baker" and
// bakeCursor end. Each row chooses a new octagon with a fresh module, its points moved 3 px down
// and not yet written, so a vertex that the mask now holds 3 px lower was written by the call.
#include "BakeFixture.h"

namespace bake_test {
namespace {

enum class Runs {
    ForcedVertex,     // a forced bake of one vertex
    ForcedAll,        // a forced bake of every vertex
    Keyframes,        // the keyframe bake across the work area
    FreeTransform,    // the mask copied into the points, then the forced bake
    FreeTransformOnly // the forced bake found "Free Transform" running and only copied
};

struct Row {
    const char* name;
    int index;
    host::Value value;
    double bakerBefore;
    Runs runs;
    int vertex; // ForcedVertex: 1-based
    double bakerAfter;
    // DeleteKeys leaves one key unless "Baker" waits at "Update" with the cursor at 0 (a path
    // without keys puts it there) or no bake ran; the keyframe bake writes 51.
    std::size_t keys;
};

class Dispatch : public BakeFixture {};

INSTANTIATE_TEST_SUITE_P(Flavours, Dispatch, ::testing::Values(Flavour::Win, Flavour::Mac),
                         FlavourName);

TEST_P(Dispatch, EachParameterRunsItsActionAndLeavesBakerAndTheCursor) {
    const Row rows[] = {
        {"In Tangent 1", InTangent(1), Point3(5, 5), 1, Runs::ForcedVertex, 1, 2, 1},
        {"Point 7", Point(7), Point3(77, 53), 1, Runs::ForcedVertex, 7, 2, 1},
        {"Out Tangent 8", OutTangent(8), Point3(5, 5), 1, Runs::ForcedVertex, 8, 2, 1},
        {"Mask dimension", kDimension, OneD(1), 1, Runs::ForcedAll, 0, 2, 1},
        {"Show 2D mask", kShow2D, OneD(2), 1, Runs::ForcedAll, 0, 2, 1},
        {"Path mode", kPathMode, OneD(1), 1, Runs::ForcedAll, 0, 2, 1},
        {"Interpolation mode", kInterpolation, OneD(2), 1, Runs::ForcedAll, 0, 2, 1},
        {"Scripts & Expressions", kScripts, OneD(1), 1, Runs::ForcedAll, 0, 2, 1},
        {"Scripts while Update waits", kScripts, OneD(1), 2, Runs::ForcedAll, 0, 2, 0},
        {"Baker to Auto", kBaker, OneD(1), 2, Runs::Keyframes, 0, 1, 51},
        {"Baker to Update", kBaker, OneD(2), 1, Runs::Keyframes, 0, 2, 51},
        {"Free Transform Stop", kFreeTransform, OneD(1), 1, Runs::FreeTransform, 0, 2, 1},
        // The tail tests the value passed in: "Baker" stays at the 1 that the step set.
        {"Free Transform Stop while Update waits", kFreeTransform, OneD(1), 2, Runs::FreeTransform,
         0, 1, 0},
        {"Free Transform Running", kFreeTransform, OneD(2), 1, Runs::FreeTransformOnly, 0, 2, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<PF_PathVertex> octagon;
        for (int k = 0; k < 8; ++k) {
            octagon.push_back(Vertex(10 + 10 * k, 20 + (k % 2) * 30));
        }
        host::Mask& mask = addMask(octagon);
        host::EffectInstance& fx = apply();
        choose(fx, mask);
        for (int n = 1; n <= 8; ++n) {
            stream(fx, Point(n)).value.y += 3;
        }
        preset(fx, kBaker, row.bakerBefore);
        setCursor(fx, 4.0F);
        const int bakeGroups = undoGroups("");

        ASSERT_EQ(change(fx, row.index, row.value), PF_Err_NONE);

        const host::MaskShape shape = shapeAt(mask, 0);
        const bool copied = row.runs == Runs::FreeTransform || row.runs == Runs::FreeTransformOnly;
        for (int k = 0; k < 8; ++k) {
            SCOPED_TRACE(k);
            const bool written = row.runs == Runs::ForcedAll || row.runs == Runs::Keyframes ||
                                 (row.runs == Runs::ForcedVertex && row.vertex == k + 1);
            const double y = octagon[static_cast<std::size_t>(k)].y;
            if (row.index != Point(k + 1)) {
                EXPECT_EQ(shape.vertices[static_cast<std::size_t>(k)].y, written ? y + 3 : y);
            }
            // FreeTransform brought the points back onto the mask.
            EXPECT_EQ(stream(fx, Point(k + 1)).value.y,
                      copied ? y : (row.index == Point(k + 1) ? row.value.y : y + 3));
        }
        EXPECT_EQ(mask.outline.keys.size(), row.keys);
        // The script actions bake once more at their own end.
        EXPECT_EQ(undoGroups("") - bakeGroups, row.runs == Runs::FreeTransformOnly ? 0
                                               : row.index == kScripts             ? 2
                                                                                   : 1);
        EXPECT_EQ(value(fx, kBaker), row.bakerAfter);
        // Nothing pending: after a change, and after a finished keyframe bake.
        EXPECT_EQ(cursor(fx), 0.0F);
        EXPECT_TRUE(hidden(fx, kHiddenMask));
        EXPECT_TRUE(hidden(fx, kStoreMask));
    }
}

TEST_P(Dispatch, AnInstanceWithoutItsRecordIsLeftAlone) {
    host::Mask& mask = addMask({Vertex(0, 0), Vertex(10, 0), Vertex(10, 10)});
    host::EffectInstance& fx = apply();
    choose(fx, mask);
    host.handles().release(fx.sequence_data, host::HandleKind::PfHandle, "test");
    fx.sequence_data = nullptr;
    const long calls = host.faults().calls();

    ASSERT_EQ(changeOneD(fx, kShow2D, 2), PF_Err_NONE);

    EXPECT_EQ(host.faults().calls(), calls);
    EXPECT_EQ(value(fx, kBaker), 1);
}

} // namespace
} // namespace bake_test
