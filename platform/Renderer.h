#pragma once
// Internal to the platform: includes SDL.
#include "platform/BitmapData.h"
#include "platform/BlendMode.h"
#include "platform/ColorTransform.h"
#include "platform/DisplayObject.h"
#include "platform/Graphics.h"
#include "platform/Matrix.h"
#include <SDL.h>
#include <unordered_map>
#include <vector>

namespace platform {

// Draws display objects through one SDL_Renderer. The window, the headless surface and
// BitmapData::draw all go through this class, so they rasterise alike. Vertex buffers are members and
// keep their capacity, so a steady frame allocates nothing.
class Renderer {
public:
    // `cacheInBitmaps`: textures live in the bitmaps across frames (the application's renderer); else
    // they are made for this renderer only and freed with it (off-screen drawing).
    Renderer(SDL_Renderer* renderer, bool cacheInBitmaps);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    SDL_Renderer* sdl() const { return _renderer; }
    // A frame starts with the target cleared to `rgb`. The clear is held back until something draws,
    // so a first opaque fill that covers the whole target replaces it instead of painting over it.
    void beginFrame(uint32_t rgb);
    // Performs a clear still held back; call before presenting.
    void endFrame();
    // Before something draws on the target with the graphics API directly (an OpenGL view): what was
    // drawn so far, a held-back clear included, reaches the target first.
    void flushForNativeDrawing();
    // Clears and fills of the whole target since the frame began: one when a covering fill became
    // the frame's clear, two when it was painted over a clear.
    int wholeTargetWrites() const { return _wholeTargetWrites; }
    // Draws the object with its own transform, alpha and scroll rectangle under `parent`.
    void renderTree(DisplayObject& object, const Matrix& parent, const ColorTransform& parentColor);
    // Draws the object's content and children under `m`, ignoring the object's own placement.
    void renderContent(DisplayObject& object, const Matrix& m, const ColorTransform& color);

    void drawBitmap(BitmapData& bitmap, const Matrix& m, const ColorTransform& color, bool smooth,
                    BlendMode blend);
    void drawGraphics(const Graphics& graphics, const Matrix& m, const ColorTransform& color);
    void drawTiles(const Tilesheet& sheet, const double* data, size_t count, int flags, bool smooth,
                   const Matrix& m, const ColorTransform& color);

private:
    SDL_Texture* texture(BitmapData& bitmap);
    // Draws the pending vertices in one call, through the pending indices when there are any.
    void submit(SDL_Texture* texture, bool smooth, SDL_BlendMode blend);
    void flushClear();
    // True when the pending vertices are one opaque colour whose triangles cover the whole target;
    // that fill was drawn (or became the frame's clear).
    bool fillCoveringTarget();
    // No clip, or one that leaves every pixel of a target of that size inside.
    bool clipCoversTarget(int w, int h) const;

    SDL_Renderer* _renderer;
    bool _cacheInBitmaps;
    std::unordered_map<BitmapData*, SDL_Texture*> _ownTextures;
    std::vector<SDL_Vertex> _vertices;
    std::vector<int> _indices;
    bool _clearPending = false;
    uint32_t _clearColor = 0;
    int _wholeTargetWrites = 0;
};

} // namespace platform
