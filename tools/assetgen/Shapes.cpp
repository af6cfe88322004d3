/*
 * Builds compound shapes from a few canvas primitives. Polygons and rings hand the canvas a
 * bounding box and an inside test, while outlines come from painting a larger shape in the edge
 * colour and then the fill on top, so the order of the calls matters.
 */
#include "tools/assetgen/Shapes.h"

#include "tools/assetgen/Palette.h"

#include <algorithm>

namespace assetgen {

void fillPolygon(Canvas& canvas, const Polygon& points, const Paint& paint) {
    // This also protects the read of points[0] below.
    if (points.size() < 3) return;
    double x0 = points[0].first, x1 = x0, y0 = points[0].second, y1 = y0;
    for (const auto& [x, y] : points) {
        x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    }
    canvas.fillShape(
        x0, y0, x1, y1,
        [&points](double px, double py) {
            bool inside = false;
            for (std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
                const auto [xi, yi] = points[i];
                const auto [xj, yj] = points[j];
                // The first condition holds only when the edge's ends lie on different sides of
                // py, so yj - yi is never zero. In a square from (0,0) to (10,10), point (5,5) has
                // one crossing to its right, at x = 10, and the single flip makes it inside.
                if ((yi > py) != (yj > py) && px < (xj - xi) * (py - yi) / (yj - yi) + xi) inside = !inside;
            }
            return inside;
        },
        paint);
}

void strokePolygon(Canvas& canvas, const Polygon& points, double thickness, const Paint& paint) {
    for (std::size_t i = 0; i < points.size(); ++i) {
        const auto& a = points[i];
        // The modulo joins the last point back to the first, closing the outline.
        const auto& b = points[(i + 1) % points.size()];
        canvas.line(a.first, a.second, b.first, b.second, thickness, paint);
    }
}

void outlinedPolygon(Canvas& canvas, const Polygon& points, double outline, const Rgba& edge,
                     const Rgba& fill) {
    // The line is centred on the edge and the fill hides its inner half, so an outline of 6 needs
    // a 12-wide line.
    strokePolygon(canvas, points, 2 * outline, solid(edge));
    fillPolygon(canvas, points, solid(edge));
    fillPolygon(canvas, points, solid(fill));
}

void outlinedEllipse(Canvas& canvas, double cx, double cy, double rx, double ry, double angle, double outline,
                     const Rgba& edge, const Rgba& fill) {
    canvas.ellipse(cx, cy, rx + outline, ry + outline, angle, solid(edge));
    canvas.ellipse(cx, cy, rx, ry, angle, solid(fill));
}

void ring(Canvas& canvas, double cx, double cy, double inner, double outer, const Paint& paint) {
    canvas.fillShape(
        cx - outer, cy - outer, cx + outer, cy + outer,
        [=](double x, double y) {
            const double d2 = (x - cx) * (x - cx) + (y - cy) * (y - cy);
            // Comparing squares avoids a root per sample; inner = 0 gives a full disc.
            return d2 <= outer * outer && d2 >= inner * inner;
        },
        paint);
}

TeamShades teamShades(bool yellow) {
    if (yellow) return {rgb(palette::kYellow), rgb(palette::kYellowDark), rgb(palette::kYellowLight)};
    return {rgb(palette::kPink), rgb(palette::kPinkDark), rgb(palette::kPinkLight)};
}

} // namespace assetgen
