/*
 * Paints the logo in software from five polygons instead of decoding a picture. logoPixels visits
 * each pixel of a 100 by 100 bitmap, asks inside about the polygons in list order and writes the
 * colour of the first that holds the pixel's centre. create gives the same bitmap whatever its
 * arguments.
 */
#include "engine/core/base/GraphicLogo.h"

#include <utility>
#include <vector>

#include "platform/drawing/BitmapData.h"

namespace feather {

const char* const GraphicLogo::resourceName = "__ASSET__:bitmap_feather_system_GraphicLogo";

namespace {

// Even-odd rule: each edge that crosses the horizontal line through the point to its right flips
// the answer, so an odd number of crossings means inside.
bool inside(const std::vector<std::pair<double, double>>& poly, double px, double py) {
    bool in = false;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        auto [xi, yi] = poly[i];
        auto [xj, yj] = poly[j];
        // The first test skips horizontal edges, whose equal y values would make the division one
        // by zero.
        if ((yi > py) != (yj > py) && px < (xj - xi) * (py - yi) / (yj - yi) + xi) in = !in;
    }
    return in;
}

} // namespace

const std::vector<GraphicLogo::Shape>& GraphicLogo::shapes() {
    static const std::vector<Shape> pieces = {
        {0x00B922, {{0, -37}, {1, -37}, {37, 0}, {37, 1}, {1, 37}, {0, 37}, {-37, 1}, {-37, 0}}},
        {0xFFC132, {{-50, -50}, {-25, -50}, {0, -37}, {-37, 0}, {-50, -25}}},
        {0xF5274E, {{50, -50}, {25, -50}, {1, -37}, {37, 0}, {50, -25}}},
        {0x3641FF, {{-50, 50}, {-25, 50}, {0, 37}, {-37, 1}, {-50, 25}}},
        {0x04CDFB, {{50, 50}, {25, 50}, {1, 37}, {37, 1}, {50, 25}}},
    };
    return pieces;
}

std::shared_ptr<platform::BitmapData> GraphicLogo::logoPixels() {
    auto bitmap = std::make_shared<platform::BitmapData>(100, 100, true, 0x00000000u);
    for (int py = 0; py < 100; ++py) {
        for (int px = 0; px < 100; ++px) {
            // Takes the pixel's centre in logo units: column 0 becomes -49.5 and column 99 becomes
            // 49.5.
            double ux = px + 0.5 - 50;
            double uy = py + 0.5 - 50;
            for (const Shape& shape : shapes()) {
                if (inside(shape.points, ux, uy)) {
                    bitmap->setPixel32(px, py, 0xFF000000u | shape.color);
                    break;
                }
            }
        }
    }
    return bitmap;
}

// Loading the picture replaces the requested size and fill, so the result is always the 100 by 100 logo.
std::shared_ptr<platform::BitmapData> GraphicLogo::create(int Width, int Height, bool Transparent,
                                                          uint32_t FillColor) {
    return logoPixels();
}

} // namespace feather
