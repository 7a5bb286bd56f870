/*
 * Paints the layer's image with 20-pixel checker squares of two shades, opaque, tinted blue and
 * brightening toward the bottom rows.
 */
#include "SampleLayer.h"

void FillPattern(host::Image& image) {
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const bool dark = ((x / 20) + (y / 20)) % 2 == 0;
            const auto shade = static_cast<A_u_char>((dark ? 40 : 70) + y / 6);
            image.setPixel8(x, y, PF_Pixel{255, shade, shade, static_cast<A_u_char>(shade + 25)});
        }
    }
}
