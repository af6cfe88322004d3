/*
 * Turns the display list into SDL draws. renderTree walks the objects and combines their matrices
 * and colours; the drawing methods append triangles in target pixels to the shared _vertices and
 * _indices, and submit draws them and leaves both lists empty for the next. The frame's clear is
 * held back from beginFrame until something has to be drawn over it, so a covering fill or an
 * accelerator can take its place. Accelerators are asked in the order of their array before the
 * plain SDL path is taken. Textures and the answers about what SDL supports belong to one SDL
 * renderer, and retarget drops them all.
 */
#include "platform/drawing/Renderer.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/drawing/SdlDrawingCall.h"
#include "platform/drawing/StrokeTessellator.h"
#include "platform/drawing/TileRecord.h"
#include "platform/drawing/VertexMath.h"
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

namespace platform {

namespace {

// The casts keep the low byte of each shift: 0x80FF2010 becomes red 255, green 32, blue 16, alpha
// 128.
SDL_Color toColor(uint32_t argb) {
    return SDL_Color{static_cast<Uint8>(argb >> 16), static_cast<Uint8>(argb >> 8), static_cast<Uint8>(argb),
                     static_cast<Uint8>(argb >> 24)};
}

// Vertex colours multiply the texture, so white leaves its pixels as they are.
constexpr SDL_Color WHITE{255, 255, 255, 255};

// The colour becomes target - source * source alpha. The alpha factors, zero for the source and
// one for the target, leave the target's alpha alone.
SDL_BlendMode subtractBlend() {
    return SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_SRC_ALPHA, SDL_BLENDFACTOR_ONE,
                                      SDL_BLENDOPERATION_REV_SUBTRACT, SDL_BLENDFACTOR_ZERO,
                                      SDL_BLENDFACTOR_ONE, SDL_BLENDOPERATION_ADD);
}

// The blends of premultiplied textures: the source's colour already carries its alpha. Multiply's own
// formula (dst * src + dst * (1 - src alpha)) is the premultiplied one already.
SDL_BlendMode premultipliedBlend(PendingDraw::Blend blend) {
    using Blend = PendingDraw::Blend;
    switch (blend) {
    case Blend::ADD:
        // As with subtraction below, the second three arguments keep the target's alpha: only its
        // colour grows.
        return SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE, SDL_BLENDOPERATION_ADD,
                                          SDL_BLENDFACTOR_ZERO, SDL_BLENDFACTOR_ONE, SDL_BLENDOPERATION_ADD);
    case Blend::MULTIPLY:
        return SDL_BLENDMODE_MUL;
    case Blend::SUBTRACT:
        return SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE,
                                          SDL_BLENDOPERATION_REV_SUBTRACT, SDL_BLENDFACTOR_ZERO,
                                          SDL_BLENDFACTOR_ONE, SDL_BLENDOPERATION_ADD);
    // NORMAL ends here. SCREEN would too, but submit hands that blend to the composition before it
    // asks for a mode.
    default:
        return SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA,
                                          SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ONE,
                                          SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
    }
}

// Rounds each channel to the nearest value: 0x80FF0000 has red (255 * 128 + 127) / 255 = 128 and
// becomes 0x80800000. Alpha 0 gives 0, so the colour of a fully clear pixel cannot be won back
// from the result.
uint32_t premultiply(uint32_t c) {
    const uint32_t a = c >> 24;
    if (a == 255) return c;
    auto ch = [&](int shift) { return ((((c >> shift) & 0xFF) * a + 127) / 255) << shift; };
    return (a << 24) | ch(16) | ch(8) | ch(0);
}

// Blending can leave a channel larger than its alpha, hence the cap: 200 at alpha 100 gives (200 *
// 255 + 50) / 100 = 510, which without it would spill into the neighbouring channel. Alpha 0
// returns early, as it would be the divisor.
uint32_t unpremultiply(uint32_t c) {
    const uint32_t a = c >> 24;
    if (a == 255) return c;
    if (a == 0) return 0;
    auto ch = [&](int shift) { return std::min(255u, (((c >> shift) & 0xFF) * 255 + a / 2) / a) << shift; };
    return (a << 24) | ch(16) | ch(8) | ch(0);
}

// The vertex at the fraction t of the way from a to b. The texture point moves along with the
// position, so a triangle cut here still shows the same part of its picture. Bytes are rounded by
// the added half: from 10 to 20 at 0.25 gives 10 + 2.5 + 0.5 = 13.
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
    // A cross product, with the winding's sign making inside positive. For the edge (0,0) to
    // (10,0) of a polygon with winding 1, the point (5,5) gives 10 * 5 - 0 * 5 = 50.
    return ((b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x)) * winding;
}

// The sign of the shoelace sum, which is twice the polygon's area. It lets clipConvex take corners
// in either order, which a mirroring matrix reverses. The square (0,0), (10,0), (10,10), (0,10)
// sums to 200 and gives 1.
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
    // One pass for each edge of the clip, each working on what the pass before it kept. A piece
    // wholly outside one edge comes out empty and ends the loop.
    for (size_t e = 0; e < clip.size() && !piece.empty(); ++e) {
        const SDL_FPoint a = clip[e], b = clip[(e + 1) % clip.size()];
        work.clear();
        for (size_t i = 0; i < piece.size(); ++i) {
            const Point& p = piece[i];
            const Point& q = piece[(i + 1) % piece.size()];
            const float sp = side(a, b, position(p), winding), sq = side(a, b, position(q), winding);
            if (sp >= 0) work.push_back(p);
            // The edge from p to q crosses the clip line, so the crossing point is added:
            // distances 30 and -10 put it at 30 / 40 = 0.75 of the way. The divisor cannot be
            // zero, as just one of the two distances is negative.
            if ((sp >= 0) != (sq >= 0)) work.push_back(between(p, q, sp / (sp - sq)));
        }
        // The two lists trade buffers, so both keep their room from pass to pass.
        piece.swap(work);
    }
}

} // namespace

Renderer::Renderer(SDL_Renderer* renderer, bool cacheInBitmaps)
    : _renderer(renderer), _cacheInBitmaps(cacheInBitmaps) {
    for (size_t at = 0; at < kAccelerators; ++at)
        _accelerators[at] = &acceleratorAt(static_cast<AcceleratorPlace>(at));
    _smoothCopies.askFirst(_accelerators);
    // One scratch texture for every smooth copy drawn on this renderer, whichever way draws it: each way
    // with its own would ask SDL for one on its first stretch, in the middle of play.
    _rectangleCopies.shareScratchOf(_smoothCopies);
    _softwareTriangles.shareScratchOf(_smoothCopies);
    // Has to come after the array is filled: leaving an accelerator out calls its release through
    // that array.
    followEveryLeftOut();
}

// The SDL renderer must still exist at this point, as destroying it frees its textures as well.
Renderer::~Renderer() {
    releaseTextures();
}

// A place's number is also its index in _accelerators, and with that its turn when submit and
// flushClear ask them one after another. Moving a place in the enumeration therefore changes who
// gets the first say.
Accelerator& Renderer::acceleratorAt(AcceleratorPlace place) {
    // Every place names its accelerator here: the build warns of one left out of this switch.
    switch (place) {
    case AcceleratorPlace::SoftwareClear:
        return _softwareClear;
    case AcceleratorPlace::TileLayers:
        return _tileLayers;
    case AcceleratorPlace::FirstDrawsLayer:
        return _firstDraws;
    case AcceleratorPlace::CoverStrips:
        return _coverStrips;
    case AcceleratorPlace::RectangleCopies:
        return _rectangleCopies;
    case AcceleratorPlace::SoftwareTriangles:
        return _softwareTriangles;
    case AcceleratorPlace::PlainColoursInPictures:
        return _plainColours;
    case AcceleratorPlace::ClearBlockQuads:
        return _clearBlockQuads;
    case AcceleratorPlace::ScaledPictureStretches:
        return _scaledStretches;
    case AcceleratorPlace::None:
        break;
    }
    return _leftOut;
}

namespace {
// Set from a test's thread while the asset worker's draws may read it.
std::atomic<bool> everyAcceleratorLeftOut{false};
} // namespace

// Only sets the switch. A renderer follows it in its constructor and in retarget, not in the
// middle of a frame. No other data is published through the flag, so relaxed order is enough.
void Renderer::leaveOutEveryAccelerator(bool leaveOut) {
    everyAcceleratorLeftOut.store(leaveOut, std::memory_order_relaxed);
}

// Works only when the switch has changed since the last look. Turning it off points all places at
// their own accelerators again, including one that leaveOutAccelerator had taken out singly.
void Renderer::followEveryLeftOut() {
    const bool leaveOut = everyAcceleratorLeftOut.load(std::memory_order_relaxed);
    if (leaveOut == _everyLeftOut) return;
    _everyLeftOut = leaveOut;
    for (size_t at = 0; at < kAccelerators; ++at)
        if (leaveOut)
            leaveOutAccelerator(at);
        else
            _accelerators[at] = &acceleratorAt(static_cast<AcceleratorPlace>(at));
}

// Released before its slot is overwritten: later calls go through the array and would no longer
// reach it, so what it holds would stay behind. A place past the end is ignored.
void Renderer::leaveOutAccelerator(size_t at) {
    if (at >= _accelerators.size()) return;
    _accelerators[at]->release();
    _accelerators[at] = &_leftOut;
}

// Gives up what was made from pictures: the renderer's own textures, the colour-transformed ones,
// the composition's and the accelerators'. Textures kept in the bitmaps themselves are not among
// them.
void Renderer::releaseDrawnTextures() {
    for (auto& [bitmap, tex] : _ownTextures)
        SDL_DestroyTexture(tex);
    _ownTextures.clear();
    for (auto& t : _transformed)
        SDL_DestroyTexture(t.texture);
    _transformed.clear();
    _composition.release();
    for (Accelerator* a : _accelerators)
        a->release();
}

// May run twice, as when a retargeted renderer is destroyed later: the lists are emptied and
// _white is nulled, so the second run finds nothing to destroy and whiteTexture knows to make a
// new one.
void Renderer::releaseTextures() {
    releaseDrawnTextures();
    _smoothCopies.release();
    if (_white) SDL_DestroyTexture(_white);
    _white = nullptr;
}

// The textures belong to the old SDL renderer, so they go before the pointer changes.
void Renderer::retarget(SDL_Renderer* renderer) {
    releaseTextures();
    _renderer = renderer;
    // -1 stands for not asked yet. The answers hold for one SDL renderer only, so the new one is
    // asked again at the first need.
    _customBlends = -1;
    _premultiplied = -1;
    _software = -1;
    followEveryLeftOut();
    startAfresh();
}

void Renderer::startOver() {
    // The textures of the pictures drawn go, as their pixels may change before the next draw; the white
    // texture and the smooth copies' scratch, whose pixels no draw changes, stay with the SDL renderer.
    releaseDrawnTextures();
    startAfresh();
}

// Puts the state between draws back to its beginning. The lists are cleared, not freed, and keep
// their room.
void Renderer::startAfresh() {
    _softwareTarget = nullptr;
    _vertices.clear();
    _indices.clear();
    _clipPolygon.clear();
    _clipped.clear();
    _clipPiece.clear();
    _clipWork.clear();
    // Frame numbers can start again only because both callers have just emptied _transformed: a
    // texture left over with a high usedInFrame would outlive beginFrame's sweep for as many
    // frames.
    _frame = 0;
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

// Asked once and remembered. The answer decides both how pixels are uploaded and which blend draws
// them, and the two have to agree: premultiplied pixels under the ordinary blend would be
// multiplied by their alpha twice and come out dark.
bool Renderer::premultipliedTextures() {
    if (_premultiplied < 0) {
        // The software renderer has no custom blends at all; asking a texture is the only way to know.
        SDL_Texture* probe = softwareRenderer() ? nullptr
                                                : SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ARGB8888,
                                                                    SDL_TEXTUREACCESS_STATIC, 1, 1);
        // A probe that could not be created counts as a no, and plain textures with SDL's ordinary
        // blends are used.
        _premultiplied =
            probe && SDL_SetTextureBlendMode(probe, premultipliedBlend(Blend::NORMAL)) == 0 ? 1 : 0;
        if (probe) SDL_DestroyTexture(probe);
    }
    return _premultiplied == 1;
}

// Borrows the bitmap's pixels by pointer, together with the serial and version that tell which
// state of which bitmap they are.
TexturePixels Renderer::pixelsOf(const BitmapData& bitmap) {
    return TexturePixels{bitmap.pixels(), bitmap.width, bitmap.height, bitmap.serial(), bitmap.version()};
}

// Two ways of keeping textures: in the bitmap, or in the renderer's own map. The map notes no
// version, so a bitmap's pixels must not change between its first draw and the next
// releaseDrawnTextures. A null result makes the drawing methods skip the draw.
SDL_Texture* Renderer::texture(BitmapData& bitmap) {
    if (_cacheInBitmaps) return bitmap.textureFor(_renderer, premultipliedTextures());
    auto it = _ownTextures.find(&bitmap);
    if (it != _ownTextures.end()) return it->second;
    if (bitmap.isDisposed() || bitmap.width == 0 || bitmap.height == 0) return nullptr;
    SDL_Texture* tex = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                         bitmap.width, bitmap.height);
    if (!tex) return nullptr;
    const uint32_t* upload = bitmap.pixels();
    if (premultipliedTextures()) {
        // Premultiplied in a scratch list, since the bitmap's own pixels must stay as they are.
        // SDL_UpdateTexture copies what it is given, so the list is free again for the next
        // upload.
        _uploadScratch.resize(static_cast<size_t>(bitmap.width) * bitmap.height);
        std::transform(upload, upload + _uploadScratch.size(), _uploadScratch.begin(), premultiply);
        upload = _uploadScratch.data();
    }
    SDL_UpdateTexture(tex, nullptr, upload, bitmap.width * 4);
    _ownTextures.emplace(&bitmap, tex);
    return tex;
}

// Bakes a colour transform into a texture holding just `area` of the bitmap. An up-to-date texture
// of the same bitmap, area and transform is returned as it is; failing that a stale one is
// refilled, then one of the same size that is idle this frame, and only then is a new one made.
// The area must lie inside the bitmap, because the copy loop checks no bounds; callers cut it to
// the picture first.
SDL_Texture* Renderer::transformedTexture(BitmapData& bitmap, const SDL_Rect& area, const ColorTransform& ct,
                                          bool smooth, TexturePixels& pixels) {
    // The software renderer's smooth stretches read the pixels; elsewhere the texture is all there is, and
    // keeping a copy would cost a frame that first shows a flash an allocation.
    const bool keepPixels = (smooth || _smoothPictures) && softwareRenderer();
    if (area.w <= 0 || area.h <= 0 || bitmap.isDisposed()) return nullptr;
    TransformedTexture* reusable = nullptr;
    for (auto& t : _transformed) {
        if (t.serial == bitmap.serial() && t.area.x == area.x && t.area.y == area.y && t.area.w == area.w &&
            t.area.h == area.h && t.ct == ct) {
            // Right key, but older pixels, or none kept though they are needed now. Refilling this
            // very texture, rather than an idle one found earlier in the loop, avoids two entries
            // for one key.
            if (t.version != bitmap.version() || (keepPixels && t.pixels.empty())) {
                reusable = &t;
                break;
            }
            // Marks the texture as in use, which saves it from being made over this frame and from
            // the sweep at the start of the next.
            t.usedInFrame = _frame;
            pixels = TexturePixels{t.pixels.empty() ? nullptr : t.pixels.data(), area.w, area.h};
            return t.texture;
        }
        // A texture of the same size that nothing drew this frame is made over rather than a new one.
        if (!reusable && t.usedInFrame != _frame && t.area.w == area.w && t.area.h == area.h) reusable = &t;
    }
    if (!reusable) {
        SDL_Texture* tex =
            SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, area.w, area.h);
        if (!tex) return nullptr;
        // The zero serial and version only hold the place until the pixels are uploaded below. The
        // pointer is taken after push_back, which may move all entries.
        _transformed.push_back(TransformedTexture{0, 0, area, ct, tex, _frame, {}});
        reusable = &_transformed.back();
    }
    _pixelScratch.resize(static_cast<size_t>(area.w) * area.h);
    const uint32_t* source = bitmap.pixels();
    for (int y = 0; y < area.h; ++y)
        for (int x = 0; x < area.w; ++x) {
            uint32_t c = source[static_cast<size_t>(area.y + y) * bitmap.width + area.x + x];
            // The alpha of an opaque bitmap is forced to 255 before the transform, so a multiplier
            // of 0.5 halves full opacity whatever the stored byte says.
            if (!bitmap.transparent) c |= 0xFF000000u;
            _pixelScratch[static_cast<size_t>(y) * area.w + x] = ct.apply(c);
        }
    // When the pixels are not needed, the swap with an empty vector gives the memory back, which
    // clear would not do.
    if (keepPixels)
        reusable->pixels.assign(_pixelScratch.begin(), _pixelScratch.end());
    else
        std::vector<uint32_t>().swap(reusable->pixels);
    if (premultipliedTextures())
        std::transform(_pixelScratch.begin(), _pixelScratch.end(), _pixelScratch.begin(), premultiply);
    SDL_UpdateTexture(reusable->texture, nullptr, _pixelScratch.data(), area.w * 4);
    reusable->serial = bitmap.serial();
    reusable->version = bitmap.version();
    reusable->area = area;
    reusable->ct = ct;
    reusable->usedInFrame = _frame;
    // The pointer leads into the entry's own list, so it holds until that texture is refilled or
    // swept away.
    pixels = TexturePixels{reusable->pixels.empty() ? nullptr : reusable->pixels.data(), area.w, area.h};
    return reusable->texture;
}

// Starts a frame without drawing its clear. With `shown`, only that rectangle of the target is
// cleared, and the accelerators are put aside for as long as such frames last.
void Renderer::beginFrame(uint32_t rgb, const SDL_Rect* shown) {
    _shown = shown != nullptr ? std::optional<SDL_Rect>(*shown) : std::nullopt;
    if (_shown) {
        // Kept at the first bounded frame only: at the second the array already holds nothing but
        // _leftOut, and saving that would lose the real set for good.
        if (!_acceleratorsUnbounded) _acceleratorsUnbounded = _accelerators;
        // At every such frame: a renderer made anew or a test's switch may have put them back since.
        for (size_t at = 0; at < kAccelerators; ++at)
            if (_accelerators[at] != &_leftOut) leaveOutAccelerator(at);
    } else if (_acceleratorsUnbounded) {
        _accelerators = *_acceleratorsUnbounded;
        _acceleratorsUnbounded.reset();
    }
    _clearPending = true;
    _clearColor = rgb;
    _wholeTargetWrites = 0;
    ++_frame;
    _smoothCopies.beginFrame(_frame);
    // Transformed textures nothing drew in the last frame go.
    std::erase_if(_transformed, [this](const TransformedTexture& t) {
        // The frame number has already gone up. In frame 8 a texture last used in frame 7 stays,
        // as 7 + 1 >= 8, while one last used in frame 6 is destroyed.
        if (t.usedInFrame + 1 >= _frame) return false;
        SDL_DestroyTexture(t.texture);
        return true;
    });
    for (Accelerator* a : _accelerators)
        a->beginFrame(*this, _frame);
}

// A frame in which nothing was drawn still owes its clear; without this the target would keep its
// earlier contents.
void Renderer::endFrame() {
    flushClear();
}

// SDL queues its draws, so GL calls made directly could otherwise reach the target ahead of
// drawing that belongs beneath them.
void Renderer::flushForNativeDrawing() {
    flushClear();
    SDL_RenderFlush(_renderer);
}

// Must come before anything puts pixels on the target. Accelerators are called even when no clear
// is pending, since they may hold something that belongs beneath later drawing.
void Renderer::flushClear() {
    for (Accelerator* a : _accelerators)
        a->landBeneathClear(*this);
    if (!_clearPending) return;
    // Dropped before the accelerators are asked, so a call that comes back here from one of them
    // does not clear a second time.
    _clearPending = false;
    // SDL_RenderClear ignores the clip rectangle, so a clear held back until inside a clip still
    // clears the whole target, as it would have at the start of the frame.
    ++_wholeTargetWrites;
    for (Accelerator* a : _accelerators)
        if (a->clear(*this, _clearColor)) return;
    // Matters for the bounded case below: a filled rectangle follows the blend mode, unlike
    // SDL_RenderClear.
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(_renderer, (_clearColor >> 16) & 0xFF, (_clearColor >> 8) & 0xFF,
                           _clearColor & 0xFF, 0xFF);
    if (!_shown) {
        SDL_RenderClear(_renderer);
        return;
    }
    // The shown part alone, with the pixels SDL's clear gives, whatever clip the clear was held back into.
    SDL_Rect clip;
    // The clip in force is noted and put back afterwards, because the clear may have been held
    // until the walk was inside a scroll rectangle.
    const bool clipped = SDL_RenderIsClipEnabled(_renderer);
    SDL_RenderGetClipRect(_renderer, &clip);
    SDL_RenderSetClipRect(_renderer, &*_shown);
    SDL_RenderFillRect(_renderer, nullptr);
    SDL_RenderSetClipRect(_renderer, clipped ? &clip : nullptr);
}

// For a caller that has painted the whole target itself. The pending clear is dropped, as it would
// wipe out that drawing, and the write is counted just as flushClear counts its own.
void Renderer::clearDrawnByLayer() {
    _clearPending = false;
    ++_wholeTargetWrites;
}

// Draws held back come earlier in the order of the display list, so they have to land before
// anything else is drawn over them.
void Renderer::landHeldDraws() {
    for (Accelerator* a : _accelerators)
        a->landHeld();
}

// Asked once and remembered. "software" is the name SDL gives its own software renderer; a failed
// query counts as a no.
bool Renderer::softwareRenderer() {
    if (_software < 0) {
        SDL_RendererInfo info{};
        _software = SDL_GetRendererInfo(_renderer, &info) == 0 && info.name != nullptr &&
                    std::strcmp(info.name, "software") == 0;
    }
    return _software == 1;
}

// Returns true when it has dealt with the draw, whose lists are then empty. It refuses a
// translucent colour, a target with unpremultiplied pixels, and drawing inside a turned scroll
// rectangle, where parts of the fill would have to be cut away.
bool Renderer::fillCoveringTarget(PendingDraw& draw) {
    if (draw.vertices.size() != 6 || !_clipPolygon.empty() || _unpremultiplied) return false;
    const SDL_Color c = draw.vertices[0].color;
    int w = 0, h = 0;
    if (c.a != 255 || SDL_GetRendererOutputSize(_renderer, &w, &h) != 0 || !draw.coversTarget(w, h))
        return false;
    // The colour was copied into `c` above, since clearing empties the vertices it came from.
    draw.clear();
    // A fill that becomes the clear comes before every draw, held back or not: those are drawn first.
    for (Accelerator* a : _accelerators)
        a->landBeneathClear(*this);
    if (_clearPending && clipCoversTarget(w, h)) {
        // Nothing has been drawn yet, and no clip keeps any pixel out of the fill: the fill is the
        // frame's clear. (A camera clips to its view, which is usually the whole target.)
        _clearColor = (uint32_t(c.r) << 16) | (uint32_t(c.g) << 8) | c.b;
        return true;
    }
    // Something was drawn before, or a clip leaves part of the target out. A filled rectangle with
    // no bounds covers the target but keeps to the clip, unlike a clear.
    flushClear();
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(_renderer, c.r, c.g, c.b, c.a);
    SDL_RenderFillRect(_renderer, nullptr);
    ++_wholeTargetWrites;
    return true;
}

// For a target 320 wide, a clip from x = -5 with width 330 reaches 325 and covers it; one that
// starts at x = 1 does not.
bool Renderer::clipCoversTarget(int w, int h) const {
    if (!SDL_RenderIsClipEnabled(_renderer)) return true;
    SDL_Rect clip;
    SDL_RenderGetClipRect(_renderer, &clip);
    return clip.x <= 0 && clip.y <= 0 && clip.x + clip.w >= w && clip.y + clip.h >= h;
}

// Tried with the subtracting blend itself. When it is refused, submit sends subtraction through
// the composition instead.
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

// Cuts the pending triangles to the turned scroll rectangle. Afterwards they are plain triples
// without indices, and there may be none left, which submit checks for.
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
        // The cut piece is convex, so a fan around its first point fills it: five points give the
        // triangles 0 1 2, 0 2 3 and 0 3 4. Fewer than three points add nothing.
        for (size_t i = 1; i + 1 < _clipPiece.size(); ++i)
            _clipped.insert(_clipped.end(), {_clipPiece[0], _clipPiece[i], _clipPiece[i + 1]});
    }
    // Swapped only after the loop, which reads the old vertices to its end.
    _vertices.swap(_clipped);
    _indices.clear();
}

// The whole pixels the pending triangles can touch, cut to the target and the clip. There must be
// at least one vertex. Edges are rounded outwards: from 1.2 to 3.5 gives x = 1 and width 4 - 1 =
// 3. With no overlap the width or height is not positive, which callers test.
SDL_Rect Renderer::pendingArea() {
    float l = _vertices[0].position.x, t = _vertices[0].position.y, r = l, b = t;
    for (const auto& v : _vertices) {
        l = std::min(l, v.position.x);
        t = std::min(t, v.position.y);
        r = std::max(r, v.position.x);
        b = std::max(b, v.position.y);
    }
    SDL_Rect area{VertexMath::clampToInt(std::floor(l)), VertexMath::clampToInt(std::floor(t)), 0, 0};
    area.w = VertexMath::clampToInt(std::ceil(r)) - area.x;
    area.h = VertexMath::clampToInt(std::ceil(b)) - area.y;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(_renderer, &w, &h);
    // When a texture is being drawn to, its size is the limit, not the window's.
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

// The one way from triangles to pixels. In order: a covering fill becomes the clear, an
// accelerator may stand in, the held clear is drawn, the triangles are cut to a turned clip, the
// target is premultiplied where they fall, blends that SDL cannot do are composed, and the rest
// goes to an accelerator or to SDL. Each way out leaves the pending lists empty, on which the
// indices of the next draw rely.
void Renderer::submit(SDL_Texture* tex, bool smooth, Blend blend, Made made, const BitmapData* source,
                      double coverage, const TexturePixels& pixels) {
    // The lists are held by reference, so clipping and recolouring further down show through
    // `draw` as well.
    PendingDraw draw{.vertices = _vertices,
                     .indices = _indices,
                     .texture = tex,
                     .smooth = smooth || _smoothPictures,
                     .blend = blend,
                     .made = made,
                     .source = source,
                     .coverage = coverage,
                     .pixels = pixels,
                     .inTileRun = _inTileRun};
    // An ordinary case: drawTiles submits its batch before each tile with colour offsets, even
    // when nothing has gathered.
    if (_vertices.empty()) return;
    // A fill over the whole target is the frame's clear, or paints it in one.
    if (made == Made::FILL && fillCoveringTarget(draw)) return;
    // Asked before the clear is flushed and before any clipping, so an accelerator sees the
    // triangles as they were made and with the blend mode not settled yet.
    for (Accelerator* a : _accelerators)
        if (a->standIn(*this, draw)) return draw.clear();
    flushClear();
    if (!_clipPolygon.empty()) clipToPolygon();
    if (_vertices.empty()) return;
    if (_unpremultiplied) {
        // A picture drawn into itself is read as it was, as its texture holds it, not as the area below
        // is about to be premultiplied in place.
        const TexturePixels& p = draw.pixels;
        // Compared as integers, since ordering pointers into unrelated arrays has no defined
        // result in C++.
        const auto at = [](const uint32_t* q) { return reinterpret_cast<uintptr_t>(q); };
        if (draw.smooth && p.pixels && at(_unpremultiplied) >= at(p.pixels) &&
            at(_unpremultiplied) < at(p.pixels + static_cast<size_t>(p.width) * p.height)) {
            _drawnIntoItself.assign(p.pixels, p.pixels + static_cast<size_t>(p.width) * p.height);
            draw.pixels.pixels = _drawnIntoItself.data();
        }
        // Comes after the clipping, so that only the area the draw can still reach is converted.
        premultiplyArea(pendingArea());
    }
    // SCREEN is composed on all renderers, SUBTRACT only where the custom blend was refused. Held
    // draws land first, as they lie beneath this one.
    if (blend == Blend::SCREEN || (blend == Blend::SUBTRACT && !customBlends())) {
        landHeldDraws();
        const SDL_Rect area = pendingArea();
        if (area.w > 0 && area.h > 0) {
            if (!tex) useWhiteTexture(tex);
            const bool premultiplied = premultipliedTextures();
            if (premultiplied) premultiplyColors();
            _composition.compose(*this, area, _vertices, _indices, tex, draw.pixels, draw.smooth,
                                 blend == Blend::SCREEN ? CpuComposition::Blend::SCREEN
                                                        : CpuComposition::Blend::SUBTRACT,
                                 premultiplied ? premultipliedBlend(Blend::NORMAL) : SDL_BLENDMODE_BLEND);
        }
        return draw.clear();
    }
    // Only textures hold premultiplied pixels. Plain colours keep SDL's ordinary modes, which
    // multiply by the alpha themselves.
    const bool premultiplied = tex && premultipliedTextures();
    if (premultiplied) {
        draw.mode = premultipliedBlend(blend);
        premultiplyColors();
    } else {
        draw.mode = blend == Blend::ADD        ? SDL_BLENDMODE_ADD
                    : blend == Blend::MULTIPLY ? SDL_BLENDMODE_MUL
                    : blend == Blend::SUBTRACT ? subtractBlend()
                                               : SDL_BLENDMODE_BLEND;
    }
    // Blending opaque colours changes nothing, but the software renderer blends each triangle through a
    // scratch surface of its bounds: copying is the same pixels at a fraction of the cost.
    if (!tex && draw.mode == SDL_BLENDMODE_BLEND &&
        std::all_of(_vertices.begin(), _vertices.end(), [](const SDL_Vertex& v) { return v.color.a == 255; }))
        draw.mode = SDL_BLENDMODE_NONE;
    // The second question to the accelerators, now with the clear drawn, the triangles clipped and
    // the mode settled.
    for (Accelerator* a : _accelerators)
        if (a->drawPending(*this, draw)) return draw.clear();
    // BLEND at this point means that some vertex is not opaque, since opaque colours were turned
    // into a copy above. A white texel times the vertex colour gives that same colour, drawn as a
    // texture.
    if (!tex && draw.mode == SDL_BLENDMODE_BLEND && (_unpremultiplied || _premultipliedTarget))
        useWhiteTexture(tex);
    if (tex) {
        // Set at each draw, because the same texture may be drawn smooth at one place and sharp at
        // the next.
        SDL_SetTextureScaleMode(tex, draw.smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
        SDL_SetTextureBlendMode(tex, draw.mode);
    } else {
        SDL_SetRenderDrawBlendMode(_renderer, draw.mode);
    }
    drawTriangles(tex, draw.pixels, draw.smooth, _vertices.data(), static_cast<int>(_vertices.size()),
                  _indices.empty() ? nullptr : _indices.data(), static_cast<int>(_indices.size()));
    draw.clear();
}

// Smooth textures on the software renderer are drawn by the smooth copies, which are given the
// pixels as well as the texture. All else goes to SDL; without indices it takes the vertices three
// by three.
void Renderer::drawTriangles(SDL_Texture* tex, const TexturePixels& pixels, bool smooth,
                             const SDL_Vertex* vertices, int vertexCount, const int* indices,
                             int indexCount) {
    if (tex && smooth && softwareRenderer())
        return _smoothCopies.draw(_renderer, tex, pixels, vertices, vertexCount, indices, indexCount,
                                  _softwareTarget ? _softwareTarget->format->format
                                                  : Uint32{SDL_PIXELFORMAT_UNKNOWN});
    const SdlDrawingCall drawing;
    SDL_RenderGeometry(_renderer, tex, vertices, vertexCount, indices, indexCount);
}

// A premultiplied texture needs a tint that carries its alpha too: white at alpha 128 becomes 128
// in all four channels. It must run just once for each draw, or translucent colours turn darker;
// the two calls in submit lie on separate paths.
void Renderer::premultiplyColors() {
    for (SDL_Vertex& v : _vertices) {
        SDL_Color& c = v.color;
        if (c.a == 255) continue;
        auto times = [a = c.a](Uint8 x) { return static_cast<Uint8>((x * a + 127) / 255); };
        c = SDL_Color{times(c.r), times(c.g), times(c.b), c.a};
    }
}

// Made at the first need and null when SDL refuses it. Opaque white is the same premultiplied or
// not, so it suits both kinds of blending.
SDL_Texture* Renderer::whiteTexture() {
    if (!_white) {
        _white = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 1, 1);
        const uint32_t white = 0xFFFFFFFFu;
        if (_white) SDL_UpdateTexture(_white, nullptr, &white, 4);
    }
    return _white;
}

// Without a white texture `tex` is left as it was and the draw goes on with plain colours. The
// texture point is the middle of the single pixel.
void Renderer::useWhiteTexture(SDL_Texture*& tex) {
    if (!whiteTexture()) return;
    tex = _white;
    for (auto& v : _vertices)
        v.tex_coord = SDL_FPoint{0.5f, 0.5f};
}

// Announces a target whose pixels are not premultiplied. Nothing is converted yet: premultiplyArea
// does that bit by bit as draws arrive. The pixels are borrowed and must stay in place until
// endUnpremultipliedTarget; `stride` counts pixels, not bytes.
void Renderer::beginUnpremultipliedTarget(uint32_t* pixels, int width, int height, int stride) {
    _unpremultiplied = pixels;
    _targetWidth = width;
    _targetStride = stride;
    _targetHeight = height;
    _premultipliedArea = SDL_Rect{0, 0, 0, 0};
    _originalPixels.clear();
}

// Premultiplies the wanted part of the target in place and keeps the original values beside it.
// One rectangle records what has been converted, so it grows to the union with the old one: after
// (0,0) 10 by 10, asking for (20,0) 10 by 10 gives 30 by 10, with the gap converted as well.
void Renderer::premultiplyArea(const SDL_Rect& wanted) {
    SDL_Rect want = wanted;
    const SDL_Rect whole{0, 0, _targetWidth, _targetHeight};
    if (!SDL_IntersectRect(&want, &whole, &want)) return;
    SDL_Rect grown = want;
    const SDL_Rect old = _premultipliedArea;
    if (old.w > 0 && old.h > 0) {
        SDL_Rect inside;
        // When the overlap equals the wanted rectangle, all of it has been converted already.
        if (SDL_IntersectRect(&want, &old, &inside) && inside.x == want.x && inside.y == want.y &&
            inside.w == want.w && inside.h == want.h)
            return;
        SDL_UnionRect(&want, &old, &grown);
    }
    // Drawing already asked for must reach the pixels before they are read.
    {
        const SdlDrawingCall drawing;
        SDL_RenderFlush(_renderer);
    }
    // Built beside the kept originals and swapped with them: both keep their room for the next draw.
    std::vector<uint32_t>& originals = _originalScratch;
    originals.resize(static_cast<size_t>(grown.w) * grown.h);
    for (int y = 0; y < grown.h; ++y)
        for (int x = 0; x < grown.w; ++x) {
            const int px = grown.x + x, py = grown.y + y;
            uint32_t& pixel = _unpremultiplied[static_cast<size_t>(py) * _targetStride + px];
            uint32_t& original = originals[static_cast<size_t>(y) * grown.w + x];
            // Converted earlier: only the kept original moves to its new place. Premultiplying
            // such a pixel again would darken it, and saving its present value would lose the
            // original.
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

// Turns the converted area back and ends what beginUnpremultipliedTarget began; without such a
// beginning it does nothing. The flush makes queued drawing reach the pixels before they are read.
void Renderer::endUnpremultipliedTarget() {
    if (!_unpremultiplied) return;
    {
        const SdlDrawingCall drawing;
        SDL_RenderFlush(_renderer);
    }
    const SDL_Rect area = _premultipliedArea;
    for (int y = 0; y < area.h; ++y)
        for (int x = 0; x < area.w; ++x) {
            uint32_t& pixel = _unpremultiplied[static_cast<size_t>(area.y + y) * _targetStride + area.x + x];
            // The kept original matters most at low alpha: a channel of 100 at alpha 3
            // premultiplies to 1, which by arithmetic alone would come back as 85.
            const uint32_t original = _originalPixels[static_cast<size_t>(y) * area.w + x];
            // Untouched pixels get their exact value back, whatever premultiplying rounded away.
            pixel = pixel == premultiply(original) ? original : unpremultiply(pixel);
        }
    _unpremultiplied = nullptr;
    _premultipliedArea = SDL_Rect{0, 0, 0, 0};
    _originalPixels.clear();
}

// Draws an object and all beneath it. Written as !(alpha > 0) the test also skips an alpha that is
// not a number. The object's alpha joins its colour transform before the parent's, so it fades the
// children too.
void Renderer::renderTree(DisplayObject& object, const Matrix& parent, const ColorTransform& parentColor) {
    if (!object.visible || !(object.alpha > 0.0)) return;
    Matrix m = object.localMatrix();
    m.concat(parent);
    ColorTransform ct = object.transform.get_colorTransform();
    ct.alphaMultiplier *= object.alpha;
    ct.concat(parentColor);

    const auto& scroll = object._scrollRect;
    if (!scroll) return renderContent(object, m, ct);

    // The contents move by the scroll position while the window they show through keeps its place:
    // the corners below are mapped with `m`, not with `inner`.
    Matrix inner(1, 0, 0, 1, -scroll->x, -scroll->y);
    inner.concat(m);
    SDL_FPoint corners[4] = {VertexMath::map(m, 0, 0), VertexMath::map(m, scroll->width, 0),
                             VertexMath::map(m, scroll->width, scroll->height),
                             VertexMath::map(m, 0, scroll->height)};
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
        // The outer polygon is kept for the way back. A turned rectangle inside another is cut to
        // the outer one first, so _clipPolygon holds what both let through.
        outerPolygon = _clipPolygon;
        std::vector<SDL_FPoint> polygon(corners, corners + 4), work;
        if (!outerPolygon.empty())
            clipConvex(
                polygon, work, outerPolygon, [](SDL_FPoint p) { return p; },
                [](SDL_FPoint a, SDL_FPoint q, float k) {
                    return SDL_FPoint{a.x + (q.x - a.x) * k, a.y + (q.y - a.y) * k};
                });
        // Nothing shows through both rectangles. Neither the polygon nor the clip has been changed
        // yet, so there is nothing to put back.
        if (polygon.size() < 3) return;
        _clipPolygon.swap(polygon);
    }
    SDL_Rect previous;
    bool hadClip = SDL_RenderIsClipEnabled(_renderer);
    SDL_RenderGetClipRect(_renderer, &previous);
    SDL_Rect clip{VertexMath::clampToInt(std::floor(l)), VertexMath::clampToInt(std::floor(t)),
                  VertexMath::clampToInt(std::ceil(r) - std::floor(l)),
                  VertexMath::clampToInt(std::ceil(b) - std::floor(t))};
    // Clips only ever shrink on the way down: a nested one is cut to the one around it.
    if (hadClip) SDL_IntersectRect(&clip, &previous, &clip);
    if (clip.w > 0 && clip.h > 0) {
        SDL_RenderSetClipRect(_renderer, &clip);
        renderContent(object, inner, ct);
    }
    // Put back even when the contents were skipped, so siblings are drawn with the clip their
    // parent had.
    SDL_RenderSetClipRect(_renderer, hadClip ? &previous : nullptr);
    if (turned) _clipPolygon.swap(outerPolygon);
}

// The object's own drawing comes first and lies beneath its children, which follow in list order,
// later ones on top.
void Renderer::renderContent(DisplayObject& object, const Matrix& m, const ColorTransform& ct) {
    object.renderSelf(*this, m, ct);
    if (auto* container = dynamic_cast<DisplayObjectContainer*>(&object)) {
        // Drawing dispatches no events, so the list cannot change under the walk.
        for (const auto& child : container->children())
            renderTree(*child, m, ct);
    }
}

// Draws the whole bitmap as one quad. The fixed indices need _vertices to be empty on entry, which
// submit sees to.
void Renderer::drawBitmap(BitmapData& bitmap, const Matrix& m, const ColorTransform& ct, bool smooth,
                          BlendMode blend) {
    SDL_Texture* tex = nullptr;
    SDL_Color color = WHITE;
    TexturePixels pixels = pixelsOf(bitmap);
    // A vertex colour can only multiply, so colour offsets have to be baked into a texture of
    // their own, drawn with white vertices. Plain multipliers need no baking and share the
    // bitmap's texture.
    if (ct.hasOffsets()) {
        tex = transformedTexture(bitmap, SDL_Rect{0, 0, bitmap.width, bitmap.height}, ct, smooth, pixels);
    } else {
        tex = texture(bitmap);
        color = SDL_Color{VertexMath::unit(ct.redMultiplier), VertexMath::unit(ct.greenMultiplier),
                          VertexMath::unit(ct.blueMultiplier), VertexMath::unit(ct.alphaMultiplier)};
    }
    if (!tex) return;
    double w = bitmap.width, h = bitmap.height;
    // Each row is x and y in the picture, then the matching texture point from 0 to 1.
    const double corners[4][4] = {{0, 0, 0, 0}, {w, 0, 1, 0}, {w, h, 1, 1}, {0, h, 0, 1}};
    for (auto& c : corners)
        _vertices.push_back(
            SDL_Vertex{VertexMath::map(m, c[0], c[1]), color, SDL_FPoint{float(c[2]), float(c[3])}});
    _indices.insert(_indices.end(), {0, 1, 2, 0, 2, 3});
    const Blend kind = blend == BlendMode::ADD        ? Blend::ADD
                       : blend == BlendMode::MULTIPLY ? Blend::MULTIPLY
                       : blend == BlendMode::SCREEN   ? Blend::SCREEN
                       : blend == BlendMode::SUBTRACT ? Blend::SUBTRACT
                                                      : Blend::NORMAL;
    // A texture kept in the bitmap was just brought up to date with its pixels.
    submit(tex, smooth, kind, Made::OTHER, _cacheInBitmaps && !ct.hasOffsets() ? &bitmap : nullptr, -1,
           pixels);
}

// Draws the recorded parts in their order: tiles, strokes, textured triangles or plain triangles.
// Tile parts that follow one another may be held back by an accelerator, so anything else first
// lands what is held.
void Renderer::drawGraphics(const Graphics& graphics, const Matrix& m, const ColorTransform& ct) {
    const auto& verts = graphics.vertices();
    bool firstTilePart = true;
    for (const auto& part : graphics.parts()) {
        if (part.kind == Graphics::PartKind::Tiles) {
            const std::shared_ptr<Tilesheet>& sheet = graphics.sheetOf(part);
            if (!sheet) continue;
            // A run of tile parts of changing pictures: their upright copies are made together once the
            // run ends, each target row asked for ahead of its copy.
            _inTileRun = true;
            const double* data = graphics.tileData().data() + part.first;
            TilePart tiles{*sheet,
                           data,
                           part.count,
                           part.flags,
                           static_cast<size_t>(Tilesheet::recordLength(part.flags)),
                           PendingDraw::blendOf(part.flags),
                           part.smooth,
                           m,
                           ct,
                           firstTilePart};
            firstTilePart = false;
            // Stops at the first accelerator that takes the part; drawTiles draws it when none
            // does.
            if (!std::any_of(_accelerators.begin(), _accelerators.end(),
                             [&](Accelerator* a) { return a->drawTilePart(*this, tiles); }))
                drawTiles(*sheet, data, part.count, part.flags, part.smooth, m, ct);
            _inTileRun = false;
            continue;
        }
        landHeldDraws();
        if (part.kind == Graphics::PartKind::Stroke) {
            // Points are stored as pairs of numbers, so a part's first point lies at twice its
            // index.
            drawStroke(graphics.strokePoints().data() + 2 * part.first, part.count, part.closed,
                       graphics.strokeStyles()[part.style], m, ct);
            continue;
        }
        const std::shared_ptr<BitmapData>& bitmap = graphics.bitmapOf(part);
        SDL_Texture* tex = bitmap ? texture(*bitmap) : nullptr;
        // A part with a picture but no texture is left out; going on would paint its triangles as
        // plain colours.
        if (bitmap && !tex) continue;
        if (tex) {
            drawTexturedTriangles(graphics, part, tex, m, ct);
            continue;
        }
        for (size_t i = part.first; i < part.first + part.count; ++i) {
            const auto& v = verts[i];
            uint32_t color = v.color;
            // The vertex's own offset is added first and the object's transform is applied to the
            // result.
            if (v.hasOffset())
                color = ColorTransform(1, 1, 1, 1, v.offset[0], v.offset[1], v.offset[2], v.offset[3])
                            .apply(color);
            _vertices.push_back(
                SDL_Vertex{VertexMath::map(m, v.x, v.y), toColor(ct.apply(color)), SDL_FPoint{v.u, v.v}});
        }
        // Only parts without flags count as fills, which is what allows fillCoveringTarget to turn
        // one into the frame's clear.
        submit(nullptr, part.smooth, PendingDraw::blendOf(part.flags),
               part.flags == 0 ? Made::FILL : Made::OTHER);
    }
    landHeldDraws();
    // The outline still being drawn shows as it is.
    const std::vector<double>& open = graphics.openPath();
    if (!open.empty()) {
        const StrokeStyle& style = graphics.lineStyleInUse();
        drawStroke(open.data(), open.size() / 2, false, style, m, ct);
    }
}

// Without offsets a whole part goes in one call, tinted by its vertex colours. A single vertex
// with an offset sends the entire part the longer way, through baked textures.
void Renderer::drawTexturedTriangles(const Graphics& graphics, const Graphics::Part& part, SDL_Texture* tex,
                                     const Matrix& m, const ColorTransform& ct) {
    const auto& verts = graphics.vertices();
    const Blend blend = PendingDraw::blendOf(part.flags);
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
                SDL_Vertex{VertexMath::map(m, v.x, v.y), toColor(tint.apply(v.color)), SDL_FPoint{v.u, v.v}});
        }
        submit(tex, part.smooth, blend, Made::OTHER, nullptr, -1, pixelsOf(bitmap));
        return;
    }
    // Offsets are added to the pixels after the colour multiplies them: runs of triangles of one colour
    // and one offset draw from a texture of the pixels they cover with that whole transform applied.
    auto transformOf = [&](const Graphics::Vertex& v) {
        // The vertex colour becomes four multipliers: 0x80FF8000 gives red 1, green 128 / 255,
        // blue 0 and alpha 128 / 255.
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
        // Gathers whole triangles while colour and offset stay the same, so they share one baked
        // texture. The first vertex of each triangle is the one compared.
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
        // The pixels the run covers, rounded outwards: u from 0.25 to 0.5 on a picture 64 wide
        // gives x = 16 and width 16.
        SDL_Rect area{VertexMath::clampToInt(std::floor(minU * bitmap.width)),
                      VertexMath::clampToInt(std::floor(minV * bitmap.height)), 0, 0};
        area.w = VertexMath::clampToInt(std::ceil(maxU * bitmap.width)) - area.x;
        area.h = VertexMath::clampToInt(std::ceil(maxV * bitmap.height)) - area.y;
        const SDL_Rect whole{0, 0, bitmap.width, bitmap.height};
        // Texture points may lie outside 0 to 1, and transformedTexture must not be asked for
        // pixels beyond the picture.
        SDL_IntersectRect(&area, &whole, &area);
        TexturePixels pixels;
        SDL_Texture* baked = transformedTexture(bitmap, area, transform, part.smooth, pixels);
        if (baked) {
            for (size_t i = run; i < stop; ++i) {
                const auto& v = verts[i];
                // Moves the point from the whole picture to the baked part: with the picture 64
                // wide and the part 16 wide from x = 16, u = 0.375 is pixel 24 and becomes (24 -
                // 16) / 16 = 0.5.
                const float u = (v.u * bitmap.width - area.x) / static_cast<float>(area.w);
                const float w = (v.v * bitmap.height - area.y) / static_cast<float>(area.h);
                _vertices.push_back(SDL_Vertex{VertexMath::map(m, v.x, v.y), WHITE, SDL_FPoint{u, w}});
            }
            submit(baked, part.smooth, blend, Made::OTHER, nullptr, -1, pixels);
        }
        run = stop;
    }
}

// Lets the tessellator turn the line into triangles and submits them in one draw. In the drawing's
// own space the matrix is applied to the finished triangles and so scales the width with the
// shape; otherwise it is applied to the points beforehand and the width is worked out separately.
void Renderer::drawStroke(const double* points, size_t count, bool closed, const StrokeStyle& style,
                          const Matrix& m, const ColorTransform& ct) {
    _strokeVertices.clear();
    const uint32_t color = ct.apply(style.color);
    if (style.drawnInLocalSpace()) {
        StrokeTessellator::stroke(points, count, closed, std::max(1.0, style.thickness), style.caps,
                                  style.joints, style.miterLimit, color, _strokeVertices);
        for (const auto& v : _strokeVertices)
            _vertices.push_back(SDL_Vertex{VertexMath::map(m, v.x, v.y), toColor(v.color), SDL_FPoint{0, 0}});
        submit(nullptr, false, Blend::NORMAL, Made::OTHER);
        return;
    }
    // The width and the points are settled in target pixels.
    double width = style.thickness;
    switch (style.scaleMode) {
    case LineScaleMode::NONE:
        break;
    case LineScaleMode::VERTICAL:
        // The length of a horizontal unit after the transform, which stays right under rotation: a
        // = 3 and b = 4 give 5.
        width *= std::hypot(m.a, m.b);
        break;
    case LineScaleMode::HORIZONTAL:
        width *= std::hypot(m.c, m.d);
        break;
    case LineScaleMode::NORMAL:
        // The square root of the area's growth, a mean of the two scales: stretched 4 times across
        // and once down, the line becomes twice as wide.
        width *= std::sqrt(std::fabs(m.a * m.d - m.b * m.c));
        break;
    }
    // A line scaled down never gets thinner than one target pixel, and a width that is not a
    // number counts as one.
    width = std::max(1.0, std::isnan(width) ? 1.0 : width);
    bool oddWidth = false;
    if (style.pixelHinting) {
        width = std::max(1.0, std::round(width));
        // At x = 4.7 a width of 3 is centred on 4.5 and covers 3 to 6, while a width of 2 is
        // centred on 5 and covers 4 to 6.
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
    // These vertices are in target pixels already and must not go through the matrix again.
    for (const auto& v : _strokeVertices)
        _vertices.push_back(SDL_Vertex{SDL_FPoint{v.x, v.y}, toColor(v.color), SDL_FPoint{0, 0}});
    submit(nullptr, false, Blend::NORMAL, Made::OTHER);
}

// Gathers the tiles into one batch of quads from a single texture. A tile that needs colour
// offsets interrupts it: what has gathered is submitted, the tile is drawn from a baked texture,
// and a new batch begins.
void Renderer::drawTiles(const Tilesheet& sheet, const double* data, size_t count, int flags, bool smooth,
                         const Matrix& m, const ColorTransform& ct) {
    const auto& bitmap = sheet.get_bitmap();
    if (!bitmap) return;
    SDL_Texture* tex = texture(*bitmap);
    if (!tex) return;
    const Blend blend = PendingDraw::blendOf(flags);
    const bool parentOffsets = ct.hasOffsets();
    const size_t record = static_cast<size_t>(Tilesheet::recordLength(flags));
    const double bw = bitmap->width, bh = bitmap->height;
    double coverage = 0; // pixels the batch's quads cover, overlaps counted twice
    // Steps by whole records; an incomplete one at the end is ignored.
    for (size_t at = 0; at + record <= count; at += record) {
        TileRecord t;
        if (!t.read(sheet, data + at, flags, m)) continue;
        const double sx = t.sx, sy = t.sy, sw = t.sw, sh = t.sh;
        const Matrix& tile = t.tile;
        if (parentOffsets || t.tint.hasOffsets()) {
            ColorTransform tint = t.tint;
            tint.concat(ct);
            // Drawn on its own, in its place among the others, from its pixels with the whole transform.
            submit(tex, smooth, blend, Made::OTHER, nullptr, -1, pixelsOf(*bitmap));
            SDL_Rect area{VertexMath::clampToInt(std::floor(sx)), VertexMath::clampToInt(std::floor(sy)), 0,
                          0};
            area.w = VertexMath::clampToInt(std::ceil(sx + sw)) - area.x;
            area.h = VertexMath::clampToInt(std::ceil(sy + sh)) - area.y;
            const SDL_Rect whole{0, 0, bitmap->width, bitmap->height};
            SDL_IntersectRect(&area, &whole, &area);
            TexturePixels pixels;
            SDL_Texture* baked = transformedTexture(*bitmap, area, tint, smooth, pixels);
            if (!baked) continue;
            // The tile's place within the baked area, which starts on a whole pixel: with sx =
            // 10.5 and sw = 4 the area runs from 10 to 15, and the left edge lies at (10.5 - 10) /
            // 5 = 0.1.
            const double corners[4][2] = {{0, 0}, {sw, 0}, {sw, sh}, {0, sh}};
            for (auto& p : corners)
                _vertices.push_back(SDL_Vertex{
                    VertexMath::map(tile, p[0], p[1]), WHITE,
                    SDL_FPoint{float((sx + p[0] - area.x) / area.w), float((sy + p[1] - area.y) / area.h)}});
            _indices.insert(_indices.end(), {0, 1, 2, 0, 2, 3});
            submit(baked, smooth, blend, Made::OTHER, nullptr, -1, pixels);
            continue;
        }
        // The determinant is how much the matrix enlarges an area: a 16 by 16 tile drawn at twice
        // its size covers 4 * 256 = 1024 pixels.
        coverage += std::abs(tile.a * tile.d - tile.b * tile.c) * sw * sh;
        // Indices count from the start of the present batch, so this is 0 again after a submit in
        // the middle of the loop.
        const int base = static_cast<int>(_vertices.size());
        SDL_Vertex quad[4];
        t.corners(t.color(ct), bw, bh, quad);
        _vertices.insert(_vertices.end(), quad, quad + 4);
        _indices.insert(_indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    // Quads with colour offsets were drawn one by one above; the rest are a whole batch, whose coverage is
    // known here and dearer to find from the vertices, only when none went on its own.
    const bool offsets = parentOffsets || (flags & Tilesheet::TILE_COLOR_OFFSET) != 0;
    // A texture kept in the bitmap was just brought up to date with its pixels.
    submit(tex, smooth, blend, offsets ? Made::OTHER : Made::TILES, _cacheInBitmaps ? bitmap.get() : nullptr,
           offsets ? -1 : coverage, pixelsOf(*bitmap));
}

} // namespace platform
