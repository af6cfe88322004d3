#include "platform/RectangleCopies.h"

namespace platform {

bool RectangleCopies::appliesTo(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    return renderer != nullptr && SDL_GetRendererInfo(renderer, &info) == 0 &&
           (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

bool RectangleCopies::copy(SDL_Renderer* renderer, SDL_Texture* texture,
                           const std::vector<SDL_Vertex>& vertices, const std::vector<int>& indices) {
    const size_t quads = vertices.size() / 4;
    if (texture == nullptr || quads == 0 || vertices.size() != quads * 4 || indices.size() != quads * 6)
        return false;
    int texw = 0, texh = 0;
    if (SDL_QueryTexture(texture, nullptr, nullptr, &texw, &texh) != 0) return false;
    // The renderer refuses the whole call, drawing nothing, when a texture coordinate lies outside 0..1.
    for (const SDL_Vertex& v : vertices)
        if (v.tex_coord.x < 0.0f || v.tex_coord.y < 0.0f || v.tex_coord.x > 1.0f || v.tex_coord.y > 1.0f)
            return false;
    auto colorOf = [&](int k) {
        const SDL_Color c = vertices[static_cast<size_t>(k)].color;
        return static_cast<Uint32>(c.r) | static_cast<Uint32>(c.g) << 8 | static_cast<Uint32>(c.b) << 16 |
               static_cast<Uint32>(c.a) << 24;
    };
    _copies.clear();
    for (size_t q = 0; q < quads; ++q) {
        const int first = static_cast<int>(q * 4);
        const int* idx = indices.data() + q * 6;
        if (idx[0] != first || idx[1] != first + 1 || idx[2] != first + 2 || idx[3] != first ||
            idx[4] != first + 2 || idx[5] != first + 3)
            return false;
        // The renderer looks at the second triangle (k0 k1 k2) beside the first (prev), which share two
        // corners: the top left (A) and bottom right (B) of the second, its third corner (C) and the
        // first's (C2). The comparisons below are its own, in its order, so ties go the same way.
        const int prev[3] = {first, first + 1, first + 2};
        const int k0 = first, k1 = first + 2, k2 = first + 3;
        auto pos = [&](int k) { return vertices[static_cast<size_t>(k)].position; };
        SDL_FPoint p0 = pos(k0), p1 = pos(k1), p2 = pos(k2);
        int A, B;
        if (p0.x <= p1.x && p0.y <= p1.y)
            A = (p0.x <= p2.x && p0.y <= p2.y) ? k0 : k2;
        else
            A = (p1.x <= p2.x && p1.y <= p2.y) ? k1 : k2;
        if (p0.x >= p1.x && p0.y >= p1.y)
            B = (p0.x >= p2.x && p0.y >= p2.y) ? k0 : k2;
        else
            B = (p1.x >= p2.x && p1.y >= p2.y) ? k1 : k2;
        const int C = (k0 != A && k0 != B) ? k0 : (k1 != A && k1 != B) ? k1 : k2;
        const int C2 = (prev[0] != A && prev[0] != B)   ? prev[0]
                       : (prev[1] != A && prev[1] != B) ? prev[1]
                                                        : prev[2];
        const SDL_FPoint a = pos(A), b = pos(B), c = pos(C), c2 = pos(C2);
        if (!((a.x == c.x && b.y == c.y) || (a.y == c.y && b.x == c.x))) return false;
        if (!((a.x == c2.x && b.y == c2.y) || (a.y == c2.y && b.x == c2.x))) return false;
        const Uint32 color = colorOf(A);
        if (colorOf(B) != color || colorOf(C) != color || colorOf(C2) != color) return false;
        const SDL_FPoint uvA = vertices[static_cast<size_t>(A)].tex_coord;
        const SDL_FPoint uvB = vertices[static_cast<size_t>(B)].tex_coord;
        Copy copy;
        // Float products truncated to whole pixels, the width and height measured from the truncated
        // corner, as the renderer does.
        const float left = uvA.x * static_cast<float>(texw), top = uvA.y * static_cast<float>(texh);
        copy.source.x = static_cast<int>(left);
        copy.source.y = static_cast<int>(top);
        const float right = uvB.x * static_cast<float>(texw), bottom = uvB.y * static_cast<float>(texh);
        copy.source.w = static_cast<int>(right - static_cast<float>(copy.source.x));
        copy.source.h = static_cast<int>(bottom - static_cast<float>(copy.source.y));
        // No pixels to copy: the renderer fills the rectangle or drops it instead.
        if (copy.source.w == 0 || copy.source.h == 0) return false;
        copy.target = SDL_FRect{a.x, a.y, b.x - a.x, b.y - a.y};
        copy.color = vertices[static_cast<size_t>(k0)].color;
        _copies.push_back(copy);
    }
    for (Copy& copy : _copies) {
        SDL_SetTextureAlphaMod(texture, copy.color.a);
        SDL_SetTextureColorMod(texture, copy.color.r, copy.color.g, copy.color.b);
        SDL_Rect& s = copy.source;
        if (s.w > 0 && s.h > 0) {
            SDL_RenderCopyF(renderer, texture, &s, &copy.target);
            continue;
        }
        // A rectangle whose texture runs backwards is copied mirrored.
        int flip = SDL_FLIP_NONE;
        if (s.w < 0) {
            flip |= SDL_FLIP_HORIZONTAL;
            s.w = -s.w;
            s.x -= s.w;
        }
        if (s.h < 0) {
            flip |= SDL_FLIP_VERTICAL;
            s.h = -s.h;
            s.y -= s.h;
        }
        SDL_RenderCopyExF(renderer, texture, &s, &copy.target, 0, nullptr,
                          static_cast<SDL_RendererFlip>(flip));
    }
    return true;
}

} // namespace platform
