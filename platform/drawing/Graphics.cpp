/*
 * Turns drawing commands into a list of parts, each a range in a shared array of vertices, stroke
 * points or tile data. Path commands collect subpaths that flushFill cuts into triangles when the
 * fill ends or another begins, while closed shapes are filled at once. Bitmap fills are cut along
 * the edges of the bitmap's copies, so that each piece samples inside one bitmap. Outlines drawn
 * during a fill wait in the pending arrays and are added after it. Triangles are gathered in
 * _scratch, which appendPart empties into the vertices.
 */
#include "platform/drawing/Graphics.h"
#include "platform/drawing/StrokeTessellator.h"
#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform {

namespace {

// Packs an opacity of 0 to 1 into the top byte over a 24-bit colour. An alpha of 0.5 gives 0.5 *
// 255 + 0.5 = 128, or 0x80. NaN is replaced first, because clamp would let it through and
// converting it to an integer is undefined.
uint32_t argb(uint32_t rgb, double alpha) {
    double a = std::clamp(std::isnan(alpha) ? 0.0 : alpha, 0.0, 1.0);
    return (static_cast<uint32_t>(a * 255.0 + 0.5) << 24) | (rgb & 0xFFFFFF);
}

// Twice the signed area of triangle a, b, c: the sign tells which way the corner at b turns, and 0
// means the three points lie on one line.
double cross(double ax, double ay, double bx, double by, double cx, double cy) {
    return (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
}

// Ear clipping of a simple polygon (x,y pairs); emits index triples into `out`.
// `idx` is working space, passed in so that a drawing rebuilt every frame keeps its capacity.
void triangulate(const std::vector<double>& pts, std::vector<int>& out, std::vector<int>& idx) {
    int n = static_cast<int>(pts.size() / 2);
    // Too few points for a triangle add nothing. `out` is appended to, so the caller clears it.
    if (n < 3) return;
    idx.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        idx[static_cast<size_t>(i)] = i;
    // The shoelace sum is twice the signed area. Its sign gives the direction in which the outline
    // runs, and multiplying the cross products by it lets the tests below work for both
    // directions.
    double area = 0.0;
    for (int i = 0; i < n; ++i) {
        int j = (i + 1) % n;
        area += pts[2 * i] * pts[2 * j + 1] - pts[2 * j] * pts[2 * i + 1];
    }
    double sign = area >= 0.0 ? 1.0 : -1.0;
    int guard = 0;
    // Each pass either cuts off one corner or leaves the loop, so at most n - 3 passes cut
    // something.
    while (idx.size() > 3 && guard < n * n) {
        ++guard;
        bool clipped = false;
        for (size_t k = 0; k < idx.size(); ++k) {
            int a = idx[(k + idx.size() - 1) % idx.size()], b = idx[k], c = idx[(k + 1) % idx.size()];
            double ax = pts[2 * a], ay = pts[2 * a + 1], bx = pts[2 * b], by = pts[2 * b + 1],
                   cx = pts[2 * c], cy = pts[2 * c + 1];
            // A corner that bends inwards or lies on a straight line cannot be cut off as an ear.
            if (cross(ax, ay, bx, by, cx, cy) * sign <= 0.0) continue;
            bool inside = false;
            // Only a point strictly inside the triangle blocks the ear. A point on its border does
            // not, so an outline that repeats its first point at the end can still be cut.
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
    // With three corners left this gives the last triangle. Together with the ears cut above, n
    // points always make n - 2 triangles: five points give two ears and this one.
    for (size_t k = 1; k + 1 < idx.size(); ++k)
        out.insert(out.end(), {idx[0], idx[k], idx[k + 1]});
}

// Appends the outline without repeating the first point at the end. The number of segments is
// three quarters of the larger radius, held between 12 and 128: a radius of 40 gives 30, one of 10
// gives 12 and one of 200 gives 128. Negative radii count by their size.
void ellipsePoints(std::vector<double>& pts, double cx, double cy, double rx, double ry) {
    int segments = std::clamp(static_cast<int>(std::max(std::fabs(rx), std::fabs(ry)) * 0.75), 12, 128);
    for (int i = 0; i < segments; ++i) {
        double t = 2.0 * std::numbers::pi * i / segments;
        pts.push_back(cx + rx * std::cos(t));
        pts.push_back(cy + ry * std::sin(t));
    }
}

// The vertex at fraction t of the way from a to b. Each colour byte is mixed by itself and
// rounded: 0 and 255 at t = 0.5 give 128. Mixing the packed number as a whole would carry from one
// channel into the next.
Graphics::Vertex lerp(const Graphics::Vertex& a, const Graphics::Vertex& b, double t) {
    auto channel = [&](int shift) {
        double ca = (a.color >> shift) & 0xFF, cb = (b.color >> shift) & 0xFF;
        return static_cast<uint32_t>(std::clamp(ca + (cb - ca) * t + 0.5, 0.0, 255.0)) << shift;
    };
    auto mix = [t](float x, float y) { return static_cast<float>(x + (y - x) * t); };
    Graphics::Vertex v{mix(a.x, b.x), mix(a.y, b.y), mix(a.u, b.u), mix(a.v, b.v),
                       channel(24) | channel(16) | channel(8) | channel(0)};
    for (int k = 0; k < 4; ++k)
        v.offset[k] = static_cast<int16_t>(std::lround(a.offset[k] + (b.offset[k] - a.offset[k]) * t));
    return v;
}

// Keeps the part of a convex polygon where the texture coordinate `axis` (0: u, 1: v) is at least `edge`
// (keepAbove) or at most it.
void clipTexture(std::vector<Graphics::Vertex>& polygon, std::vector<Graphics::Vertex>& work, int axis,
                 double edge, bool keepAbove) {
    // Walks the sides of the polygon once, keeping the inside corners and adding a new one where a
    // side crosses the edge. A side from u = 0.5 to u = 1.5 crosses the edge 1 at t = 0.5. Corners
    // exactly on the edge count as inside, whichever side is kept.
    work.clear();
    auto value = [axis](const Graphics::Vertex& v) { return static_cast<double>(axis == 0 ? v.u : v.v); };
    auto inside = [&](const Graphics::Vertex& v) { return keepAbove ? value(v) >= edge : value(v) <= edge; };
    for (size_t i = 0; i < polygon.size(); ++i) {
        const auto& a = polygon[i];
        const auto& b = polygon[(i + 1) % polygon.size()];
        if (inside(a)) work.push_back(a);
        // One end is inside and the other is not, so their values differ and the division is not
        // by zero.
        if (inside(a) != inside(b)) work.push_back(lerp(a, b, (edge - value(a)) / (value(b) - value(a))));
    }
    polygon.swap(work);
}

// The whole copies of a fill's bitmap that its texture coordinates cover. Repeating, copy (i, j) spans
// i..i+1 by j..j+1; clamped there are only three columns and rows: before the bitmap, the bitmap, after it.
struct FillCells {
    bool repeat;
    double texelU, texelV; // one pixel of the bitmap in texture coordinates

    // A coordinate on an edge belongs to the copy after it here. A range of 0 to 2 thus runs from
    // copy 0 to copy 1, without an empty copy 2. For a range of no width on an edge, last comes
    // out below first, which callers even out with max.
    double first(double t) const { return repeat ? std::floor(t) : (t < 0 ? -1.0 : t < 1 ? 0.0 : 1.0); }
    // A coordinate exactly on an edge between two copies belongs to the one before it here.
    double last(double t) const { return repeat ? std::ceil(t) - 1.0 : (t <= 0 ? -1.0 : t <= 1 ? 0.0 : 1.0); }

    // Keeps the part of the piece inside copy (i, j).
    void clip(std::vector<Graphics::Vertex>& piece, std::vector<Graphics::Vertex>& work, double i,
              double j) const {
        // A clamped bitmap's outer columns and rows have no far edge: column -1 is cut only at 0
        // and column 1 only at 1, so they take in everything beyond the bitmap.
        if (repeat || i >= 0) clipTexture(piece, work, 0, i, true);
        if (repeat || i <= 0) clipTexture(piece, work, 0, i + 1, false);
        if (repeat || j >= 0) clipTexture(piece, work, 1, j, true);
        if (repeat || j <= 0) clipTexture(piece, work, 1, j + 1, false);
    }

    // Moves the piece's texture coordinates onto the bitmap: a repeated copy onto the bitmap itself;
    // beyond a clamped bitmap, onto its edge pixel stretched over the piece, which every renderer samples
    // as that pixel.
    void place(std::vector<Graphics::Vertex>& piece, double i, double j) const {
        // Along an axis where the piece lies within the bitmap (cell 0) the coordinate stays.
        // Otherwise its range is spread over the edge pixel: past the end of a bitmap 4 pixels
        // wide, the texel is 0.25 and the coordinates run from 0.75 to 1. A piece of no extent on
        // the axis takes the pixel's middle, 0.875, and so avoids dividing by zero.
        auto stretch = [&](float Graphics::Vertex::*coordinate, double cell, double texel) {
            if (cell == 0) return;
            float low = piece[0].*coordinate, high = low;
            for (const auto& v : piece) {
                low = std::min(low, v.*coordinate);
                high = std::max(high, v.*coordinate);
            }
            const double start = cell < 0 ? 0.0 : 1.0 - texel;
            for (auto& v : piece)
                v.*coordinate = static_cast<float>(
                    high > low ? start + (v.*coordinate - low) / (high - low) * texel : start + texel / 2);
        };
        // Subtracting the copy's number brings its coordinates into 0 to 1: 3.25 in copy 3 becomes
        // 0.25.
        if (repeat) {
            for (auto& v : piece) {
                v.u = static_cast<float>(v.u - i);
                v.v = static_cast<float>(v.v - j);
            }
            return;
        }
        stretch(&Graphics::Vertex::u, i, texelU);
        stretch(&Graphics::Vertex::v, j, texelV);
    }
};

// Four corners of a rectangle with upright sides.
bool upright(const std::vector<Graphics::Vertex>& piece) {
    // Collects the different x and y values, compared exactly. A third value on either axis, as in
    // a turned rectangle, rules the piece out, and so does a single one, as in a piece without
    // area.
    if (piece.size() != 4) return false;
    float xs[2] = {piece[0].x, piece[0].x}, ys[2] = {piece[0].y, piece[0].y};
    int distinctX = 1, distinctY = 1;
    for (const auto& v : piece) {
        if (v.x != xs[0] && (distinctX == 1 || v.x != xs[1])) {
            if (distinctX == 2) return false;
            xs[distinctX++] = v.x;
        }
        if (v.y != ys[0] && (distinctY == 1 || v.y != ys[1])) {
            if (distinctY == 2) return false;
            ys[distinctY++] = v.y;
        }
    }
    return distinctX == 2 && distinctY == 2;
}

// Looks for two corners that turn in opposite directions. Points on a straight line and repeated
// points turn by 0 and are passed over, so they do not decide the result.
bool convex(const std::vector<double>& pts) {
    const size_t n = pts.size() / 2;
    int sign = 0;
    for (size_t k = 0; k < n; ++k) {
        const size_t a = k, b = (k + 1) % n, c = (k + 2) % n;
        const double z =
            cross(pts[2 * a], pts[2 * a + 1], pts[2 * b], pts[2 * b + 1], pts[2 * c], pts[2 * c + 1]);
        if (z == 0) continue;
        const int s = z > 0 ? 1 : -1;
        if (sign != 0 && s != sign) return false;
        sign = s;
    }
    return true;
}

} // namespace

namespace {

// The point is outside when it lies to the left of one side and to the right of another. This
// works for triangles of either direction, and a point exactly on a side counts as inside.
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
        // Where the optional numbers of a record begin. The first three are x, y and the tile's
        // index; with TILE_RECT a rectangle takes the index's place, with its width and height at
        // 4 and 5, and the options start at 6.
        size_t k = 3;
        double sw, sh;
        if (flags & Tilesheet::TILE_RECT) {
            sw = r[4], sh = r[5];
            k = 6;
        } else {
            const double index = r[2];
            // Written as a negated test so that NaN is skipped too. The upper limit keeps the
            // conversion to int defined.
            if (!(index >= 0 && index < 2147483647.0)) continue;
            const Rectangle* tile = sheet.tileRect(static_cast<int>(index));
            if (!tile) continue;
            sw = tile->width, sh = tile->height;
        }
        double a = 1, b = 0, c = 0, d = 1;
        if (flags & Tilesheet::TILE_TRANS_2x2) {
            a = r[k], b = r[k + 1], c = r[k + 2], d = r[k + 3];
        } else {
            double scale = 1.0, angle = 0.0;
            // k moves on only past the numbers that are present. With both flags and no rectangle,
            // the scale is r[3] and the angle r[4]; with rotation alone the angle is r[3].
            if (flags & Tilesheet::TILE_SCALE) scale = r[k++];
            if (flags & Tilesheet::TILE_ROTATION) angle = r[k++];
            const double cs = std::cos(angle) * scale, sn = std::sin(angle) * scale;
            a = cs, b = -sn, c = sn, d = cs;
        }
        // Back into the tile's own pixels.
        const double det = a * d - b * c;
        // A tile scaled to nothing covers no point, and its matrix has no inverse.
        if (det == 0.0) continue;
        // Undoes the position and then the matrix. For a tile 16 pixels wide at x = 10, drawn at
        // scale 2 without rotation, a point at x = 30 gives u = 20 * 2 / 4 = 10, which is inside.
        const double dx = px - r[0], dy = py - r[1];
        const double u = (d * dx - c * dy) / det, v = (a * dy - b * dx) / det;
        // The left and top edges belong to the tile, the right and bottom ones do not, so of two
        // tiles side by side only one claims their shared edge.
        if (u >= 0 && v >= 0 && u < sw && v < sh) return true;
    }
    return false;
}

} // namespace

bool Graphics::hitTest(double x, double y) const {
    for (const auto& part : _parts) {
        if (part.kind == PartKind::Tiles) {
            const std::shared_ptr<Tilesheet>& sheet = sheetOf(part);
            if (sheet && tilesCover(*sheet, _tileData.data() + part.first, part.count, part.flags, x, y))
                return true;
            continue;
        }
        for (size_t i = part.first; i + 2 < part.first + part.count; i += 3)
            if (insideTriangle(x, y, _vertices[i], _vertices[i + 1], _vertices[i + 2])) return true;
    }
    return false;
}

// Empties the lists but keeps their capacity for a drawing that is rebuilt each frame. The line
// style's values stay in place, but nothing is outlined until lineStyle is called again. Subpaths
// are dropped by setting their count to 0.
void Graphics::clear() {
    _parts.clear();
    _bitmaps.clear();
    _sheets.clear();
    _vertices.clear();
    _tileData.clear();
    _strokePoints.clear();
    _strokeStyles.clear();
    _filling = false;
    _fillBitmap.reset();
    _stroking = false;
    _path.clear();
    _subpathCount = 0;
    _pendingPaths.clear();
    _pendingPoints.clear();
    _penX = _penY = 0.0;
}

void Graphics::lineStyle(double thickness, uint32_t color, double alpha, bool pixelHinting,
                         LineScaleMode scaleMode, std::optional<CapsStyle> caps,
                         std::optional<JointStyle> joints, double miterLimit) {
    // The path so far is finished first, so that it is drawn in the style it was begun with. A NaN
    // thickness then turns outlines off.
    endPath();
    _stroking = !std::isnan(thickness);
    _lineStyle = StrokeStyle{_stroking ? thickness : 0.0,
                             argb(color, alpha),
                             pixelHinting,
                             scaleMode,
                             caps.value_or(CapsStyle::ROUND),
                             joints.value_or(JointStyle::ROUND),
                             miterLimit};
}

// Gives the line that no part holds yet. During a fill it is empty, since outlines then wait for
// the fill to end. Four numbers are two points, the least that makes a line. The static empty
// vector lets a reference be returned in each case.
const std::vector<double>& Graphics::openPath() const {
    static const std::vector<double> none;
    return _filling || _path.size() < 4 ? none : _path;
}

void Graphics::endPath() {
    if (_path.size() >= 4) strokePath(_path.data(), _path.size() / 2, false);
    _path.clear();
}

void Graphics::strokePath(const double* points, size_t count, bool closed) {
    if (!_stroking || count == 0) return;
    // The points and the current style are copied, because the caller reuses its point buffer and
    // lineStyle may change the style before the fill ends.
    if (_filling) {
        _pendingPaths.push_back(PendingPath{_pendingPoints.size() / 2, count, closed, _lineStyle});
        _pendingPoints.insert(_pendingPoints.end(), points, points + 2 * count);
        return;
    }
    emitStroke(points, count, closed, _lineStyle);
}

void Graphics::emitStroke(const double* points, size_t count, bool closed, const StrokeStyle& style) {
    // A style drawn in local space can be cut into triangles now, at least 1 wide: a thickness of
    // 0 gives a line of 1. Others are kept as points with their style, for the width to be worked
    // out when they are drawn.
    if (style.drawnInLocalSpace()) {
        StrokeTessellator::stroke(points, count, closed, std::max(1.0, style.thickness), style.caps,
                                  style.joints, style.miterLimit, style.color, _scratch);
        appendPart(nullptr, false, _scratch);
        return;
    }
    Part part{PartKind::Stroke};
    part.closed = closed;
    part.style = static_cast<uint32_t>(_strokeStyles.size());
    part.first = _strokePoints.size() / 2;
    part.count = count;
    _parts.push_back(part);
    _strokeStyles.push_back(style);
    _strokePoints.insert(_strokePoints.end(), points, points + 2 * count);
}

void Graphics::beginFill(uint32_t color, double alpha) {
    // The previous fill has to be added before its colour and bitmap are replaced, because the
    // waiting subpaths are filled with whatever is set at that moment.
    flushFill();
    _filling = true;
    _fillBitmap.reset();
    _fillColor = argb(color, alpha);
}

void Graphics::beginBitmapFill(std::shared_ptr<BitmapData> bitmap, const std::optional<Matrix>& matrix,
                               bool repeat, bool smooth) {
    flushFill();
    // A null bitmap leaves no fill open. Outlines drawn after it are then added at once.
    _filling = bitmap != nullptr;
    _fillBitmap = std::move(bitmap);
    _fillColor = 0xFFFFFFFF;
    _fillSmooth = smooth;
    _fillRepeat = repeat;
    // Stored inverted, because filling asks the opposite of what the matrix says: which bitmap
    // pixel lies under a point of the drawing. Without a matrix the bitmap's pixels match the
    // drawing's units.
    _fillMatrixInverse = matrix.value_or(Matrix());
    _fillMatrixInverse.invert();
}

void Graphics::endFill() {
    flushFill();
    _filling = false;
    _fillBitmap.reset();
}

void Graphics::moveTo(double x, double y) {
    endPath();
    if (_stroking) _path.assign({x, y});
    _penX = x;
    _penY = y;
    if (_filling) {
        // Vectors left from earlier fills are used again with their capacity, and a new one is
        // added only when they run out. _subpathCount, not the vector's size, tells how many are
        // in use.
        if (_subpathCount >= _subpaths.size()) _subpaths.emplace_back();
        _subpaths[_subpathCount].clear();
        _subpaths[_subpathCount].insert(_subpaths[_subpathCount].end(), {x, y});
        ++_subpathCount;
    }
}

void Graphics::lineTo(double x, double y) {
    if (_stroking) {
        if (_path.empty()) _path.assign({_penX, _penY});
        _path.insert(_path.end(), {x, y});
    }
    if (_filling) {
        if (_subpathCount == 0) moveTo(_penX, _penY);
        _subpaths[_subpathCount - 1].insert(_subpaths[_subpathCount - 1].end(), {x, y});
    }
    _penX = x;
    _penY = y;
}

void Graphics::curveTo(double controlX, double controlY, double anchorX, double anchorY) {
    // Saved before the loop, since each lineTo moves the pen. The curve becomes 16 straight lines,
    // weighted by (1-t)², 2t(1-t) and t². From (0, 0) with control (10, 0) and anchor (10, 10),
    // the point at t = 0.5 is (7.5, 2.5).
    double x0 = _penX, y0 = _penY;
    const int steps = 16;
    for (int i = 1; i <= steps; ++i) {
        double t = static_cast<double>(i) / steps, u = 1.0 - t;
        lineTo(u * u * x0 + 2 * u * t * controlX + t * t * anchorX,
               u * u * y0 + 2 * u * t * controlY + t * t * anchorY);
    }
}

// Shared end of the shape methods. The fill is added at once, so the shape lies under the subpaths
// of the same fill, which wait for flushFill. Its outline is closed without repeating the first
// point, and the pen is left on that point.
void Graphics::addClosedShape(const std::vector<double>& pts) {
    endPath();
    if (_filling) addPolygonFill(pts);
    strokePath(pts.data(), pts.size() / 2, true);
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
    // A NaN height stands for "same as the width".
    if (std::isnan(ellipseHeight)) ellipseHeight = ellipseWidth;
    double rx = std::min(std::fabs(ellipseWidth) / 2.0, std::fabs(width) / 2.0);
    double ry = std::min(std::fabs(ellipseHeight) / 2.0, std::fabs(height) / 2.0);
    // Also true for NaN radii, so these too give a plain rectangle.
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
            // Angles are in units of pi with y running down: -0.5 points up, 0 right. The first
            // arc therefore runs from the top edge to the right edge. Nine points per corner make
            // 36, and the straight sides are the gaps between the arcs.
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
    // The arguments describe the surrounding box, so the centre is half the size in from its
    // corner.
    _shape.clear();
    ellipsePoints(_shape, x + width / 2.0, y + height / 2.0, width / 2.0, height / 2.0);
    addClosedShape(_shape);
}

void Graphics::emitTriangle(std::vector<Vertex>& into, double x0, double y0, double x1, double y1, double x2,
                            double y2, uint32_t color) {
    auto vertex = [&](double x, double y) {
        float u = 0.0f, v = 0.0f;
        if (_fillBitmap && _fillBitmap->width > 0 && _fillBitmap->height > 0) {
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

void Graphics::addPolygonFill(const std::vector<double>& pts) {
    std::vector<int>& tris = _triangles;
    // Without a bitmap that has pixels there are no copies to cut along, and dividing by its size
    // has to be avoided. The outline goes straight to triangles.
    if (!_fillBitmap || _fillBitmap->width <= 0 || _fillBitmap->height <= 0) {
        tris.clear();
        triangulate(pts, tris, _earIndices);
        for (size_t i = 0; i + 2 < tris.size(); i += 3)
            emitTriangle(_scratch, pts[2 * tris[i]], pts[2 * tris[i] + 1], pts[2 * tris[i + 1]],
                         pts[2 * tris[i + 1] + 1], pts[2 * tris[i + 2]], pts[2 * tris[i + 2] + 1],
                         _fillColor);
        appendPart(_fillBitmap, _fillSmooth, _scratch);
        return;
    }
    // A bitmap fill is cut along the bitmap's edges before it is cut into triangles: an upright fill of an
    // upright bitmap then draws as upright rectangles, which every renderer samples exactly.
    std::vector<Vertex>& outline = _fillOutline;
    outline.clear();
    // Keeps each point's place in the drawing together with its place in the bitmap, where 1 is
    // one whole width or height. Cutting by u and v then yields the matching x and y as well.
    for (size_t k = 0; k + 1 < pts.size(); k += 2) {
        Point p = _fillMatrixInverse.transformPoint(Point(pts[k], pts[k + 1]));
        outline.push_back(Vertex{static_cast<float>(pts[k]), static_cast<float>(pts[k + 1]),
                                 static_cast<float>(p.x / _fillBitmap->width),
                                 static_cast<float>(p.y / _fillBitmap->height), _fillColor});
    }
    // This may return a larger bitmap of several copies and rescale the outline's coordinates to
    // it, so the cells and ranges below have to be worked out afterwards.
    std::shared_ptr<BitmapData> bitmap = fillBitmapFor(outline);
    const FillCells cells{_fillRepeat, 1.0 / bitmap->width, 1.0 / bitmap->height};
    float minU = outline[0].u, maxU = minU, minV = outline[0].v, maxV = minV;
    for (const auto& v : outline) {
        minU = std::min(minU, v.u);
        maxU = std::max(maxU, v.u);
        minV = std::min(minV, v.v);
        maxV = std::max(maxV, v.v);
    }
    // The copies that the outline's bounds touch. A repeated bitmap 32 pixels wide under a fill
    // from x = 0 to 80 gives u from 0 to 2.5, so copies 0 to 2 and pieces that end at 32, 64 and
    // 80. Clamped, the same fill has columns 0 and 1.
    const double i0 = cells.first(minU), j0 = cells.first(minV);
    const double i1 = std::max(i0, cells.last(maxU)), j1 = std::max(j0, cells.last(maxV));
    const bool isConvex = convex(pts);
    std::vector<Vertex>& piece = _clipPolygon;
    std::vector<Vertex>& work = _clipWork;
    std::vector<double>& piecePoints = _piecePoints;
    // The outline lies within the bitmap itself, so nothing has to be cut off or moved.
    const bool whole = i0 == 0 && i1 == 0 && j0 == 0 && j1 == 0;
    const bool tooMany = !std::isfinite(i0 + i1 + j0 + j1) || (i1 - i0 + 1) * (j1 - j0 + 1) > 65536;
    for (double j = j0; j <= j1; ++j)
        for (double i = i0; i <= i1; ++i) {
            // Each copy starts again from the full outline, because clip and place change the
            // piece itself.
            piece = outline;
            if (!whole && !tooMany) cells.clip(piece, work, i, j);
            // The range comes from the bounds, so a slanted outline can miss some of its copies.
            if (piece.size() < 3) continue;
            if (!whole && !tooMany) cells.place(piece, i, j);
            if (upright(piece)) {
                // Corners from the top left round to the bottom left, as the renderer's own rectangles
                // are given, which a software renderer copies pixel for pixel.
                std::sort(piece.begin(), piece.end(), [](const Vertex& a, const Vertex& b) {
                    return a.y != b.y ? a.y < b.y : a.x < b.x;
                });
                // The sort gives top left, top right, bottom left, bottom right. Swapping the last
                // two makes the corners run round the rectangle, so that 0, 1, 2 and 0, 2, 3 cover
                // it.
                std::swap(piece[2], piece[3]);
                _scratch.insert(_scratch.end(), {piece[0], piece[1], piece[2], piece[0], piece[2], piece[3]});
            } else if (isConvex) {
                // Cutting a convex outline along straight lines leaves it convex, so a fan from
                // its first corner covers it. Others need ear clipping.
                for (size_t k = 1; k + 1 < piece.size(); ++k)
                    _scratch.insert(_scratch.end(), {piece[0], piece[k], piece[k + 1]});
            } else {
                piecePoints.clear();
                for (const auto& v : piece)
                    piecePoints.insert(piecePoints.end(), {v.x, v.y});
                tris.clear();
                triangulate(piecePoints, tris, _earIndices);
                for (size_t k = 0; k + 2 < tris.size(); k += 3)
                    _scratch.insert(_scratch.end(), {piece[static_cast<size_t>(tris[k])],
                                                     piece[static_cast<size_t>(tris[k + 1])],
                                                     piece[static_cast<size_t>(tris[k + 2])]});
            }
            if (whole || tooMany) break;
        }
    appendPart(bitmap, _fillSmooth, _scratch);
}

std::shared_ptr<BitmapData> Graphics::fillBitmapFor(std::vector<Vertex>& triangles) {
    if (!_fillBitmap || !_fillRepeat || triangles.empty() || _fillBitmap->width <= 0 ||
        _fillBitmap->height <= 0)
        return _fillBitmap;
    float minU = triangles[0].u, maxU = minU, minV = triangles[0].v, maxV = minV;
    for (const auto& v : triangles) {
        minU = std::min(minU, v.u);
        maxU = std::max(maxU, v.u);
        minV = std::min(minV, v.v);
        maxV = std::max(maxV, v.v);
    }
    // A fill that repeats its bitmap many times draws from a bitmap of several copies side by side
    // (up to 1024 pixels a side), so that it needs far fewer pieces.
    const BitmapData& b = *_fillBitmap;
    // Ranges of up to 64 copies stay as they are. For a bitmap 16 pixels wide repeated 200 times,
    // ceil(200 / 64) = 4 copies make a bitmap 64 pixels wide, and the fill then repeats that 50
    // times. A bitmap wider than 512 pixels is not multiplied, as two would pass 1024.
    auto copies = [](double cells, int side) {
        if (!(cells > 64.0) || !std::isfinite(cells)) return 1;
        return std::clamp(static_cast<int>(std::ceil(cells / 64.0)), 1, std::max(1, 1024 / side));
    };
    const int kx = copies(std::ceil(maxU) - std::floor(minU), b.width);
    const int ky = copies(std::ceil(maxV) - std::floor(minV), b.height);
    if (kx == 1 && ky == 1) return _fillBitmap;
    auto tiled = std::make_shared<BitmapData>(b.width * kx, b.height * ky, b.transparent, 0);
    for (int j = 0; j < ky; ++j)
        for (int i = 0; i < kx; ++i)
            tiled->copyPixels(_fillBitmap, b.rect, Point(i * b.width, j * b.height));
    // One unit now spans kx by ky of the old copies, so the coordinates shrink by the same factors
    // and each point keeps its pixel.
    for (auto& v : triangles) {
        v.u /= static_cast<float>(kx);
        v.v /= static_cast<float>(ky);
    }
    return tiled;
}

void Graphics::applyFillRepeat(std::vector<Vertex>& triangles) {
    if (!_fillBitmap) return;
    // The size of _fillBitmap serves even when fillBitmapFor made a larger one: the size of a
    // pixel matters only to clamped fills, and those are not enlarged.
    const FillCells cells{_fillRepeat, 1.0 / std::max(1, _fillBitmap->width),
                          1.0 / std::max(1, _fillBitmap->height)};
    _repeatScratch.clear();
    std::vector<Vertex>& polygon = _clipPolygon;
    std::vector<Vertex>& work = _clipWork;
    for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
        const Vertex* tri = &triangles[t];
        const double minU = std::min({tri[0].u, tri[1].u, tri[2].u}),
                     maxU = std::max({tri[0].u, tri[1].u, tri[2].u});
        const double minV = std::min({tri[0].v, tri[1].v, tri[2].v}),
                     maxV = std::max({tri[0].v, tri[1].v, tri[2].v});
        const double i0 = cells.first(minU), j0 = cells.first(minV);
        const double i1 = std::max(i0, cells.last(maxU)), j1 = std::max(j0, cells.last(maxV));
        // Kept as it is when it lies within the bitmap, when its coordinates are not finite, or
        // when it would break into more than 65536 pieces.
        if ((i0 == 0 && i1 == 0 && j0 == 0 && j1 == 0) || !std::isfinite(i0 + i1 + j0 + j1) ||
            (i1 - i0 + 1) * (j1 - j0 + 1) > 65536) {
            _repeatScratch.insert(_repeatScratch.end(), tri, tri + 3);
            continue;
        }
        for (double j = j0; j <= j1; ++j)
            for (double i = i0; i <= i1; ++i) {
                polygon.assign(tri, tri + 3);
                cells.clip(polygon, work, i, j);
                if (polygon.size() < 3) continue;
                cells.place(polygon, i, j);
                // A triangle cut along straight lines stays convex, so a fan covers each piece.
                for (size_t k = 1; k + 1 < polygon.size(); ++k)
                    _repeatScratch.insert(_repeatScratch.end(), {polygon[0], polygon[k], polygon[k + 1]});
            }
    }
    triangles.swap(_repeatScratch);
}

void Graphics::flushFill() {
    // Comes first, while the fill still counts as open, so that an unfinished line joins the
    // waiting outlines and is drawn over the fill with them.
    endPath();
    if (_filling)
        for (size_t i = 0; i < _subpathCount; ++i)
            if (_subpaths[i].size() >= 6) addPolygonFill(_subpaths[i]);
    // The subpath vectors stay allocated; moveTo clears each one when it is used again.
    _subpathCount = 0;
    // Outlines drawn while the fill was open go over it. The fill's end may come from lineStyle, so
    // each keeps the style it was drawn with.
    const bool filling = _filling;
    _filling = false;
    for (const PendingPath& path : _pendingPaths)
        emitStroke(_pendingPoints.data() + 2 * path.first, path.count, path.closed, path.style);
    _filling = filling;
    _pendingPaths.clear();
    _pendingPoints.clear();
}

// Moves the vertices in `from` into the drawing and leaves it empty, ready for the next shape. An
// empty list adds no part.
void Graphics::appendPart(const std::shared_ptr<BitmapData>& bitmap, bool smooth, std::vector<Vertex>& from,
                          int blendFlags) {
    if (from.empty()) return;
    // Runs of plain coloured triangles merge into one call.
    if (!_parts.empty() && !bitmap && _parts.back().kind == PartKind::Triangles &&
        _parts.back().picture == kNoPicture && _parts.back().flags == blendFlags &&
        _parts.back().first + _parts.back().count == _vertices.size()) {
        // The last part can grow only if its range ends where the new vertices begin; its blend
        // flags have to match as well. Smoothing need not, as there is no picture to sample.
        _parts.back().count += from.size();
    } else {
        Part part{PartKind::Triangles};
        part.smooth = smooth;
        part.flags = blendFlags;
        // Parts keep an index, and _bitmaps holds the shared pointer that keeps the picture alive
        // as long as the drawing needs it.
        part.picture = bitmap ? holdPicture(_bitmaps, bitmap) : kNoPicture;
        part.first = _vertices.size();
        part.count = from.size();
        _parts.push_back(part);
    }
    _vertices.insert(_vertices.end(), from.begin(), from.end());
    from.clear();
}

void Graphics::drawTriangles(const std::vector<double>& vertices, const std::vector<int>& indices,
                             const std::vector<double>& uvtData, TriangleCulling culling,
                             const std::vector<int32_t>* colors, int blendFlags,
                             const std::vector<double>* colorOffsets) {
    size_t n = vertices.size() / 2;
    auto emit = [&](size_t i0, size_t i1, size_t i2) {
        // A triangle that names a vertex beyond the list is left out, and the others are still
        // drawn.
        if (i0 >= n || i1 >= n || i2 >= n) return;
        double ax = vertices[2 * i0], ay = vertices[2 * i0 + 1], bx = vertices[2 * i1],
               by = vertices[2 * i1 + 1], cx = vertices[2 * i2], cy = vertices[2 * i2 + 1];
        // The sign gives the direction of the corners: POSITIVE drops triangles with z above 0,
        // NEGATIVE those below. A triangle without area has z = 0 and passes both.
        double z = cross(ax, ay, bx, by, cx, cy);
        if ((culling == TriangleCulling::POSITIVE && z > 0) ||
            (culling == TriangleCulling::NEGATIVE && z < 0))
            return;
        size_t ids[3] = {i0, i1, i2};
        for (size_t id : ids) {
            float u = 0.0f, v = 0.0f;
            if (uvtData.size() >= 2 * n) {
                u = static_cast<float>(uvtData[2 * id]);
                v = static_cast<float>(uvtData[2 * id + 1]);
            }
            uint32_t color = _filling ? _fillColor : 0xFFFFFFFF;
            // Given colours replace the fill's colour. A vertex beyond the end of the list gets 0,
            // fully transparent.
            if (colors) color = id < colors->size() ? static_cast<uint32_t>((*colors)[id]) : 0u;
            Vertex vertex{static_cast<float>(vertices[2 * id]), static_cast<float>(vertices[2 * id + 1]), u,
                          v, color};
            if (colorOffsets && colorOffsets->size() >= 4 * (id + 1))
                for (size_t k = 0; k < 4; ++k) {
                    // NaN becomes 0 and the rest is limited to 1024 either way, which fits the
                    // 16-bit field; an unlimited value could overflow in the conversion.
                    const double o = (*colorOffsets)[4 * id + k];
                    vertex.offset[k] =
                        static_cast<int16_t>(std::isnan(o) ? 0.0 : std::clamp(o, -1024.0, 1024.0));
                }
            _scratch.push_back(vertex);
        }
    };
    // Without indices, each three vertices in turn make a triangle, and one or two left over are
    // ignored.
    if (indices.empty()) {
        for (size_t i = 0; i + 2 < n; i += 3)
            emit(i, i + 1, i + 2);
    } else {
        // Negative indices are rejected before the conversion to size_t, where they would become
        // huge numbers.
        for (size_t i = 0; i + 2 < indices.size(); i += 3)
            if (indices[i] >= 0 && indices[i + 1] >= 0 && indices[i + 2] >= 0)
                emit(static_cast<size_t>(indices[i]), static_cast<size_t>(indices[i + 1]),
                     static_cast<size_t>(indices[i + 2]));
    }
    std::shared_ptr<BitmapData> bitmap = _fillBitmap;
    if (bitmap && !uvtData.empty()) {
        // The order matters: fillBitmapFor may rescale the coordinates to a larger bitmap, and the
        // triangles then have to be cut along the edges of that one.
        bitmap = fillBitmapFor(_scratch);
        applyFillRepeat(_scratch);
    }
    appendPart(bitmap, _fillSmooth, _scratch, blendFlags);
}

void Graphics::drawTiles(const std::shared_ptr<Tilesheet>& sheet, const std::vector<double>& data,
                         bool smooth, int flags, int count) {
    // A negative count means the whole list, and a larger one is cut to what the list holds.
    drawTiles(sheet, data.data(), count < 0 ? data.size() : std::min(data.size(), static_cast<size_t>(count)),
              smooth, flags);
}

void Graphics::drawTiles(const std::shared_ptr<Tilesheet>& sheet, const double* data, size_t count,
                         bool smooth, int flags) {
    if (!sheet || data == nullptr) return;
    const size_t record = static_cast<size_t>(Tilesheet::recordLength(flags));
    // Drops an incomplete record at the end: 10 numbers in records of 3 leave 9. Readers can then
    // step through the part in whole records.
    const size_t used = count - count % record;
    if (used == 0) return;
    Part part{PartKind::Tiles};
    part.smooth = smooth;
    part.flags = flags;
    part.picture = holdPicture(_sheets, sheet);
    part.first = _tileData.size();
    part.count = used;
    _parts.push_back(part);
    _tileData.insert(_tileData.end(), data, data + used);
}

template <typename T>
uint32_t Graphics::holdPicture(std::vector<std::shared_ptr<T>>& held, const std::shared_ptr<T>& picture) {
    // Parts of a few pictures taking turns (sprites of two pictures, each its own part) find theirs among
    // the last few; each new one is held once more.
    constexpr size_t kLookBack = 4;
    // The search goes back from the newest over at most four entries, so its cost does not grow
    // with the drawing. With A, B, A, B the third and fourth parts find the indices 0 and 1 again.
    // The index returned for a new picture is the length before it was added.
    const size_t n = held.size();
    for (size_t i = n; i > 0 && i + kLookBack > n; --i)
        if (held[i - 1] == picture) return static_cast<uint32_t>(i - 1);
    held.push_back(picture);
    return static_cast<uint32_t>(n);
}

} // namespace platform
