#pragma once
// Internal to the platform: includes SDL.
#include "platform/BitmapData.h"
#include "platform/BlendMode.h"
#include "platform/ColorTransform.h"
#include "platform/DisplayObject.h"
#include "platform/Graphics.h"
#include "platform/Matrix.h"
#include "platform/drawing/accelerators/RectangleCopies.h"
#include "platform/drawing/accelerators/SoftwareTriangles.h"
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
    // The surface a software renderer draws into (ARGB8888, or a window's XRGB8888; none: not known).
    // Blended textured triangles are then rasterised into it directly, and upright pictures copied into it,
    // with the same pixels SDL gives and at a fraction of the cost.
    void setSoftwareTarget(SDL_Surface* surface) { _softwareTarget = surface; }
    // Whether the SDL renderer is SDL's software one (asked of SDL once).
    bool softwareRenderer();
    // From now on draws through `renderer` (none: through nothing until retargeted again) exactly as a
    // Renderer just made for it would, keeping only the room its lists have grown: every texture made
    // for the former one is freed first, so call it before that one goes. Off-screen drawing keeps one
    // Renderer this way for all its draws.
    void retarget(SDL_Renderer* renderer);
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
    // Tile batches drawn since the frame began by copying a layer kept from earlier frames.
    int tileLayerCopies() const { return _tileLayerCopies; }
    // Tile parts drawn since the frame began by copies planned straight from their records.
    int tilePartsCopiedStraight() const { return _tilePartsCopiedStraight; }
    // Whether the frame's clear and first draws came from the layer kept of them (0 or 1).
    int firstDrawsLayerCopies() const { return _firstDrawsLayerCopies; }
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

private:
    // The blends that tiles and triangles ask for. Screen, and subtract where the renderer has no
    // custom blending, are composed on the CPU (compose), so every backend draws them alike.
    enum class Blend { NORMAL, ADD, MULTIPLY, SCREEN, SUBTRACT };
    static Blend blendOfFlags(int flags);

    void releaseTextures();
    SDL_Texture* texture(BitmapData& bitmap);
    // A texture of `area` of the bitmap with the whole colour transform applied, offsets included, for
    // draws whose colour offsets vertex colours cannot give. Kept while used from frame to frame.
    SDL_Texture* transformedTexture(BitmapData& bitmap, const SDL_Rect& area, const ColorTransform& ct);
    // Holds the copies of a tile part's quads straight from its records (RectangleCopies::holdQuad), when
    // drawing them through drawTiles would do just that: the same copies, in the same order. False: drawn
    // nothing, for drawTiles to draw. `copyTarget`: whether the target's state was read for the copies and
    // is still good (read here when not, and REFUSED when copies onto it are not made).
    enum class CopyTarget { UNREAD, READ, REFUSED };
    bool copyTiles(const Tilesheet& sheet, const double* data, size_t count, int flags, bool smooth,
                   const Matrix& m, const ColorTransform& ct, CopyTarget& copyTarget);
    // Draws the pending vertices in one call, through the pending indices when there are any.
    void submit(SDL_Texture* texture, bool smooth, Blend blend);
    // Draws the pending tile quads by copying a layer they were drawn into before, when they are the same
    // as a batch of the last frame and the copy gives the same pixels; false leaves them to be drawn.
    bool drawThroughTileLayer(const BitmapData& bitmap, SDL_Texture* tex, bool smooth, Blend blend);
    // Whether drawing the pending quads would cost more than copying a layer of a `w` by `h` target.
    bool worthALayer(int w, int h) const;
    // The pixels the pending triangles cover, overlaps counted twice: as given with them (_pendingCoverage),
    // or counted, which stops at `enough`.
    double pendingCoverage(double enough) const;
    // Pairs of pending triangles, the quads pictures are drawn with.
    double pendingQuads() const;
    // Cuts the pending triangles to the rotated scroll rectangles in force.
    void clipToPolygon();
    // Draws the pending triangles onto a cleared layer, reads both back and composes them per pixel.
    void compose(SDL_Texture* texture, bool smooth, Blend blend);
    bool customBlends();
    // Blended solid colours drawn through a white texture: the software renderer blends textured
    // triangles exactly, plain ones with an alpha one short.
    void useWhiteTexture(SDL_Texture*& tex);
    // The pending vertices' pixels, within the target and the clip.
    SDL_Rect pendingArea();
    void premultiplyArea(const SDL_Rect& area);
    void drawStroke(const double* points, size_t count, bool closed, const StrokeStyle& style,
                    const Matrix& m, const ColorTransform& ct);
    void drawTexturedTriangles(const Graphics& graphics, const Graphics::Part& part, SDL_Texture* tex,
                               const Matrix& m, const ColorTransform& ct);
    void flushClear();
    // The held clear written by the platform itself onto the software renderer's own surface.
    bool clearSoftwareTarget();
    // The frame's first textured draws, while the clear is still held back, are held back too while they
    // repeat the last frame's; their pixels then come from a layer made of the clear and those draws.
    struct PrefixDraw {
        uint64_t serial = 0, version = 0;
        SDL_Texture* texture = nullptr;
        bool smooth = false, clipped = false;
        SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
        SDL_Rect clip{0, 0, 0, 0};
        std::vector<SDL_Vertex> vertices;
        std::vector<int> indices;
    };
    // True: the pending draw was held back as one of the frame's first draws.
    // `coverage`: the pixels the pending triangles cover, when known (else negative).
    bool holdAsPrefix(SDL_Texture* tex, bool smooth, Blend blend, const BitmapData* source, double coverage);
    // Draws the clear and the draws held back, from the layer when it holds exactly those.
    void settlePrefix();
    void drawPrefixEntry(const PrefixDraw& draw);
    // True when the pending vertices are one colour whose triangles cover the whole target; that fill
    // was drawn (or, opaque, became the frame's clear).
    bool fillCoveringTarget();
    // The software renderer blends a plain triangle through a zeroed scratch surface of its bounds,
    // filled and then blended onto the target: for a translucent colour over the whole target whose
    // triangles it does not take for a rectangle, two frame-sized surfaces a draw. Blending strips of
    // one texture of that colour instead goes through the same blend of the same source pixels onto
    // each pixel once. False: no strip could be made.
    bool blendCoveringTarget(SDL_Color c, int w, int h);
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
    };
    std::vector<TransformedTexture> _transformed;
    // Large tile batches as last drawn, and the layer of the target's size drawn from each once it came
    // back unchanged. A batch nothing drew in the last frame goes.
    struct TileLayer {
        uint64_t serial = 0;
        uint64_t version = 0;
        bool binaryAlpha = false;
        bool drawn = false;
        std::vector<SDL_Vertex> vertices;
        std::vector<int> indices;
        SDL_Texture* layer = nullptr;
        int width = 0, height = 0;
        uint64_t usedInFrame = 0;
    };
    std::vector<TileLayer> _tileLayers;
    std::vector<uint32_t> _pixelScratch;
    uint64_t _frame = 0;
    int _customBlends = -1; // unknown until first asked
    // The layer and the result of CPU composition, grown as needed.
    SDL_Texture* _layer = nullptr;
    SDL_Texture* _composed = nullptr;
    SDL_Texture* _white = nullptr;
    // Rows of one translucent colour the target's width, for blendCoveringTarget.
    SDL_Texture* _coverStrip = nullptr;
    int _coverStripWidth = 0;
    uint32_t _coverStripColor = 0;
    int _software = -1; // unknown until first asked
    int _layerWidth = 0, _layerHeight = 0, _composedWidth = 0, _composedHeight = 0;
    std::vector<uint32_t> _layerPixels, _targetPixels;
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
    // Where blended textured triangles go without SDL, and the bitmap of the triangles about to be drawn
    // when its texture holds exactly its pixels.
    SDL_Surface* _softwareTarget = nullptr;
    std::vector<PrefixDraw> _prefix; // the last frame's first draws; only the first _prefixCount count
    size_t _prefixCount = 0;
    size_t _prefixHeld = 0;   // of them, repeated and held back in this frame so far
    bool _prefixOpen = false; // this frame's draws so far are all first draws
    SDL_Texture* _prefixLayer = nullptr;
    size_t _prefixLayerDraws = 0; // 0: the layer holds nothing usable
    uint32_t _prefixLayerClear = 0;
    int _prefixLayerWidth = 0, _prefixLayerHeight = 0;
    Uint32 _prefixLayerFormat = 0;
    const BitmapData* _pendingBitmap = nullptr;
    double _pendingCoverage = -1; // of the triangles about to be drawn, when their maker knew it
    SoftwareTriangles _softwareTriangles;
    RectangleCopies _rectangleCopies;
    // While drawing tile parts: upright copies are held back in _rectangleCopies (see its draw) until
    // something else draws or the graphics end.
    bool _holdCopies = false;
    bool _clearPending = false;
    uint32_t _clearColor = 0;
    int _wholeTargetWrites = 0;
    int _tileLayerCopies = 0;
    int _tilePartsCopiedStraight = 0;
    int _firstDrawsLayerCopies = 0;
};

} // namespace platform
