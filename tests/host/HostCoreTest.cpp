// The stand-in host's own machinery: suite look-up, handle tracking, fault injection, streams.
#include "AEGP_MVSuite.h"
#include "AE_EffectSuites.h"
#include "host/Host.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using host::HandleKind;
using host::Host;
using host::Time;

// Returns the suite table cast to the requested type, or null when AcquireSuite reports any error;
// each success counts as outstanding until a ReleaseSuite with the same name and version.
template <typename Suite> const Suite* Acquire(Host& h, const char* name, A_long version) {
    const void* suite = nullptr;
    return h.basicSuite()->AcquireSuite(name, version, &suite) == kSPNoError
               ? static_cast<const Suite*>(suite)
               : nullptr;
}

// Stream versions 9 and 4 are found but 8 is not, so look-up matches exact registered versions,
// not a range up to the highest one.
TEST(SuiteRegistry, FindsByNameAndVersionAndMissesCleanly) {
    Host h;
    struct Case {
        const char* name;
        A_long version;
        bool found;
    } cases[] = {
        {kAEGPStreamSuite, 9, true},      {kAEGPStreamSuite, 4, true}, {kAEGPStreamSuite, 8, false},
        {kAEGPCompSuite, 18, true},       {kAEGPCompSuite, 15, true},  {kAEGPCompSuite, 9, true},
        {"AEGP Nothing Suite", 1, false}, {kAEGPMVSuite, 1, false},    {kPFPathDataSuite, 1, true},
    };
    for (const Case& c : cases) {
        // Pre-set to a non-null value so that a miss is seen to write null back, not merely leave
        // the pointer alone.
        const void* suite = reinterpret_cast<const void*>(0x1);
        const SPErr err = h.basicSuite()->AcquireSuite(c.name, c.version, &suite);
        EXPECT_EQ(err == kSPNoError, c.found) << c.name << " " << c.version;
        EXPECT_EQ(suite != nullptr, c.found) << c.name << " " << c.version;
        // Only found suites are released; releasing a missed one would be an unbalanced release
        // and add a violation.
        if (c.found) {
            h.basicSuite()->ReleaseSuite(c.name, c.version);
        }
    }
    EXPECT_EQ(h.suites().outstanding(), 0);
    EXPECT_TRUE(h.violations().empty());
}

TEST(SuiteRegistry, MissingSuitesAndUnbalancedReleasesAreSeen) {
    Host h;
    // Hides only version 11; version 7 of the same suite is still served.
    h.suites().setMissing(kAEGPUtilitySuite, 11);
    EXPECT_EQ(Acquire<AEGP_UtilitySuite11>(h, kAEGPUtilitySuite, 11), nullptr);
    EXPECT_NE(Acquire<AEGP_UtilitySuite7>(h, kAEGPUtilitySuite, 7), nullptr);
    // Only version 7 counts as obtained: the refused acquire adds nothing.
    EXPECT_EQ(h.leftObtained().size(), 1u);
    h.basicSuite()->ReleaseSuite(kAEGPUtilitySuite, 7);
    // The second release has no acquire left to match, so the list stays empty and exactly one
    // violation is recorded.
    h.basicSuite()->ReleaseSuite(kAEGPUtilitySuite, 7);
    EXPECT_TRUE(h.leftObtained().empty());
    ASSERT_EQ(h.violations().size(), 1u);
}

TEST(Handles, DoubleReleaseWrongKindAndUnknownAreViolations) {
    Host h;
    host::Tracked& t = h.handles().issue(HandleKind::Stream, "test");
    void* stream = host::HandleRegistry::handleOf(t);
    int not_a_handle = 0;
    // Each failed resolve returns null and adds a violation: the wrong kind gives v[0], the
    // unknown pointer v[1], and the double release at 113 gives v[2].
    EXPECT_EQ(h.handles().resolve(stream, HandleKind::Effect, "use"), nullptr);
    EXPECT_EQ(h.handles().resolve(&not_a_handle, HandleKind::Stream, "use"), nullptr);
    // Failed resolves release nothing, so the stream is still counted as obtained.
    EXPECT_EQ(h.leftObtained().size(), 1u);
    EXPECT_TRUE(h.handles().release(stream, HandleKind::Stream, "release"));
    EXPECT_FALSE(h.handles().release(stream, HandleKind::Stream, "release"));
    EXPECT_TRUE(h.leftObtained().empty());
    const auto v = h.violations();
    ASSERT_EQ(v.size(), 3u);
    EXPECT_NE(v[0].find("stream handle given for effect"), std::string::npos) << v[0];
    EXPECT_NE(v[2].find("released twice"), std::string::npos) << v[2];
}

// Slots are given out again, so the table stays as small as the most handles live at once; a
// handle whose slot now holds another is still caught by its generation, whatever kind it had.
TEST(Handles, ReusedSlotsCatchStaleHandlesAndTheTableStaysSmall) {
    Host h;
    // Released at once, so its slot is free for the churn below to take again.
    void* stale = host::HandleRegistry::handleOf(h.handles().issue(HandleKind::Stream, "first"));
    ASSERT_TRUE(h.handles().release(stale, HandleKind::Stream, "release"));
    std::vector<void*> held;
    // Even i issue streams and odd i effects; i % 1000 == 0 holds for i = 0, 1000, …, 9000, so ten
    // handles stay live and all ten are streams.
    for (int i = 0; i < 10000; ++i) {
        const HandleKind kind = i % 2 == 0 ? HandleKind::Stream : HandleKind::Effect;
        void* handle = host::HandleRegistry::handleOf(h.handles().issue(kind, "churn"));
        // A reused slot still yields a different pointer, so the handle carries more than its
        // slot.
        EXPECT_NE(handle, stale);
        if (i % 1000 == 0) {
            held.push_back(handle); // a few stay live throughout
        } else {
            ASSERT_TRUE(h.handles().release(handle, kind, "release"));
        }
    }
    // At most eleven handles are live at once (ten held plus the one just issued), which keeps the
    // table far below 10000 entries.
    EXPECT_LT(h.handles().capacity(), 100u);
    EXPECT_EQ(h.handles().liveTotal(), held.size());
    // Even if the slot now holds an effect, the message is "used after its release", not a kind
    // mismatch, as checked at 148.
    EXPECT_EQ(h.handles().resolve(stale, HandleKind::Stream, "use"), nullptr);
    EXPECT_FALSE(h.handles().release(stale, HandleKind::Stream, "dispose"));
    EXPECT_NE(h.handles().resolve(held.back(), HandleKind::Stream, "use"), nullptr);
    for (void* handle : held) {
        EXPECT_TRUE(h.handles().release(handle, HandleKind::Stream, "release"));
    }
    const auto v = h.violations();
    ASSERT_EQ(v.size(), 2u);
    EXPECT_EQ(v[0], "use: stream used after its release");
    EXPECT_EQ(v[1], "dispose: stream released twice");
}

TEST(Faults, FailByNumberAndByNameOnce) {
    Host h;
    const auto* mem = Acquire<AEGP_ProjSuite8>(h, kAEGPProjSuite, 8);
    A_long n = 0;
    // Counting starts with the first call after arming: here the second call fails, and only that
    // one.
    h.faults().failNthCall(2, A_Err_ALLOC);
    EXPECT_EQ(mem->AEGP_GetNumProjects(&n), A_Err_NONE);
    EXPECT_EQ(mem->AEGP_GetNumProjects(&n), A_Err_ALLOC);
    EXPECT_EQ(mem->AEGP_GetNumProjects(&n), A_Err_NONE);
    // Counted by name: the second AEGP_GetNumProjects call from here fails once, then calls
    // succeed again.
    h.faults().failCall("AEGP_GetNumProjects", 2, A_Err_PARAMETER);
    EXPECT_EQ(mem->AEGP_GetNumProjects(&n), A_Err_NONE);
    EXPECT_EQ(mem->AEGP_GetNumProjects(&n), A_Err_PARAMETER);
    EXPECT_EQ(mem->AEGP_GetNumProjects(&n), A_Err_NONE);
    // A fresh host reports one project.
    EXPECT_EQ(n, 1);
    h.basicSuite()->ReleaseSuite(kAEGPProjSuite, 8);
}

TEST(Faults, PersistentFromACallOnAndARecordOfTheCalls) {
    Host h;
    const auto* proj = Acquire<AEGP_ProjSuite8>(h, kAEGPProjSuite, 8);
    A_long n = 0;
    AEGP_ProjectH project = nullptr;
    // Only calls made between start and stop are kept, so the call at 177 is left out of the
    // record.
    h.faults().startRecording();
    EXPECT_EQ(proj->AEGP_GetNumProjects(&n), A_Err_NONE);
    EXPECT_EQ(proj->AEGP_GetProjectByIndex(0, &project), A_Err_NONE);
    h.faults().stopRecording();
    EXPECT_EQ(proj->AEGP_GetNumProjects(&n), A_Err_NONE);
    ASSERT_EQ(h.faults().record().size(), 2u);
    EXPECT_STREQ(h.faults().record()[0], "AEGP_GetNumProjects");
    EXPECT_STREQ(h.faults().record()[1], "AEGP_GetProjectByIndex");

    // The first call after arming succeeds and every later one fails, until clear() ends the
    // fault.
    h.faults().failFromCall(2, A_Err_ALLOC);
    EXPECT_EQ(proj->AEGP_GetNumProjects(&n), A_Err_NONE);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(proj->AEGP_GetNumProjects(&n), A_Err_ALLOC);
    }
    h.faults().clear();
    EXPECT_EQ(proj->AEGP_GetNumProjects(&n), A_Err_NONE);
    h.basicSuite()->ReleaseSuite(kAEGPProjSuite, 8);
}

TEST(Memory, FreeingALockedHandleIsMisuse) {
    Host h;
    const auto* mem = Acquire<AEGP_MemorySuite1>(h, kAEGPMemorySuite, 1);
    host::Tracked& t = h.handles().issue(HandleKind::Memory, "test");
    // The tracked entry's bytes are what the lock hands back, as checked at 200.
    t.memory.bytes = "true";
    auto handle = static_cast<AEGP_MemHandle>(host::HandleRegistry::handleOf(t));
    void* p = nullptr;
    ASSERT_EQ(mem->AEGP_LockMemHandle(handle, &p), A_Err_NONE);
    EXPECT_STREQ(static_cast<const char*>(p), "true");
    // Freeing while locked still succeeds and drops the handle; the misuse shows only as the
    // "while locked" violation.
    EXPECT_EQ(mem->AEGP_FreeMemHandle(handle), A_Err_NONE);
    EXPECT_TRUE(h.leftObtained().size() == 1u); // the suite itself
    h.basicSuite()->ReleaseSuite(kAEGPMemorySuite, 1);
    ASSERT_EQ(h.violations().size(), 1u);
    EXPECT_NE(h.violations()[0].find("while locked"), std::string::npos);
}

TEST(Streams, KeysInterpolateAndAKeyAtATakenTimeReplacesIt) {
    // A stream with no keys gives its static value at any time.
    host::Stream s;
    s.kind = host::StreamKind::ThreeD;
    s.value.x = 7;
    EXPECT_EQ(s.valueAt(Time{3, 25}).x, 7);
    host::Value a, b;
    a.x = 0;
    b.x = 10;
    s.setKey(Time{0, 25}, a);
    s.setKey(Time{10, 25}, b);
    // Linear between keys: 5/25 s is halfway from 0 to 10, giving 5; before the first key and
    // after the last, the end keys' values hold.
    EXPECT_DOUBLE_EQ(s.valueAt(Time{5, 25}).x, 5.0);
    EXPECT_DOUBLE_EQ(s.valueAt(Time{-5, 25}).x, 0.0);
    EXPECT_DOUBLE_EQ(s.valueAt(Time{20, 25}).x, 10.0);
    b.x = 20;
    // 40/100 s equals 10/25 s, so key index 1 is replaced rather than a third key added.
    EXPECT_EQ(s.setKey(Time{40, 100}, b), 1u); // 10/25 s expressed in another scale
    EXPECT_EQ(s.keys.size(), 2u);
    EXPECT_DOUBLE_EQ(s.valueAt(Time{10, 25}).x, 20.0);
}

TEST(Time, ExactComparisonAndRescaling) {
    EXPECT_EQ((Time{1, 25}), (Time{4, 100}));
    EXPECT_LT((Time{1, 25}), (Time{5, 100}));
    // 7/2 becomes 14/4; -1/3 in halves is about -0.67, and flooring gives -1, not 0.
    EXPECT_EQ((Time{7, 2}).rescaled(4).value, 14);
    EXPECT_EQ((Time{-1, 3}).rescaled(2).value, -1); // rounds down
    // 1/25 is 2/50, plus 1/50 gives 3/50.
    EXPECT_EQ(((Time{1, 25}) + (Time{1, 50})), (Time{3, 50}));
}

TEST(Project, LayersAndMasksAreFoundAndIdsAreUnique) {
    Host h;
    host::Comp& comp = h.project().addComp("Main", 320, 240, 25, Time{50, 25});
    host::Layer& bottom = h.project().addLayer(comp, "Bottom");
    host::Layer& top = h.project().addLayer(comp, "Top");
    // The newest layer is on top, at index 0.
    EXPECT_EQ(top.index(), 0);
    EXPECT_EQ(bottom.index(), 1);
    host::Mask& m1 = h.project().addMask(bottom, "Mask 1", {});
    host::Mask& m2 = h.project().addMask(top, "Mask 1", {});
    // Ids stay distinct across layers even when two masks share a name.
    EXPECT_NE(m1.id, m2.id);
    EXPECT_EQ(h.project().findLayer(&top), &top);
    // Given a layer's address, findComp finds nothing: only comps match it.
    EXPECT_EQ(h.project().findComp(&top), nullptr);
    EXPECT_EQ(h.project().active, comp.item);
}

} // namespace
