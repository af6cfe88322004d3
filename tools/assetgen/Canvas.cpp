/*
 * Rasterises flat shapes into a grid of premultiplied colours and hands them back as straight
 * 32-bit pixels. Each shape method reduces its geometry to a bounding box and a point test, and
 * fillShape turns these into a coverage fraction per pixel. Both fillShape and cover end in blend,
 * which lays the new colour over what is there, so later shapes sit on top of earlier ones.
 * setPixel bypasses blending and replaces the pixel.
 */
#include "tools/assetgen/Canvas.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace assetgen {

Rgba rgb(std::uint32_t rrggbb, double alpha) {
    return {((rrggbb >> 16) & 0xFF) / 255.0, ((rrggbb >> 8) & 0xFF) / 255.0, (rrggbb & 0xFF) / 255.0, alpha};
}

// t is not clamped here, so a value outside 0..1 extrapolates; verticalGradient clamps before
// calling.
Rgba mix(const Rgba& from, const Rgba& to, double t) {
    return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
            from.a + (to.a - from.a) * t};
}

Paint solid(const Rgba& colour) {
    return [colour](double, double) { return colour; };
}

Paint verticalGradient(double y0, const Rgba& top, double y1, const Rgba& bottom) {
    return [=](double, double y) {
        // Equal ends would divide by zero, so that case paints `top` everywhere.
        const double t = y1 == y0 ? 0.0 : std::clamp((y - y0) / (y1 - y0), 0.0, 1.0);
        return mix(top, bottom, t);
    };
}

Canvas::Canvas(int width, int height) : width_(width), height_(height) {
    if (width <= 0 || height <= 0) throw std::invalid_argument("assetgen: canvas needs a positive size");
    pixels_.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
}

void Canvas::fillShape(double x0, double y0, double x1, double y1,
                       const std::function<bool(double, double)>& inside, const Paint& paint) {
    // Rounding outwards keeps partly touched pixels: x0 = 2.3 and x1 = 4.1 visit columns 2 to 4.
    // Clipping to the canvas here is what lets blend index without a check.
    const int left = std::max(0, static_cast<int>(std::floor(x0)));
    const int top = std::max(0, static_cast<int>(std::floor(y0)));
    const int right = std::min(width_, static_cast<int>(std::ceil(x1)));
    const int bottom = std::min(height_, static_cast<int>(std::ceil(y1)));
    constexpr int n = kSamplesPerAxis;
    constexpr double samples = n * n;
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            int covered = 0;
            for (int sy = 0; sy < n; ++sy)
                for (int sx = 0; sx < n; ++sx)
                    if (inside(x + (sx + 0.5) / n, y + (sy + 0.5) / n)) ++covered;
            // The paint is asked once, at the pixel's centre, so only the edge is supersampled.
            // With 4 x 4 samples, 6 hits give a coverage of 0.375. One blend per pixel also keeps
            // a translucent shape even.
            if (covered > 0) blend(x, y, covered / samples, paint(x + 0.5, y + 0.5));
        }
    }
}

void Canvas::ellipse(double cx, double cy, double rx, double ry, double angleDegrees, const Paint& paint) {
    if (rx <= 0 || ry <= 0) return;
    const double radians = angleDegrees * std::numbers::pi / 180.0;
    const double c = std::cos(radians), s = std::sin(radians);
    // The larger radius bounds the ellipse at any angle, so the box needs no trigonometry.
    const double reach = std::max(rx, ry);
    fillShape(
        cx - reach, cy - reach, cx + reach, cy + reach,
        [=](double x, double y) {
            const double dx = x - cx, dy = y - cy;
            // Undo the turn, then test against the upright ellipse.
            const double u = dx * c + dy * s, v = -dx * s + dy * c;
            return (u * u) / (rx * rx) + (v * v) / (ry * ry) <= 1.0;
        },
        paint);
}

void Canvas::roundedRect(double x, double y, double w, double h, double radius, const Paint& paint) {
    if (w <= 0 || h <= 0) return;
    // Capping at half the shorter side keeps the corners from overlapping: a 10 x 4 box with
    // radius 5 gets 2, which makes its ends half circles.
    const double r = std::clamp(radius, 0.0, std::min(w, h) / 2);
    const double cx = x + w / 2, cy = y + h / 2, hw = w / 2, hh = h / 2;
    fillShape(
        x, y, x + w, y + h,
        [=](double px, double py) {
            const double ax = std::abs(px - cx), ay = std::abs(py - cy);
            if (ax > hw || ay > hh) return false;
            // Both distances are zero along the straight parts, so the circle test only cuts at
            // the corners.
            const double qx = std::max(ax - (hw - r), 0.0), qy = std::max(ay - (hh - r), 0.0);
            return qx * qx + qy * qy <= r * r;
        },
        paint);
}

void Canvas::line(double x0, double y0, double x1, double y1, double thickness, const Paint& paint) {
    const double r = thickness / 2;
    if (r <= 0) return;
    const double dx = x1 - x0, dy = y1 - y0, lengthSquared = dx * dx + dy * dy;
    fillShape(
        std::min(x0, x1) - r, std::min(y0, y1) - r, std::max(x0, x1) + r, std::max(y0, y1) + r,
        [=](double px, double py) {
            // t is the nearest point's position along the segment. Clamping it makes the round
            // caps, and a zero-length line becomes a disc.
            double t = lengthSquared == 0 ? 0 : ((px - x0) * dx + (py - y0) * dy) / lengthSquared;
            t = std::clamp(t, 0.0, 1.0);
            const double ex = px - (x0 + t * dx), ey = py - (y0 + t * dy);
            return ex * ex + ey * ey <= r * r;
        },
        paint);
}

void Canvas::cover(int x, int y, double coverage, const Rgba& colour) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || coverage <= 0) return;
    blend(x, y, std::min(coverage, 1.0), colour);
}

void Canvas::blend(int x, int y, double coverage, const Rgba& colour) {
    Rgba& dst = pixels_[static_cast<std::size_t>(y) * width_ + x];
    // For example, opaque red at half coverage over an empty pixel stores r = 0.5, a = 0.5, which
    // pixel reads back as full red at half alpha.
    const double a = std::clamp(colour.a, 0.0, 1.0) * coverage;
    dst.r = colour.r * a + dst.r * (1 - a);
    dst.g = colour.g * a + dst.g * (1 - a);
    dst.b = colour.b * a + dst.b * (1 - a);
    dst.a = a + dst.a * (1 - a);
}

void Canvas::setPixel(int x, int y, std::uint32_t argb) {
    setPixel(x, y, rgb(argb & 0xFFFFFF, ((argb >> 24) & 0xFF) / 255.0));
}

void Canvas::setPixel(int x, int y, const Rgba& colour) {
    const double a = std::clamp(colour.a, 0.0, 1.0);
    pixels_.at(static_cast<std::size_t>(y) * width_ + x) = {colour.r * a, colour.g * a, colour.b * a, a};
}

Rgba Canvas::pixel(int x, int y) const {
    const Rgba& p = pixels_.at(static_cast<std::size_t>(y) * width_ + x);
    // Nothing can be divided out at zero alpha, so any colour set with it reads back as
    // transparent black.
    if (p.a <= 0) return {};
    return {p.r / p.a, p.g / p.a, p.b / p.a, p.a};
}

std::vector<std::uint32_t> Canvas::toArgb32() const {
    std::vector<std::uint32_t> out;
    out.reserve(pixels_.size());
    auto byte = [](double v) {
        return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0));
    };
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            const Rgba p = pixel(x, y);
            out.push_back((byte(p.a) << 24) | (byte(p.r) << 16) | (byte(p.g) << 8) | byte(p.b));
        }
    }
    return out;
}

} // namespace assetgen
