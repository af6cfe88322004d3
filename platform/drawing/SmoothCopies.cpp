#include "platform/drawing/SmoothCopies.h"
#include "platform/drawing/SdlDrawingCall.h"
#include "platform/drawing/accelerators/SdlQuads.h"
#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace platform {

namespace {

// Corners farther out than this (in pixels) are left to SDL, whose conversions to int would overflow.
constexpr float kSmoothCopyReach = 1.0e6f;
// The room a stretch takes at the least: a small picture whose stretch grows as it is drawn (a ray of a
// star burst drawn longer, a bar filling) finds room for its largest from its first frame on.
constexpr size_t kSmallWindow = 64 * 64;
// The longest side SDL's stretches take (SDL_SoftStretch and SDL_SoftStretchLinear count in 16.16 fixed
// point); a longer one fails and leaves its picture blank.
constexpr int kLargestSdlStretch = 65535;

} // namespace

bool SmoothCopies::stretchedBySdl(const SDL_Vertex& va, const SDL_Vertex& vb, int width, int height,
                                  const SDL_Rect& viewport, Stretched& out) {
    // SDL_SW_RenderGeometryRaw's rounding: float products truncated, the size measured from the truncated
    // corner; a negative size is a mirrored copy (SDL_RenderCopyExF).
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    SDL_Rect s;
    s.x = static_cast<int>(va.tex_coord.x * w);
    s.y = static_cast<int>(va.tex_coord.y * h);
    s.w = static_cast<int>(vb.tex_coord.x * w - static_cast<float>(s.x));
    s.h = static_cast<int>(vb.tex_coord.y * h - static_cast<float>(s.y));
    if (s.w == 0 || s.h == 0) return false;
    const SDL_FRect d{va.position.x, va.position.y, vb.position.x - va.position.x,
                      vb.position.y - va.position.y};
    for (float v : {d.x, d.y, d.w, d.h})
        if (!(std::fabs(v) < kSmoothCopyReach)) return false;
    out.mirrorX = s.w < 0;
    out.mirrorY = s.h < 0;
    if (out.mirrorX) {
        s.w = -s.w;
        s.x -= s.w;
    }
    if (out.mirrorY) {
        s.h = -s.h;
        s.y -= s.h;
    }
    const SDL_Rect picture{0, 0, width, height};
    if (!SDL_IntersectRect(&s, &picture, &out.from)) return false;
    if (!out.mirrorX && !out.mirrorY) {
        // SDL_RenderCopyF drops a copy that misses the viewport before anything is rounded.
        const SDL_FRect view{0, 0, static_cast<float>(viewport.w), static_cast<float>(viewport.h)};
        if (!SDL_HasIntersectionF(&d, &view)) return false;
    }
    // The software renderer's truncation of the target.
    out.to =
        SDL_Rect{static_cast<int>(d.x), static_cast<int>(d.y), static_cast<int>(d.w), static_cast<int>(d.h)};
    if (out.to.w <= 0 || out.to.h <= 0) return false;
    out.blank = out.to.w > kLargestSdlStretch || out.to.h > kLargestSdlStretch ||
                out.from.w > kLargestSdlStretch || out.from.h > kLargestSdlStretch;
    return out.from.w != out.to.w || out.from.h != out.to.h;
}

bool SmoothCopies::KeptKey::operator==(const KeptKey& o) const {
    auto same = [](const SDL_Rect& a, const SDL_Rect& b) {
        return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
    };
    return serial == o.serial && version == o.version && same(from, o.from) && toW == o.toW && toH == o.toH &&
           same(part, o.part) && mirrorX == o.mirrorX && mirrorY == o.mirrorY;
}

bool SmoothCopies::KeptKey::near(const KeptKey& o) const {
    auto close = [](int a, int b) { return std::abs(a - b) <= kNearStretch; };
    return serial == o.serial && version == o.version && from.x == o.from.x && from.y == o.from.y &&
           from.w == o.from.w && from.h == o.from.h && mirrorX == o.mirrorX && mirrorY == o.mirrorY &&
           close(toW, o.toW) && close(toH, o.toH) && close(part.x, o.part.x) && close(part.y, o.part.y) &&
           close(part.w, o.part.w) && close(part.h, o.part.h);
}

SmoothCopies::Kept* SmoothCopies::keep(const KeptKey& key, size_t pixels, bool& fresh) {
    fresh = false;
    for (Kept& k : _kept)
        if (k.used != 0 && k.key == key) {
            k.used = _frame;
            ++_found;
            return &k;
        }
    fresh = true;
    // Room that no longer holds anything asked for: stretches of the picture's earlier pixels, and those
    // unused for kKeptFrames frames. Of the free room, the least that holds this one; else the room of a
    // stretch near this one that no draw of this frame used.
    Kept* best = nullptr;
    Kept* oldest = nullptr;
    Kept* nearest = nullptr;
    for (Kept& k : _kept) {
        if (k.used != 0 && (k.used + kKeptFrames < _frame ||
                            (k.key.serial == key.serial && k.key.version != key.version && k.used != _frame)))
            k.used = 0;
        if (k.used == 0 && k.room >= pixels && (!best || k.room < best->room)) best = &k;
        if (k.used != _frame && k.room >= pixels && (!oldest || k.used < oldest->used)) oldest = &k;
        if (k.used != 0 && k.used != _frame && k.room >= pixels && k.key.near(key)) nearest = &k;
    }
    // New room is made for the stretches near this one too, so that one of them can take it over.
    const size_t room = std::max(pixels, static_cast<size_t>(key.part.w + kNearStretch) *
                                             static_cast<size_t>(key.part.h + kNearStretch));
    if (!best) best = nearest;
    if (!best && _keptRoom + room > kKeptPixels) best = oldest;
    if (!best) {
        // New room within the most kept: free room too small for anything goes first.
        for (auto it = _kept.begin(); it != _kept.end() && _keptRoom + room > kKeptPixels;) {
            if (it->used == 0 || it->used + kKeptFrames < _frame) {
                _keptRoom -= it->room;
                it = _kept.erase(it);
            } else {
                ++it;
            }
        }
        if (_keptRoom + room > kKeptPixels) return nullptr;
        _kept.push_back(Kept{key, std::make_unique_for_overwrite<uint32_t[]>(room), room, 0});
        _keptRoom += room;
        best = &_kept.back();
    }
    best->key = key;
    best->used = _frame;
    return best;
}

void SmoothCopies::release() {
    // A shared scratch texture is its owner's to free.
    if (_scratch == &_ownScratch) {
        if (_ownScratch.texture) SDL_DestroyTexture(_ownScratch.texture);
        _ownScratch = Scratch{};
    }
    _stretch.release();
    _window = {};
    _kept.clear();
    _keptRoom = 0;
}

void SmoothCopies::drawRun(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Vertex* vertices,
                           int vertexCount, const int* indices, int first, int end) {
    if (end <= first) return;
    const SdlDrawingCall drawing;
    if (indices)
        SDL_RenderGeometry(renderer, texture, vertices, vertexCount, indices + first, end - first);
    else
        SDL_RenderGeometry(renderer, texture, vertices + first, end - first, nullptr, 0);
}

void SmoothCopies::draw(SDL_Renderer* renderer, SDL_Texture* texture, const TexturePixels& pixels,
                        const SDL_Vertex* vertices, int vertexCount, const int* indices, int indexCount,
                        Uint32 screenFormat) {
    auto allSdl = [&] {
        const SdlDrawingCall drawing;
        SDL_RenderGeometry(renderer, texture, vertices, vertexCount, indices, indexCount);
    };
    int width = 0, height = 0;
    if (!renderer || !texture || !pixels.pixels || !vertices || vertexCount < 3 ||
        SDL_QueryTexture(texture, nullptr, nullptr, &width, &height) != 0 || width != pixels.width ||
        height != pixels.height)
        return allSdl();
    // Calls SDL refuses as a whole stay SDL's.
    const int count = indices ? indexCount : vertexCount;
    if (count % 3 != 0) return allSdl();
    for (int i = 0; i < vertexCount; ++i) {
        const SDL_FPoint uv = vertices[i].tex_coord;
        if (uv.x < 0.0f || uv.y < 0.0f || uv.x > 1.0f || uv.y > 1.0f) return allSdl();
    }
    for (int k = 0; indices && k < indexCount; ++k)
        if (indices[k] < 0 || indices[k] >= vertexCount) return allSdl();

    // The surface's clip as the software renderer sets it for a draw: the viewport, cut to the clip
    // rectangle moved into it, cut to the surface.
    SDL_Rect viewport;
    SDL_RenderGetViewport(renderer, &viewport);
    int targetW = 0, targetH = 0;
    Uint32 targetFormat = screenFormat;
    if (SDL_Texture* target = SDL_GetRenderTarget(renderer))
        SDL_QueryTexture(target, &targetFormat, nullptr, &targetW, &targetH);
    else
        SDL_GetRendererOutputSize(renderer, &targetW, &targetH);
    SDL_Rect clip = viewport;
    bool visible = true;
    if (SDL_RenderIsClipEnabled(renderer)) {
        SDL_Rect c;
        SDL_RenderGetClipRect(renderer, &c);
        c.x += viewport.x;
        c.y += viewport.y;
        visible = SDL_IntersectRect(&viewport, &c, &clip) == SDL_TRUE;
    }
    const SDL_Rect surface{0, 0, targetW, targetH};
    visible = visible && SDL_IntersectRect(&clip, &surface, &clip) == SDL_TRUE;

    // Most calls (pictures at their own size, turned ones) have no rectangle SDL would stretch: those are
    // SDL's in one call, as they come, with nothing gathered.
    bool anyStretched = false;
    SdlQuads::walk(
        vertices, count, indices, indices ? indexCount : 0, [](const int*) {},
        [&](const int* pair) {
            int a = 0, b = 0;
            Stretched st;
            anyStretched =
                anyStretched || (SdlQuads::formRectangle(vertices, pair, pair + 3, a, b) &&
                                 stretchedBySdl(vertices[a], vertices[b], width, height, viewport, st));
        });
    if (!anyStretched) return allSdl();

    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    SDL_GetTextureBlendMode(texture, &blend);
    // SDL walks the corners in order, a triangle or a pair at a time: the corners before a stretched
    // rectangle, back to the one before, go to SDL as they are, in one call; SDL finds the same rectangles
    // and triangles in them, as each such run starts where SDL holds no triangle.
    int at = 0, runStart = 0;
    SdlQuads::walk(
        vertices, count, indices, indices ? indexCount : 0, [&](const int*) { at += 3; },
        [&](const int* pair) {
            int a = 0, b = 0;
            Stretched st;
            at += 6;
            if (!SdlQuads::formRectangle(vertices, pair, pair + 3, a, b) ||
                !stretchedBySdl(vertices[a], vertices[b], width, height, viewport, st))
                return;
            drawRun(renderer, texture, vertices, vertexCount, indices, runStart, at - 6);
            runStart = at;
            // SDL tints the texture with the rectangle's colour to copy it, which the triangles after it
            // find there.
            const SDL_Color c = vertices[pair[3]].color;
            SDL_SetTextureColorMod(texture, c.r, c.g, c.b);
            SDL_SetTextureAlphaMod(texture, c.a);
            SDL_Rect landed{st.to.x + viewport.x, st.to.y + viewport.y, st.to.w, st.to.h}, shown;
            if (!visible || !SDL_IntersectRect(&landed, &clip, &shown)) return;
            // A clear black picture blended, added or multiplied leaves every byte of a target with alpha as
            // it was; on one without, SDL's blitters rewrite the unused byte, each its own way.
            if (st.blank && SDL_ISPIXELFORMAT_ALPHA(targetFormat) &&
                (blend == SDL_BLENDMODE_BLEND || blend == SDL_BLENDMODE_ADD || blend == SDL_BLENDMODE_MUL))
                return;
            Scratch& scratch = *_scratch;
            if (!scratch.texture || scratch.renderer != renderer || scratch.width < shown.w ||
                scratch.height < shown.h) {
                // Made first the size of the copy; a larger copy on the same renderer at least doubles it,
                // up to the whole target, which holds whatever a copy shows there (the clip is cut to it).
                // Grown to each larger copy alone, every stretch wider or taller than any before (a ray of
                // a burst, a flash drawn at another size) would ask SDL for a texture mid-match; grown to
                // the whole target at once, the first larger one (the crowd of a winning goal) would wait
                // for a screen's worth of fresh memory.
                const bool grown = scratch.texture && scratch.renderer == renderer;
                const int w = grown ? std::max({shown.w, scratch.width, std::min(targetW, 2 * scratch.width)})
                                    : shown.w;
                const int h = grown
                                  ? std::max({shown.h, scratch.height, std::min(targetH, 2 * scratch.height)})
                                  : shown.h;
                if (grown) SDL_DestroyTexture(scratch.texture);
                SDL_Texture* made =
                    SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
                scratch = made ? Scratch{made, renderer, w, h} : Scratch{};
                if (!made) return;
            }
            const size_t shownPixels = static_cast<size_t>(shown.w) * shown.h;
            const SDL_Rect part{shown.x - landed.x, shown.y - landed.y, shown.w, shown.h};
            // A known picture's larger stretches are kept where frames are counted: a layer drawn again,
            // or a picture shown again soon, finds its stretch made. Drawing into pictures counts none.
            bool fresh = true;
            Kept* kept = !st.blank && pixels.serial != 0 && _frame != 0 && shownPixels >= kSmallWindow
                             ? keep(KeptKey{pixels.serial, pixels.version, st.from, st.to.w, st.to.h, part,
                                            st.mirrorX, st.mirrorY},
                                    shownPixels, fresh)
                             : nullptr;
            uint32_t* into = nullptr;
            if (kept) {
                into = kept->pixels.get();
            } else {
                if (_window.capacity() < shownPixels) _window.reserve(std::max(shownPixels, kSmallWindow));
                _window.resize(shownPixels);
                into = _window.data();
            }
            if (st.blank) {
                std::fill(into, into + shownPixels, 0u);
            } else if (fresh) {
                _stretch.stretch(pixels.pixels, pixels.width, st.from, st.to.w, st.to.h, part, st.mirrorX,
                                 st.mirrorY, into, shown.w);
                ++_made;
            }
            const SDL_Rect stretched{0, 0, shown.w, shown.h};
            SDL_UpdateTexture(scratch.texture, &stretched, into, shown.w * 4);
            SDL_SetTextureBlendMode(scratch.texture, blend);
            SDL_SetTextureScaleMode(scratch.texture, SDL_ScaleModeNearest);
            SDL_SetTextureColorMod(scratch.texture, c.r, c.g, c.b);
            SDL_SetTextureAlphaMod(scratch.texture, c.a);
            const SDL_Rect to{shown.x - viewport.x, shown.y - viewport.y, shown.w, shown.h};
            const SdlDrawingCall drawing;
            SDL_RenderCopy(renderer, scratch.texture, &stretched, &to);
        });
    drawRun(renderer, texture, vertices, vertexCount, indices, runStart, count);
}

} // namespace platform
