#include "platform/drawing/accelerators/PlainColoursInPictures.h"
#include "platform/drawing/SdlDrawingCall.h"
#include "platform/drawing/accelerators/SdlQuads.h"
#include <algorithm>

namespace platform {

bool PlainColoursInPictures::standIn(AcceleratorHost& host, PendingDraw& draw) {
    // Plain colours laid over a picture's own pixels as they are: no texture, the ordinary blend, no
    // polygon to cut them to (a clear is never held back in a picture).
    if (draw.texture != nullptr || draw.blend != PendingDraw::Blend::NORMAL || draw.vertices.empty() ||
        !host.drawingIntoUnpremultiplied() || host.cutToPolygon() || host.clearHeld())
        return false;
    const SDL_Vertex* vertices = draw.vertices.data();
    const int vertexCount = static_cast<int>(draw.vertices.size());
    const int indexCount = static_cast<int>(draw.indices.size());
    const int* indices = indexCount > 0 ? draw.indices.data() : nullptr;
    const int count = indexCount > 0 ? indexCount : vertexCount;
    // Calls SDL refuses as a whole are left to it.
    if (count % 3 != 0) return false;
    for (int k = 0; k < indexCount; ++k)
        if (indices[k] < 0 || indices[k] >= vertexCount) return false;
    // Each triangle fully clear or fully opaque: a triangle whose corners differ blends the alphas between.
    bool anyClear = false, anyOpaque = false;
    for (int i = 0; i < count; i += 3) {
        const Uint8 alpha = vertices[indexCount > 0 ? indices[i] : i].color.a;
        for (int j = 1; j < 3; ++j)
            if (vertices[indexCount > 0 ? indices[i + j] : i + j].color.a != alpha) return false;
        if (alpha != 0 && alpha != 255) return false;
        (alpha == 0 ? anyClear : anyOpaque) = true;
    }
    if (!anyOpaque) {
        ++_taken;
        return true;
    }
    SDL_Renderer* renderer = host.sdl();
    if (!anyClear) {
        host.landHeldDraws();
        ++_taken;
        // The renderer's own call once the area is premultiplied: opaque colours are copied.
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
        const SdlDrawingCall drawing;
        SDL_RenderGeometry(renderer, nullptr, vertices, vertexCount, indices, indexCount);
        return true;
    }
    // The renderer blends a mix through its white texture, and SDL draws each rectangle or triangle it
    // finds in the call on its own: those of the opaque triangles are drawn here as SDL finds them in the
    // whole call, and those of the clear ones, which change no pixel, are left out.
    SDL_Texture* white = host.whiteTexture();
    if (!white) return false;
    host.landHeldDraws();
    ++_taken;
    // As SDL is handed them: every corner at the middle of the white texture.
    for (SDL_Vertex& v : draw.vertices)
        v.tex_coord = SDL_FPoint{0.5f, 0.5f};
    _units.clear();
    SdlQuads::walk(
        vertices, count, indices, indexCount,
        [this, vertices](const int* k) {
            if (vertices[k[0]].color.a != 0) _units.push_back(Unit{{k[0], k[1], k[2], 0, 0, 0}, 3});
        },
        [this, vertices](const int* k) {
            if (vertices[k[0]].color.a != 0) _units.push_back(Unit{{k[0], k[1], k[2], k[3], k[4], k[5]}, 6});
        });
    // In one call, each with only its own corners, numbered so that the shared ones stay shared: SDL then
    // finds the same rectangle in each pair and, as no two share a corner, joins none to another.
    _vertices.clear();
    _indices.clear();
    for (const Unit& unit : _units) {
        const int first = static_cast<int>(_vertices.size());
        int own[6], owned = 0;
        for (int i = 0; i < unit.count; ++i) {
            int j = 0;
            while (j < owned && own[j] != unit.corners[i])
                ++j;
            if (j == owned) {
                own[owned++] = unit.corners[i];
                _vertices.push_back(vertices[unit.corners[i]]);
            }
            _indices.push_back(first + j);
        }
    }
    SDL_SetTextureScaleMode(white, draw.smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    SDL_SetTextureBlendMode(white, SDL_BLENDMODE_BLEND);
    const SdlDrawingCall drawing;
    SDL_RenderGeometry(renderer, white, _vertices.data(), static_cast<int>(_vertices.size()), _indices.data(),
                       static_cast<int>(_indices.size()));
    return true;
}

} // namespace platform
