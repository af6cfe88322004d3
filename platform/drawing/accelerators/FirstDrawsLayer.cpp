#include "platform/drawing/accelerators/FirstDrawsLayer.h"
#include "platform/drawing/BitmapData.h"
#include "platform/drawing/SdlDrawingCall.h"
#include <algorithm>
#include <cstring>

namespace platform {

void FirstDrawsLayer::beginFrame(AcceleratorHost&, uint64_t frame) {
    // A frame that ended without drawing has nothing held back.
    _held = 0;
    _open = true;
    _copies = 0;
    _frame = frame;
}

bool FirstDrawsLayer::drawTilePart(AcceleratorHost& host, TilePart& part) {
    if (_open && host.clearHeld() && !resting()) part.watched = true;
    return false;
}

void FirstDrawsLayer::release() {
    if (_layer) SDL_DestroyTexture(_layer);
    _layer = nullptr;
    _layerDraws = 0;
    _count = _held = 0;
    _open = false;
    _changedInFrame = _restUntil = _rest = 0;
    _changedAt = _restFrom = 0;
}

bool FirstDrawsLayer::standIn(AcceleratorHost& host, PendingDraw& draw) {
    return _open && hold(host, draw);
}

void FirstDrawsLayer::landBeneathClear(AcceleratorHost& host) {
    if (_held == 0) return;
    settle(host);
    _open = false;
}

bool FirstDrawsLayer::hold(AcceleratorHost& host, PendingDraw& draw) {
    SDL_Renderer* renderer = host.sdl();
    const BitmapData* source = draw.source;
    // Only draws whose pixels depend on nothing but the target's own: a texture holding its bitmap's
    // pixels, a blend SDL does itself, no cut to a polygon, onto the software renderer's own surface.
    constexpr size_t kFirstDraws = 4;
    if (!host.clearHeld() || !draw.texture || !source || !host.softwareTarget() ||
        host.drawingIntoUnpremultiplied() || host.cutToPolygon() ||
        draw.blend == PendingDraw::Blend::SCREEN || draw.blend == PendingDraw::Blend::SUBTRACT ||
        SDL_GetRenderTarget(renderer) != nullptr) {
        settle(host);
        _open = false;
        return false;
    }
    // The layer stands for the whole target, drawn unscaled from its corner.
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    SDL_Rect viewport;
    SDL_RenderGetViewport(renderer, &viewport);
    float scaleX = 1, scaleY = 1;
    SDL_RenderGetScale(renderer, &scaleX, &scaleY);
    if (scaleX != 1 || scaleY != 1 || viewport.x != 0 || viewport.y != 0 || viewport.w != w ||
        viewport.h != h) {
        settle(host);
        _open = false;
        return false;
    }
    const SDL_BlendMode mode = draw.blend == PendingDraw::Blend::ADD        ? SDL_BLENDMODE_ADD
                               : draw.blend == PendingDraw::Blend::MULTIPLY ? SDL_BLENDMODE_MUL
                                                                            : SDL_BLENDMODE_BLEND;
    const bool clipped = SDL_RenderIsClipEnabled(renderer);
    SDL_Rect clip{0, 0, 0, 0};
    if (clipped) SDL_RenderGetClipRect(renderer, &clip);
    const std::vector<SDL_Vertex>& vertices = draw.vertices;
    const std::vector<int>& indices = draw.indices;
    auto same = [&](const Draw& d) {
        return d.serial == source->serial() && d.version == source->version() && d.texture == draw.texture &&
               d.smooth == draw.smooth && d.mode == mode && d.clipped == clipped &&
               (!clipped ||
                (d.clip.x == clip.x && d.clip.y == clip.y && d.clip.w == clip.w && d.clip.h == clip.h)) &&
               d.vertices.size() == vertices.size() && d.indices.size() == indices.size() &&
               std::memcmp(d.vertices.data(), vertices.data(), vertices.size() * sizeof(SDL_Vertex)) == 0 &&
               std::memcmp(d.indices.data(), indices.data(), indices.size() * sizeof(int)) == 0;
    };
    if (_held < _count && same(_draws[_held])) {
        if (_held >= _restFrom) _rest = 0;
        // The same pixels, maybe of another picture of the same state: the ones drawn this frame.
        _draws[_held].pixels = draw.pixels;
        ++_held;
        return true;
    }
    // Differs from the last frame's draw here: what was held back is drawn, and this draw takes its place
    // in the record (the layer stays good if it holds only draws before it).
    const size_t at = _held;
    const bool resting = this->resting();
    settle(host);
    if (at >= kFirstDraws || resting) {
        _open = false;
        return false;
    }
    // Kept from the last frame and now different (not merely one more draw than before).
    const bool changed = at < _count;
    const bool again = changed && _changedInFrame != 0 && _changedInFrame + 1 == _frame && _changedAt == at;
    if (changed) {
        _changedInFrame = _frame;
        _changedAt = at;
    }
    if (again) {
        // Changed in the last frame too: copying the draw every frame to compare it costs more than the
        // layer would save, so the draws from here on rest from being held back, longer each time.
        _rest = std::clamp(2 * _rest, kFirstRest, kLongestRest);
        _restUntil = _frame + _rest;
        _restFrom = at;
        _open = false;
        return false;
    }
    // The layer is copied over the whole target in place of the clear, which costs about an eighth of a
    // drawn pixel more for each pixel of the target: worth it when the frame begins with a picture over
    // much of it (a backdrop, a court) or with many pictures (each costs about as much as 128 of its
    // pixels), not for a small one such as a cursor, which costs less drawn over the clear.
    constexpr double kPixelsPerQuad = 128;
    const double enough = double(w) * h / 8;
    const double quads = draw.quads();
    if (at == 0 && quads * kPixelsPerQuad < enough &&
        draw.coveredPixels(enough - quads * kPixelsPerQuad) + quads * kPixelsPerQuad < enough) {
        _count = 0;
        _open = false;
        return false;
    }
    if (at < _layerDraws) _layerDraws = 0;
    // Every place as roomy as the lists every draw goes through, so that keeping a draw never allocates
    // once those stopped growing.
    if (_draws.size() < kFirstDraws) _draws.resize(kFirstDraws);
    for (auto& kept : _draws) {
        kept.vertices.reserve(vertices.capacity());
        kept.indices.reserve(indices.capacity());
    }
    Draw& d = _draws[at];
    d.serial = source->serial();
    d.version = source->version();
    d.texture = draw.texture;
    d.pixels = draw.pixels;
    d.smooth = draw.smooth;
    d.mode = mode;
    d.clipped = clipped;
    d.clip = clip;
    d.vertices.assign(vertices.begin(), vertices.end());
    d.indices.assign(indices.begin(), indices.end());
    _count = at + 1;
    // It is drawn now, over the clear; the frame's draws after it may still repeat the last frame's.
    _open = false;
    return false;
}

void FirstDrawsLayer::drawOne(AcceleratorHost& host, const Draw& d) {
    SDL_Renderer* renderer = host.sdl();
    SDL_RenderSetClipRect(renderer, d.clipped ? &d.clip : nullptr);
    SDL_SetTextureScaleMode(d.texture, d.smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    SDL_SetTextureBlendMode(d.texture, d.mode);
    host.drawTriangles(d.texture, d.pixels, d.smooth, d.vertices.data(), static_cast<int>(d.vertices.size()),
                       d.indices.empty() ? nullptr : d.indices.data(), static_cast<int>(d.indices.size()));
}

void FirstDrawsLayer::settle(AcceleratorHost& host) {
    const size_t held = _held;
    if (held == 0) return;
    _held = 0;
    SDL_Renderer* renderer = host.sdl();
    // They were held back drawing on the target itself, and land there whatever is drawn on now.
    SDL_Texture* drawingOn = SDL_GetRenderTarget(renderer);
    if (drawingOn) SDL_SetRenderTarget(renderer, nullptr);
    const bool clipped = SDL_RenderIsClipEnabled(renderer);
    SDL_Rect clip{0, 0, 0, 0};
    if (clipped) SDL_RenderGetClipRect(renderer, &clip);
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    // A window's surface has no alpha (XRGB8888): SDL blends onto it as onto an opaque target and writes
    // a zero unused byte, which a layer of ARGB8888 would not give, so the layer takes the target's format.
    SDL_Surface* surface = host.softwareTarget();
    const Uint32 format = surface ? surface->format->format : Uint32(SDL_PIXELFORMAT_ARGB8888);
    const uint32_t clearColor = host.clearColor();
    if (_layerDraws != held || _layerClear != clearColor || _layerWidth != w || _layerHeight != h ||
        _layerFormat != format) {
        // Made with the very calls that would draw them on the target, onto a layer of the same format
        // and size, so its pixels are the target's after them.
        _layerDraws = 0;
        if (_layer && (_layerWidth != w || _layerHeight != h || _layerFormat != format)) {
            SDL_DestroyTexture(_layer);
            _layer = nullptr;
        }
        if (!_layer) {
            _layer = SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_TARGET, w, h);
            _layerFormat = format;
        }
        if (_layer && SDL_SetRenderTarget(renderer, _layer) == 0) {
            _layerWidth = w;
            _layerHeight = h;
            SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(renderer, (clearColor >> 16) & 0xFF, (clearColor >> 8) & 0xFF,
                                   clearColor & 0xFF, 0xFF);
            SDL_RenderClear(renderer);
            for (size_t i = 0; i < held; ++i)
                drawOne(host, _draws[i]);
            SDL_SetRenderTarget(renderer, nullptr);
            _layerDraws = held;
            _layerClear = clearColor;
        }
    }
    if (_layerDraws == held) {
        // The layer stands for the clear, which ignores the clip, and the draws, which it already cut.
        host.clearDrawnByLayer();
        SDL_RenderSetClipRect(renderer, nullptr);
        SDL_SetTextureBlendMode(_layer, SDL_BLENDMODE_NONE);
        SDL_SetTextureScaleMode(_layer, SDL_ScaleModeNearest);
        const SdlDrawingCall drawing;
        SDL_RenderCopy(renderer, _layer, nullptr, nullptr);
        ++_copies;
    } else {
        host.landClear();
        for (size_t i = 0; i < held; ++i)
            drawOne(host, _draws[i]);
    }
    SDL_RenderSetClipRect(renderer, clipped ? &clip : nullptr);
    if (drawingOn) SDL_SetRenderTarget(renderer, drawingOn);
}

} // namespace platform
