// The instance record in both flavours: its layout as the module writes it, set-up, re-setup and
// set-down of the handle.
#include "RenderFixture.h"

namespace render_test {
namespace {

using SequenceRecord = RenderFixture;

// Each record test runs with both the Windows and the macOS layout.
INSTANTIATE_TEST_SUITE_P(Flavours, SequenceRecord, ::testing::Values(Flavour::Win, Flavour::Mac),
                         FlavourName);

// A new record, byte for byte: identity matrix, zoom 3000, bakeCursor -1, every other byte zero
// (the alignment gaps of the macOS layout included).
std::vector<std::uint8_t> FreshBytes(const Layout& l) {
    std::vector<std::uint8_t> bytes(l.size, 0);
    auto put = [&](std::size_t offset, auto value) {
        // memcpy writes each value at its byte offset whatever the alignment of the offset.
        std::memcpy(bytes.data() + offset, &value, sizeof value);
    };
    for (int i = 0; i < 4; ++i) {
        // The matrix is 4×4 doubles, so diagonal element i sits 5·i doubles in. For i = 2 that is
        // 80 bytes past the matrix offset.
        put(l.matrix + 8 * (5 * i), 1.0);
    }
    put(l.zoom, 3000.0F);
    put(l.bakeCursor, -1.0F);
    return bytes;
}

host::Tracked& Block(host::Host& h, PF_Handle handle) {
    host::Tracked* t = h.handles().peek(handle);
    // A handle the host never made, or one already disposed, has no tracked block. Throwing ends
    // the test instead of dereferencing null.
    if (t == nullptr) {
        throw std::runtime_error("not a host handle");
    }
    return *t;
}

TEST_P(SequenceRecord, FreshInstanceHasTheDefaultsAtTheTableOffsets) {
    host::EffectInstance& fx = apply();
    ASSERT_NE(fx.sequence_data, nullptr);
    EXPECT_EQ(record(fx).bytes(), FreshBytes(layout()));
}

TEST_P(SequenceRecord, MeasuredFieldsLandAtTheTableOffsets) {
    host::EffectInstance& fx = apply();
    const host::Mask& mask = addMask({Vertex(10, 20), Vertex(30, 5), Vertex(7, 40)});
    choose(fx, mask);
    comp_->work_start = host::Time{3, 25};
    comp_->work_duration = host::Time{40, 25};
    // All three times use scale 25. The checks below read back 3, 40 and 6.
    comp_->current_time = host::Time{6, 25};
    render(fx);

    const Record r = record(fx);
    // Three vertices, each counted three times (in tangent, point, out tangent at the vertex).
    EXPECT_EQ(r.sumX(), 3 * (10.0 + 30 + 7));
    EXPECT_EQ(r.sumY(), 3 * (20.0 + 5 + 40));
    EXPECT_EQ(r.sumZ(), 0.0);
    EXPECT_EQ(r.sumTime(), 6);
    EXPECT_EQ(r.vertexCount(), 3);
    EXPECT_EQ(r.workStart(), 3.0F);
    EXPECT_EQ(r.workDuration(), 40.0F);
    EXPECT_EQ(r.bakeCursor(), -1.0F);
}

TEST_P(SequenceRecord, SetupAndResetupKeepARecordOfTheRightSize) {
    host::EffectInstance& fx = apply();
    const PF_Handle original = fx.sequence_data;
    // Values other than the defaults make any reset of the record visible in the byte comparison.
    record(fx).set(layout().bakeCursor, 7.0F);
    record(fx).set(layout().sumY, -2.5);
    const std::vector<std::uint8_t> kept = record(fx).bytes();

    for (PF_Cmd cmd : {PF_Cmd_SEQUENCE_SETUP, PF_Cmd_SEQUENCE_RESETUP}) {
        SCOPED_TRACE(cmd);
        EXPECT_EQ(host.sendCommand(*fx.module, &fx, cmd), PF_Err_NONE);
        EXPECT_EQ(fx.sequence_data, original);
        // The same handle, with every byte kept: a record of the right size is reused as it
        // stands.
        EXPECT_EQ(record(fx).bytes(), kept);
    }
}

TEST_P(SequenceRecord, ARecordOfAnotherSizeIsReplacedByAFreshOne) {
    const std::size_t otherFlavour = mac() ? kWinLayout.size : kMacLayout.size;
    for (PF_Cmd cmd : {PF_Cmd_SEQUENCE_SETUP, PF_Cmd_SEQUENCE_RESETUP}) {
        for (std::size_t size :
             {otherFlavour, layout().size - 1, layout().size + 1, std::size_t{0}}) {
            SCOPED_TRACE(std::to_string(cmd) + ", " + std::to_string(size) + " bytes");
            host::EffectInstance& fx = apply();
            const PF_Handle foreign = fx.sequence_data;
            host::Tracked& block = Block(host, foreign);
            block.pf->bytes.assign(size, 0xAB);
            // The block pointer is set again after assign, because assign may have moved the
            // bytes.
            block.pf->block = block.pf->bytes.data();

            EXPECT_EQ(host.sendCommand(*fx.module, &fx, cmd), PF_Err_NONE);
            ASSERT_NE(fx.sequence_data, nullptr);
            EXPECT_NE(fx.sequence_data, foreign);
            // The record of the wrong size is disposed, not leaked.
            EXPECT_FALSE(block.live) << "the foreign record was not disposed";
            EXPECT_EQ(record(fx).bytes(), FreshBytes(layout()));
        }
    }
}

TEST_P(SequenceRecord, SetdownDisposesTheRecordAndResetupMakesANewOne) {
    host::EffectInstance& fx = apply();
    const PF_Handle original = fx.sequence_data;
    EXPECT_EQ(host.sendCommand(*fx.module, &fx, PF_Cmd_SEQUENCE_SETDOWN), PF_Err_NONE);
    EXPECT_EQ(fx.sequence_data, nullptr);
    EXPECT_EQ(host.handles().peek(original), nullptr); // no longer live
    // A second set-down, with the handle already null, still succeeds.
    EXPECT_EQ(host.sendCommand(*fx.module, &fx, PF_Cmd_SEQUENCE_SETDOWN), PF_Err_NONE);

    // Re-setup with no record makes a fresh one.
    EXPECT_EQ(host.sendCommand(*fx.module, &fx, PF_Cmd_SEQUENCE_RESETUP), PF_Err_NONE);
    ASSERT_NE(fx.sequence_data, nullptr);
    EXPECT_EQ(record(fx).bytes(), FreshBytes(layout()));
}

TEST_P(SequenceRecord, NoMemoryForARecordIsReportedAndRenderStillCopies) {
    host::EffectInstance& fx = apply();
    ASSERT_EQ(host.sendCommand(*fx.module, &fx, PF_Cmd_SEQUENCE_SETDOWN), PF_Err_NONE);
    // The first handle allocation fails, so set-up has no memory for the record.
    host.faults().failCall("host_new_handle", 1, A_Err_ALLOC);
    EXPECT_EQ(host.sendCommand(*fx.module, &fx, PF_Cmd_SEQUENCE_SETUP),
              PF_Err_INTERNAL_STRUCT_DAMAGED);
    EXPECT_EQ(fx.sequence_data, nullptr);
    EXPECT_THAT(host.records().messages, ::testing::ElementsAre("Internal Error"));

    setPopup(fx, kShow2D, 2); // an outline would be due, but there is no record
    choose(fx, addMask({Vertex(5, 5), Vertex(50, 40)}));
    // With no record to compare against, render only copies the input, even though an outline
    // would be due.
    EXPECT_EQ(render(fx), input());
}

} // namespace
} // namespace render_test
