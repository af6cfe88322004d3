#pragma once
#include <cstdint>
#include <functional>
#include <vector>

namespace assetgen {

// Straight (not premultiplied) colour, each channel 0..1.
struct Rgba {
    double r = 0, g = 0, b = 0, a = 0;
};

// 0xRRGGBB as the palette writes it.
Rgba rgb(std::uint32_t rrggbb, double alpha = 1.0);
// Mixes towards `to` by t (0 keeps `from`).
Rgba mix(const Rgba& from, const Rgba& to, double t);

// A paint gives the colour at a point, so one shape can carry a flat fill or a gradient.
using Paint = std::function<Rgba(double x, double y)>;
Paint solid(const Rgba& colour);
// Vertical gradient from `top` at y0 to `bottom` at y1, clamped beyond.
Paint verticalGradient(double y0, const Rgba& top, double y1, const Rgba& bottom);

// A small software rasteriser for flat, outlined shapes. Coordinates are in pixels with (0,0) at the
// top-left corner of the top-left pixel, so a pixel's centre is at (x + 0.5, y + 0.5). Edges are
// anti-aliased by sampling each pixel on a regular grid and blending the covered fraction.
class Canvas {
public:
    static constexpr int kSamplesPerAxis = 4;

    Canvas(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }

    // Fills every sample inside the shape, within the bounding box [x0,x1)x[y0,y1).
    void fillShape(double x0, double y0, double x1, double y1,
                   const std::function<bool(double, double)>& inside, const Paint& paint);

    // An ellipse turned by `angleDegrees`, clockwise on screen as the engine measures angles.
    void ellipse(double cx, double cy, double rx, double ry, double angleDegrees, const Paint& paint);
    void roundedRect(double x, double y, double w, double h, double radius, const Paint& paint);
    // A thick segment with round caps.
    void line(double x0, double y0, double x1, double y1, double thickness, const Paint& paint);

    // Writes one pixel exactly, replacing what is there: court images are read code by code.
    void setPixel(int x, int y, std::uint32_t argb);

    // Straight colour of one pixel.
    Rgba pixel(int x, int y) const;
    // Replaces one pixel exactly, for pictures drawn by pixel rules rather than shapes.
    void setPixel(int x, int y, const Rgba& colour);
    // Rows top to bottom, straight 0xAARRGGBB as the platform's bitmaps hold them.
    std::vector<std::uint32_t> toArgb32() const;

    // Blends `colour` over one pixel as if it covered that fraction of it; pixels outside are skipped.
    void cover(int x, int y, double coverage, const Rgba& colour);

private:
    void blend(int x, int y, double coverage, const Rgba& colour);

    int width_;
    int height_;
    // Premultiplied, so source-over blending is a plain weighted sum.
    std::vector<Rgba> pixels_;
};

} // namespace assetgen
