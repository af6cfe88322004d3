#include "platform/Renderer.h"
#include "platform/DisplayObjectContainer.h"
#include "platform/StrokeTessellator.h"
#include <algorithm>
#include <cmath>
#include <cstring>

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

constexpr SDL_Color WHITE{255, 255, 255, 255};

// Whether SDL's software renderer draws these two plain triangles of one colour as an axis-aligned
// rectangle (a rectangle fill) rather than as triangles. It reproduces SDL 2's own test: the second
// triangle's corners are matched to the first's by equal positions, the two must share exactly two,
// and the corners it takes for the top left and the bottom right of each triangle, with the other
// corner of each, must form right angles along the axes.
bool sdlDrawsAsRectangle(const SDL_Vertex* v) {
    const int prev[3] = {0, 1, 2};
    int k[3];
    for (int j = 0; j < 3; ++j) {
        k[j] = 3 + j;
        for (int p : prev)
            if (v[p].position.x == v[3 + j].position.x && v[p].position.y == v[3 + j].position.y) {
                k[j] = p;
                break;
            }
    }
    int shared = 0;
    for (int p : prev)
        if (p == k[0] || p == k[1] || p == k[2]) ++shared;
    if (shared != 2) return false;
    auto x = [v](int i) { return v[i].position.x; };
    auto y = [v](int i) { return v[i].position.y; };
    const int a = (x(k[0]) <= x(k[1]) && y(k[0]) <= y(k[1]))
                      ? ((x(k[0]) <= x(k[2]) && y(k[0]) <= y(k[2])) ? k[0] : k[2])
                      : ((x(k[1]) <= x(k[2]) && y(k[1]) <= y(k[2])) ? k[1] : k[2]);
    const int b = (x(k[0]) >= x(k[1]) && y(k[0]) >= y(k[1]))
                      ? ((x(k[0]) >= x(k[2]) && y(k[0]) >= y(k[2])) ? k[0] : k[2])
                      : ((x(k[1]) >= x(k[2]) && y(k[1]) >= y(k[2])) ? k[1] : k[2]);
    const int c = (k[0] != a && k[0] != b) ? k[0] : (k[1] != a && k[1] != b) ? k[1] : k[2];
    const int c2 = (prev[0] != a && prev[0] != b)   ? prev[0]
                   : (prev[1] != a && prev[1] != b) ? prev[1]
                                                    : prev[2];
    auto rightAngle = [&](int corner) {
        return (x(a) == x(corner) && y(b) == y(corner)) || (y(a) == y(corner) && x(b) == x(corner));
    };
    return rightAngle(c) && rightAngle(c2);
}

SDL_FPoint map(const Matrix& m, double x, double y) {
    return SDL_FPoint{static_cast<float>(m.a * x + m.c * y + m.tx),
                      static_cast<float>(m.b * x + m.d * y + m.ty)};
}

// Below this many quads a tile batch costs less to draw than to compare with the last frame's.
constexpr size_t kLayerQuads = 256;

// One tile record of a drawTiles call as it is drawn: the part of the sheet it shows, its matrix under
// the parent's and its own colour transform.
struct TileRecord {
    double sx, sy, sw, sh;
    Matrix tile;
    ColorTransform tint;
};

int clampToInt(double v);

// False: the record names no tile of the sheet. Inlined: both of its callers run it for every tile.
[[gnu::always_inline]] inline bool readTileRecord(const Tilesheet& sheet, const double* r, int flags,
                                                  const Matrix& m, TileRecord& t) {
    size_t k = 2;
    if (flags & Tilesheet::TILE_RECT) {
        t.sx = r[2], t.sy = r[3], t.sw = r[4], t.sh = r[5];
        k = 6;
    } else {
        const Rectangle* tile = sheet.tileRect(clampToInt(r[2]));
        k = 3;
        if (!tile) return false;
        t.sx = tile->x, t.sy = tile->y, t.sw = tile->width, t.sh = tile->height;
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
    t.tint = ColorTransform();
    if (flags & Tilesheet::TILE_RGB) {
        t.tint.redMultiplier = r[k], t.tint.greenMultiplier = r[k + 1], t.tint.blueMultiplier = r[k + 2];
        k += 3;
    }
    if (flags & Tilesheet::TILE_ALPHA) t.tint.alphaMultiplier = r[k++];
    if (flags & Tilesheet::TILE_COLOR_OFFSET) {
        t.tint.redOffset = r[k], t.tint.greenOffset = r[k + 1], t.tint.blueOffset = r[k + 2],
        t.tint.alphaOffset = r[k + 3];
        k += 4;
    }
    t.tile = Matrix(a, b, c, d, r[0], r[1]);
    t.tile.concat(m);
    return true;
}

// The colour of a tile without colour offsets: its multipliers under the parent's.
[[gnu::always_inline]] inline SDL_Color tileColor(const ColorTransform& tint, const ColorTransform& ct) {
    return SDL_Color{
        unit(tint.redMultiplier * ct.redMultiplier), unit(tint.greenMultiplier * ct.greenMultiplier),
        unit(tint.blueMultiplier * ct.blueMultiplier), unit(tint.alphaMultiplier * ct.alphaMultiplier)};
}

// The four corners a tile is drawn with, clockwise from its own top left; triangles 0 1 2 and 0 2 3.
[[gnu::always_inline]] inline void tileCorners(const TileRecord& t, SDL_Color color, double bw, double bh,
                                               SDL_Vertex out[4]) {
    const double corners[4][2] = {{0, 0}, {t.sw, 0}, {t.sw, t.sh}, {0, t.sh}};
    for (int i = 0; i < 4; ++i) {
        const double* p = corners[i];
        out[i] = SDL_Vertex{map(t.tile, p[0], p[1]), color,
                            SDL_FPoint{float((t.sx + p[0]) / bw), float((t.sy + p[1]) / bh)}};
    }
}

int clampToInt(double v) {
    if (std::isnan(v)) return 0;
    return static_cast<int>(std::clamp(v, -1073741824.0, 1073741824.0));
}

SDL_BlendMode subtractBlend() {
    return SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_SRC_ALPHA, SDL_BLENDFACTOR_ONE,
                                      SDL_BLENDOPERATION_REV_SUBTRACT, SDL_BLENDFACTOR_ZERO,
                                      SDL_BLENDFACTOR_ONE, SDL_BLENDOPERATION_ADD);
}

// Both in premultiplied form: the layer's colour already carries its alpha.
uint32_t screenPixel(uint32_t layer, uint32_t target) {
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const uint32_t s = (layer >> shift) & 0xFF, d = (target >> shift) & 0xFF;
        out |= (d + (s * (255 - d) + 127) / 255) << shift;
    }
    return out;
}

uint32_t subtractPixel(uint32_t layer, uint32_t target) {
    uint32_t out = target & 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        const int s = (layer >> shift) & 0xFF, d = (target >> shift) & 0xFF;
        out |= static_cast<uint32_t>(std::max(0, d - s)) << shift;
    }
    return out;
}

uint32_t premultiply(uint32_t c) {
    const uint32_t a = c >> 24;
    if (a == 255) return c;
    auto ch = [&](int shift) { return ((((c >> shift) & 0xFF) * a + 127) / 255) << shift; };
    return (a << 24) | ch(16) | ch(8) | ch(0);
}

uint32_t unpremultiply(uint32_t c) {
    const uint32_t a = c >> 24;
    if (a == 255) return c;
    if (a == 0) return 0;
    auto ch = [&](int shift) { return std::min(255u, (((c >> shift) & 0xFF) * 255 + a / 2) / a) << shift; };
    return (a << 24) | ch(16) | ch(8) | ch(0);
}

SDL_Vertex lerp(const SDL_Vertex& a, const SDL_Vertex& b, float t) {
    auto mix = [t](float x, float y) { return x + (y - x) * t; };
    auto mixByte = [t](Uint8 x, Uint8 y) {
        return static_cast<Uint8>(std::clamp(x + (static_cast<float>(y) - x) * t + 0.5f, 0.0f, 255.0f));
    };
    return SDL_Vertex{SDL_FPoint{mix(a.position.x, b.position.x), mix(a.position.y, b.position.y)},
                      SDL_Color{mixByte(a.color.r, b.color.r), mixByte(a.color.g, b.color.g),
                                mixByte(a.color.b, b.color.b), mixByte(a.color.a, b.color.a)},
                      SDL_FPoint{mix(a.tex_coord.x, b.tex_coord.x), mix(a.tex_coord.y, b.tex_coord.y)}};
}

// Which side of the edge from a to b the point lies, times the polygon's winding: >= 0 inside.
float side(SDL_FPoint a, SDL_FPoint b, SDL_FPoint p, float winding) {
    return ((b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x)) * winding;
}

float windingOf(const std::vector<SDL_FPoint>& polygon) {
    float area = 0;
    for (size_t i = 0; i < polygon.size(); ++i) {
        const SDL_FPoint a = polygon[i], b = polygon[(i + 1) % polygon.size()];
        area += a.x * b.y - b.x * a.y;
    }
    return area >= 0 ? 1.0f : -1.0f;
}

// Keeps the part of the convex polygon `piece` inside the convex polygon `clip` (Sutherland-Hodgman).
template <class Point, class Position, class Between>
void clipConvex(std::vector<Point>& piece, std::vector<Point>& work, const std::vector<SDL_FPoint>& clip,
                Position position, Between between) {
    const float winding = windingOf(clip);
    for (size_t e = 0; e < clip.size() && !piece.empty(); ++e) {
        const SDL_FPoint a = clip[e], b = clip[(e + 1) % clip.size()];
        work.clear();
        for (size_t i = 0; i < piece.size(); ++i) {
            const Point& p = piece[i];
            const Point& q = piece[(i + 1) % piece.size()];
            const float sp = side(a, b, position(p), winding), sq = side(a, b, position(q), winding);
            if (sp >= 0) work.push_back(p);
            if ((sp >= 0) != (sq >= 0)) work.push_back(between(p, q, sp / (sp - sq)));
        }
        piece.swap(work);
    }
}

} // namespace

Renderer::Renderer(SDL_Renderer* renderer, bool cacheInBitmaps)
    : _renderer(renderer), _cacheInBitmaps(cacheInBitmaps) {}

Renderer::~Renderer() {
    releaseTextures();
}

void Renderer::releaseTextures() {
    for (auto& [bitmap, tex] : _ownTextures)
        SDL_DestroyTexture(tex);
    _ownTextures.clear();
    for (auto& t : _transformed)
        SDL_DestroyTexture(t.texture);
    _transformed.clear();
    if (_layer) SDL_DestroyTexture(_layer);
    if (_composed) SDL_DestroyTexture(_composed);
    if (_white) SDL_DestroyTexture(_white);
    if (_coverStrip) SDL_DestroyTexture(_coverStrip);
    _layer = _composed = _white = _coverStrip = nullptr;
    _coverStripWidth = 0;
    if (_prefixLayer) SDL_DestroyTexture(_prefixLayer);
    _prefixLayer = nullptr;
    _prefixLayerDraws = 0;
    _prefixCount = _prefixHeld = 0;
    _prefixOpen = false;
    for (auto& l : _tileLayers)
        if (l.layer) SDL_DestroyTexture(l.layer);
    _tileLayers.clear();
}

void Renderer::retarget(SDL_Renderer* renderer) {
    releaseTextures();
    _renderer = renderer;
    _softwareTarget = nullptr;
    _vertices.clear();
    _indices.clear();
    _clipPolygon.clear();
    _clipped.clear();
    _clipPiece.clear();
    _clipWork.clear();
    _frame = 0;
    _customBlends = -1;
    _software = -1;
    _layerWidth = _layerHeight = _composedWidth = _composedHeight = 0;
    _unpremultiplied = nullptr;
    _premultipliedTarget = false;
    _smoothPictures = false;
    _targetWidth = _targetHeight = _targetStride = 0;
    _premultipliedArea = SDL_Rect{0, 0, 0, 0};
    _originalPixels.clear();
    _clearPending = false;
    _clearColor = 0;
    _wholeTargetWrites = 0;
}

Renderer::Blend Renderer::blendOfFlags(int flags) {
    if (flags & Tilesheet::TILE_BLEND_ADD) return Blend::ADD;
    if (flags & Tilesheet::TILE_BLEND_MULTIPLY) return Blend::MULTIPLY;
    if (flags & Tilesheet::TILE_BLEND_SCREEN) return Blend::SCREEN;
    if (flags & Tilesheet::TILE_BLEND_SUBTRACT) return Blend::SUBTRACT;
    return Blend::NORMAL;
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

SDL_Texture* Renderer::transformedTexture(BitmapData& bitmap, const SDL_Rect& area,
                                          const ColorTransform& ct) {
    if (area.w <= 0 || area.h <= 0 || bitmap.isDisposed()) return nullptr;
    TransformedTexture* reusable = nullptr;
    for (auto& t : _transformed) {
        if (t.serial == bitmap.serial() && t.area.x == area.x && t.area.y == area.y && t.area.w == area.w &&
            t.area.h == area.h && t.ct == ct) {
            if (t.version != bitmap.version()) {
                reusable = &t;
                break;
            }
            t.usedInFrame = _frame;
            return t.texture;
        }
        // A texture of the same size that nothing drew this frame is made over rather than a new one.
        if (!reusable && t.usedInFrame != _frame && t.area.w == area.w && t.area.h == area.h) reusable = &t;
    }
    if (!reusable) {
        SDL_Texture* tex =
            SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, area.w, area.h);
        if (!tex) return nullptr;
        _transformed.push_back(TransformedTexture{0, 0, area, ct, tex, _frame});
        reusable = &_transformed.back();
    }
    _pixelScratch.resize(static_cast<size_t>(area.w) * area.h);
    const uint32_t* source = bitmap.pixels();
    for (int y = 0; y < area.h; ++y)
        for (int x = 0; x < area.w; ++x) {
            uint32_t c = source[static_cast<size_t>(area.y + y) * bitmap.width + area.x + x];
            if (!bitmap.transparent) c |= 0xFF000000u;
            _pixelScratch[static_cast<size_t>(y) * area.w + x] = ct.apply(c);
        }
    SDL_UpdateTexture(reusable->texture, nullptr, _pixelScratch.data(), area.w * 4);
    reusable->serial = bitmap.serial();
    reusable->version = bitmap.version();
    reusable->area = area;
    reusable->ct = ct;
    reusable->usedInFrame = _frame;
    return reusable->texture;
}

void Renderer::beginFrame(uint32_t rgb) {
    // A frame that ended without drawing has nothing held back.
    _prefixHeld = 0;
    _prefixOpen = true;
    _clearPending = true;
    _clearColor = rgb;
    _wholeTargetWrites = 0;
    _tileLayerCopies = 0;
    _tilePartsCopiedStraight = 0;
    _firstDrawsLayerCopies = 0;
    ++_frame;
    // Transformed textures nothing drew in the last frame go.
    std::erase_if(_transformed, [this](const TransformedTexture& t) {
        if (t.usedInFrame + 1 >= _frame) return false;
        SDL_DestroyTexture(t.texture);
        return true;
    });
    std::erase_if(_tileLayers, [this](const TileLayer& l) {
        if (l.usedInFrame + 1 >= _frame) return false;
        if (l.layer) SDL_DestroyTexture(l.layer);
        return true;
    });
}

void Renderer::endFrame() {
    flushClear();
}

void Renderer::flushForNativeDrawing() {
    flushClear();
    SDL_RenderFlush(_renderer);
}

void Renderer::flushClear() {
    settlePrefix();
    _prefixOpen = false;
    if (!_clearPending) return;
    _clearPending = false;
    // SDL_RenderClear ignores the clip rectangle, so a clear held back until inside a clip still
    // clears the whole target, as it would have at the start of the frame.
    ++_wholeTargetWrites;
    if (clearSoftwareTarget()) return;
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(_renderer, (_clearColor >> 16) & 0xFF, (_clearColor >> 8) & 0xFF,
                           _clearColor & 0xFF, 0xFF);
    SDL_RenderClear(_renderer);
}

bool Renderer::clearSoftwareTarget() {
    // SDL fills the software renderer's surface with stores that bypass the cache, so every picture drawn
    // next waits for its rows to come back from memory. The same colour written with ordinary stores
    // leaves the frame in cache for them. SDL's clear ignores the clip and viewport and maps the colour
    // to the surface's format; so does this.
    SDL_Surface* target = _softwareTarget;
    if (target == nullptr || target->format->BytesPerPixel != 4 || !softwareRenderer() ||
        SDL_GetRenderTarget(_renderer) != nullptr || SDL_MUSTLOCK(target))
        return false;
    SDL_RenderFlush(_renderer);
    const Uint32 pixel = SDL_MapRGBA(target->format, (_clearColor >> 16) & 0xFF, (_clearColor >> 8) & 0xFF,
                                     _clearColor & 0xFF, 0xFF);
    auto* row = static_cast<Uint8*>(target->pixels);
    for (int y = 0; y < target->h; ++y, row += target->pitch)
        std::fill_n(reinterpret_cast<Uint32*>(row), target->w, pixel);
    return true;
}

bool Renderer::holdAsPrefix(SDL_Texture* tex, bool smooth, Blend blend, const BitmapData* source,
                            double coverage) {
    // Only draws whose pixels depend on nothing but the target's own: a texture holding its bitmap's
    // pixels, a blend SDL does itself, no cut to a polygon, onto the software renderer's own surface.
    constexpr size_t kFirstDraws = 4;
    if (!_clearPending || !tex || !source || !_softwareTarget || _unpremultiplied || !_clipPolygon.empty() ||
        blend == Blend::SCREEN || blend == Blend::SUBTRACT || SDL_GetRenderTarget(_renderer) != nullptr) {
        settlePrefix();
        _prefixOpen = false;
        return false;
    }
    // The layer stands for the whole target, drawn unscaled from its corner.
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(_renderer, &w, &h);
    SDL_Rect viewport;
    SDL_RenderGetViewport(_renderer, &viewport);
    float scaleX = 1, scaleY = 1;
    SDL_RenderGetScale(_renderer, &scaleX, &scaleY);
    if (scaleX != 1 || scaleY != 1 || viewport.x != 0 || viewport.y != 0 || viewport.w != w ||
        viewport.h != h) {
        settlePrefix();
        _prefixOpen = false;
        return false;
    }
    const SDL_BlendMode mode = blend == Blend::ADD        ? SDL_BLENDMODE_ADD
                               : blend == Blend::MULTIPLY ? SDL_BLENDMODE_MUL
                                                          : SDL_BLENDMODE_BLEND;
    const bool clipped = SDL_RenderIsClipEnabled(_renderer);
    SDL_Rect clip{0, 0, 0, 0};
    if (clipped) SDL_RenderGetClipRect(_renderer, &clip);
    auto same = [&](const PrefixDraw& d) {
        return d.serial == source->serial() && d.version == source->version() && d.texture == tex &&
               d.smooth == smooth && d.mode == mode && d.clipped == clipped &&
               (!clipped ||
                (d.clip.x == clip.x && d.clip.y == clip.y && d.clip.w == clip.w && d.clip.h == clip.h)) &&
               d.vertices.size() == _vertices.size() && d.indices.size() == _indices.size() &&
               std::memcmp(d.vertices.data(), _vertices.data(), _vertices.size() * sizeof(SDL_Vertex)) == 0 &&
               std::memcmp(d.indices.data(), _indices.data(), _indices.size() * sizeof(int)) == 0;
    };
    if (_prefixHeld < _prefixCount && same(_prefix[_prefixHeld])) {
        ++_prefixHeld;
        return true;
    }
    // Differs from the last frame's draw here: what was held back is drawn, and this draw takes its place
    // in the record (the layer stays good if it holds only draws before it).
    const size_t at = _prefixHeld;
    settlePrefix();
    if (at >= kFirstDraws) {
        _prefixOpen = false;
        return false;
    }
    // The layer is copied over the whole target in place of the clear, which costs about an eighth of a
    // drawn pixel more for each pixel of the target: worth it when the frame begins with a picture over
    // much of it (a backdrop, a court) or with many pictures (each costs about as much as 128 of its
    // pixels), not for a small one such as a cursor, which costs less drawn over the clear.
    constexpr double kPixelsPerQuad = 128;
    const double enough = double(w) * h / 8;
    const double quads = pendingQuads();
    if (at == 0 && quads * kPixelsPerQuad < enough &&
        (coverage >= 0 ? coverage : pendingCoverage(enough - quads * kPixelsPerQuad)) +
                quads * kPixelsPerQuad <
            enough) {
        _prefixCount = 0;
        _prefixOpen = false;
        return false;
    }
    if (at < _prefixLayerDraws) _prefixLayerDraws = 0;
    // Every place as roomy as the lists every draw goes through, so that keeping a draw never allocates
    // once those stopped growing.
    if (_prefix.size() < kFirstDraws) _prefix.resize(kFirstDraws);
    for (auto& kept : _prefix) {
        kept.vertices.reserve(_vertices.capacity());
        kept.indices.reserve(_indices.capacity());
    }
    PrefixDraw& d = _prefix[at];
    d.serial = source->serial();
    d.version = source->version();
    d.texture = tex;
    d.smooth = smooth;
    d.mode = mode;
    d.clipped = clipped;
    d.clip = clip;
    d.vertices.assign(_vertices.begin(), _vertices.end());
    d.indices.assign(_indices.begin(), _indices.end());
    _prefixCount = at + 1;
    // It is drawn now, over the clear; the frame's draws after it may still repeat the last frame's.
    _prefixOpen = false;
    return false;
}

void Renderer::drawPrefixEntry(const PrefixDraw& d) {
    SDL_RenderSetClipRect(_renderer, d.clipped ? &d.clip : nullptr);
    SDL_SetTextureScaleMode(d.texture, d.smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    SDL_SetTextureBlendMode(d.texture, d.mode);
    SDL_RenderGeometry(_renderer, d.texture, d.vertices.data(), static_cast<int>(d.vertices.size()),
                       d.indices.empty() ? nullptr : d.indices.data(), static_cast<int>(d.indices.size()));
}

void Renderer::settlePrefix() {
    const size_t held = _prefixHeld;
    if (held == 0) return;
    _prefixHeld = 0;
    // They were held back drawing on the target itself, and land there whatever is drawn on now.
    SDL_Texture* drawingOn = SDL_GetRenderTarget(_renderer);
    if (drawingOn) SDL_SetRenderTarget(_renderer, nullptr);
    const bool clipped = SDL_RenderIsClipEnabled(_renderer);
    SDL_Rect clip{0, 0, 0, 0};
    if (clipped) SDL_RenderGetClipRect(_renderer, &clip);
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(_renderer, &w, &h);
    // A window's surface has no alpha (XRGB8888): SDL blends onto it as onto an opaque target and writes
    // a zero unused byte, which a layer of ARGB8888 would not give, so the layer takes the target's format.
    const Uint32 format =
        _softwareTarget ? _softwareTarget->format->format : Uint32(SDL_PIXELFORMAT_ARGB8888);
    if (_prefixLayerDraws != held || _prefixLayerClear != _clearColor || _prefixLayerWidth != w ||
        _prefixLayerHeight != h || _prefixLayerFormat != format) {
        // Made with the very calls that would draw them on the target, onto a layer of the same format
        // and size, so its pixels are the target's after them.
        _prefixLayerDraws = 0;
        if (_prefixLayer &&
            (_prefixLayerWidth != w || _prefixLayerHeight != h || _prefixLayerFormat != format)) {
            SDL_DestroyTexture(_prefixLayer);
            _prefixLayer = nullptr;
        }
        if (!_prefixLayer) {
            _prefixLayer = SDL_CreateTexture(_renderer, format, SDL_TEXTUREACCESS_TARGET, w, h);
            _prefixLayerFormat = format;
        }
        if (_prefixLayer && SDL_SetRenderTarget(_renderer, _prefixLayer) == 0) {
            _prefixLayerWidth = w;
            _prefixLayerHeight = h;
            SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(_renderer, (_clearColor >> 16) & 0xFF, (_clearColor >> 8) & 0xFF,
                                   _clearColor & 0xFF, 0xFF);
            SDL_RenderClear(_renderer);
            for (size_t i = 0; i < held; ++i)
                drawPrefixEntry(_prefix[i]);
            SDL_SetRenderTarget(_renderer, nullptr);
            _prefixLayerDraws = held;
            _prefixLayerClear = _clearColor;
        }
    }
    if (_prefixLayerDraws == held) {
        // The layer stands for the clear, which ignores the clip, and the draws, which it already cut.
        _clearPending = false;
        ++_wholeTargetWrites;
        SDL_RenderSetClipRect(_renderer, nullptr);
        SDL_SetTextureBlendMode(_prefixLayer, SDL_BLENDMODE_NONE);
        SDL_SetTextureScaleMode(_prefixLayer, SDL_ScaleModeNearest);
        SDL_RenderCopy(_renderer, _prefixLayer, nullptr, nullptr);
        ++_firstDrawsLayerCopies;
    } else {
        flushClear();
        for (size_t i = 0; i < held; ++i)
            drawPrefixEntry(_prefix[i]);
    }
    SDL_RenderSetClipRect(_renderer, clipped ? &clip : nullptr);
    if (drawingOn) SDL_SetRenderTarget(_renderer, drawingOn);
}

bool Renderer::softwareRenderer() {
    if (_software < 0) {
        SDL_RendererInfo info{};
        _software = SDL_GetRendererInfo(_renderer, &info) == 0 && info.name != nullptr &&
                    std::strcmp(info.name, "software") == 0;
    }
    return _software == 1;
}

bool Renderer::blendCoveringTarget(SDL_Color c, int w, int h) {
    constexpr int kStripRows = 64;
    // The scratch surface's pixels: the colour with its alpha as it is, in the surface's format.
    const uint32_t argb = (uint32_t(c.a) << 24) | (uint32_t(c.r) << 16) | (uint32_t(c.g) << 8) | c.b;
    if (!_coverStrip || _coverStripWidth != w) {
        if (_coverStrip) SDL_DestroyTexture(_coverStrip);
        _coverStrip = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w,
                                        kStripRows);
        _coverStripWidth = _coverStrip ? w : 0;
        if (!_coverStrip) return false;
        _coverStripColor = ~argb;
        // No modulation: the copy takes the same blitter as the scratch surface's blend.
        SDL_SetTextureBlendMode(_coverStrip, SDL_BLENDMODE_BLEND);
        SDL_SetTextureColorMod(_coverStrip, 255, 255, 255);
        SDL_SetTextureAlphaMod(_coverStrip, 255);
    }
    if (_coverStripColor != argb) {
        void* pixels = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(_coverStrip, nullptr, &pixels, &pitch) != 0) return false;
        for (int y = 0; y < kStripRows; ++y)
            std::fill_n(reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) + y * pitch), w, argb);
        SDL_UnlockTexture(_coverStrip);
        _coverStripColor = argb;
    }
    _vertices.clear();
    _indices.clear();
    flushClear();
    // A transparent colour changes nothing; the blend skips such source pixels too.
    if (c.a == 0) return true;
    for (int y = 0; y < h; y += kStripRows) {
        const int rows = std::min(kStripRows, h - y);
        const SDL_Rect from{0, 0, w, rows};
        const SDL_Rect to{0, y, w, rows};
        SDL_RenderCopy(_renderer, _coverStrip, &from, &to);
    }
    return true;
}

bool Renderer::fillCoveringTarget() {
    if (_vertices.size() != 6 || !_clipPolygon.empty() || _unpremultiplied) return false;
    const SDL_Color c = _vertices[0].color;
    if (c.a != 255 && (!softwareRenderer() || !_indices.empty())) return false;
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
    // A translucent rectangle SDL fills as one already costs no scratch surfaces.
    if (c.a != 255) return !sdlDrawsAsRectangle(_vertices.data()) && blendCoveringTarget(c, w, h);
    _vertices.clear();
    _indices.clear();
    // A fill that becomes the clear comes before every draw, held back or not: those are drawn first.
    if (_prefixHeld > 0) {
        settlePrefix();
        _prefixOpen = false;
    }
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

bool Renderer::customBlends() {
    if (_customBlends < 0) {
        // The software renderer has none; asking a texture is the only way to know.
        SDL_Texture* probe =
            SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 1, 1);
        _customBlends = probe && SDL_SetTextureBlendMode(probe, subtractBlend()) == 0 ? 1 : 0;
        if (probe) SDL_DestroyTexture(probe);
    }
    return _customBlends == 1;
}

void Renderer::clipToPolygon() {
    _clipped.clear();
    const size_t count = _indices.empty() ? _vertices.size() : _indices.size();
    auto vertexAt = [this](size_t k) -> const SDL_Vertex& {
        return _vertices[_indices.empty() ? k : static_cast<size_t>(_indices[k])];
    };
    for (size_t k = 0; k + 2 < count; k += 3) {
        _clipPiece.assign({vertexAt(k), vertexAt(k + 1), vertexAt(k + 2)});
        clipConvex(
            _clipPiece, _clipWork, _clipPolygon, [](const SDL_Vertex& v) { return v.position; },
            [](const SDL_Vertex& a, const SDL_Vertex& b, float t) { return lerp(a, b, t); });
        for (size_t i = 1; i + 1 < _clipPiece.size(); ++i)
            _clipped.insert(_clipped.end(), {_clipPiece[0], _clipPiece[i], _clipPiece[i + 1]});
    }
    _vertices.swap(_clipped);
    _indices.clear();
}

SDL_Rect Renderer::pendingArea() {
    float l = _vertices[0].position.x, t = _vertices[0].position.y, r = l, b = t;
    for (const auto& v : _vertices) {
        l = std::min(l, v.position.x);
        t = std::min(t, v.position.y);
        r = std::max(r, v.position.x);
        b = std::max(b, v.position.y);
    }
    SDL_Rect area{clampToInt(std::floor(l)), clampToInt(std::floor(t)), 0, 0};
    area.w = clampToInt(std::ceil(r)) - area.x;
    area.h = clampToInt(std::ceil(b)) - area.y;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(_renderer, &w, &h);
    if (SDL_Texture* target = SDL_GetRenderTarget(_renderer))
        SDL_QueryTexture(target, nullptr, nullptr, &w, &h);
    SDL_Rect whole{0, 0, w, h};
    SDL_IntersectRect(&area, &whole, &area);
    if (SDL_RenderIsClipEnabled(_renderer)) {
        SDL_Rect clip;
        SDL_RenderGetClipRect(_renderer, &clip);
        SDL_IntersectRect(&area, &clip, &area);
    }
    return area;
}

void Renderer::submit(SDL_Texture* tex, bool smooth, Blend blend) {
    smooth = smooth || _smoothPictures;
    const BitmapData* source = _pendingBitmap;
    _pendingBitmap = nullptr;
    const double coverage = _pendingCoverage;
    _pendingCoverage = -1;
    if (_vertices.empty()) return;
    // Copies held back land before anything but further copies of their kind.
    const bool mayHold = _holdCopies && tex && source && _softwareTarget && !_unpremultiplied &&
                         _clipPolygon.empty() && (blend == Blend::NORMAL || blend == Blend::ADD);
    if (!mayHold) _rectangleCopies.flush();
    if (_prefixOpen && holdAsPrefix(tex, smooth, blend, source, coverage)) {
        _vertices.clear();
        _indices.clear();
        return;
    }
    flushClear();
    if (!_clipPolygon.empty()) clipToPolygon();
    if (_vertices.empty()) return;
    if (_unpremultiplied) premultiplyArea(pendingArea());
    if (blend == Blend::SCREEN || (blend == Blend::SUBTRACT && !customBlends())) {
        compose(tex, smooth, blend);
        _vertices.clear();
        _indices.clear();
        return;
    }
    SDL_BlendMode mode = blend == Blend::ADD        ? SDL_BLENDMODE_ADD
                         : blend == Blend::MULTIPLY ? SDL_BLENDMODE_MUL
                         : blend == Blend::SUBTRACT ? subtractBlend()
                                                    : SDL_BLENDMODE_BLEND;
    if (!tex && mode == SDL_BLENDMODE_BLEND) {
        // Blending opaque colours changes nothing, but the software renderer blends each triangle
        // through a scratch surface of its bounds: copying is the same pixels at a fraction of the cost.
        bool opaque = std::all_of(_vertices.begin(), _vertices.end(),
                                  [](const SDL_Vertex& v) { return v.color.a == 255; });
        if (opaque)
            mode = SDL_BLENDMODE_NONE;
        else if (_unpremultiplied || _premultipliedTarget)
            useWhiteTexture(tex);
    }
    const SDL_ScaleMode scaleMode = smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest;
    // Upright pictures on the software renderer's own surface are copied there directly; the texture is
    // only set up if some of them still go to SDL.
    if (tex && source && _softwareTarget && !_unpremultiplied &&
        (mode == SDL_BLENDMODE_BLEND || mode == SDL_BLENDMODE_ADD) && softwareRenderer() &&
        _rectangleCopies.draw(_renderer, _softwareTarget, tex,
                              {source->pixels(), source->width, source->height}, _vertices.data(),
                              static_cast<int>(_vertices.size()),
                              _indices.empty() ? nullptr : _indices.data(), static_cast<int>(_indices.size()),
                              mode, scaleMode, _holdCopies)) {
        _vertices.clear();
        _indices.clear();
        return;
    }
    _rectangleCopies.flush();
    if (tex) {
        SDL_SetTextureScaleMode(tex, scaleMode);
        SDL_SetTextureBlendMode(tex, mode);
    } else {
        SDL_SetRenderDrawBlendMode(_renderer, mode);
    }
    if (tex && source && _softwareTarget && !_unpremultiplied &&
        (mode == SDL_BLENDMODE_BLEND || mode == SDL_BLENDMODE_ADD)) {
        const SoftwareTriangles::Source pixels{source->pixels(), source->width, source->height};
        if (_softwareTriangles.draw(
                _renderer, _softwareTarget, tex, pixels, _vertices.data(), static_cast<int>(_vertices.size()),
                _indices.empty() ? nullptr : _indices.data(), static_cast<int>(_indices.size()),
                mode == SDL_BLENDMODE_ADD ? SoftwareTriangles::Blend::ADD
                                          : SoftwareTriangles::Blend::BLEND)) {
            _vertices.clear();
            _indices.clear();
            return;
        }
    }
    SDL_RenderGeometry(_renderer, tex, _vertices.data(), static_cast<int>(_vertices.size()),
                       _indices.empty() ? nullptr : _indices.data(), static_cast<int>(_indices.size()));
    _vertices.clear();
    _indices.clear();
}

bool Renderer::drawThroughTileLayer(const BitmapData& bitmap, SDL_Texture* tex, bool smooth, Blend blend) {
    if (!_cacheInBitmaps || _unpremultiplied || !_clipPolygon.empty() || blend != Blend::NORMAL || smooth ||
        tex == nullptr || _vertices.size() < 4 * kLayerQuads)
        return false;
    _rectangleCopies.flush();
    int w = 0, h = 0;
    SDL_Texture* target = SDL_GetRenderTarget(_renderer);
    if (target != nullptr ? SDL_QueryTexture(target, nullptr, nullptr, &w, &h) != 0
                          : SDL_GetRendererOutputSize(_renderer, &w, &h) != 0)
        return false;
    // The layer stands for the whole target: a clip or viewport that cuts it, or a render scale,
    // would cut or place the quads differently there than on the target.
    SDL_Rect viewport;
    SDL_RenderGetViewport(_renderer, &viewport);
    float scaleX = 1, scaleY = 1;
    SDL_RenderGetScale(_renderer, &scaleX, &scaleY);
    if (w <= 0 || h <= 0 || viewport.x != 0 || viewport.y != 0 || viewport.w != w || viewport.h != h ||
        scaleX != 1 || scaleY != 1 || !clipCoversTarget(w, h))
        return false;
    // Copying a layer gives the same pixels as drawing the quads only where each pixel is wholly
    // covered or wholly untouched: quads of full alpha from a sheet whose pixels are opaque or clear.
    if (!std::all_of(_vertices.begin(), _vertices.end(),
                     [](const SDL_Vertex& v) { return v.color.a == 255; }))
        return false;
    if (!worthALayer(w, h)) return false;
    auto same = [this](const TileLayer& l) {
        return l.vertices.size() == _vertices.size() && l.indices.size() == _indices.size() &&
               std::memcmp(l.vertices.data(), _vertices.data(), _vertices.size() * sizeof(SDL_Vertex)) == 0 &&
               std::memcmp(l.indices.data(), _indices.data(), _indices.size() * sizeof(int)) == 0;
    };
    TileLayer* found = nullptr;
    for (auto& l : _tileLayers)
        if (l.usedInFrame != _frame && l.serial == bitmap.serial() && same(l)) {
            found = &l;
            break;
        }
    if (found == nullptr) {
        // First seen, or changed since the last frame: drawn directly, and kept to compare with the next.
        TileLayer* slot = nullptr;
        for (auto& l : _tileLayers)
            if (l.usedInFrame != _frame && l.serial == bitmap.serial()) {
                slot = &l;
                break;
            }
        if (slot == nullptr && _tileLayers.size() < 4) slot = &_tileLayers.emplace_back();
        if (slot != nullptr) {
            slot->serial = bitmap.serial();
            slot->vertices.assign(_vertices.begin(), _vertices.end());
            slot->indices.assign(_indices.begin(), _indices.end());
            slot->drawn = false;
            slot->usedInFrame = _frame;
        }
        return false;
    }
    found->usedInFrame = _frame;
    if (found->version != bitmap.version() || !found->drawn) {
        found->version = bitmap.version();
        found->binaryAlpha =
            !bitmap.transparent ||
            std::all_of(bitmap.pixels(), bitmap.pixels() + size_t(bitmap.width) * bitmap.height,
                        [](uint32_t c) {
                            const uint32_t a = c >> 24;
                            return a == 0 || a == 255;
                        });
        found->drawn = false;
    }
    if (!found->binaryAlpha) return false;
    if (!found->drawn) {
        if (found->layer == nullptr || found->width != w || found->height != h) {
            if (found->layer != nullptr) SDL_DestroyTexture(found->layer);
            found->layer =
                SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
            found->width = w;
            found->height = h;
            if (found->layer == nullptr) return false;
        }
        SDL_Rect clip;
        const bool clipped = SDL_RenderIsClipEnabled(_renderer);
        SDL_RenderGetClipRect(_renderer, &clip);
        SDL_SetRenderTarget(_renderer, found->layer);
        SDL_RenderSetClipRect(_renderer, nullptr);
        SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(_renderer, 0, 0, 0, 0);
        SDL_RenderClear(_renderer);
        SDL_SetTextureScaleMode(tex, SDL_ScaleModeNearest);
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
        SDL_RenderGeometry(_renderer, tex, _vertices.data(), static_cast<int>(_vertices.size()),
                           _indices.empty() ? nullptr : _indices.data(), static_cast<int>(_indices.size()));
        SDL_SetRenderTarget(_renderer, target);
        SDL_RenderSetClipRect(_renderer, clipped ? &clip : nullptr);
        found->drawn = true;
    }
    flushClear();
    SDL_SetTextureScaleMode(found->layer, SDL_ScaleModeNearest);
    SDL_SetTextureBlendMode(found->layer, SDL_BLENDMODE_BLEND);
    SDL_RenderCopy(_renderer, found->layer, nullptr, nullptr);
    ++_tileLayerCopies;
    _vertices.clear();
    _indices.clear();
    _pendingCoverage = -1;
    return true;
}

double Renderer::pendingCoverage(double enough) const {
    if (_pendingCoverage >= 0) return _pendingCoverage;
    const size_t corners = _indices.empty() ? _vertices.size() : _indices.size();
    double area = 0;
    for (size_t t = 0; t + 3 <= corners && area < enough; t += 3) {
        const SDL_FPoint* p[3];
        for (int k = 0; k < 3; ++k) {
            const size_t at = _indices.empty() ? t + k : static_cast<size_t>(_indices[t + k]);
            if (at >= _vertices.size()) return area;
            p[k] = &_vertices[at].position;
        }
        area += std::abs(double(p[1]->x - p[0]->x) * (p[2]->y - p[0]->y) -
                         double(p[2]->x - p[0]->x) * (p[1]->y - p[0]->y)) /
                2;
    }
    return area;
}

double Renderer::pendingQuads() const {
    const size_t triangles = (_indices.empty() ? _vertices.size() : _indices.size()) / 3;
    return double((triangles + 1) / 2);
}

bool Renderer::worthALayer(int w, int h) const {
    // Copying the layer blends every pixel of the target, however little of it the quads cover; drawing
    // them costs about their own pixels and a fixed amount for each. A crowd of small sprites spread over
    // the frame costs a fraction of the layer's copy drawn as it is, and it is not kept to be compared.
    constexpr double kPixelsPerQuad = 64;
    const double target = double(w) * h;
    const double quads = pendingQuads();
    return quads * kPixelsPerQuad + pendingCoverage(target) >= target;
}

void Renderer::useWhiteTexture(SDL_Texture*& tex) {
    if (!_white) {
        _white = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 1, 1);
        const uint32_t white = 0xFFFFFFFFu;
        if (_white) SDL_UpdateTexture(_white, nullptr, &white, 4);
    }
    if (!_white) return;
    tex = _white;
    for (auto& v : _vertices)
        v.tex_coord = SDL_FPoint{0.5f, 0.5f};
}

void Renderer::compose(SDL_Texture* tex, bool smooth, Blend blend) {
    const SDL_Rect area = pendingArea();
    if (area.w <= 0 || area.h <= 0) return;
    auto fit = [this](SDL_Texture*& t, int& tw, int& th, int w, int h, int access) {
        if (t && tw >= w && th >= h) return t != nullptr;
        if (t) SDL_DestroyTexture(t);
        tw = std::max(tw, w);
        th = std::max(th, h);
        t = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ARGB8888, access, tw, th);
        if (!t) tw = th = 0;
        return t != nullptr;
    };
    if (!fit(_layer, _layerWidth, _layerHeight, area.w, area.h, SDL_TEXTUREACCESS_TARGET) ||
        !fit(_composed, _composedWidth, _composedHeight, area.w, area.h, SDL_TEXTUREACCESS_STREAMING))
        return;
    // The pending triangles, blended normally onto a cleared layer, give each pixel's colour already
    // multiplied by its alpha: what screen and subtract compose with.
    SDL_Texture* target = SDL_GetRenderTarget(_renderer);
    SDL_Rect clip;
    const bool clipped = SDL_RenderIsClipEnabled(_renderer);
    SDL_RenderGetClipRect(_renderer, &clip);
    SDL_SetRenderTarget(_renderer, _layer);
    SDL_RenderSetClipRect(_renderer, nullptr);
    const SDL_Rect layerArea{0, 0, area.w, area.h};
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(_renderer, 0, 0, 0, 0);
    SDL_RenderFillRect(_renderer, &layerArea);
    for (auto& v : _vertices) {
        v.position.x -= static_cast<float>(area.x);
        v.position.y -= static_cast<float>(area.y);
    }
    if (!tex) useWhiteTexture(tex);
    SDL_SetTextureScaleMode(tex, smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(_renderer, tex, _vertices.data(), static_cast<int>(_vertices.size()),
                       _indices.empty() ? nullptr : _indices.data(), static_cast<int>(_indices.size()));
    const size_t pixels = static_cast<size_t>(area.w) * area.h;
    _layerPixels.resize(pixels);
    _targetPixels.resize(pixels);
    SDL_RenderReadPixels(_renderer, &layerArea, SDL_PIXELFORMAT_ARGB8888, _layerPixels.data(), area.w * 4);
    SDL_SetRenderTarget(_renderer, target);
    SDL_RenderSetClipRect(_renderer, clipped ? &clip : nullptr);
    SDL_RenderReadPixels(_renderer, &area, SDL_PIXELFORMAT_ARGB8888, _targetPixels.data(), area.w * 4);
    for (size_t i = 0; i < pixels; ++i) {
        const uint32_t layer = _layerPixels[i];
        if ((layer >> 24) == 0 && (layer & 0xFFFFFF) == 0) continue;
        // The target is opaque (the screen) or premultiplied (a bitmap being drawn into).
        _targetPixels[i] = blend == Blend::SCREEN ? screenPixel(layer, _targetPixels[i])
                                                  : subtractPixel(layer, _targetPixels[i]);
    }
    SDL_UpdateTexture(_composed, &layerArea, _targetPixels.data(), area.w * 4);
    SDL_SetTextureBlendMode(_composed, SDL_BLENDMODE_NONE);
    SDL_RenderCopy(_renderer, _composed, &layerArea, &area);
}

void Renderer::beginUnpremultipliedTarget(uint32_t* pixels, int width, int height, int stride) {
    _unpremultiplied = pixels;
    _targetWidth = width;
    _targetStride = stride;
    _targetHeight = height;
    _premultipliedArea = SDL_Rect{0, 0, 0, 0};
    _originalPixels.clear();
}

void Renderer::premultiplyArea(const SDL_Rect& wanted) {
    SDL_Rect want = wanted;
    const SDL_Rect whole{0, 0, _targetWidth, _targetHeight};
    if (!SDL_IntersectRect(&want, &whole, &want)) return;
    SDL_Rect grown = want;
    const SDL_Rect old = _premultipliedArea;
    if (old.w > 0 && old.h > 0) {
        SDL_Rect inside;
        if (SDL_IntersectRect(&want, &old, &inside) && inside.x == want.x && inside.y == want.y &&
            inside.w == want.w && inside.h == want.h)
            return;
        SDL_UnionRect(&want, &old, &grown);
    }
    // Drawing already asked for must reach the pixels before they are read.
    SDL_RenderFlush(_renderer);
    // Built beside the kept originals and swapped with them: both keep their room for the next draw.
    std::vector<uint32_t>& originals = _originalScratch;
    originals.resize(static_cast<size_t>(grown.w) * grown.h);
    for (int y = 0; y < grown.h; ++y)
        for (int x = 0; x < grown.w; ++x) {
            const int px = grown.x + x, py = grown.y + y;
            uint32_t& pixel = _unpremultiplied[static_cast<size_t>(py) * _targetStride + px];
            uint32_t& original = originals[static_cast<size_t>(y) * grown.w + x];
            if (old.w > 0 && px >= old.x && px < old.x + old.w && py >= old.y && py < old.y + old.h) {
                original = _originalPixels[static_cast<size_t>(py - old.y) * old.w + (px - old.x)];
            } else {
                original = pixel;
                pixel = premultiply(pixel);
            }
        }
    _originalPixels.swap(originals);
    _premultipliedArea = grown;
}

void Renderer::endUnpremultipliedTarget() {
    if (!_unpremultiplied) return;
    SDL_RenderFlush(_renderer);
    const SDL_Rect area = _premultipliedArea;
    for (int y = 0; y < area.h; ++y)
        for (int x = 0; x < area.w; ++x) {
            uint32_t& pixel = _unpremultiplied[static_cast<size_t>(area.y + y) * _targetStride + area.x + x];
            const uint32_t original = _originalPixels[static_cast<size_t>(y) * area.w + x];
            // Untouched pixels get their exact value back, whatever premultiplying rounded away.
            pixel = pixel == premultiply(original) ? original : unpremultiply(pixel);
        }
    _unpremultiplied = nullptr;
    _premultipliedArea = SDL_Rect{0, 0, 0, 0};
    _originalPixels.clear();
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
    SDL_FPoint corners[4] = {map(m, 0, 0), map(m, scroll->width, 0), map(m, scroll->width, scroll->height),
                             map(m, 0, scroll->height)};
    float l = corners[0].x, t = corners[0].y, r = l, b = t;
    for (auto& p : corners) {
        l = std::min(l, p.x);
        t = std::min(t, p.y);
        r = std::max(r, p.x);
        b = std::max(b, p.y);
    }
    // A turned rectangle clips to its own corners: the renderer's clip takes its bounds, and the drawing
    // is cut to the rectangle itself as it is submitted.
    const bool turned = !((m.b == 0 && m.c == 0) || (m.a == 0 && m.d == 0));
    std::vector<SDL_FPoint> outerPolygon;
    if (turned) {
        outerPolygon = _clipPolygon;
        std::vector<SDL_FPoint> polygon(corners, corners + 4), work;
        if (!outerPolygon.empty())
            clipConvex(
                polygon, work, outerPolygon, [](SDL_FPoint p) { return p; },
                [](SDL_FPoint a, SDL_FPoint q, float k) {
                    return SDL_FPoint{a.x + (q.x - a.x) * k, a.y + (q.y - a.y) * k};
                });
        if (polygon.size() < 3) return;
        _clipPolygon.swap(polygon);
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
    if (turned) _clipPolygon.swap(outerPolygon);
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
    SDL_Texture* tex = nullptr;
    SDL_Color color = WHITE;
    if (ct.hasOffsets()) {
        tex = transformedTexture(bitmap, SDL_Rect{0, 0, bitmap.width, bitmap.height}, ct);
    } else {
        tex = texture(bitmap);
        color = SDL_Color{unit(ct.redMultiplier), unit(ct.greenMultiplier), unit(ct.blueMultiplier),
                          unit(ct.alphaMultiplier)};
    }
    if (!tex) return;
    double w = bitmap.width, h = bitmap.height;
    const double corners[4][4] = {{0, 0, 0, 0}, {w, 0, 1, 0}, {w, h, 1, 1}, {0, h, 0, 1}};
    for (auto& c : corners)
        _vertices.push_back(SDL_Vertex{map(m, c[0], c[1]), color, SDL_FPoint{float(c[2]), float(c[3])}});
    _indices.insert(_indices.end(), {0, 1, 2, 0, 2, 3});
    const Blend kind = blend == BlendMode::ADD        ? Blend::ADD
                       : blend == BlendMode::MULTIPLY ? Blend::MULTIPLY
                       : blend == BlendMode::SCREEN   ? Blend::SCREEN
                       : blend == BlendMode::SUBTRACT ? Blend::SUBTRACT
                                                      : Blend::NORMAL;
    // A texture kept in the bitmap was just brought up to date with its pixels.
    _pendingBitmap = _cacheInBitmaps && !ct.hasOffsets() ? &bitmap : nullptr;
    submit(tex, smooth, kind);
}

void Renderer::drawGraphics(const Graphics& graphics, const Matrix& m, const ColorTransform& ct) {
    const auto& verts = graphics.vertices();
    // Whether the target's state was read for copyTiles, and nothing but its copies drew since; or
    // whether copies onto it are not made here at all, which nothing in one drawing changes.
    CopyTarget copyTarget = CopyTarget::UNREAD;
    for (const auto& part : graphics.parts()) {
        if (part.kind == Graphics::PartKind::Tiles) {
            const std::shared_ptr<Tilesheet>& sheet = graphics.sheetOf(part);
            if (!sheet) continue;
            // A run of tile parts of changing pictures: their upright copies are made together once the
            // run ends, each target row asked for ahead of its copy.
            _holdCopies = true;
            const double* data = graphics.tileData().data() + part.first;
            if (copyTarget == CopyTarget::REFUSED ||
                !copyTiles(*sheet, data, part.count, part.flags, part.smooth, m, ct, copyTarget)) {
                if (copyTarget == CopyTarget::READ) copyTarget = CopyTarget::UNREAD;
                drawTiles(*sheet, data, part.count, part.flags, part.smooth, m, ct);
            }
            _holdCopies = false;
            continue;
        }
        if (copyTarget == CopyTarget::READ) copyTarget = CopyTarget::UNREAD;
        _rectangleCopies.flush();
        if (part.kind == Graphics::PartKind::Stroke) {
            drawStroke(graphics.strokePoints().data() + 2 * part.first, part.count, part.closed,
                       graphics.strokeStyles()[part.style], m, ct);
            continue;
        }
        const std::shared_ptr<BitmapData>& bitmap = graphics.bitmapOf(part);
        SDL_Texture* tex = bitmap ? texture(*bitmap) : nullptr;
        if (bitmap && !tex) continue;
        if (tex) {
            drawTexturedTriangles(graphics, part, tex, m, ct);
            continue;
        }
        for (size_t i = part.first; i < part.first + part.count; ++i) {
            const auto& v = verts[i];
            uint32_t color = v.color;
            if (v.hasOffset())
                color = ColorTransform(1, 1, 1, 1, v.offset[0], v.offset[1], v.offset[2], v.offset[3])
                            .apply(color);
            _vertices.push_back(SDL_Vertex{map(m, v.x, v.y), toColor(ct.apply(color)), SDL_FPoint{v.u, v.v}});
        }
        if (part.flags == 0 && fillCoveringTarget()) continue;
        submit(nullptr, part.smooth, blendOfFlags(part.flags));
    }
    _rectangleCopies.flush();
    // The outline still being drawn shows as it is.
    const std::vector<double>& open = graphics.openPath();
    if (!open.empty()) {
        const StrokeStyle& style = graphics.lineStyleInUse();
        drawStroke(open.data(), open.size() / 2, false, style, m, ct);
    }
}

void Renderer::drawTexturedTriangles(const Graphics& graphics, const Graphics::Part& part, SDL_Texture* tex,
                                     const Matrix& m, const ColorTransform& ct) {
    const auto& verts = graphics.vertices();
    const Blend blend = blendOfFlags(part.flags);
    BitmapData& bitmap = *graphics.bitmapOf(part);
    bool offsets = ct.hasOffsets();
    for (size_t i = part.first; i < part.first + part.count && !offsets; ++i)
        offsets = verts[i].hasOffset();
    if (!offsets) {
        // Textures are tinted by the vertex colours and the transform's multipliers in one call.
        const ColorTransform tint(ct.redMultiplier, ct.greenMultiplier, ct.blueMultiplier,
                                  ct.alphaMultiplier);
        for (size_t i = part.first; i < part.first + part.count; ++i) {
            const auto& v = verts[i];
            _vertices.push_back(
                SDL_Vertex{map(m, v.x, v.y), toColor(tint.apply(v.color)), SDL_FPoint{v.u, v.v}});
        }
        submit(tex, part.smooth, blend);
        return;
    }
    // Offsets are added to the pixels after the colour multiplies them: runs of triangles of one colour
    // and one offset draw from a texture of the pixels they cover with that whole transform applied.
    auto transformOf = [&](const Graphics::Vertex& v) {
        ColorTransform own(((v.color >> 16) & 0xFF) / 255.0, ((v.color >> 8) & 0xFF) / 255.0,
                           (v.color & 0xFF) / 255.0, (v.color >> 24) / 255.0, v.offset[0], v.offset[1],
                           v.offset[2], v.offset[3]);
        own.concat(ct);
        return own;
    };
    const size_t end = part.first + part.count;
    for (size_t run = part.first; run + 2 < end;) {
        const ColorTransform transform = transformOf(verts[run]);
        size_t stop = run + 3;
        while (stop + 2 < end && verts[stop].color == verts[run].color &&
               std::equal(verts[stop].offset, verts[stop].offset + 4, verts[run].offset))
            stop += 3;
        float minU = verts[run].u, maxU = minU, minV = verts[run].v, maxV = minV;
        for (size_t i = run; i < stop; ++i) {
            minU = std::min(minU, verts[i].u);
            maxU = std::max(maxU, verts[i].u);
            minV = std::min(minV, verts[i].v);
            maxV = std::max(maxV, verts[i].v);
        }
        SDL_Rect area{clampToInt(std::floor(minU * bitmap.width)),
                      clampToInt(std::floor(minV * bitmap.height)), 0, 0};
        area.w = clampToInt(std::ceil(maxU * bitmap.width)) - area.x;
        area.h = clampToInt(std::ceil(maxV * bitmap.height)) - area.y;
        const SDL_Rect whole{0, 0, bitmap.width, bitmap.height};
        SDL_IntersectRect(&area, &whole, &area);
        SDL_Texture* baked = transformedTexture(bitmap, area, transform);
        if (baked) {
            for (size_t i = run; i < stop; ++i) {
                const auto& v = verts[i];
                const float u = (v.u * bitmap.width - area.x) / static_cast<float>(area.w);
                const float w = (v.v * bitmap.height - area.y) / static_cast<float>(area.h);
                _vertices.push_back(SDL_Vertex{map(m, v.x, v.y), WHITE, SDL_FPoint{u, w}});
            }
            submit(baked, part.smooth, blend);
        }
        run = stop;
    }
}

void Renderer::drawStroke(const double* points, size_t count, bool closed, const StrokeStyle& style,
                          const Matrix& m, const ColorTransform& ct) {
    _strokeVertices.clear();
    const uint32_t color = ct.apply(style.color);
    if (style.drawnInLocalSpace()) {
        StrokeTessellator::stroke(points, count, closed, std::max(1.0, style.thickness), style.caps,
                                  style.joints, style.miterLimit, color, _strokeVertices);
        for (const auto& v : _strokeVertices)
            _vertices.push_back(SDL_Vertex{map(m, v.x, v.y), toColor(v.color), SDL_FPoint{0, 0}});
        submit(nullptr, false, Blend::NORMAL);
        return;
    }
    // The width and the points are settled in target pixels.
    double width = style.thickness;
    switch (style.scaleMode) {
    case LineScaleMode::NONE:
        break;
    case LineScaleMode::VERTICAL:
        width *= std::hypot(m.a, m.b);
        break;
    case LineScaleMode::HORIZONTAL:
        width *= std::hypot(m.c, m.d);
        break;
    case LineScaleMode::NORMAL:
        width *= std::sqrt(std::fabs(m.a * m.d - m.b * m.c));
        break;
    }
    width = std::max(1.0, std::isnan(width) ? 1.0 : width);
    bool oddWidth = false;
    if (style.pixelHinting) {
        width = std::max(1.0, std::round(width));
        oddWidth = std::fmod(width, 2.0) == 1.0;
    }
    _strokeScratch.resize(2 * count);
    for (size_t i = 0; i < count; ++i) {
        double x = m.a * points[2 * i] + m.c * points[2 * i + 1] + m.tx;
        double y = m.b * points[2 * i] + m.d * points[2 * i + 1] + m.ty;
        if (style.pixelHinting) {
            // An odd width runs through the middle of the pixel the point lies in, an even one along
            // the nearest pixel edge: either way the line covers whole pixels.
            x = oddWidth ? std::floor(x) + 0.5 : std::floor(x + 0.5);
            y = oddWidth ? std::floor(y) + 0.5 : std::floor(y + 0.5);
        }
        _strokeScratch[2 * i] = x;
        _strokeScratch[2 * i + 1] = y;
    }
    StrokeTessellator::stroke(_strokeScratch.data(), count, closed, width, style.caps, style.joints,
                              style.miterLimit, color, _strokeVertices);
    for (const auto& v : _strokeVertices)
        _vertices.push_back(SDL_Vertex{SDL_FPoint{v.x, v.y}, toColor(v.color), SDL_FPoint{0, 0}});
    submit(nullptr, false, Blend::NORMAL);
}

bool Renderer::copyTiles(const Tilesheet& sheet, const double* data, size_t count, int flags, bool smooth,
                         const Matrix& m, const ColorTransform& ct, CopyTarget& copyTarget) {
    // What drawTiles would hand to submit, and submit to the copies with `hold`, with nothing else on the
    // way: no colour offsets, a blend the copies make, no first draws or clear held back, no polygon to
    // cut to, no layer for a batch this small, pixels the texture holds on the software target itself.
    const Blend blend = blendOfFlags(flags);
    const size_t record = static_cast<size_t>(Tilesheet::recordLength(flags));
    if (!_cacheInBitmaps || !_softwareTarget || _unpremultiplied || !_clipPolygon.empty() || _prefixOpen ||
        _clearPending || ct.hasOffsets() || (flags & Tilesheet::TILE_COLOR_OFFSET) != 0 ||
        (blend != Blend::NORMAL && blend != Blend::ADD) ||
        (blend == Blend::NORMAL && !smooth && count / record >= kLayerQuads) || !softwareRenderer())
        return false;
    const auto& bitmap = sheet.get_bitmap();
    if (!bitmap) return true;
    SDL_Texture* tex = texture(*bitmap);
    if (!tex) return true;
    if (copyTarget == CopyTarget::UNREAD) {
        copyTarget =
            _rectangleCopies.beginQuads(_renderer, _softwareTarget) ? CopyTarget::READ : CopyTarget::REFUSED;
        if (copyTarget == CopyTarget::REFUSED) return false;
    }
    const RectangleCopies::Source source{bitmap->pixels(), bitmap->width, bitmap->height};
    const SDL_BlendMode mode = blend == Blend::ADD ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
    const SDL_ScaleMode scaleMode = smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest;
    const double bw = bitmap->width, bh = bitmap->height;
    const size_t before = _rectangleCopies.heldCount();
    for (size_t at = 0; at + record <= count; at += record) {
        TileRecord t;
        if (!readTileRecord(sheet, data + at, flags, m, t)) continue;
        SDL_Vertex quad[4];
        tileCorners(t, tileColor(t.tint, ct), bw, bh, quad);
        if (_rectangleCopies.holdQuad(source, quad, mode, scaleMode) == RectangleCopies::Quad::REFUSED) {
            // Drawn the usual way as a whole, as SDL would be handed it.
            _rectangleCopies.forgetHeldAfter(before);
            return false;
        }
    }
    ++_tilePartsCopiedStraight;
    return true;
}

void Renderer::drawTiles(const Tilesheet& sheet, const double* data, size_t count, int flags, bool smooth,
                         const Matrix& m, const ColorTransform& ct) {
    const auto& bitmap = sheet.get_bitmap();
    if (!bitmap) return;
    SDL_Texture* tex = texture(*bitmap);
    if (!tex) return;
    const Blend blend = blendOfFlags(flags);
    const bool parentOffsets = ct.hasOffsets();
    const size_t record = static_cast<size_t>(Tilesheet::recordLength(flags));
    const double bw = bitmap->width, bh = bitmap->height;
    double coverage = 0; // pixels the batch's quads cover, overlaps counted twice
    for (size_t at = 0; at + record <= count; at += record) {
        TileRecord t;
        if (!readTileRecord(sheet, data + at, flags, m, t)) continue;
        const double sx = t.sx, sy = t.sy, sw = t.sw, sh = t.sh;
        const Matrix& tile = t.tile;
        if (parentOffsets || t.tint.hasOffsets()) {
            ColorTransform tint = t.tint;
            tint.concat(ct);
            // Drawn on its own, in its place among the others, from its pixels with the whole transform.
            submit(tex, smooth, blend);
            SDL_Rect area{clampToInt(std::floor(sx)), clampToInt(std::floor(sy)), 0, 0};
            area.w = clampToInt(std::ceil(sx + sw)) - area.x;
            area.h = clampToInt(std::ceil(sy + sh)) - area.y;
            const SDL_Rect whole{0, 0, bitmap->width, bitmap->height};
            SDL_IntersectRect(&area, &whole, &area);
            SDL_Texture* baked = transformedTexture(*bitmap, area, tint);
            if (!baked) continue;
            const double corners[4][2] = {{0, 0}, {sw, 0}, {sw, sh}, {0, sh}};
            for (auto& p : corners)
                _vertices.push_back(SDL_Vertex{
                    map(tile, p[0], p[1]), WHITE,
                    SDL_FPoint{float((sx + p[0] - area.x) / area.w), float((sy + p[1] - area.y) / area.h)}});
            _indices.insert(_indices.end(), {0, 1, 2, 0, 2, 3});
            submit(baked, smooth, blend);
            continue;
        }
        coverage += std::abs(tile.a * tile.d - tile.b * tile.c) * sw * sh;
        const int base = static_cast<int>(_vertices.size());
        SDL_Vertex quad[4];
        tileCorners(t, tileColor(t.tint, ct), bw, bh, quad);
        _vertices.insert(_vertices.end(), quad, quad + 4);
        _indices.insert(_indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    // Quads with colour offsets were drawn one by one above; only plain batches are worth a layer.
    const bool offsets = parentOffsets || (flags & Tilesheet::TILE_COLOR_OFFSET) != 0;
    // Known here for the whole batch when no quad went on its own, and dearer to find from the vertices.
    if (!offsets) _pendingCoverage = coverage;
    if (offsets || !drawThroughTileLayer(*bitmap, tex, smooth, blend)) {
        // A texture kept in the bitmap was just brought up to date with its pixels.
        _pendingBitmap = _cacheInBitmaps ? bitmap.get() : nullptr;
        submit(tex, smooth, blend);
    }
}

} // namespace platform
