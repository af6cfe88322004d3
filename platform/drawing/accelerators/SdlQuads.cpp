/*
 * Renumbers a vertex to an equal corner of the held triangle, so that formRectangle can count
 * shared corners by comparing numbers alone.
 */
#include "platform/drawing/accelerators/SdlQuads.h"
#include <cstdint>

namespace platform {

namespace {

bool sameQuadCorner(const SDL_Vertex& a, const SDL_Vertex& b) {
    // Exact float comparison: corners a rounding apart stay distinct, and a NaN matches nothing.
    return a.position.x == b.position.x && a.position.y == b.position.y && a.tex_coord.x == b.tex_coord.x &&
           a.tex_coord.y == b.tex_coord.y && SdlQuads::colorBits(a.color) == SdlQuads::colorBits(b.color);
}

} // namespace

int SdlQuads::remap(const SDL_Vertex* vertices, const int prev[3], int k) {
    if (prev[0] == -1) return k;
    for (int i = 0; i < 3; ++i)
        if (sameQuadCorner(vertices[prev[i]], vertices[k])) return prev[i];
    return k;
}

} // namespace platform
