/*
 * Gathers textured triangles in flat lists and hands them to the platform in one draw call.
 * Geometry enters through addTriangles, which appends a mesh and takes it back when its bounds
 * miss the camera, or through addQuad, which writes a frame's four transformed corners at the
 * running positions. The lists run parallel by vertex, so whatever adds vertices must keep texture
 * coordinates, colours and offsets in step. A batch is filled, rendered, then reset before it is
 * filled again.
 */
#include "engine/graphics/tile/FeDrawTrianglesItem.h"

#include <cmath>

#include "engine/core/base/FeG.h"
#include "engine/graphics/FeGraphic.h"
#include "engine/graphics/FeTilesheet.h"
#include "engine/graphics/frames/FeFrame.h"
#include "engine/math/FeMatrix.h"
#include "engine/math/FePoint.h"
#include "engine/objects/FeCamera.h"
#include "platform/display/Sprite.h"
#include "platform/drawing/ColorTransform.h"
#include "platform/drawing/Graphics.h"

namespace feather {

namespace {

// Writes at a position, growing the list when the position lies at or past its end.
template <class T> void writeAt(std::vector<T>& list, size_t index, T value) {
    // Growth zero-fills any gap: writing at 5 in a list of 3 leaves zeros at 3 and 4.
    if (list.size() <= index) list.resize(index + 1);
    list[index] = value;
}

// Rounds a colour multiplier to a byte: 0.5 gives floor(128.0) = 128. The negated test also sends
// NaN to 0, and clamping before the cast keeps the value within integer range.
int32_t channel(double multiplier) {
    double v = std::floor(multiplier * 255 + 0.5);
    if (!(v > 0)) return 0;
    return v > 255 ? 255 : static_cast<int32_t>(v);
}

} // namespace

FeDrawTrianglesItem::FeDrawTrianglesItem() : bounds(FeRect::get()) {
    type = FeDrawItemType::TRIANGLES;
}

void FeDrawTrianglesItem::reset() {
    FeDrawBaseItem::reset();
    vertices.clear();
    indices.clear();
    uvtData.clear();
    colors.clear();
    colorOffsets.clear();
    // The positions must return to zero with the lists, since addQuad writes at them and would
    // otherwise leave a gap of zeros.
    verticesPosition = 0;
    indicesPosition = 0;
    colorsPosition = 0;
}

void FeDrawTrianglesItem::dispose() {
    FeDrawBaseItem::dispose();
    // Clearing would keep the capacity; swapping with an empty temporary gives the memory back.
    std::vector<double>().swap(vertices);
    std::vector<int>().swap(indices);
    std::vector<double>().swap(uvtData);
    std::vector<int32_t>().swap(colors);
    std::vector<double>().swap(colorOffsets);
    bounds = nullptr;
}

int32_t FeDrawTrianglesItem::get_numVertices() const {
    return static_cast<int32_t>(vertices.size() / 2);
}

int32_t FeDrawTrianglesItem::get_numTriangles() const {
    return static_cast<int32_t>(indices.size() / 3);
}

// Changes the given rect in place and returns it. Moving the near edge holds the far one: a span
// from 10 to 15 that meets 4 gets width 5 + 6 = 11, then x 4. The size must change first because
// it needs the old origin.
FeRect* FeDrawTrianglesItem::inflateBounds(FeRect* bounds, double x, double y) {
    if (x < bounds->x) {
        bounds->width += bounds->x - x;
        bounds->x = x;
    }
    if (y < bounds->y) {
        bounds->height += bounds->y - y;
        bounds->y = y;
    }
    if (x > bounds->x + bounds->width) bounds->width = x - bounds->x;
    if (y > bounds->y + bounds->height) bounds->height = y - bounds->y;
    return bounds;
}

void FeDrawTrianglesItem::addTriangles(const std::vector<double>& newVertices,
                                       const std::vector<int>& newIndices,
                                       const std::vector<double>& newUvtData,
                                       const std::vector<int32_t>* newColors, FePoint* position,
                                       FeRect* cameraBounds) {
    // Defaults kept per call rather than in shared statics.
    double px = position ? position->x : 0;
    double py = position ? position->y : 0;
    double cx = 0, cy = 0, cw = FeG::width, ch = FeG::height;
    if (cameraBounds) {
        cx = cameraBounds->x;
        cy = cameraBounds->y;
        cw = cameraBounds->width;
        ch = cameraBounds->height;
    }
    size_t verticesLength = vertices.size();
    // Read before the new vertices go in, because a mesh numbers its vertices from zero: with 4
    // stored already, its index 0 becomes 4.
    int32_t vertexOffset = get_numVertices();
    size_t n = newVertices.size();
    size_t newVertexCount = n / 2;
    if (!bounds) bounds = FeRect::get();
    for (size_t i = 0; i < n; i += 2) {
        double x = px + newVertices[i];
        double y = py + (i + 1 < n ? newVertices[i + 1] : 0.0);
        vertices.push_back(x);
        vertices.push_back(y);
        // The first vertex restarts the bounds, so they cover this mesh alone and not the whole
        // batch.
        if (i == 0)
            bounds->set(x, y, 0, 0);
        else
            inflateBounds(bounds, x, y);
    }
    // The comparisons are strict, so a mesh that only touches the camera's edge counts as outside.
    bool visible = bounds->x + bounds->width > cx && bounds->x < cx + cw && bounds->y + bounds->height > cy &&
                   bounds->y < cy + ch;
    if (visible) {
        uvtData.insert(uvtData.end(), newUvtData.begin(), newUvtData.end());
        for (int index : newIndices)
            indices.push_back(index + vertexOffset);
        if (colored) {
            // Vertices without a given colour get 0, which keeps the list at one entry per vertex.
            for (size_t k = 0; k < newVertexCount; ++k)
                colors.push_back(newColors && k < newColors->size() ? (*newColors)[k] : 0);
            colorsPosition += static_cast<int32_t>(newVertexCount);
        }
        if (!colorOffsets.empty()) colorOffsets.resize(4 * static_cast<size_t>(get_numVertices()), 0.0);
        verticesPosition += static_cast<int32_t>(n);
        indicesPosition += static_cast<int32_t>(newIndices.size());
    } else {
        // Only the vertices have been added by now, so cutting that list back undoes the mesh.
        vertices.resize(verticesLength);
    }
    if (position) position->putWeak();
    if (cameraBounds) cameraBounds->putWeak();
}

void FeDrawTrianglesItem::addQuad(const FeFrame& frame, const FeMatrix& matrix,
                                  const platform::ColorTransform* transform) {
    size_t p = static_cast<size_t>(verticesPosition);
    size_t q = static_cast<size_t>(indicesPosition);
    size_t c = static_cast<size_t>(colorsPosition);
    int32_t v = get_numVertices();
    double w = frame.frame->width;
    double h = frame.frame->height;
    const double corners[4][2] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
    for (size_t k = 0; k < 4; ++k) {
        double x = corners[k][0], y = corners[k][1];
        writeAt(vertices, p + 2 * k, matrix.a * x + matrix.c * y + matrix.tx);
        writeAt(vertices, p + 2 * k + 1, matrix.b * x + matrix.d * y + matrix.ty);
    }
    const FeRect* uv = frame.uv.get();
    if (uv == nullptr) return;
    // The uv rect's width and height serve as right and bottom coordinates, not as sizes: x 0.25
    // with width 0.5 spans 0.25 to 0.5.
    const double uvs[4][2] = {
        {uv->x, uv->y}, {uv->width, uv->y}, {uv->width, uv->height}, {uv->x, uv->height}};
    for (size_t k = 0; k < 4; ++k) {
        writeAt(uvtData, p + 2 * k, uvs[k][0]);
        writeAt(uvtData, p + 2 * k + 1, uvs[k][1]);
    }
    // Two triangles share the diagonal from the first corner to the third; with v = 4 the indices
    // are 4, 5, 6 and 6, 7, 4.
    const int quad[6] = {v, v + 1, v + 2, v + 2, v + 3, v};
    for (size_t k = 0; k < 6; ++k)
        writeAt(indices, q + k, quad[k]);
    if (colored) {
        double r = transform ? transform->redMultiplier : 1, g = transform ? transform->greenMultiplier : 1,
               b = transform ? transform->blueMultiplier : 1, a = transform ? transform->alphaMultiplier : 1;
        // Packs alpha, red, green and blue from the high byte down, unsigned because 255 shifted
        // by 24 overflows a signed integer. Multipliers of 1, 1, 0.5 and 0 in that order give
        // 0xFFFF8000.
        int32_t color = static_cast<int32_t>(
            (static_cast<uint32_t>(channel(a)) << 24) | (static_cast<uint32_t>(channel(r)) << 16) |
            (static_cast<uint32_t>(channel(g)) << 8) | static_cast<uint32_t>(channel(b)));
        for (size_t k = 0; k < 4; ++k)
            writeAt(colors, c + k, color);
        colorsPosition += 4;
    }
    // Once the offsets list is in use, each later quad must add its sixteen values too, zeros if
    // it has no transform, or the offsets would fall out of step with the vertices.
    if ((transform != nullptr && transform->hasOffsets()) || !colorOffsets.empty()) {
        // The vertices before this quad take no offsets.
        colorOffsets.resize(4 * static_cast<size_t>(v), 0.0);
        for (size_t k = 0; k < 4; ++k) {
            colorOffsets.push_back(transform ? transform->redOffset : 0.0);
            colorOffsets.push_back(transform ? transform->greenOffset : 0.0);
            colorOffsets.push_back(transform ? transform->blueOffset : 0.0);
            colorOffsets.push_back(transform ? transform->alphaOffset : 0.0);
        }
    }
    verticesPosition += 8;
    indicesPosition += 6;
}

void FeDrawTrianglesItem::render(FeCamera& camera) {
    if (!FeG::renderTile || get_numTriangles() <= 0 || !graphics || !camera.canvas) return;
    platform::Graphics& g = *camera.canvas->graphics;
    g.beginBitmapFill(graphics->bitmap, std::nullopt, true, camera.antialiasing || antialiasing);
    g.drawTriangles(vertices, indices, uvtData, platform::TriangleCulling::NONE, colored ? &colors : nullptr,
                    blending, colorOffsets.empty() ? nullptr : &colorOffsets);
    g.endFill();
    ++FeTilesheet::_DRAWCALLS;
}

} // namespace feather
