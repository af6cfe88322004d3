#pragma once
#include "platform/BitmapData.h"
#include "platform/BlendMode.h"
#include "platform/ColorTransform.h"
#include "platform/Matrix.h"
#include "platform/Tilesheet.h"
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace platform {

class Renderer;

enum class TriangleCulling { NONE, POSITIVE, NEGATIVE };

// A retained drawing: every call adds geometry in local coordinates, which the renderer transforms
// when the owner is drawn. clear() keeps the buffers' capacity so a drawing rebuilt each frame costs
// no allocation once warmed up.
class Graphics {
public:
    Graphics() = default;
    Graphics(const Graphics&) = delete;
    Graphics& operator=(const Graphics&) = delete;

    void clear();
    // A NaN thickness turns lines off.
    void lineStyle(double thickness = std::numeric_limits<double>::quiet_NaN(), uint32_t color = 0,
                   double alpha = 1.0);
    void beginFill(uint32_t color = 0, double alpha = 1.0);
    void beginBitmapFill(std::shared_ptr<BitmapData> bitmap,
                         const std::optional<Matrix>& matrix = std::nullopt, bool repeat = true,
                         bool smooth = false);
    void endFill();
    void moveTo(double x, double y);
    void lineTo(double x, double y);
    void curveTo(double controlX, double controlY, double anchorX, double anchorY);
    void drawRect(double x, double y, double width, double height);
    void drawRoundRect(double x, double y, double width, double height, double ellipseWidth,
                       double ellipseHeight = std::numeric_limits<double>::quiet_NaN());
    void drawCircle(double x, double y, double radius);
    void drawEllipse(double x, double y, double width, double height);
    // vertices: x,y pairs; indices: triples (empty: consecutive triangles); uvtData: u,v pairs in 0..1
    // of the current bitmap fill (empty: the current solid fill). colors: one 0xAARRGGBB per vertex that
    // tints it in place of the fill colour (a vertex past the list's end takes 0); blendFlags: one of the
    // Tilesheet::TILE_BLEND_ values for the whole call.
    void drawTriangles(const std::vector<double>& vertices, const std::vector<int>& indices = {},
                       const std::vector<double>& uvtData = {},
                       TriangleCulling culling = TriangleCulling::NONE,
                       const std::vector<int32_t>* colors = nullptr, int blendFlags = 0);
    // Uses the first `count` values of data (all when count < 0); records are laid out by `flags`.
    void drawTiles(const std::shared_ptr<Tilesheet>& sheet, const std::vector<double>& data,
                   bool smooth = false, int flags = 0, int count = -1);

    // Whether any drawn triangle or tile covers the point (local coordinates).
    bool hitTest(double x, double y) const;

    // One vertex of the retained geometry.
    struct Vertex {
        float x, y;
        float u, v;
        uint32_t color; // 0xAARRGGBB
    };
    enum class PartKind { Triangles, Tiles };
    // A run of geometry drawn with one texture (or none) in one call.
    struct Part {
        PartKind kind;
        std::shared_ptr<BitmapData> bitmap;
        std::shared_ptr<Tilesheet> sheet;
        bool smooth;
        int flags;    // drawTiles flags (Tiles) or the blend flags (Triangles)
        size_t first; // vertices (Triangles) or tile values (Tiles)
        size_t count;
    };
    const std::vector<Part>& parts() const { return _parts; }
    const std::vector<Vertex>& vertices() const { return _vertices; }
    const std::vector<double>& tileData() const { return _tileData; }

private:
    void flushFill();
    void addStrokeSegment(double x0, double y0, double x1, double y1);
    void addPolygonFill(const std::vector<double>& points);
    void addClosedShape(const std::vector<double>& points);
    void emitTriangle(std::vector<Vertex>& into, double x0, double y0, double x1, double y1, double x2,
                      double y2, uint32_t color);
    // Moves `from` into the retained triangles, as a new part or merged into the last one.
    void appendPart(const std::shared_ptr<BitmapData>& bitmap, bool smooth, std::vector<Vertex>& from,
                    int blendFlags = 0);

    std::vector<Part> _parts;
    std::vector<Vertex> _vertices;
    std::vector<double> _tileData;

    // Current fill and path state.
    bool _filling = false;
    uint32_t _fillColor = 0;
    std::shared_ptr<BitmapData> _fillBitmap;
    Matrix _fillMatrixInverse;
    bool _fillSmooth = false;
    bool _stroking = false;
    double _lineThickness = 0.0;
    uint32_t _lineColor = 0;
    std::vector<std::vector<double>> _subpaths; // polygons of the open fill
    size_t _subpathCount = 0;
    double _penX = 0.0, _penY = 0.0;
    std::vector<Vertex> _pendingStroke; // lines of the open fill, drawn over it when it closes
    std::vector<Vertex> _scratch;
    // Working space of the shape calls, kept so that redrawing each frame allocates nothing.
    std::vector<double> _shape;
    std::vector<int> _triangles;
    std::vector<int> _earIndices;
};

} // namespace platform
