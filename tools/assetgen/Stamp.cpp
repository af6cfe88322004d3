/*
 * Draws one canvas onto another by working backwards: for each target pixel near the stamp it
 * finds the matching source position, blends the four nearest source pixels and averages the
 * samples. Colours stay multiplied by alpha until the final division, just before the pixel is
 * covered.
 */
#include "tools/assetgen/Stamp.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace assetgen {

namespace {

// Premultiplied colour of the source between pixel centres; transparent outside.
Rgba samplePremultiplied(const Canvas& source, double u, double v) {
    // Pixel centres sit at halves: u = 2.75 gives x0 = 2 and fx = 0.25, so pixel 2 weighs 0.75 and
    // pixel 3 weighs 0.25. Floor is needed because a plain cast would round negative positions up
    // to 0.
    const int x0 = static_cast<int>(std::floor(u - 0.5)), y0 = static_cast<int>(std::floor(v - 0.5));
    const double fx = u - 0.5 - x0, fy = v - 0.5 - y0;
    Rgba sum;
    for (int j = 0; j < 2; ++j) {
        for (int i = 0; i < 2; ++i) {
            const int x = x0 + i, y = y0 + j;
            // A skipped neighbour adds no alpha, which fades the picture's border softly.
            if (x < 0 || y < 0 || x >= source.width() || y >= source.height()) continue;
            const double w = (i == 0 ? 1 - fx : fx) * (j == 0 ? 1 - fy : fy);
            const Rgba p = source.pixel(x, y);
            sum.r += p.r * p.a * w;
            sum.g += p.g * p.a * w;
            sum.b += p.b * p.a * w;
            sum.a += p.a * w;
        }
    }
    return sum;
}

} // namespace

void stamp(Canvas& target, const Canvas& source, double cx, double cy, double scale, double angle,
           bool mirror) {
    // The scale is a divisor further down.
    if (scale <= 0) return;
    const double radians = angle * std::numbers::pi / 180.0;
    const double c = std::cos(radians), s = std::sin(radians);
    const double halfW = source.width() / 2.0, halfH = source.height() / 2.0;
    // Half the diagonal covers the source at any angle, with 2 pixels spare for soft edges. A 60 x
    // 80 source at scale 0.5 reaches 50 * 0.5 + 2 = 27.
    const double reach = std::hypot(halfW, halfH) * scale + 2;
    // Samples per axis: scale 1 or more takes 1, 0.5 takes 2, and anything below a third takes 4,
    // capping the work at 16 samples a pixel.
    const int n = std::clamp(static_cast<int>(std::ceil(1.0 / scale)), 1, 4);
    for (int py = static_cast<int>(std::floor(cy - reach)); py <= static_cast<int>(std::ceil(cy + reach));
         ++py) {
        for (int px = static_cast<int>(std::floor(cx - reach)); px <= static_cast<int>(std::ceil(cx + reach));
             ++px) {
            if (px < 0 || py < 0 || px >= target.width() || py >= target.height()) continue;
            Rgba sum;
            for (int sy = 0; sy < n; ++sy) {
                for (int sx = 0; sx < n; ++sx) {
                    const double dx = px + (sx + 0.5) / n - cx, dy = py + (sy + 0.5) / n - cy;
                    // Undo the turn, the scale and the mirror, in that order.
                    double u = (dx * c + dy * s) / scale;
                    const double v = (-dx * s + dy * c) / scale;
                    if (mirror) u = -u;
                    const Rgba p = samplePremultiplied(source, u + halfW, v + halfH);
                    sum.r += p.r, sum.g += p.g, sum.b += p.b, sum.a += p.a;
                }
            }
            const double count = n * n;
            // Skipping empty pixels also keeps the division by sum.a valid.
            if (sum.a <= 0) continue;
            const double a = sum.a / count;
            // Dividing by sum.a restores the plain colour. With one opaque red sample out of four,
            // full red is laid on at coverage 0.25.
            target.cover(px, py, a, {sum.r / sum.a, sum.g / sum.a, sum.b / sum.a, 1.0});
        }
    }
}

} // namespace assetgen
