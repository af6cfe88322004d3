#pragma once
#include "platform/display/Matrix.h"
#include "platform/drawing/BitmapData.h"
#include "platform/drawing/BlendMode.h"
#include "platform/drawing/ColorTransform.h"
#include "platform/drawing/LineStyle.h"
#include "platform/drawing/Tilesheet.h"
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
    // A NaN thickness turns lines off. A width below 1 pixel draws 1 pixel wide. Caps and joints left
    // out are round; the miter limit counts in widths (LineStyle.h says what each setting does). A new
    // style, a moveTo or the end of a fill ends the path being drawn.
    void lineStyle(double thickness = std::numeric_limits<double>::quiet_NaN(), uint32_t color = 0,
                   double alpha = 1.0, bool pixelHinting = false,
                   LineScaleMode scaleMode = LineScaleMode::NORMAL,
                   std::optional<CapsStyle> caps = std::nullopt,
                   std::optional<JointStyle> joints = std::nullopt, double miterLimit = 3.0);
    void beginFill(uint32_t color = 0, double alpha = 1.0);
    // With repeat the bitmap tiles the plane; without, its edge pixels reach out beyond it.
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
    // vertices: x,y pairs; indices: triples (empty: consecutive triangles); uvtData: u,v pairs of the
    // current bitmap fill, 0..1 across the bitmap and beyond it as the fill's repeat says (empty: the
    // current solid fill). colors: one 0xAARRGGBB per vertex that
    // tints it in place of the fill colour (a vertex past the list's end takes 0); blendFlags: one of the
    // Tilesheet::TILE_BLEND_ values for the whole call. colorOffsets: four per vertex (red, green, blue,
    // alpha, in channel units) added to the bitmap's pixels after the vertex colour multiplies them.
    void drawTriangles(const std::vector<double>& vertices, const std::vector<int>& indices = {},
                       const std::vector<double>& uvtData = {},
                       TriangleCulling culling = TriangleCulling::NONE,
                       const std::vector<int32_t>* colors = nullptr, int blendFlags = 0,
                       const std::vector<double>* colorOffsets = nullptr);
    // Uses the first `count` values of data (all when count < 0); records are laid out by `flags`.
    void drawTiles(const std::shared_ptr<Tilesheet>& sheet, const std::vector<double>& data,
                   bool smooth = false, int flags = 0, int count = -1);
    // The same from `count` values in place, for a caller whose records lie in a larger block.
    void drawTiles(const std::shared_ptr<Tilesheet>& sheet, const double* data, size_t count,
                   bool smooth = false, int flags = 0);

    // Whether any drawn triangle or tile covers the point (local coordinates).
    bool hitTest(double x, double y) const;

    // One vertex of the retained geometry.
    struct Vertex {
        float x, y;
        float u, v;
        uint32_t color;                   // 0xAARRGGBB
        int16_t offset[4] = {0, 0, 0, 0}; // red, green, blue, alpha added after the colour multiplies
        bool hasOffset() const {
            return offset[0] != 0 || offset[1] != 0 || offset[2] != 0 || offset[3] != 0;
        }
    };
    // Strokes: outlines whose width or points depend on the target's pixels, kept as their paths and
    // turned into triangles when drawn; every other outline is triangles already.
    enum class PartKind : uint8_t { Triangles, Tiles, Stroke };
    // A run of geometry drawn with one texture (or none) in one call. Plain values only: a drawing of
    // tens of thousands of one-tile parts is built and cleared each frame, and its pictures are held
    // once each (bitmapOf, sheetOf).
    struct Part {
        PartKind kind;
        bool smooth = false;
        bool closed = false;           // Stroke: the path returns to its first point
        int flags = 0;                 // drawTiles flags (Tiles) or the blend flags (Triangles)
        uint32_t picture = kNoPicture; // Triangles: of a bitmap; Tiles: of a sheet
        uint32_t style = 0;            // Stroke: index into strokeStyles()
        size_t first = 0;              // vertices (Triangles), tile values (Tiles) or path points (Stroke)
        size_t count = 0;
    };
    static constexpr uint32_t kNoPicture = 0xFFFFFFFFu;
    const std::vector<Part>& parts() const { return _parts; }
    // The bitmap a triangles part is filled from, the sheet a tiles part draws; null for none.
    const std::shared_ptr<BitmapData>& bitmapOf(const Part& part) const {
        return part.kind == PartKind::Triangles && part.picture != kNoPicture ? _bitmaps[part.picture]
                                                                              : _noBitmap;
    }
    const std::shared_ptr<Tilesheet>& sheetOf(const Part& part) const {
        return part.kind == PartKind::Tiles && part.picture != kNoPicture ? _sheets[part.picture] : _noSheet;
    }
    const std::vector<Vertex>& vertices() const { return _vertices; }
    const std::vector<double>& tileData() const { return _tileData; }
    const std::vector<double>& strokePoints() const { return _strokePoints; }
    const std::vector<StrokeStyle>& strokeStyles() const { return _strokeStyles; }
    // The outline still being drawn (x, y pairs), shown as it is until the path ends; empty when there is
    // none, or while a fill is open (it is drawn over the fill when that ends).
    const std::vector<double>& openPath() const;
    const StrokeStyle& lineStyleInUse() const { return _lineStyle; }

private:
    void flushFill();
    // Ends the open outline: into the drawing, or held until the open fill is drawn.
    void endPath();
    void strokePath(const double* points, size_t count, bool closed);
    void emitStroke(const double* points, size_t count, bool closed, const StrokeStyle& style);
    // Splits the bitmap fill's triangles at the bitmap's edges, tiling or stretching its edge pixels.
    void applyFillRepeat(std::vector<Vertex>& triangles);
    void addPolygonFill(const std::vector<double>& points);
    void addClosedShape(const std::vector<double>& points);
    void emitTriangle(std::vector<Vertex>& into, double x0, double y0, double x1, double y1, double x2,
                      double y2, uint32_t color);
    // The bitmap a fill draws from: its own, or copies of it side by side when it repeats many times.
    std::shared_ptr<BitmapData> fillBitmapFor(std::vector<Vertex>& triangles);
    // Moves `from` into the retained triangles, as a new part or merged into the last one.
    void appendPart(const std::shared_ptr<BitmapData>& bitmap, bool smooth, std::vector<Vertex>& from,
                    int blendFlags = 0);

    // The index of the picture in its list, added unless one of the last few is the same.
    template <typename T>
    static uint32_t holdPicture(std::vector<std::shared_ptr<T>>& held, const std::shared_ptr<T>& picture);

    std::vector<Part> _parts;
    std::vector<std::shared_ptr<BitmapData>> _bitmaps;
    std::vector<std::shared_ptr<Tilesheet>> _sheets;
    static inline const std::shared_ptr<BitmapData> _noBitmap{};
    static inline const std::shared_ptr<Tilesheet> _noSheet{};
    std::vector<Vertex> _vertices;
    std::vector<double> _tileData;
    std::vector<double> _strokePoints;
    std::vector<StrokeStyle> _strokeStyles;

    // Current fill and path state.
    bool _filling = false;
    uint32_t _fillColor = 0;
    std::shared_ptr<BitmapData> _fillBitmap;
    Matrix _fillMatrixInverse;
    bool _fillSmooth = false;
    bool _fillRepeat = true;
    bool _stroking = false;
    StrokeStyle _lineStyle;
    std::vector<double> _path;                  // the open outline's points
    std::vector<std::vector<double>> _subpaths; // polygons of the open fill
    size_t _subpathCount = 0;
    double _penX = 0.0, _penY = 0.0;
    // Outlines of the open fill, drawn over it when it closes.
    struct PendingPath {
        size_t first, count;
        bool closed;
        StrokeStyle style;
    };
    std::vector<PendingPath> _pendingPaths;
    std::vector<double> _pendingPoints;
    std::vector<Vertex> _scratch;
    std::vector<Vertex> _repeatScratch;
    std::vector<Vertex> _clipPolygon;
    std::vector<Vertex> _clipWork;
    std::vector<Vertex> _fillOutline;
    std::vector<double> _piecePoints;
    // Working space of the shape calls, kept so that redrawing each frame allocates nothing.
    std::vector<double> _shape;
    std::vector<int> _triangles;
    std::vector<int> _earIndices;
};

} // namespace platform
