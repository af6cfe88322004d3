#include "platform/drawing/accelerators/SdlQuads.h"
#include <cstdint>

namespace platform {

namespace {

uint32_t quadColorBits(const SDL_Color& c) {
    return uint32_t(c.r) | (uint32_t(c.g) << 8) | (uint32_t(c.b) << 16) | (uint32_t(c.a) << 24);
}

bool sameQuadCorner(const SDL_Vertex& a, const SDL_Vertex& b) {
    return a.position.x == b.position.x && a.position.y == b.position.y && a.tex_coord.x == b.tex_coord.x &&
           a.tex_coord.y == b.tex_coord.y && quadColorBits(a.color) == quadColorBits(b.color);
}

} // namespace

int SdlQuads::remap(const SDL_Vertex* vertices, const int prev[3], int k) {
    if (prev[0] == -1) return k;
    for (int i = 0; i < 3; ++i)
        if (sameQuadCorner(vertices[prev[i]], vertices[k])) return prev[i];
    return k;
}

bool SdlQuads::formRectangle(const SDL_Vertex* v, const int prev[3], const int k[3], int& a, int& b) {
    int shared = 0;
    for (int j = 0; j < 3; ++j)
        if (prev[j] == k[0] || prev[j] == k[1] || prev[j] == k[2]) ++shared;
    if (shared != 2) return false;
    auto x = [v](int i) { return v[i].position.x; };
    auto y = [v](int i) { return v[i].position.y; };
    if (x(k[0]) <= x(k[1]) && y(k[0]) <= y(k[1]))
        a = x(k[0]) <= x(k[2]) && y(k[0]) <= y(k[2]) ? k[0] : k[2];
    else
        a = x(k[1]) <= x(k[2]) && y(k[1]) <= y(k[2]) ? k[1] : k[2];
    if (x(k[0]) >= x(k[1]) && y(k[0]) >= y(k[1]))
        b = x(k[0]) >= x(k[2]) && y(k[0]) >= y(k[2]) ? k[0] : k[2];
    else
        b = x(k[1]) >= x(k[2]) && y(k[1]) >= y(k[2]) ? k[1] : k[2];
    const int c = k[0] != a && k[0] != b ? k[0] : k[1] != a && k[1] != b ? k[1] : k[2];
    const int c2 = prev[0] != a && prev[0] != b ? prev[0] : prev[1] != a && prev[1] != b ? prev[1] : prev[2];
    auto rightAngle = [&](int third) {
        return (x(a) == x(third) && y(b) == y(third)) || (y(a) == y(third) && x(b) == x(third));
    };
    if (!rightAngle(c) || !rightAngle(c2)) return false;
    const uint32_t ca = quadColorBits(v[a].color);
    return ca == quadColorBits(v[b].color) && ca == quadColorBits(v[c].color) &&
           ca == quadColorBits(v[c2].color);
}

} // namespace platform
