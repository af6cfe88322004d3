/*
 * Replaces one blended draw of a large picture with smaller quads that leave out the blocks known
 * to be clear. drawPending first proves from the vertices and indices that the draw is a plain
 * copy of the whole picture, then asks ClearBlocks for the picture's map. If either step fails it
 * declines before touching the texture or the target, so the draw can still go another way. With a
 * map, it joins alike rows and neighbouring marked blocks into quads and sends them to SDL in one
 * call.
 */
#include "platform/drawing/accelerators/ClearBlockQuads.h"
#include "platform/drawing/BitmapData.h"
#include "platform/drawing/PendingDraw.h"
#include "platform/drawing/SdlDrawingCall.h"
#include <algorithm>
#include <cmath>

namespace platform {

namespace {

bool whole(float v) {
    return std::floor(v) == v;
}

} // namespace

bool ClearBlockQuads::drawPending(AcceleratorHost& host, PendingDraw& draw) {
    const BitmapData* source = draw.source;
    if (!source || !draw.texture || draw.blend != PendingDraw::Blend::NORMAL || host.softwareRenderer() ||
        host.drawingIntoUnpremultiplied() || draw.vertices.size() != 4 || draw.indices.size() != 6)
        return false;
    const int w = source->width, h = source->height;
    // The product is taken in 64 bits so that it cannot overflow. A picture of 640 by 400 (256000
    // pixels) falls short of the 262144 asked for; one of 512 by 512 just reaches it.
    if (static_cast<int64_t>(w) * h < ClearBlocks::kLeastPixels) return false;
    // One upright quad of the whole picture at its own size, at a whole pixel, in white.
    float left = draw.vertices[0].position.x, top = draw.vertices[0].position.y;
    for (const SDL_Vertex& v : draw.vertices) {
        left = std::min(left, v.position.x);
        top = std::min(top, v.position.y);
    }
    // A fraction of a pixel would put samples between texels, where cutting the quad at block
    // edges could change what a smooth draw reads.
    if (!whole(left) || !whole(top)) return false;
    for (const SDL_Vertex& v : draw.vertices) {
        const SDL_Color c = v.color;
        if (c.r != 255 || c.g != 255 || c.b != 255 || c.a != 255) return false;
        // A corner off the left or top edge has to lie exactly one picture width or height away
        // and carry texture coordinate 1 there, so scaled, turned, mirrored or partial draws are
        // all declined.
        const bool right = v.position.x != left, bottom = v.position.y != top;
        if (v.position.x != (right ? left + static_cast<float>(w) : left) ||
            v.position.y != (bottom ? top + static_cast<float>(h) : top) ||
            v.tex_coord.x != (right ? 1.0f : 0.0f) || v.tex_coord.y != (bottom ? 1.0f : 0.0f))
            return false;
    }
    // The two triangles cover the quad once: four distinct corners, each index one of them.
    for (size_t i = 0; i < 4; ++i)
        for (size_t j = i + 1; j < 4; ++j)
            if (draw.vertices[i].position.x == draw.vertices[j].position.x &&
                draw.vertices[i].position.y == draw.vertices[j].position.y)
                return false;
    // Two triangles of three corners each, all four used, sharing a diagonal: the quad covered once.
    int used[4] = {0, 0, 0, 0};
    for (size_t t = 0; t < 2; ++t) {
        const int* k = draw.indices.data() + 3 * t;
        for (int j = 0; j < 3; ++j)
            if (k[j] < 0 || k[j] > 3 || k[j] == k[(j + 1) % 3]) return false;
        for (int j = 0; j < 3; ++j)
            ++used[k[j]];
    }
    int shared[2], count = 0;
    for (int i = 0; i < 4; ++i) {
        if (used[i] == 0 || used[i] > 2) return false;
        if (used[i] == 2) shared[count++] = i;
    }
    if (count != 2 || draw.vertices[shared[0]].position.x == draw.vertices[shared[1]].position.x ||
        draw.vertices[shared[0]].position.y == draw.vertices[shared[1]].position.y)
        return false;
    // The first frame at a given version gets no map, so that draw is declined and the quads start
    // once the picture returns unchanged.
    const ClearBlocks::Map* map =
        _clearBlocks.find(source->serial(), source->version(), source->pixels(), w, h);
    if (!map) return false;

    _vertices.clear();
    _indices.clear();
    const int blocks = (w + ClearBlocks::kBlock - 1) / ClearBlocks::kBlock;
    // Compares every word of two rows' bits, since rows may share a quad only if the same blocks
    // are marked in both.
    auto sameRow = [&](int a, int b) {
        for (int k = 0; k < map->words; ++k)
            if (map->bits[static_cast<size_t>(a) * map->words + k] !=
                map->bits[static_cast<size_t>(b) * map->words + k])
                return false;
        return true;
    };
    // Takes picture pixels with exclusive right and bottom ends. Position and texture coordinate
    // come from the same numbers, which keeps the scale at one texel to a pixel in every piece.
    auto quad = [&](int x0, int y0, int x1, int y1) {
        const int at = static_cast<int>(_vertices.size());
        const float u0 = static_cast<float>(x0) / w, u1 = static_cast<float>(x1) / w;
        const float v0 = static_cast<float>(y0) / h, v1 = static_cast<float>(y1) / h;
        const SDL_Color white{255, 255, 255, 255};
        _vertices.push_back({{left + x0, top + y0}, white, {u0, v0}});
        _vertices.push_back({{left + x1, top + y0}, white, {u1, v0}});
        _vertices.push_back({{left + x1, top + y1}, white, {u1, v1}});
        _vertices.push_back({{left + x0, top + y1}, white, {u0, v1}});
        for (int k : {0, 1, 2, 0, 2, 3})
            _indices.push_back(at + k);
    };
    // Rows alike in their blocks go together; each run of blocks holding a pixel is one quad.
    for (int row = 0; row < h;) {
        int end = row + 1;
        while (end < h && sameRow(row, end))
            ++end;
        for (int b = 0; b < blocks; ++b) {
            if (!map->any(row, b)) continue;
            // The last block may be narrower than the rest, hence the cut to the width. At 1000
            // pixels wide there are 16 blocks; if 14 and 15 are marked, the quad runs from 896 to
            // 1000, not 1024.
            int e = b;
            while (e + 1 < blocks && map->any(row, e + 1))
                ++e;
            quad(b * ClearBlocks::kBlock, row, std::min(w, (e + 1) * ClearBlocks::kBlock), end);
            b = e;
        }
        row = end;
    }
    ++_taken;
    // A picture clear throughout yields no quads; it still counts as drawn, because blending it
    // would have changed nothing.
    if (!_vertices.empty()) {
        SDL_SetTextureScaleMode(draw.texture, draw.smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
        SDL_SetTextureBlendMode(draw.texture, draw.mode);
        const SdlDrawingCall drawing;
        SDL_RenderGeometry(host.sdl(), draw.texture, _vertices.data(), static_cast<int>(_vertices.size()),
                           _indices.data(), static_cast<int>(_indices.size()));
    }
    return true;
}

} // namespace platform
