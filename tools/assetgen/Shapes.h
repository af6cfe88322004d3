#pragma once
#include "tools/assetgen/Canvas.h"

#include <utility>
#include <vector>

namespace assetgen {

using Polygon = std::vector<std::pair<double, double>>;

// The colour at another opacity.
inline Rgba faded(const Rgba& colour, double alpha) {
    return {colour.r, colour.g, colour.b, alpha};
}

// Fills a polygon by the even-odd rule, anti-aliased like every other canvas shape.
void fillPolygon(Canvas& canvas, const Polygon& points, const Paint& paint);
// The polygon's edges as thick round-capped lines: drawn under the fill, they give it an outline.
void strokePolygon(Canvas& canvas, const Polygon& points, double thickness, const Paint& paint);
// An outlined polygon: the stroke, then the fill over it, so the outline shows outside only.
void outlinedPolygon(Canvas& canvas, const Polygon& points, double outline, const Rgba& edge,
                     const Rgba& fill);
// An outlined ellipse: a larger ellipse in the edge colour under the fill.
void outlinedEllipse(Canvas& canvas, double cx, double cy, double rx, double ry, double angle, double outline,
                     const Rgba& edge, const Rgba& fill);
// A ring between two radii.
void ring(Canvas& canvas, double cx, double cy, double inner, double outer, const Paint& paint);

// A team's three shades, picked by its name ("yellow" or "pink").
struct TeamShades {
    Rgba base, dark, light;
};
TeamShades teamShades(bool yellow);

} // namespace assetgen
