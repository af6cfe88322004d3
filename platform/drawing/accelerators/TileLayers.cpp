#include "platform/drawing/accelerators/TileLayers.h"
#include "platform/drawing/BitmapData.h"
#include "platform/drawing/SdlDrawingCall.h"
#include "platform/drawing/Tilesheet.h"
#include <algorithm>
#include <cstring>

namespace platform {

void TileLayers::beginFrame(AcceleratorHost&, uint64_t frame) {
    _frame = frame;
    _copies = 0;
    std::erase_if(_layers, [this](const Layer& l) {
        if (l.usedInFrame + 1 >= _frame) return false;
        if (l.layer) SDL_DestroyTexture(l.layer);
        return true;
    });
}

void TileLayers::release() {
    for (auto& l : _layers)
        if (l.layer) SDL_DestroyTexture(l.layer);
    _layers.clear();
    _frame = 0;
}

bool TileLayers::drawTilePart(AcceleratorHost& host, TilePart& part) {
    // The batches standIn may take: large, of normal blend, unsmoothed, without colour offsets, drawn
    // from the picture's own pixels on a target a layer can stand for.
    if (part.count / part.record < kLeastQuads || part.watched || part.blend != PendingDraw::Blend::NORMAL ||
        part.smooth || (part.flags & Tilesheet::TILE_COLOR_OFFSET) != 0 || part.ct.hasOffsets() ||
        !host.texturesKeptInBitmaps() || host.drawingIntoUnpremultiplied() || host.cutToPolygon())
        return false;
    const std::shared_ptr<BitmapData>& bitmap = part.sheet.get_bitmap();
    if (!bitmap) return false;
    for (Layer& l : _layers) {
        if (l.serial == bitmap->serial() && l.restUntil > _frame) {
            // Kept while the batch keeps coming, to be compared again once the rest is over.
            l.usedInFrame = _frame;
            return false;
        }
    }
    part.watched = true;
    return false;
}

bool TileLayers::worthALayer(const PendingDraw& draw, int w, int h) {
    // Copying the layer blends every pixel of the target, however little of it the quads cover; drawing
    // them costs about their own pixels and a fixed amount for each. A crowd of small sprites spread over
    // the frame costs a fraction of the layer's copy drawn as it is, and it is not kept to be compared.
    constexpr double kPixelsPerQuad = 64;
    const double target = double(w) * h;
    return draw.quads() * kPixelsPerQuad + draw.coveredPixels(target) >= target;
}

bool TileLayers::standIn(AcceleratorHost& host, PendingDraw& draw) {
    const std::vector<SDL_Vertex>& vertices = draw.vertices;
    const std::vector<int>& indices = draw.indices;
    if (draw.made != PendingDraw::Made::TILES || !host.texturesKeptInBitmaps() ||
        host.drawingIntoUnpremultiplied() || host.cutToPolygon() ||
        draw.blend != PendingDraw::Blend::NORMAL || draw.smooth || draw.texture == nullptr ||
        draw.source == nullptr || vertices.size() < 4 * kLeastQuads)
        return false;
    const BitmapData& bitmap = *draw.source;
    host.landHeldDraws();
    SDL_Renderer* renderer = host.sdl();
    int w = 0, h = 0;
    SDL_Texture* target = SDL_GetRenderTarget(renderer);
    if (target != nullptr ? SDL_QueryTexture(target, nullptr, nullptr, &w, &h) != 0
                          : SDL_GetRendererOutputSize(renderer, &w, &h) != 0)
        return false;
    // The layer stands for the whole target: a clip or viewport that cuts it, or a render scale,
    // would cut or place the quads differently there than on the target.
    SDL_Rect viewport;
    SDL_RenderGetViewport(renderer, &viewport);
    float scaleX = 1, scaleY = 1;
    SDL_RenderGetScale(renderer, &scaleX, &scaleY);
    bool clipCovers = true;
    if (SDL_RenderIsClipEnabled(renderer)) {
        SDL_Rect clip;
        SDL_RenderGetClipRect(renderer, &clip);
        clipCovers = clip.x <= 0 && clip.y <= 0 && clip.x + clip.w >= w && clip.y + clip.h >= h;
    }
    if (w <= 0 || h <= 0 || viewport.x != 0 || viewport.y != 0 || viewport.w != w || viewport.h != h ||
        scaleX != 1 || scaleY != 1 || !clipCovers)
        return false;
    // Copying a layer gives the same pixels as drawing the quads only where each pixel is wholly
    // covered or wholly untouched: quads of full alpha from a sheet whose pixels are opaque or clear.
    if (!std::all_of(vertices.begin(), vertices.end(), [](const SDL_Vertex& v) { return v.color.a == 255; }))
        return false;
    if (!worthALayer(draw, w, h)) return false;
    auto same = [&](const Layer& l) {
        return l.vertices.size() == vertices.size() && l.indices.size() == indices.size() &&
               std::memcmp(l.vertices.data(), vertices.data(), vertices.size() * sizeof(SDL_Vertex)) == 0 &&
               std::memcmp(l.indices.data(), indices.data(), indices.size() * sizeof(int)) == 0;
    };
    Layer* found = nullptr;
    for (auto& l : _layers)
        if (l.usedInFrame != _frame && l.serial == bitmap.serial() && same(l)) {
            found = &l;
            break;
        }
    if (found == nullptr) {
        // First seen, or changed since the last frame: drawn directly, and kept to compare with the next.
        Layer* slot = nullptr;
        for (auto& l : _layers)
            if (l.usedInFrame != _frame && l.serial == bitmap.serial()) {
                slot = &l;
                break;
            }
        if (slot != nullptr) {
            const bool again = slot->changedInFrame != 0 && slot->changedInFrame + 1 == _frame;
            slot->changedInFrame = _frame;
            if (again) {
                // Changed in the last frame too: copying the batch every frame to compare it costs more
                // than the layer would save, so it rests from being watched, longer each time.
                slot->rest = std::clamp(2 * slot->rest, kFirstRest, kLongestRest);
                slot->restUntil = _frame + slot->rest;
                slot->usedInFrame = _frame;
                return false;
            }
        }
        if (slot == nullptr && _layers.size() < 4) slot = &_layers.emplace_back();
        if (slot != nullptr) {
            slot->serial = bitmap.serial();
            slot->vertices.assign(vertices.begin(), vertices.end());
            slot->indices.assign(indices.begin(), indices.end());
            slot->drawn = false;
            slot->usedInFrame = _frame;
        }
        return false;
    }
    found->usedInFrame = _frame;
    found->rest = 0;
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
                SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
            found->width = w;
            found->height = h;
            if (found->layer == nullptr) return false;
        }
        SDL_Rect clip;
        const bool clipped = SDL_RenderIsClipEnabled(renderer);
        SDL_RenderGetClipRect(renderer, &clip);
        SDL_SetRenderTarget(renderer, found->layer);
        SDL_RenderSetClipRect(renderer, nullptr);
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);
        SDL_RenderClear(renderer);
        SDL_SetTextureScaleMode(draw.texture, SDL_ScaleModeNearest);
        SDL_SetTextureBlendMode(draw.texture, SDL_BLENDMODE_BLEND);
        const SdlDrawingCall drawing;
        SDL_RenderGeometry(renderer, draw.texture, vertices.data(), static_cast<int>(vertices.size()),
                           indices.empty() ? nullptr : indices.data(), static_cast<int>(indices.size()));
        SDL_SetRenderTarget(renderer, target);
        SDL_RenderSetClipRect(renderer, clipped ? &clip : nullptr);
        found->drawn = true;
    }
    host.landClear();
    SDL_SetTextureScaleMode(found->layer, SDL_ScaleModeNearest);
    SDL_SetTextureBlendMode(found->layer, SDL_BLENDMODE_BLEND);
    const SdlDrawingCall drawing;
    SDL_RenderCopy(renderer, found->layer, nullptr, nullptr);
    ++_copies;
    return true;
}

} // namespace platform
