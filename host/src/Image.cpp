/*
 * Holds a tightly packed pixel buffer at 8 or 16 bits per channel and lends it to plug-ins as a
 * PF_EffectWorld. writePng can save it as PNG when libpng is built in. The free functions copy and
 * sample between worlds, converting depth per pixel. Deep channels run from 0 to 32768.
 */
#include "host/Image.h"

#if VELMORA_HOST_PNG
#include <png.h>
#endif

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

namespace host {

// Rows have no padding: 4 bytes per pixel, or 8 when deep. For example, width 10 deep gives
// rowbytes 80. The buffer starts zeroed.
Image::Image(int width, int height, bool deep)
    : width_(width), height_(height), deep_(deep), rowbytes_(width * (deep ? 8 : 4)),
      bytes_(static_cast<std::size_t>(rowbytes_) * static_cast<std::size_t>(height), 0) {}

void Image::fill(PF_Pixel colour) {
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            if (deep_) {
                auto* p = reinterpret_cast<PF_Pixel16*>(data() + offset(x, y));
                auto widen = [](A_u_char c) {
                    // Rounds to nearest on the 0–32768 scale: 255 gives 32768, and 128 gives
                    // (4194304 + 127) / 255 = 16448.
                    return static_cast<A_u_short>((c * 32768 + 127) / 255);
                };
                *p = PF_Pixel16{widen(colour.alpha), widen(colour.red), widen(colour.green),
                                widen(colour.blue)};
            } else {
                setPixel8(x, y, colour);
            }
        }
    }
}

PF_Pixel Image::pixel8(int x, int y) const {
    PF_Pixel p;
    // memcpy reads the pixel with no alignment demand; the caller keeps x and y inside the image.
    std::memcpy(&p, data() + offset(x, y), sizeof p);
    return p;
}

PF_Pixel16 Image::pixel16(int x, int y) const {
    PF_Pixel16 p;
    std::memcpy(&p, data() + offset(x, y), sizeof p);
    return p;
}

void Image::setPixel8(int x, int y, PF_Pixel p) {
    std::memcpy(data() + offset(x, y), &p, sizeof p);
}

// The world points into this image's own buffer, so a plug-in's writes land here; it is valid only
// while the Image lives. An empty image gives null data, which CopyWorld and SampleWorld treat as
// nothing to copy.
PF_EffectWorld Image::world() {
    PF_EffectWorld w{};
    w.world_flags = PF_WorldFlag_WRITEABLE | (deep_ ? PF_WorldFlag_DEEP : 0);
    w.data = bytes_.empty() ? nullptr : bytes_.data();
    w.rowbytes = rowbytes_;
    w.width = width_;
    w.height = height_;
    w.extent_hint = PF_Rect{0, 0, width_, height_};
    w.pix_aspect_ratio = A_Ratio{1, 1};
    return w;
}

#if !VELMORA_HOST_PNG

// Without PNG support this always reports failure.
bool Image::writePng(const std::string& /*path*/) const {
    return false;
}

#else

bool Image::writePng(const std::string& path) const {
    // The file is closed on every return path, including after a libpng error jump.
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
    if (!file) {
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (png == nullptr || info == nullptr) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    std::vector<png_byte> row(static_cast<std::size_t>(width_) * 4);
    // libpng reports errors by jumping back here; the structures are then destroyed and false
    // returned.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file.get());
    png_set_IHDR(png, info, static_cast<png_uint_32>(width_), static_cast<png_uint_32>(height_), 8,
                 PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            PF_Pixel p;
            if (deep_) {
                PF_Pixel16 d = pixel16(x, y);
                auto narrow = [](A_u_short c) {
                    // Values above 32768 are clamped. 32768 gives 255, and 16448 gives (4194240 +
                    // 16384) / 32768 = 128, so 8-bit values survive a widen-and-narrow round trip.
                    return static_cast<A_u_char>((std::min<int>(c, 32768) * 255 + 16384) / 32768);
                };
                p = PF_Pixel{narrow(d.alpha), narrow(d.red), narrow(d.green), narrow(d.blue)};
            } else {
                p = pixel8(x, y);
            }
            png_byte* out = &row[static_cast<std::size_t>(x) * 4];
            // Pixels are stored alpha first; PNG rows take red, green, blue, alpha.
            out[0] = p.red;
            out[1] = p.green;
            out[2] = p.blue;
            out[3] = p.alpha;
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

#endif

namespace {

bool Deep(const PF_EffectWorld& w) {
    return (w.world_flags & PF_WorldFlag_DEEP) != 0;
}

A_u_short Widen(A_u_char c) {
    return static_cast<A_u_short>((c * 32768 + 127) / 255);
}

A_u_char Narrow(A_u_short c) {
    return static_cast<A_u_char>((std::min<int>(c, 32768) * 255 + 16384) / 32768);
}

// Equal depths copy the raw bytes; otherwise each channel is widened or narrowed with the same
// rounding as Image.
void ConvertPixel(const A_u_char* sp, bool sdeep, A_u_char* dp, bool ddeep) {
    if (sdeep == ddeep) {
        std::memcpy(dp, sp, sdeep ? 8 : 4);
    } else if (sdeep) {
        PF_Pixel16 p;
        std::memcpy(&p, sp, 8);
        const PF_Pixel q{Narrow(p.alpha), Narrow(p.red), Narrow(p.green), Narrow(p.blue)};
        std::memcpy(dp, &q, 4);
    } else {
        PF_Pixel p;
        std::memcpy(&p, sp, 4);
        const PF_Pixel16 q{Widen(p.alpha), Widen(p.red), Widen(p.green), Widen(p.blue)};
        std::memcpy(dp, &q, 8);
    }
}

const A_u_char* PixelAt(const PF_EffectWorld& w, long long x, long long y) {
    // long long keeps y * rowbytes from overflowing int on large worlds.
    return static_cast<const A_u_char*>(w.data) + y * w.rowbytes + x * (Deep(w) ? 8 : 4);
}

A_u_char* PixelAt(PF_EffectWorld& w, long long x, long long y) {
    return static_cast<A_u_char*>(w.data) + y * w.rowbytes + x * (Deep(w) ? 8 : 4);
}

} // namespace

void CopyWorld(const PF_EffectWorld& src, const PF_Rect* src_r, PF_EffectWorld& dst,
               const PF_Rect* dst_r) {
    // A null rectangle means the whole world. Copying starts at each rectangle's top-left and
    // covers only the part inside both rectangles and both worlds.
    const PF_Rect s = src_r ? *src_r : PF_Rect{0, 0, src.width, src.height};
    const PF_Rect d = dst_r ? *dst_r : PF_Rect{0, 0, dst.width, dst.height};
    using Wide = long long;
    // Offsets within the rectangles that land inside both worlds.
    const Wide x0 = std::max({Wide{0}, -Wide{s.left}, -Wide{d.left}});
    const Wide y0 = std::max({Wide{0}, -Wide{s.top}, -Wide{d.top}});
    const Wide x1 = std::min({Wide{s.right} - s.left, Wide{d.right} - d.left,
                              Wide{src.width} - s.left, Wide{dst.width} - d.left});
    const Wide y1 = std::min({Wide{s.bottom} - s.top, Wide{d.bottom} - d.top,
                              Wide{src.height} - s.top, Wide{dst.height} - d.top});
    // Nothing is copied when either world has no data or the overlap is empty.
    if (src.data == nullptr || dst.data == nullptr || x0 >= x1 || y0 >= y1) {
        return;
    }
    const bool sdeep = Deep(src);
    const bool ddeep = Deep(dst);
    for (Wide y = y0; y < y1; ++y) {
        const A_u_char* sp = PixelAt(src, s.left + x0, s.top + y);
        A_u_char* dp = PixelAt(dst, d.left + x0, d.top + y);
        if (sdeep == ddeep) {
            // memmove allows the source and destination to overlap in one buffer.
            std::memmove(dp, sp, static_cast<std::size_t>(x1 - x0) * (sdeep ? 8 : 4));
            continue;
        }
        for (Wide x = 0; x < x1 - x0; ++x) {
            ConvertPixel(sp + x * (sdeep ? 8 : 4), sdeep, dp + x * (ddeep ? 8 : 4), ddeep);
        }
    }
}

// Nearest-pixel sampling: destination (x, y) reads source (x·step_x, y·step_y), so with step 2
// destination x 3 reads source x 6. Destination pixels that map past the source are left
// unchanged.
void SampleWorld(const PF_EffectWorld& src, A_u_long step_x, A_u_long step_y, PF_EffectWorld& dst) {
    if (step_x == 1 && step_y == 1) {
        CopyWorld(src, nullptr, dst, nullptr);
        return;
    }
    if (src.data == nullptr || dst.data == nullptr) {
        return;
    }
    for (long long y = 0; y < dst.height; ++y) {
        const long long sy = y * step_y;
        for (long long x = 0; x < dst.width; ++x) {
            const long long sx = x * step_x;
            if (sx < src.width && sy < src.height) {
                ConvertPixel(PixelAt(src, sx, sy), Deep(src), PixelAt(dst, x, y), Deep(dst));
            }
        }
    }
}

} // namespace host
