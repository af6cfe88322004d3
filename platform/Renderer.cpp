#include "platform/Renderer.h"
#include "platform/DisplayObjectContainer.h"
#include <algorithm>
#include <cmath>

namespace platform {

namespace {

Uint8 unit(double v) {
    if (!(v > 0.0)) return 0;
    if (v >= 1.0) return 255;
    return static_cast<Uint8>(v * 255.0 + 0.5);
}

SDL_Color toColor(uint32_t argb) {
    return SDL_Color{static_cast<Uint8>(argb >> 16), static_cast<Uint8>(argb >> 8), static_cast<Uint8>(argb),
                     static_cast<Uint8>(argb >> 24)};
}

SDL_FPoint map(const Matrix& m, double x, double y) {
    return SDL_FPoint{static_cast<float>(m.a * x + m.c * y + m.tx),
                      static_cast<float>(m.b * x + m.d * y + m.ty)};
}

int clampToInt(double v) {
    if (std::isnan(v)) return 0;
    return static_cast<int>(std::clamp(v, -1073741824.0, 1073741824.0));
}

SDL_BlendMode sdlBlend(BlendMode mode) {
    switch (mode) {
    case BlendMode::ADD:
        return SDL_BLENDMODE_ADD;
    case BlendMode::MULTIPLY:
        return SDL_BLENDMODE_MUL;
    default:
        return SDL_BLENDMODE_BLEND;
    }
}

SDL_BlendMode sdlTileBlend(int flags) {
    if (flags & Tilesheet::TILE_BLEND_ADD) return SDL_BLENDMODE_ADD;
    if (flags & Tilesheet::TILE_BLEND_MULTIPLY) return SDL_BLENDMODE_MUL;
    if (flags & Tilesheet::TILE_BLEND_SCREEN)
        return SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_COLOR,
                                          SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ONE,
                                          SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
    if (flags & Tilesheet::TILE_BLEND_SUBTRACT)
        return SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_SRC_ALPHA, SDL_BLENDFACTOR_ONE,
                                          SDL_BLENDOPERATION_REV_SUBTRACT, SDL_BLENDFACTOR_ZERO,
                                          SDL_BLENDFACTOR_ONE, SDL_BLENDOPERATION_ADD);
    return SDL_BLENDMODE_BLEND;
}

} // namespace

Renderer::Renderer(SDL_Renderer* renderer, bool cacheInBitmaps)
    : _renderer(renderer), _cacheInBitmaps(cacheInBitmaps) {}

Renderer::~Renderer() {
    for (auto& [bitmap, tex] : _ownTextures)
        SDL_DestroyTexture(tex);
}

SDL_Texture* Renderer::texture(BitmapData& bitmap) {
    if (_cacheInBitmaps) return bitmap.textureFor(_renderer);
    auto it = _ownTextures.find(&bitmap);
    if (it != _ownTextures.end()) return it->second;
    if (bitmap.isDisposed() || bitmap.width == 0 || bitmap.height == 0) return nullptr;
    SDL_Texture* tex = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                         bitmap.width, bitmap.height);
    if (!tex) return nullptr;
    SDL_UpdateTexture(tex, nullptr, bitmap.pixels(), bitmap.width * 4);
    _ownTextures.emplace(&bitmap, tex);
    return tex;
}

void Renderer::beginFrame(uint32_t rgb) {
    _clearPending = true;
    _clearColor = rgb;
    _wholeTargetWrites = 0;
}

void Renderer::endFrame() {
    flushClear();
}

void Renderer::flushForNativeDrawing() {
    flushClear();
    SDL_RenderFlush(_renderer);
}

void Renderer::flushClear() {
    if (!_clearPending) return;
    _clearPending = false;
    // SDL_RenderClear ignores the clip rectangle, so a clear held back until inside a clip still
    // clears the whole target, as it would have at the start of the frame.
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(_renderer, (_clearColor >> 16) & 0xFF, (_clearColor >> 8) & 0xFF,
                           _clearColor & 0xFF, 0xFF);
    SDL_RenderClear(_renderer);
    ++_wholeTargetWrites;
}

bool Renderer::fillCoveringTarget() {
    if (_vertices.size() != 6) return false;
    const SDL_Color c = _vertices[0].color;
    if (c.a != 255) return false;
    float l = _vertices[0].position.x, t = _vertices[0].position.y, r = l, b = t;
    for (const auto& v : _vertices) {
        if (v.color.r != c.r || v.color.g != c.g || v.color.b != c.b || v.color.a != c.a) return false;
        l = std::min(l, v.position.x);
        t = std::min(t, v.position.y);
        r = std::max(r, v.position.x);
        b = std::max(b, v.position.y);
    }
    // Half a pixel of margin puts every sample point strictly inside, whatever the rasteriser's
    // sampling convention, so no edge rule decides a pixel.
    int w = 0, h = 0;
    if (!(l <= -0.5f && t <= -0.5f) || SDL_GetRendererOutputSize(_renderer, &w, &h) != 0 ||
        !(r >= w + 0.5f && b >= h + 0.5f))
        return false;
    // Two triangles split the rectangle along one diagonal when each uses three of its corners and
    // together they share exactly two opposite ones.
    unsigned corners[2] = {0, 0};
    for (size_t i = 0; i < 6; ++i) {
        const auto& p = _vertices[i].position;
        bool atX = p.x == l || p.x == r, atY = p.y == t || p.y == b;
        if (!atX || !atY) return false;
        corners[i / 3] |= 1u << ((p.x == r ? 1 : 0) + (p.y == b ? 2 : 0));
    }
    auto three = [](unsigned m) { return m == 0b0111 || m == 0b1011 || m == 0b1101 || m == 0b1110; };
    unsigned shared = corners[0] & corners[1];
    if (!three(corners[0]) || !three(corners[1]) || (corners[0] | corners[1]) != 0b1111 ||
        (shared != 0b1001 && shared != 0b0110))
        return false;
    _vertices.clear();
    _indices.clear();
    if (_clearPending && clipCoversTarget(w, h)) {
        // Nothing has been drawn yet, and no clip keeps any pixel out of the fill: the fill is the
        // frame's clear. (A camera clips to its view, which is usually the whole target.)
        _clearColor = (uint32_t(c.r) << 16) | (uint32_t(c.g) << 8) | c.b;
        return true;
    }
    flushClear();
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(_renderer, c.r, c.g, c.b, c.a);
    SDL_RenderFillRect(_renderer, nullptr);
    ++_wholeTargetWrites;
    return true;
}

bool Renderer::clipCoversTarget(int w, int h) const {
    if (!SDL_RenderIsClipEnabled(_renderer)) return true;
    SDL_Rect clip;
    SDL_RenderGetClipRect(_renderer, &clip);
    return clip.x <= 0 && clip.y <= 0 && clip.x + clip.w >= w && clip.y + clip.h >= h;
}

void Renderer::submit(SDL_Texture* tex, bool smooth, SDL_BlendMode blend) {
    if (_vertices.empty()) return;
    flushClear();
    if (!tex && blend == SDL_BLENDMODE_BLEND) {
        // Blending opaque colours changes nothing, but the software renderer blends each triangle
        // through a scratch surface of its bounds: copying is the same pixels at a fraction of the cost.
        bool opaque = std::all_of(_vertices.begin(), _vertices.end(),
                                  [](const SDL_Vertex& v) { return v.color.a == 255; });
        if (opaque) blend = SDL_BLENDMODE_NONE;
    }
    if (tex) {
        SDL_SetTextureScaleMode(tex, smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
        // Renderers without custom blending (the software one) fall back to normal blending.
        if (SDL_SetTextureBlendMode(tex, blend) != 0) SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    } else if (SDL_SetRenderDrawBlendMode(_renderer, blend) != 0) {
        SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
    }
    SDL_RenderGeometry(_renderer, tex, _vertices.data(), static_cast<int>(_vertices.size()),
                       _indices.empty() ? nullptr : _indices.data(), static_cast<int>(_indices.size()));
    _vertices.clear();
    _indices.clear();
}

void Renderer::renderTree(DisplayObject& object, const Matrix& parent, const ColorTransform& parentColor) {
    if (!object.visible || !(object.alpha > 0.0)) return;
    Matrix m = object.localMatrix();
    m.concat(parent);
    ColorTransform ct = object.transform.get_colorTransform();
    ct.alphaMultiplier *= object.alpha;
    ct.concat(parentColor);

    const auto& scroll = object._scrollRect;
    if (!scroll) return renderContent(object, m, ct);

    Matrix inner(1, 0, 0, 1, -scroll->x, -scroll->y);
    inner.concat(m);
    // Clipping is axis-aligned on the target: a rotated scroll rectangle clips to its bounds.
    SDL_FPoint corners[4] = {map(m, 0, 0), map(m, scroll->width, 0), map(m, 0, scroll->height),
                             map(m, scroll->width, scroll->height)};
    float l = corners[0].x, t = corners[0].y, r = l, b = t;
    for (auto& p : corners) {
        l = std::min(l, p.x);
        t = std::min(t, p.y);
        r = std::max(r, p.x);
        b = std::max(b, p.y);
    }
    SDL_Rect previous;
    bool hadClip = SDL_RenderIsClipEnabled(_renderer);
    SDL_RenderGetClipRect(_renderer, &previous);
    SDL_Rect clip{clampToInt(std::floor(l)), clampToInt(std::floor(t)),
                  clampToInt(std::ceil(r) - std::floor(l)), clampToInt(std::ceil(b) - std::floor(t))};
    if (hadClip) SDL_IntersectRect(&clip, &previous, &clip);
    if (clip.w > 0 && clip.h > 0) {
        SDL_RenderSetClipRect(_renderer, &clip);
        renderContent(object, inner, ct);
    }
    SDL_RenderSetClipRect(_renderer, hadClip ? &previous : nullptr);
}

void Renderer::renderContent(DisplayObject& object, const Matrix& m, const ColorTransform& ct) {
    object.renderSelf(*this, m, ct);
    if (auto* container = dynamic_cast<DisplayObjectContainer*>(&object)) {
        // Drawing dispatches no events, so the list cannot change under the walk.
        for (const auto& child : container->children())
            renderTree(*child, m, ct);
    }
}

void Renderer::drawBitmap(BitmapData& bitmap, const Matrix& m, const ColorTransform& ct, bool smooth,
                          BlendMode blend) {
    SDL_Texture* tex = texture(bitmap);
    if (!tex) return;
    SDL_Color color{unit(ct.redMultiplier), unit(ct.greenMultiplier), unit(ct.blueMultiplier),
                    unit(ct.alphaMultiplier)};
    double w = bitmap.width, h = bitmap.height;
    const double corners[4][4] = {{0, 0, 0, 0}, {w, 0, 1, 0}, {w, h, 1, 1}, {0, h, 0, 1}};
    for (auto& c : corners)
        _vertices.push_back(SDL_Vertex{map(m, c[0], c[1]), color, SDL_FPoint{float(c[2]), float(c[3])}});
    _indices.insert(_indices.end(), {0, 1, 2, 0, 2, 3});
    submit(tex, smooth, sdlBlend(blend));
}

void Renderer::drawGraphics(const Graphics& graphics, const Matrix& m, const ColorTransform& ct) {
    const auto& verts = graphics.vertices();
    for (const auto& part : graphics.parts()) {
        if (part.kind == Graphics::PartKind::Tiles) {
            if (part.sheet)
                drawTiles(*part.sheet, graphics.tileData().data() + part.first, part.count, part.flags,
                          part.smooth, m, ct);
            continue;
        }
        SDL_Texture* tex = part.bitmap ? texture(*part.bitmap) : nullptr;
        if (part.bitmap && !tex) continue;
        // Plain colours take the whole transform; textures can only be tinted by multipliers.
        const ColorTransform tint =
            tex ? ColorTransform(ct.redMultiplier, ct.greenMultiplier, ct.blueMultiplier, ct.alphaMultiplier)
                : ct;
        for (size_t i = part.first; i < part.first + part.count; ++i) {
            const auto& v = verts[i];
            _vertices.push_back(
                SDL_Vertex{map(m, v.x, v.y), toColor(tint.apply(v.color)), SDL_FPoint{v.u, v.v}});
        }
        if (!tex && part.flags == 0 && fillCoveringTarget()) continue;
        submit(tex, part.smooth, sdlTileBlend(part.flags));
    }
}

void Renderer::drawTiles(const Tilesheet& sheet, const double* data, size_t count, int flags, bool smooth,
                         const Matrix& m, const ColorTransform& ct) {
    const auto& bitmap = sheet.get_bitmap();
    if (!bitmap) return;
    SDL_Texture* tex = texture(*bitmap);
    if (!tex) return;
    const size_t record = static_cast<size_t>(Tilesheet::recordLength(flags));
    const double bw = bitmap->width, bh = bitmap->height;
    for (size_t at = 0; at + record <= count; at += record) {
        const double* r = data + at;
        size_t k = 2;
        double sx, sy, sw, sh;
        if (flags & Tilesheet::TILE_RECT) {
            sx = r[2], sy = r[3], sw = r[4], sh = r[5];
            k = 6;
        } else {
            const Rectangle* tile = sheet.tileRect(clampToInt(r[2]));
            k = 3;
            if (!tile) continue;
            sx = tile->x, sy = tile->y, sw = tile->width, sh = tile->height;
        }
        double a = 1, b = 0, c = 0, d = 1;
        if (flags & Tilesheet::TILE_TRANS_2x2) {
            a = r[k], b = r[k + 1], c = r[k + 2], d = r[k + 3];
            k += 4;
        } else {
            double scale = 1.0, angle = 0.0;
            if (flags & Tilesheet::TILE_SCALE) scale = r[k++];
            if (flags & Tilesheet::TILE_ROTATION) angle = r[k++];
            double cs = std::cos(angle) * scale, sn = std::sin(angle) * scale;
            a = cs, b = -sn, c = sn, d = cs;
        }
        double red = 1, green = 1, blue = 1, alpha = 1;
        if (flags & Tilesheet::TILE_RGB) {
            red = r[k], green = r[k + 1], blue = r[k + 2];
            k += 3;
        }
        if (flags & Tilesheet::TILE_ALPHA) alpha = r[k++];
        Matrix tile(a, b, c, d, r[0], r[1]);
        tile.concat(m);
        SDL_Color color{unit(red * ct.redMultiplier), unit(green * ct.greenMultiplier),
                        unit(blue * ct.blueMultiplier), unit(alpha * ct.alphaMultiplier)};
        int base = static_cast<int>(_vertices.size());
        const double corners[4][2] = {{0, 0}, {sw, 0}, {sw, sh}, {0, sh}};
        for (auto& p : corners)
            _vertices.push_back(SDL_Vertex{map(tile, p[0], p[1]), color,
                                           SDL_FPoint{float((sx + p[0]) / bw), float((sy + p[1]) / bh)}});
        _indices.insert(_indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    submit(tex, smooth, sdlTileBlend(flags));
}

} // namespace platform
