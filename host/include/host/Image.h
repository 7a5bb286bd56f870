// A picture in the host's pixel layout: 8-bit ARGB (4 bytes a pixel) or, deep, 16-bit ARGB
// (8 bytes a pixel, channels 0 to 32768).
#pragma once

#include "AE_Effect.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace host {

class Image {
public:
    Image() = default;
    Image(int width, int height, bool deep);

    [[nodiscard]] int width() const { return width_; }
    [[nodiscard]] int height() const { return height_; }
    [[nodiscard]] bool deep() const { return deep_; }
    [[nodiscard]] int rowbytes() const { return rowbytes_; }
    std::uint8_t* data() { return bytes_.data(); }
    [[nodiscard]] const std::uint8_t* data() const { return bytes_.data(); }

    void fill(PF_Pixel colour);
    [[nodiscard]] PF_Pixel pixel8(int x, int y) const;
    [[nodiscard]] PF_Pixel16 pixel16(int x, int y) const;
    void setPixel8(int x, int y, PF_Pixel p);

    // A world that views this image (valid while the image lives and is not resized).
    PF_EffectWorld world();

    // Writes an 8-bit RGBA PNG (deep images are scaled down); false on failure, and always false
    // in a build without libpng (the Windows cross build).
    bool writePng(const std::string& path) const;

    friend bool operator==(const Image&, const Image&) = default;

private:
    // The byte offset of pixel (x, y), in a type wide enough for any image.
    [[nodiscard]] std::ptrdiff_t offset(int x, int y) const {
        return static_cast<std::ptrdiff_t>(y) * rowbytes_ +
               static_cast<std::ptrdiff_t>(x) * (deep_ ? 8 : 4);
    }

    int width_ = 0;
    int height_ = 0;
    bool deep_ = false;
    int rowbytes_ = 0;
    std::vector<std::uint8_t> bytes_;
};

// Copies the rectangle src_r of src into the rectangle dst_r of dst (null: the whole world) as
// the host's PF_COPY does: pixel for pixel, converting between 8 and 16 bits a channel, skipping
// what lies outside either world.
void CopyWorld(const PF_EffectWorld& src, const PF_Rect* src_r, PF_EffectWorld& dst,
               const PF_Rect* dst_r);
// Fills dst with src's pixel (x * step_x, y * step_y) for each of its pixels (x, y), converting
// the depth: the input layer of a downsampled render.
void SampleWorld(const PF_EffectWorld& src, A_u_long step_x, A_u_long step_y, PF_EffectWorld& dst);

} // namespace host
