/*
 * Records drawing calls as an ordered list of parts, which are either runs of triangles in
 * _vertices or tile records in _tileData; hitTest() walks the same list. Paths made with moveTo(),
 * lineTo() and curveTo() wait as subpaths until flushFill(), run when a fill begins or ends, cuts
 * them into triangles, while closed shapes such as drawRect() are filled at once. Strokes made
 * during a fill wait in _pendingStroke so that they land above it. Several member vectors are
 * working space that keeps its capacity between redraws.
 */
#include "platform/Graphics.h"
#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform {

namespace {

// Puts the alpha into the top byte, rounded: 0.5 becomes 128. NaN counts as transparent, and
// values outside 0 to 1 are clamped.
uint32_t argb(uint32_t rgb, double alpha) {
    double a = std::clamp(std::isnan(alpha) ? 0.0 : alpha, 0.0, 1.0);
    return (static_cast<uint32_t>(a * 255.0 + 0.5) << 24) | (rgb & 0xFFFFFF);
}

// Twice the signed area of the triangle a, b, c. The sign tells which way the corner at b turns:
// (0,0), (1,0), (1,1) gives 1, clockwise on a screen whose y grows downwards.
double cross(double ax, double ay, double bx, double by, double cx, double cy) {
    return (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
}

// Ear clipping of a simple polygon (x,y pairs); emits index triples into `out`.
// `idx` is working space, passed in so that a drawing rebuilt every frame keeps its capacity.
void triangulate(const std::vector<double>& pts, std::vector<int>& out, std::vector<int>& idx) {
    int n = static_cast<int>(pts.size() / 2);
    if (n < 3) return;
    idx.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        idx[static_cast<size_t>(i)] = i;
    double area = 0.0;
    for (int i = 0; i < n; ++i) {
        int j = (i + 1) % n;
        area += pts[2 * i] * pts[2 * j + 1] - pts[2 * j] * pts[2 * i + 1];
    }
    // The outline may run either way round; multiplying by this sign makes a convex corner
    // positive in both cases.
    double sign = area >= 0.0 ? 1.0 : -1.0;
    int guard = 0;
    // Each round cuts off one ear, a convex corner with no other point inside its triangle, and
    // then searches again from the start. The square (0,0), (10,0), (10,10), (0,10) loses ear 3,
    // 0, 1 and leaves 1, 2, 3 for the fan below.
    while (idx.size() > 3 && guard < n * n) {
        ++guard;
        bool clipped = false;
        for (size_t k = 0; k < idx.size(); ++k) {
            int a = idx[(k + idx.size() - 1) % idx.size()], b = idx[k], c = idx[(k + 1) % idx.size()];
            double ax = pts[2 * a], ay = pts[2 * a + 1], bx = pts[2 * b], by = pts[2 * b + 1],
                   cx = pts[2 * c], cy = pts[2 * c + 1];
            // A reflex corner is no ear, and a straight one would give a triangle without area.
            if (cross(ax, ay, bx, by, cx, cy) * sign <= 0.0) continue;
            bool inside = false;
            for (int p : idx) {
                if (p == a || p == b || p == c) continue;
                double px = pts[2 * p], py = pts[2 * p + 1];
                if (cross(ax, ay, bx, by, px, py) * sign > 0 && cross(bx, by, cx, cy, px, py) * sign > 0 &&
                    cross(cx, cy, ax, ay, px, py) * sign > 0) {
                    inside = true;
                    break;
                }
            }
            if (inside) continue;
            out.insert(out.end(), {a, b, c});
            idx.erase(idx.begin() + static_cast<ptrdiff_t>(k));
            clipped = true;
            break;
        }
        if (!clipped) break; // degenerate outline: fall back to a fan below
    }
    // Normally emits the one triangle that is left; after an early stop with m points remaining it
    // emits m - 2.
    for (size_t k = 1; k + 1 < idx.size(); ++k)
        out.insert(out.end(), {idx[0], idx[k], idx[k + 1]});
}

void ellipsePoints(std::vector<double>& pts, double cx, double cy, double rx, double ry) {
    // Larger ellipses get more corners: a radius of 40 gives 30, while 10 is raised to 12 and 200
    // is held at 128.
    int segments = std::clamp(static_cast<int>(std::max(std::fabs(rx), std::fabs(ry)) * 0.75), 12, 128);
    for (int i = 0; i < segments; ++i) {
        double t = 2.0 * std::numbers::pi * i / segments;
        pts.push_back(cx + rx * std::cos(t));
        pts.push_back(cy + ry * std::sin(t));
    }
}

} // namespace

namespace {

// The point is outside when it lies left of one edge and right of another. This works for both
// windings, and a point exactly on an edge counts as inside.
bool insideTriangle(double px, double py, const Graphics::Vertex& a, const Graphics::Vertex& b,
                    const Graphics::Vertex& c) {
    auto side = [px, py](const Graphics::Vertex& p, const Graphics::Vertex& q) {
        return (double(q.x) - p.x) * (py - p.y) - (double(q.y) - p.y) * (px - p.x);
    };
    const double d1 = side(a, b), d2 = side(b, c), d3 = side(c, a);
    const bool negative = d1 < 0 || d2 < 0 || d3 < 0;
    const bool positive = d1 > 0 || d2 > 0 || d3 > 0;
    return !(negative && positive);
}

// The tile records of one drawTiles call, read as the renderer reads them.
bool tilesCover(const Tilesheet& sheet, const double* data, size_t count, int flags, double px, double py) {
    const size_t record = static_cast<size_t>(Tilesheet::recordLength(flags));
    for (size_t at = 0; at + record <= count; at += record) {
        const double* r = data + at;
        // Transform values follow the first three numbers, or the first six when the record
        // carries its own rectangle.
        size_t k = 3;
        double sw, sh;
        if (flags & Tilesheet::TILE_RECT) {
            sw = r[4], sh = r[5];
            k = 6;
        } else {
            const double index = r[2];
            // Written so that NaN fails too; the upper bound keeps the conversion to int in range.
            if (!(index >= 0 && index < 2147483647.0)) continue;
            const Rectangle* tile = sheet.tileRect(static_cast<int>(index));
            if (!tile) continue;
            sw = tile->width, sh = tile->height;
        }
        double a = 1, b = 0, c = 0, d = 1;
        // A full matrix takes the place of scale and rotation. Otherwise the values are read in a
        // fixed order, scale before angle, each present only with its flag.
        if (flags & Tilesheet::TILE_TRANS_2x2) {
            a = r[k], b = r[k + 1], c = r[k + 2], d = r[k + 3];
        } else {
            double scale = 1.0, angle = 0.0;
            if (flags & Tilesheet::TILE_SCALE) scale = r[k++];
            if (flags & Tilesheet::TILE_ROTATION) angle = r[k++];
            const double cs = std::cos(angle) * scale, sn = std::sin(angle) * scale;
            a = cs, b = -sn, c = sn, d = cs;
        }
        // Back into the tile's own pixels.
        const double det = a * d - b * c;
        // A tile scaled to nothing covers no point, and its matrix has no inverse.
        if (det == 0.0) continue;
        const double dx = px - r[0], dy = py - r[1];
        // Solves dx = a*u + c*v and dy = b*u + d*v. At scale 2 without rotation, an offset of (10,
        // 6) falls on tile pixel (5, 3).
        const double u = (d * dx - c * dy) / det, v = (a * dy - b * dx) / det;
        if (u >= 0 && v >= 0 && u < sw && v < sh) return true;
    }
    return false;
}

} // namespace

// Looks at recorded parts, strokes included; a path still waiting for flushFill() is not among
// them yet. For tiles a part's count is in numbers, for triangles in vertices.
bool Graphics::hitTest(double x, double y) const {
    for (const auto& part : _parts) {
        if (part.kind == PartKind::Tiles) {
            if (part.sheet &&
                tilesCover(*part.sheet, _tileData.data() + part.first, part.count, part.flags, x, y))
                return true;
            continue;
        }
        for (size_t i = part.first; i + 2 < part.first + part.count; i += 3)
            if (insideTriangle(x, y, _vertices[i], _vertices[i + 1], _vertices[i + 2])) return true;
    }
    return false;
}

void Graphics::clear() {
    _parts.clear();
    _vertices.clear();
    _tileData.clear();
    _filling = false;
    _fillBitmap.reset();
    _stroking = false;
    // Only the count goes back to 0; the subpath vectors stay and moveTo() reuses them.
    _subpathCount = 0;
    _pendingStroke.clear();
    _penX = _penY = 0.0;
}

void Graphics::lineStyle(double thickness, uint32_t color, double alpha) {
    // NaN is the value that turns the line off. A thickness below 1 is drawn as 1. Colour and
    // width go into each segment as it is made, so changing the style leaves earlier lines alone.
    _stroking = !std::isnan(thickness);
    _lineThickness = std::max(1.0, _stroking ? thickness : 0.0);
    _lineColor = argb(color, alpha);
}

void Graphics::beginFill(uint32_t color, double alpha) {
    // The waiting path has to be filled first, since addPolygonFill() reads the colour and bitmap
    // that are replaced below.
    flushFill();
    _filling = true;
    _fillBitmap.reset();
    _fillColor = argb(color, alpha);
}

void Graphics::beginBitmapFill(std::shared_ptr<BitmapData> bitmap, const std::optional<Matrix>& matrix, bool,
                               bool smooth) {
    flushFill();
    // Tested before the move below empties the pointer. A null bitmap means no fill.
    _filling = bitmap != nullptr;
    _fillBitmap = std::move(bitmap);
    _fillColor = 0xFFFFFFFF;
    _fillSmooth = smooth;
    _fillMatrixInverse = matrix.value_or(Matrix());
    // Inverted because emitTriangle() goes from a point of the shape back to a pixel of the
    // bitmap.
    _fillMatrixInverse.invert();
}

void Graphics::endFill() {
    flushFill();
    _filling = false;
    _fillBitmap.reset();
}

void Graphics::moveTo(double x, double y) {
    _penX = x;
    _penY = y;
    if (_filling) {
        // Takes over a vector left from an earlier path when there is one. A subpath that gets
        // fewer than three points is dropped by flushFill().
        if (_subpathCount >= _subpaths.size()) _subpaths.emplace_back();
        _subpaths[_subpathCount].clear();
        _subpaths[_subpathCount].insert(_subpaths[_subpathCount].end(), {x, y});
        ++_subpathCount;
    }
}

void Graphics::lineTo(double x, double y) {
    if (_stroking) addStrokeSegment(_penX, _penY, x, y);
    if (_filling) {
        // A fill may begin with lineTo(); its path then starts at the pen's current place.
        if (_subpathCount == 0) moveTo(_penX, _penY);
        _subpaths[_subpathCount - 1].insert(_subpaths[_subpathCount - 1].end(), {x, y});
    }
    _penX = x;
    _penY = y;
}

void Graphics::curveTo(double controlX, double controlY, double anchorX, double anchorY) {
    // Kept aside because lineTo() moves the pen at each step. Halfway the weights are 1/4, 1/2 and
    // 1/4: from (0,0) with control (10,20) and anchor (20,0), step 8 reaches (10,10).
    double x0 = _penX, y0 = _penY;
    const int steps = 16;
    for (int i = 1; i <= steps; ++i) {
        double t = static_cast<double>(i) / steps, u = 1.0 - t;
        lineTo(u * u * x0 + 2 * u * t * controlX + t * t * anchorX,
               u * u * y0 + 2 * u * t * controlY + t * t * anchorY);
    }
}

void Graphics::addClosedShape(const std::vector<double>& pts) {
    if (_filling) addPolygonFill(pts);
    if (_stroking) {
        size_t n = pts.size() / 2;
        for (size_t i = 0; i < n; ++i) {
            // The last point connects back to the first, which closes the outline.
            size_t j = (i + 1) % n;
            addStrokeSegment(pts[2 * i], pts[2 * i + 1], pts[2 * j], pts[2 * j + 1]);
        }
    }
    if (!pts.empty()) {
        _penX = pts[0];
        _penY = pts[1];
    }
}

void Graphics::drawRect(double x, double y, double width, double height) {
    _shape.assign({x, y, x + width, y, x + width, y + height, x, y + height});
    addClosedShape(_shape);
}

void Graphics::drawRoundRect(double x, double y, double width, double height, double ellipseWidth,
                             double ellipseHeight) {
    if (std::isnan(ellipseHeight)) ellipseHeight = ellipseWidth;
    // The corners cannot exceed half the side: an ellipse width of 300 on a rectangle 100 wide
    // gives a radius of 50. Without a radius in both directions a plain rectangle is drawn.
    double rx = std::min(std::fabs(ellipseWidth) / 2.0, std::fabs(width) / 2.0);
    double ry = std::min(std::fabs(ellipseHeight) / 2.0, std::fabs(height) / 2.0);
    if (!(rx > 0.0) || !(ry > 0.0)) return drawRect(x, y, width, height);
    std::vector<double>& pts = _shape;
    pts.clear();
    const int arc = 8;
    // Corner centres clockwise from the top right, each arc a quarter turn.
    const double cxs[4] = {x + width - rx, x + width - rx, x + rx, x + rx};
    const double cys[4] = {y + ry, y + height - ry, y + height - ry, y + ry};
    const double starts[4] = {-0.5, 0.0, 0.5, 1.0};
    for (int k = 0; k < 4; ++k)
        for (int i = 0; i <= arc; ++i) {
            double t = (starts[k] + 0.5 * i / arc) * std::numbers::pi;
            pts.push_back(cxs[k] + rx * std::cos(t));
            pts.push_back(cys[k] + ry * std::sin(t));
        }
    addClosedShape(pts);
}

void Graphics::drawCircle(double x, double y, double radius) {
    _shape.clear();
    ellipsePoints(_shape, x, y, radius, radius);
    addClosedShape(_shape);
}

void Graphics::drawEllipse(double x, double y, double width, double height) {
    _shape.clear();
    ellipsePoints(_shape, x + width / 2.0, y + height / 2.0, width / 2.0, height / 2.0);
    addClosedShape(_shape);
}

void Graphics::emitTriangle(std::vector<Vertex>& into, double x0, double y0, double x1, double y1, double x2,
                            double y2, uint32_t color) {
    auto vertex = [&](double x, double y) {
        float u = 0.0f, v = 0.0f;
        // Strokes held back during a bitmap fill must not pick up its texture coordinates.
        // Elsewhere the coordinates are fractions of the bitmap: pixel 32 of a width of 64 gives
        // 0.5.
        if (&into != &_pendingStroke && _fillBitmap && _fillBitmap->width > 0 && _fillBitmap->height > 0) {
            Point p = _fillMatrixInverse.transformPoint(Point(x, y));
            u = static_cast<float>(p.x / _fillBitmap->width);
            v = static_cast<float>(p.y / _fillBitmap->height);
        }
        into.push_back(Vertex{static_cast<float>(x), static_cast<float>(y), u, v, color});
    };
    vertex(x0, y0);
    vertex(x1, y1);
    vertex(x2, y2);
}

void Graphics::addStrokeSegment(double x0, double y0, double x1, double y1) {
    double dx = x1 - x0, dy = y1 - y0, len = std::sqrt(dx * dx + dy * dy);
    // Drops segments without length, which have no direction, and those whose length is NaN.
    if (!(len > 0.0)) return;
    // The normal scaled to half the thickness: a line from (0,0) to (10,0) of thickness 4 becomes
    // the rectangle from y -2 to y 2, drawn as two triangles.
    double h = _lineThickness / 2.0, nx = -dy / len * h, ny = dx / len * h;
    std::vector<Vertex>& into = _filling ? _pendingStroke : _scratch;
    emitTriangle(into, x0 + nx, y0 + ny, x1 + nx, y1 + ny, x1 - nx, y1 - ny, _lineColor);
    emitTriangle(into, x0 + nx, y0 + ny, x1 - nx, y1 - ny, x0 - nx, y0 - ny, _lineColor);
    if (!_filling) appendPart(nullptr, false, _scratch);
}

void Graphics::addPolygonFill(const std::vector<double>& pts) {
    std::vector<int>& tris = _triangles;
    tris.clear();
    triangulate(pts, tris, _earIndices);
    for (size_t i = 0; i + 2 < tris.size(); i += 3)
        emitTriangle(_scratch, pts[2 * tris[i]], pts[2 * tris[i] + 1], pts[2 * tris[i + 1]],
                     pts[2 * tris[i + 1] + 1], pts[2 * tris[i + 2]], pts[2 * tris[i + 2] + 1], _fillColor);
    appendPart(_fillBitmap, _fillSmooth, _scratch);
}

void Graphics::flushFill() {
    if (_filling)
        for (size_t i = 0; i < _subpathCount; ++i)
            if (_subpaths[i].size() >= 6) addPolygonFill(_subpaths[i]);
    _subpathCount = 0;
    // Comes after the polygons, so the outlines lie above the fill they were drawn with.
    if (!_pendingStroke.empty()) appendPart(nullptr, false, _pendingStroke);
}

void Graphics::appendPart(const std::shared_ptr<BitmapData>& bitmap, bool smooth, std::vector<Vertex>& from,
                          int blendFlags) {
    if (from.empty()) return;
    // Runs of plain coloured triangles merge into one call.
    if (!_parts.empty() && !bitmap && _parts.back().kind == PartKind::Triangles && !_parts.back().bitmap &&
        _parts.back().flags == blendFlags && _parts.back().first + _parts.back().count == _vertices.size()) {
        _parts.back().count += from.size();
    } else {
        _parts.push_back(
            Part{PartKind::Triangles, bitmap, nullptr, smooth, blendFlags, _vertices.size(), from.size()});
    }
    _vertices.insert(_vertices.end(), from.begin(), from.end());
    // Empties the caller's buffer as well, so _scratch and _pendingStroke are ready for the next
    // shape.
    from.clear();
}

void Graphics::drawTriangles(const std::vector<double>& vertices, const std::vector<int>& indices,
                             const std::vector<double>& uvtData, TriangleCulling culling,
                             const std::vector<int32_t>* colors, int blendFlags) {
    size_t n = vertices.size() / 2;
    auto emit = [&](size_t i0, size_t i1, size_t i2) {
        // A triangle that names a vertex outside the list is left out as a whole.
        if (i0 >= n || i1 >= n || i2 >= n) return;
        double ax = vertices[2 * i0], ay = vertices[2 * i0 + 1], bx = vertices[2 * i1],
               by = vertices[2 * i1 + 1], cx = vertices[2 * i2], cy = vertices[2 * i2 + 1];
        double z = cross(ax, ay, bx, by, cx, cy);
        if ((culling == TriangleCulling::POSITIVE && z > 0) ||
            (culling == TriangleCulling::NEGATIVE && z < 0))
            return;
        size_t ids[3] = {i0, i1, i2};
        for (size_t id : ids) {
            float u = 0.0f, v = 0.0f;
            // Expects two numbers per vertex; a shorter list leaves the coordinates at 0.
            if (uvtData.size() >= 2 * n) {
                u = static_cast<float>(uvtData[2 * id]);
                v = static_cast<float>(uvtData[2 * id + 1]);
            }
            uint32_t color = _filling ? _fillColor : 0xFFFFFFFF;
            // Given colours replace the fill colour, and a vertex beyond the end of the list
            // becomes fully transparent.
            if (colors) color = id < colors->size() ? static_cast<uint32_t>((*colors)[id]) : 0u;
            _scratch.push_back(Vertex{static_cast<float>(vertices[2 * id]),
                                      static_cast<float>(vertices[2 * id + 1]), u, v, color});
        }
    };
    if (indices.empty()) {
        // Without indices, each three vertices in a row form a triangle, and one or two left over
        // are ignored.
        for (size_t i = 0; i + 2 < n; i += 3)
            emit(i, i + 1, i + 2);
    } else {
        for (size_t i = 0; i + 2 < indices.size(); i += 3)
            if (indices[i] >= 0 && indices[i + 1] >= 0 && indices[i + 2] >= 0)
                emit(static_cast<size_t>(indices[i]), static_cast<size_t>(indices[i + 1]),
                     static_cast<size_t>(indices[i + 2]));
    }
    appendPart(_fillBitmap, _fillSmooth, _scratch, blendFlags);
}

void Graphics::drawTiles(const std::shared_ptr<Tilesheet>& sheet, const std::vector<double>& data,
                         bool smooth, int flags, int count) {
    if (!sheet) return;
    size_t used = count < 0 ? data.size() : std::min(data.size(), static_cast<size_t>(count));
    size_t record = static_cast<size_t>(Tilesheet::recordLength(flags));
    // Cuts off an incomplete last record: with records of 3 numbers, 10 values are used as 9. A
    // negative count stands for the whole list.
    used -= used % record;
    if (used == 0) return;
    // Tile calls are not merged; each keeps its own sheet, flags and range of _tileData, whose
    // start is taken before the data is appended.
    _parts.push_back(Part{PartKind::Tiles, nullptr, sheet, smooth, flags, _tileData.size(), used});
    _tileData.insert(_tileData.end(), data.begin(), data.begin() + static_cast<ptrdiff_t>(used));
}

} // namespace platform
