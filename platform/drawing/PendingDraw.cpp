/*
 * Answers what the renderer asks about a draw before choosing how to make it: its blend, its size,
 * and whether it paints the whole target in one colour.
 */
#include "platform/drawing/PendingDraw.h"
#include "platform/drawing/Tilesheet.h"
#include <algorithm>
#include <cmath>

namespace platform {

// The first flag found wins, in the order tested: flags with both add and screen give ADD.
PendingDraw::Blend PendingDraw::blendOf(int flags) {
    if (flags & Tilesheet::TILE_BLEND_ADD) return Blend::ADD;
    if (flags & Tilesheet::TILE_BLEND_MULTIPLY) return Blend::MULTIPLY;
    if (flags & Tilesheet::TILE_BLEND_SCREEN) return Blend::SCREEN;
    if (flags & Tilesheet::TILE_BLEND_SUBTRACT) return Blend::SUBTRACT;
    return Blend::NORMAL;
}

// Rounds up, so a lone triangle counts as a quad: five triangles give (5 + 1) / 2 = 3.
double PendingDraw::quads() const {
    const size_t triangles = (indices.empty() ? vertices.size() : indices.size()) / 3;
    return double((triangles + 1) / 2);
}

double PendingDraw::coveredPixels(double enough) const {
    if (coverage >= 0) return coverage;
    const size_t corners = indices.empty() ? vertices.size() : indices.size();
    double area = 0;
    for (size_t t = 0; t + 3 <= corners && area < enough; t += 3) {
        const SDL_FPoint* p[3];
        for (int k = 0; k < 3; ++k) {
            const size_t at = indices.empty() ? t + k : static_cast<size_t>(indices[t + k]);
            // An index outside the vertices ends the count with the area so far; a negative one
            // turns into a huge size_t and ends here too.
            if (at >= vertices.size()) return area;
            p[k] = &vertices[at].position;
        }
        // Half the cross product of two edges: (0,0), (4,0), (0,2) gives |4 * 2 - 0 * 0| / 2 = 4.
        area += std::abs(double(p[1]->x - p[0]->x) * (p[2]->y - p[0]->y) -
                         double(p[2]->x - p[0]->x) * (p[1]->y - p[0]->y)) /
                2;
    }
    return area;
}

bool PendingDraw::coversTarget(int w, int h) const {
    if (vertices.size() != 6) return false;
    const SDL_Color c = vertices[0].color;
    float l = vertices[0].position.x, t = vertices[0].position.y, r = l, b = t;
    for (const auto& v : vertices) {
        if (v.color.r != c.r || v.color.g != c.g || v.color.b != c.b || v.color.a != c.a) return false;
        l = std::min(l, v.position.x);
        t = std::min(t, v.position.y);
        r = std::max(r, v.position.x);
        b = std::max(b, v.position.y);
    }
    // Half a pixel of margin puts every sample point strictly inside, whatever the rasteriser's
    // sampling convention, so no edge rule decides a pixel.
    if (!(l <= -0.5f && t <= -0.5f) || !(r >= w + 0.5f && b >= h + 0.5f)) return false;
    // Two triangles split the rectangle along one diagonal when each uses three of its corners and
    // together they share exactly two opposite ones.
    unsigned corners[2] = {0, 0};
    for (size_t i = 0; i < 6; ++i) {
        const auto& p = vertices[i].position;
        bool atX = p.x == l || p.x == r, atY = p.y == t || p.y == b;
        if (!atX || !atY) return false;
        // One bit a corner: 0 top left, 1 top right, 2 bottom left, 3 bottom right. So 0b1001
        // below is the diagonal from top left to bottom right, and 0b0110 the other one.
        corners[i / 3] |= 1u << ((p.x == r ? 1 : 0) + (p.y == b ? 2 : 0));
    }
    auto three = [](unsigned m) { return m == 0b0111 || m == 0b1011 || m == 0b1101 || m == 0b1110; };
    unsigned shared = corners[0] & corners[1];
    return three(corners[0]) && three(corners[1]) && (corners[0] | corners[1]) == 0b1111 &&
           (shared == 0b1001 || shared == 0b0110);
}

} // namespace platform
