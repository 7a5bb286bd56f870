// The outline's pixels: the drawing condition, SetPixel in 8- and 16-bit worlds, and DrawLine,
// compared with the plain single-precision stepping wherever that stepping ends, and shown to end
// where it would not.
#include "Geometry.h"
#include "Outline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace {

constexpr PF_Pixel kColour{255, 255, 127, 0};

// A world inside a larger buffer: the bytes around it show any write that leaves the world.
class Canvas {
public:
    static constexpr int kPad = 6;
    static constexpr std::uint8_t kBlank = 0x11;

    Canvas(int width, int height, bool deep = false, int origin_x = 0, int origin_y = 0)
        : width_(width), height_(height), pixel_(deep ? 8 : 4),
          rowbytes_((width + 2 * kPad) * pixel_),
          bytes_(static_cast<std::size_t>(rowbytes_) * (height + 2 * kPad), kBlank) {
        world_.world_flags = PF_WorldFlag_WRITEABLE | (deep ? PF_WorldFlag_DEEP : 0);
        world_.data = bytes_.data() + kPad * rowbytes_ + kPad * pixel_;
        world_.rowbytes = rowbytes_;
        world_.width = width;
        world_.height = height;
        world_.origin_x = origin_x;
        world_.origin_y = origin_y;
    }

    PF_EffectWorld* world() { return &world_; }
    [[nodiscard]] const std::vector<std::uint8_t>& bytes() const { return bytes_; }

    // Whether pixel (x, y), which may lie outside the world, was written.
    [[nodiscard]] bool written(int x, int y) const {
        const std::uint8_t* p = pixelAt(x, y);
        for (int i = 0; i < pixel_; ++i) {
            if (p[i] != kBlank) {
                return true;
            }
        }
        return false;
    }
    [[nodiscard]] const std::uint8_t* pixelAt(int x, int y) const {
        return bytes_.data() + (y + kPad) * rowbytes_ + (x + kPad) * pixel_;
    }
    // Written pixels outside [0, width) x [0, height), the part of the buffer that is the world.
    [[nodiscard]] int writtenOutside() const {
        int n = 0;
        for (int y = -kPad; y < height_ + kPad; ++y) {
            for (int x = -kPad; x < width_ + kPad; ++x) {
                const bool inside = x >= 0 && x < width_ && y >= 0 && y < height_;
                n += (!inside && written(x, y)) ? 1 : 0;
            }
        }
        return n;
    }
    [[nodiscard]] int writtenCount() const {
        int n = 0;
        for (int y = -kPad; y < height_ + kPad; ++y) {
            for (int x = -kPad; x < width_ + kPad; ++x) {
                n += written(x, y) ? 1 : 0;
            }
        }
        return n;
    }

private:
    int width_, height_, pixel_, rowbytes_;
    std::vector<std::uint8_t> bytes_;
    PF_EffectWorld world_{};
};

PF_PathVertex At(double x, double y) {
    PF_PathVertex v{};
    v.x = x;
    v.y = y;
    return v;
}

// The stepping as written for chords that it can count: a float counter from 0 while i <= len.
void SteppedLine(double x0, double y0, double x1, double y1, PF_EffectWorld* world) {
    const auto fx = static_cast<float>(x0);
    const auto fy = static_cast<float>(y0);
    const auto tx = static_cast<float>(x1);
    const auto ty = static_cast<float>(y1);
    const auto len =
        static_cast<float>(std::hypot(static_cast<double>(fx - tx), static_cast<double>(fy - ty)));
    for (float i = 0.0F; i <= len; i += 1.0F) {
        const float t = i / len;
        const float px = Linear_Interpolate(fx, tx, t);
        const float py = Linear_Interpolate(fy, ty, t);
        if (std::isfinite(px) && std::isfinite(py)) {
            SetPixel(world, static_cast<A_long>(px), static_cast<A_long>(py), &kColour);
        }
    }
}

TEST(OutlineDue, DrawingCondition) {
    struct Case {
        PF_ParamValue show, baker;
        bool changed, drawn;
    };
    const Case cases[] = {
        {1, 1, false, false}, {1, 1, true, true},  {1, 2, false, true}, {2, 1, false, true},
        {2, 2, true, true},   {3, 2, true, false}, {3, 1, true, false}, {3, 2, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OutlineDue(c.show, c.baker, c.changed), c.drawn)
            << c.show << " " << c.baker << " " << c.changed;
    }
}

TEST(SetPixel, WritesInsideOriginToSizeOnly) {
    Canvas canvas(8, 6, false, 2, 1);
    for (int y = -2; y < 9; ++y) {
        for (int x = -2; x < 11; ++x) {
            SetPixel(canvas.world(), x, y, &kColour);
        }
    }
    EXPECT_EQ(canvas.writtenCount(), (8 - 2) * (6 - 1));
    EXPECT_EQ(canvas.writtenOutside(), 0);
    const std::uint8_t* p = canvas.pixelAt(2, 1);
    EXPECT_EQ(std::vector<std::uint8_t>(p, p + 4), (std::vector<std::uint8_t>{255, 255, 127, 0}));
    EXPECT_FALSE(canvas.written(1, 3));

    // A negative origin never reaches before the buffer's first pixel.
    Canvas negative(4, 4, false, -3, -3);
    SetPixel(negative.world(), -1, -1, &kColour);
    SetPixel(negative.world(), -3, 0, &kColour);
    EXPECT_EQ(negative.writtenCount(), 0);
}

TEST(SetPixel, DeepWorldsGetTheColourWidenedTo16Bits) {
    Canvas canvas(4, 3, true);
    SetPixel(canvas.world(), 1, 2, &kColour);
    PF_Pixel16 p;
    std::memcpy(&p, canvas.pixelAt(1, 2), sizeof p);
    EXPECT_EQ(p.alpha, 32768);
    EXPECT_EQ(p.red, 32768);
    EXPECT_EQ(p.green, 16320);
    EXPECT_EQ(p.blue, 0);
    EXPECT_EQ(canvas.writtenCount(), 1) << "an 8-bit pixel step in a deep world";

    // Narrowed back as the host narrows deep pixels, every 8-bit value comes back unchanged.
    for (int c = 0; c < 256; ++c) {
        const auto v = static_cast<A_u_char>(c);
        const PF_Pixel colour{v, v, v, v};
        SetPixel(canvas.world(), 0, 0, &colour);
        std::memcpy(&p, canvas.pixelAt(0, 0), sizeof p);
        EXPECT_EQ((std::min<int>(p.red, 32768) * 255 + 16384) / 32768, c);
    }
}

TEST(DrawLine, TruncatesTowardZeroStepByStep) {
    Canvas canvas(8, 4);
    DrawLine(At(-0.5, 2.0), At(3.5, 2.0), &kColour, canvas.world());
    for (int x = 0; x < 8; ++x) {
        EXPECT_EQ(canvas.written(x, 2), x <= 3) << x;
    }
    EXPECT_EQ(canvas.writtenCount(), 4);

    Canvas still(8, 4);
    DrawLine(At(5.25, 1.5), At(5.25, 1.5), &kColour, still.world());
    EXPECT_EQ(still.writtenCount(), 0) << "a chord of length 0 has no step";
}

TEST(DrawLine, MatchesThePlainSteppingPixelForPixel) {
    // Chords inside, across and outside the world, with origins, in both depths.
    std::mt19937 random(20240611);
    std::uniform_real_distribution<double> coordinate(-150.0, 200.0);
    for (int origin : {0, 5}) {
        for (bool deep : {false, true}) {
            for (int n = 0; n < 400; ++n) {
                const double x0 = coordinate(random), y0 = coordinate(random);
                const double x1 = coordinate(random), y1 = coordinate(random);
                Canvas drawn(64, 48, deep, origin, origin);
                Canvas stepped(64, 48, deep, origin, origin);
                DrawLine(At(x0, y0), At(x1, y1), &kColour, drawn.world());
                SteppedLine(x0, y0, x1, y1, stepped.world());
                ASSERT_EQ(drawn.bytes(), stepped.bytes())
                    << x0 << "," << y0 << " -> " << x1 << "," << y1 << " origin " << origin;
            }
        }
    }
    // Long chords that graze the world, where only a few of the many steps land inside.
    for (double y : {-0.99, 0.0, 47.25, 47.4999}) {
        Canvas drawn(64, 48);
        Canvas stepped(64, 48);
        DrawLine(At(-90000.25, y), At(90000.75, y + 0.5), &kColour, drawn.world());
        SteppedLine(-90000.25, y, 90000.75, y + 0.5, stepped.world());
        EXPECT_EQ(drawn.bytes(), stepped.bytes()) << y;
        EXPECT_GT(drawn.writtenCount(), 0) << y;
    }
}

TEST(DrawLine, EndsForAnyInputAndWritesOnlyInsideTheWorld) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double x0, y0, x1, y1;
    };
    const Case cases[] = {
        {nan, 5, 10, 5},           {5, 5, 10, nan},         {5, 5, inf, 5},
        {-inf, 5, inf, 5},         {inf, inf, inf, inf},    {5, 5, 3e38, -3e38},
        {-3e38, 10, 3e38, 10},     {-1.5e7, 10, 1.5e7, 10}, {-1e30, 20, 1e30, 21},
        {1e300, 1e300, -1e300, 0}, {10, 10, 10, 5e9},       {-2.2e9, -2.2e9, 2.2e9, 2.2e9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x0 << "," << c.y0 << " -> " << c.x1 << "," << c.y1);
        for (bool deep : {false, true}) {
            Canvas canvas(64, 48, deep);
            DrawLine(At(c.x0, c.y0), At(c.x1, c.y1), &kColour, canvas.world());
            EXPECT_EQ(canvas.writtenOutside(), 0);
        }
    }

    // A chord longer than the float counter can count still shows where it crosses the world.
    Canvas canvas(64, 48);
    DrawLine(At(-1.5e7, 10.5), At(1.5e7, 10.5), &kColour, canvas.world());
    int onRow = 0;
    for (int x = 0; x < 64; ++x) {
        onRow += canvas.written(x, 10) ? 1 : 0;
    }
    EXPECT_GT(onRow, 16);
    EXPECT_EQ(canvas.writtenCount(), onRow);
}

TEST(DrawOutline, SegmentsAreTenChordsAndAClosedOutlineReturnsToItsStart) {
    // Vertices only: tangents on the vertices, so the chords lie on the straight sides.
    auto straight = [](double x, double y) { return PF_PathVertex{x, y, x, y, x, y}; };
    const std::vector<PF_PathVertex> triangle = {straight(4, 4), straight(40, 4), straight(4, 30)};
    Canvas open(64, 48);
    Canvas closed(64, 48);
    DrawOutline(triangle, true, &kColour, open.world());
    DrawOutline(triangle, false, &kColour, closed.world());
    EXPECT_TRUE(open.written(20, 4));
    EXPECT_TRUE(open.written(22, 17));
    EXPECT_FALSE(open.written(4, 17)) << "an open outline has no closing side";
    EXPECT_TRUE(closed.written(4, 17));

    // One closed vertex: a segment from the vertex to itself, a loop through its tangents.
    Canvas loop(64, 48);
    DrawOutline({PF_PathVertex{20, 20, 10, 40, 40, 40}}, false, &kColour, loop.world());
    EXPECT_GT(loop.writtenCount(), 20);
    Canvas dot(64, 48);
    DrawOutline({straight(20, 20)}, false, &kColour, dot.world());
    EXPECT_EQ(dot.writtenCount(), 0);
}

} // namespace
