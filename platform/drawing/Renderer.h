#pragma once
// Internal to the platform: includes SDL.
#include "platform/display/DisplayObject.h"
#include "platform/display/Matrix.h"
#include "platform/drawing/BitmapData.h"
#include "platform/drawing/BlendMode.h"
#include "platform/drawing/ColorTransform.h"
#include "platform/drawing/CpuComposition.h"
#include "platform/drawing/Graphics.h"
#include "platform/drawing/PendingDraw.h"
#include "platform/drawing/SmoothCopies.h"
#include "platform/drawing/accelerators/AcceleratorHost.h"
#include "platform/drawing/accelerators/ClearBlockQuads.h"
#include "platform/drawing/accelerators/CoverStrips.h"
#include "platform/drawing/accelerators/FirstDrawsLayer.h"
#include "platform/drawing/accelerators/PlainColoursInPictures.h"
#include "platform/drawing/accelerators/RectangleCopies.h"
#include "platform/drawing/accelerators/ScaledPictureStretches.h"
#include "platform/drawing/accelerators/SoftwareClear.h"
#include "platform/drawing/accelerators/SoftwareTriangles.h"
#include "platform/drawing/accelerators/TileLayers.h"
#include <SDL.h>
#include <array>
#include <optional>
#include <unordered_map>
#include <vector>

namespace platform {

// Draws display objects through one SDL_Renderer. The window, the headless surface and
// BitmapData::draw all go through this class, so they rasterise alike. Vertex buffers are members and
// keep their capacity, so a steady frame allocates nothing.
//
// Each draw is built into vertices and drawn through SDL: that is the whole of what a frame needs. The
// accelerators (platform/drawing/accelerators) are asked in turn whether they draw it faster with the
// same pixels; any of them may decline, and SDL then draws it.
class Renderer : private AcceleratorHost {
public:
    // `cacheInBitmaps`: textures live in the bitmaps across frames (the application's renderer); else
    // they are made for this renderer only and freed with it (off-screen drawing).
    Renderer(SDL_Renderer* renderer, bool cacheInBitmaps);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    SDL_Renderer* sdl() const override { return _renderer; }
    // The surface a software renderer draws into (ARGB8888, or a window's XRGB8888; none: not known).
    // Blended textured triangles are then rasterised into it directly, and upright pictures copied into it,
    // with the same pixels SDL gives and at a fraction of the cost.
    void setSoftwareTarget(SDL_Surface* surface) { _softwareTarget = surface; }
    // Whether the SDL renderer is SDL's software one (asked of SDL once).
    bool softwareRenderer() override;
    std::span<Accelerator* const> accelerators() const override { return _accelerators; }
    // From now on draws through `renderer` (none: through nothing until retargeted again) exactly as a
    // Renderer just made for it would, keeping only the room its lists have grown: every texture made
    // for the former one is freed first, so call it before that one goes. Off-screen drawing keeps one
    // Renderer this way for all its draws.
    void retarget(SDL_Renderer* renderer);
    // From now on draws as a Renderer just made for the same SDL renderer would, keeping what it made
    // through it that no picture's pixels are in (the white texture, the smooth copies' scratch): a
    // bitmap drawn into again and again through one SDL renderer asks SDL for nothing new.
    void startOver();
    // A frame starts with the target cleared to `rgb`. The clear is held back until something draws,
    // so a first opaque fill that covers the whole target replaces it instead of painting over it.
    // `shown`, when given, is the only part of the target anything shows (a window far larger than the
    // displays it lies on): the frame is cleared and drawn there alone, clipped to it as SDL's clip holds
    // it (the caller sets that clip), the rest keeping what it had, and through SDL's own path, since the
    // accelerators keep layers of the whole target; what costs a frame then follows what is shown.
    void beginFrame(uint32_t rgb, const SDL_Rect* shown = nullptr);
    // Performs a clear still held back; call before presenting.
    void endFrame();
    // Before something draws on the target with the graphics API directly (an OpenGL view): what was
    // drawn so far, a held-back clear included, reaches the target first.
    void flushForNativeDrawing();
    // Clears and fills of the whole target since the frame began: one when a covering fill became
    // the frame's clear, two when it was painted over a clear.
    int wholeTargetWrites() const { return _wholeTargetWrites; }
    // Tile batches drawn since the frame began by copying a layer kept from earlier frames.
    int tileLayerCopies() const { return _tileLayers.copiesThisFrame(); }
    // Tile parts drawn since the frame began by copies planned straight from their records.
    int tilePartsCopiedStraight() const { return _rectangleCopies.tilePartsCopiedStraight(); }
    // Upright copies since the renderer was made that passed by their picture's clear blocks.
    uint64_t copiesPassingClearBlocks() const { return _rectangleCopies.copiesPassingClearBlocks(); }
    // Smooth stretches of pictures made since the renderer was made (SDL's own, each kept while frames
    // use it), and those kept now.
    uint64_t smoothStretchesMade() const { return _rectangleCopies.stretchesMade(); }
    size_t smoothStretchesKept() const { return _rectangleCopies.stretchesKept(); }
    // Smooth stretches made by the renderer's own path (SmoothCopies) since the renderer was made: those
    // of known pictures are kept while frames come back to them.
    uint64_t plainStretchesMade() const { return _smoothCopies.stretchesMade(); }
    // Smooth stretches, of either path, made by the accelerator of scaled pictures rather than the plain
    // way, since the renderer was made.
    uint64_t acceleratedStretchesMade() const { return _scaledStretches.stretchesMade(); }
    // Whether the frame's clear and first draws came from the layer kept of them (0 or 1).
    int firstDrawsLayerCopies() const { return _firstDraws.copiesThisFrame(); }
    // Plain colours drawn into pictures since the renderer was made or retargeted without going over
    // the area they cover twice.
    uint64_t plainColoursTakenInPictures() const { return _plainColours.taken(); }
    // Large pictures drawn on a renderer other than the software one as the quads of their blocks that
    // hold a pixel, since the renderer was made.
    uint64_t picturesDrawnByTheirBlocks() const { return _clearBlockQuads.taken(); }
    // The accelerators it asks, by their places in its list, in the order it asks them; `None`, past the
    // last, names none. Leaving one out before drawing changes what frames cost, never their pixels:
    // tests and measurements leave them out, by name, so that a new one moves no other.
    enum class AcceleratorPlace : size_t {
        SoftwareClear,
        TileLayers,
        FirstDrawsLayer,
        CoverStrips,
        RectangleCopies,
        SoftwareTriangles,
        PlainColoursInPictures,
        ClearBlockQuads,
        ScaledPictureStretches,
        None
    };
    static constexpr size_t kAccelerators = static_cast<size_t>(AcceleratorPlace::None);
    // Leaves out the accelerator at that place (none past the last).
    void leaveOutAccelerator(size_t at);
    void leaveOutAccelerator(AcceleratorPlace place) { leaveOutAccelerator(static_cast<size_t>(place)); }
    // For the whole process: every Renderer made or retargeted from now on leaves out all of its
    // accelerators (false: asks them all again), so that a whole game's frames can be drawn by the plain
    // path alone and held against the accelerated ones.
    static void leaveOutEveryAccelerator(bool leaveOut);
    // Draws the object with its own transform, alpha and scroll rectangle under `parent`.
    void renderTree(DisplayObject& object, const Matrix& parent, const ColorTransform& parentColor);
    // Draws the object's content and children under `m`, ignoring the object's own placement.
    void renderContent(DisplayObject& object, const Matrix& m, const ColorTransform& color);

    void drawBitmap(BitmapData& bitmap, const Matrix& m, const ColorTransform& color, bool smooth,
                    BlendMode blend);
    void drawGraphics(const Graphics& graphics, const Matrix& m, const ColorTransform& color);
    void drawTiles(const Tilesheet& sheet, const double* data, size_t count, int flags, bool smooth,
                   const Matrix& m, const ColorTransform& color);

    // Drawing into a transparent bitmap's own pixels (BitmapData::draw). Blending straight onto
    // unpremultiplied pixels would treat a transparent pixel as black, so the area being drawn over is
    // kept premultiplied while drawing and turned back at the end; pixels nothing touched keep their
    // exact values. `stride`: pixels from one row to the next (the target may be part of a bitmap).
    void beginUnpremultipliedTarget(uint32_t* pixels, int width, int height, int stride);
    void endUnpremultipliedTarget();
    // Drawing onto a cleared layer, whose pixels stay premultiplied until a blend lays it over a bitmap
    // (BitmapData::draw): plain translucent colours are blended there as exactly as pictures are.
    void setPremultipliedTarget(bool on) { _premultipliedTarget = on; }
    // From now on every picture is smoothed, whatever its own setting (the smoothing BitmapData::draw is
    // given); off again by retarget.
    void setSmoothPictures(bool on) { _smoothPictures = on; }
    // Makes the texture the bitmap will be drawn from (when textures live in the bitmaps), ahead of the
    // frame that first draws it.
    void prepareTexture(BitmapData& bitmap) {
        if (_cacheInBitmaps) texture(bitmap);
    }

private:
    using Blend = PendingDraw::Blend;
    using Made = PendingDraw::Made;

    // What the accelerators read and ask of the renderer.
    SDL_Surface* softwareTarget() const override { return _softwareTarget; }
    SDL_Texture* textureOf(BitmapData& bitmap) override { return texture(bitmap); }
    SDL_Texture* whiteTexture() override;
    bool texturesKeptInBitmaps() const override { return _cacheInBitmaps; }
    bool drawingIntoUnpremultiplied() const override { return _unpremultiplied != nullptr; }
    bool cutToPolygon() const override { return !_clipPolygon.empty(); }
    bool clearHeld() const override { return _clearPending; }
    uint32_t clearColor() const override { return _clearColor; }
    void landClear() override { flushClear(); }
    void clearDrawnByLayer() override;
    void landHeldDraws() override;
    void drawTriangles(SDL_Texture* texture, const TexturePixels& pixels, bool smooth,
                       const SDL_Vertex* vertices, int vertexCount, const int* indices,
                       int indexCount) override;

    void releaseTextures();
    // The textures made for the pictures drawn, and what the accelerators and the composition hold.
    void releaseDrawnTextures();
    // Every setting and list back as a Renderer just made has them, but what it learnt of the SDL
    // renderer (its blend modes, whether it is the software one), which asking costs a texture.
    void startAfresh();
    SDL_Texture* texture(BitmapData& bitmap);
    // What the bitmap's texture holds.
    static TexturePixels pixelsOf(const BitmapData& bitmap);
    // A texture of `area` of the bitmap with the whole colour transform applied, offsets included, for
    // draws whose colour offsets vertex colours cannot give. Kept while used from frame to frame; `pixels`
    // is given what it holds where a `smooth` draw on the software renderer needs it.
    SDL_Texture* transformedTexture(BitmapData& bitmap, const SDL_Rect& area, const ColorTransform& ct,
                                    bool smooth, TexturePixels& pixels);
    // Whether textures hold premultiplied pixels and are blended so: where the renderer has the blend
    // modes for it, which all but SDL's software one have. Filtering then never brings in the colour of a
    // clear pixel; on the software renderer smooth pictures are stretched so by SmoothCopies.
    bool premultipliedTextures();
    // Draws the pending vertices in one call, through the pending indices when there are any: through the
    // first accelerator that takes them, else through SDL. `source`: the bitmap whose pixels the texture
    // holds exactly, when known; `coverage`: the pixels the triangles cover, when their maker knew it.
    void submit(SDL_Texture* texture, bool smooth, Blend blend, Made made, const BitmapData* source = nullptr,
                double coverage = -1, const TexturePixels& pixels = {});
    // Cuts the pending triangles to the rotated scroll rectangles in force.
    void clipToPolygon();
    bool customBlends();
    // Blended solid colours drawn through a white texture: the software renderer blends textured
    // triangles exactly, plain ones with an alpha one short.
    void useWhiteTexture(SDL_Texture*& tex);
    // The pending vertices' colours premultiplied, for a premultiplied texture.
    void premultiplyColors();
    // The pending vertices' pixels, within the target and the clip.
    SDL_Rect pendingArea();
    void premultiplyArea(const SDL_Rect& area);
    void drawStroke(const double* points, size_t count, bool closed, const StrokeStyle& style,
                    const Matrix& m, const ColorTransform& ct);
    void drawTexturedTriangles(const Graphics& graphics, const Graphics::Part& part, SDL_Texture* tex,
                               const Matrix& m, const ColorTransform& ct);
    void flushClear();
    // True when the pending vertices are one opaque colour whose triangles cover the whole target; that
    // fill was drawn (or became the frame's clear).
    bool fillCoveringTarget(PendingDraw& draw);
    // No clip, or one that leaves every pixel of a target of that size inside.
    bool clipCoversTarget(int w, int h) const;

    SDL_Renderer* _renderer;
    bool _cacheInBitmaps;
    std::unordered_map<BitmapData*, SDL_Texture*> _ownTextures;
    std::vector<SDL_Vertex> _vertices;
    std::vector<int> _indices;
    // Rotated scroll rectangles: the convex area (target pixels) that drawing is cut to; empty: none.
    std::vector<SDL_FPoint> _clipPolygon;
    std::vector<SDL_Vertex> _clipped, _clipPiece, _clipWork;
    // Textures with a colour transform applied, found again by bitmap, version, area and transform.
    struct TransformedTexture {
        uint64_t serial;
        uint64_t version;
        SDL_Rect area;
        ColorTransform ct;
        SDL_Texture* texture;
        uint64_t usedInFrame;
        std::vector<uint32_t> pixels; // unpremultiplied, as SmoothCopies stretches them
    };
    std::vector<TransformedTexture> _transformed;
    std::vector<uint32_t> _pixelScratch;
    std::vector<uint32_t> _uploadScratch;   // pixels premultiplied on their way to a texture
    std::vector<uint32_t> _drawnIntoItself; // a picture's pixels as drawn into itself
    uint64_t _frame = 0;
    int _customBlends = -1;  // unknown until first asked
    int _premultiplied = -1; // likewise
    CpuComposition _composition;
    SmoothCopies _smoothCopies;
    SDL_Texture* _white = nullptr;
    int _software = -1; // unknown until first asked
    // The unpremultiplied target, while one is drawn into.
    uint32_t* _unpremultiplied = nullptr;
    bool _premultipliedTarget = false;
    bool _smoothPictures = false;
    int _targetWidth = 0, _targetHeight = 0, _targetStride = 0;
    SDL_Rect _premultipliedArea{0, 0, 0, 0};
    std::vector<uint32_t> _originalPixels; // of _premultipliedArea, row by row
    std::vector<uint32_t> _originalScratch;
    std::vector<double> _strokeScratch;
    std::vector<Graphics::Vertex> _strokeVertices;
    SDL_Surface* _softwareTarget = nullptr;
    // While drawing tile parts, whose upright copies may be held back until something else draws.
    bool _inTileRun = false;
    bool _clearPending = false;
    uint32_t _clearColor = 0;
    // The part of the target the frame is drawn in, when not the whole (beginFrame).
    std::optional<SDL_Rect> _shown;
    // The accelerators in use before frames were drawn in a part of the target only, given back after.
    std::optional<std::array<Accelerator*, kAccelerators>> _acceleratorsUnbounded;
    int _wholeTargetWrites = 0;

    SoftwareClear _softwareClear;
    TileLayers _tileLayers;
    FirstDrawsLayer _firstDraws;
    CoverStrips _coverStrips;
    RectangleCopies _rectangleCopies;
    SoftwareTriangles _softwareTriangles;
    PlainColoursInPictures _plainColours;
    ClearBlockQuads _clearBlockQuads;
    ScaledPictureStretches _scaledStretches;
    Accelerator _leftOut; // declines everything
    // The accelerator of each place (the one that declines everything for none).
    Accelerator& acceleratorAt(AcceleratorPlace place);
    // Asked in the order of their places at every step of a draw; each answers only at the steps it
    // serves.
    std::array<Accelerator*, kAccelerators> _accelerators{};
    // Whether leaveOutEveryAccelerator left them all out here.
    bool _everyLeftOut = false;
    void followEveryLeftOut();
};

} // namespace platform
