// The bake's Escape key and clock in their Windows form: the host offers no test platform (as the
// real host), so the .aex asks GetAsyncKeyState and the C runtime's clock. Escape is pressed
// through SendInput, which Wine feeds into the same key state; the clock is shown by a slice
// budget of a tenth of a millisecond, which only a clock that moves while the bake runs can end.
#include "BakeFixture.h"

#include <windows.h>

namespace bake_test {
namespace {

// Holds a key down for its scope, as the user would.
class HeldKey {
public:
    explicit HeldKey(WORD key) : key_(key) { send(0); }
    ~HeldKey() { send(KEYEVENTF_KEYUP); }
    HeldKey(const HeldKey&) = delete;
    HeldKey& operator=(const HeldKey&) = delete;

private:
    void send(DWORD flags) const {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = key_;
        input.ki.dwFlags = flags;
        SendInput(1, &input, sizeof input);
    }
    WORD key_;
};

class WindowsBake : public BakeFixture {
protected:
    void SetUp() override {
        BakeFixture::SetUp();
        host.suites().setMissing("Velmora Test Platform Suite", 1);
    }

    // A closed square whose points are moved 5 px right, chosen.
    host::EffectInstance& prepared() {
        mask_ = &addMask({Vertex(10, 10), Vertex(90, 10), Vertex(90, 60), Vertex(10, 60)});
        host::EffectInstance& fx = apply();
        choose(fx, *mask_);
        for (int n = 1; n <= 4; ++n) {
            stream(fx, Point(n)).value.x += 5;
        }
        return fx;
    }

    host::Mask* mask_ = nullptr;
};

INSTANTIATE_TEST_SUITE_P(WindowsFlavour, WindowsBake, ::testing::Values(Flavour::Win), FlavourName);

TEST_P(WindowsBake, EscapeHeldStopsTheBakeBeforeAnyKey) {
    host::EffectInstance& fx = prepared();
    setCursor(fx, 12.0F);
    {
        const HeldKey escape(VK_ESCAPE);
        ASSERT_NE(GetAsyncKeyState(VK_ESCAPE), 0) << "the key state did not take the key";
        ASSERT_EQ(changeOneD(fx, kBaker, 2), PF_Err_NONE);
    }
    EXPECT_EQ(value(fx, kBaker), 1);
    EXPECT_EQ(cursor(fx), 0.0F);
    EXPECT_TRUE(mask_->outline.keys.empty());
    EXPECT_EQ(undoGroups(""), 0);

    // Released, the next bake runs through: one key per frame of the work area, 0 to 2 s.
    ASSERT_EQ(resume(fx), PF_Err_NONE);
    EXPECT_EQ(mask_->outline.keys.size(), 51U);
    EXPECT_EQ(shapeAt(*mask_, 50).vertices[0].x, 15);
    EXPECT_EQ(host.testPlatform().clock_reads, 0);
}

TEST_P(WindowsBake, TheSliceBudgetIsMeasuredOnTheProcessClock) {
    host::EffectInstance& fx = prepared();
    constexpr std::int64_t kFrames = 2500;
    comp_->duration = comp_->work_duration = layer_->duration = host::Time{kFrames, 25};
    preset(fx, kInterval, 0.001);       // 100 x 0.001 ms
    ASSERT_EQ(resume(fx), PF_Err_NONE); // learns the key count

    // From key 1, so that a stop after the first key written still shows as a stop.
    setCursor(fx, 1.0F);
    ASSERT_EQ(resume(fx), PF_Err_NONE);
    EXPECT_GE(cursor(fx), 1.0F);
    EXPECT_LT(cursor(fx), static_cast<float>(kFrames));
    EXPECT_EQ(value(fx, kBaker), 2);
    EXPECT_LT(mask_->outline.keys.size(), static_cast<std::size_t>(kFrames + 1));
    EXPECT_EQ(host.testPlatform().clock_reads, 0);
}

} // namespace
} // namespace bake_test
