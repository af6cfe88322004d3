/*
 * Draws a view of the world and moves that view about. Sprites hand their pictures to the draw
 * methods, which queue them as batches in drawing order, or in blit mode paint them straight into
 * a pixel buffer. render walks the queue and clearDrawStack empties it for the next frame. update
 * follows the target, holds the scroll within its bounds, then advances flash, fade and shake.
 * Nested display sprites place, clip and zoom the result, and the setters for position, size and
 * scale recompute them. Triangle batches come from a pool shared by all cameras, tile batches from
 * blocks each camera owns.
 */
#include "engine/objects/FeCamera.h"

#include <algorithm>

#include "engine/core/base/BaseScaleMode.h"
#include "engine/core/base/FeG.h"
#include "engine/core/base/FeStatics.h"
#include "engine/math/FeDestroyUtil.h"
#include "engine/math/FeMatrix.h"
#include "engine/math/FePoint.h"
#include "engine/math/FeRandom.h"
#include "engine/math/FeRect.h"
#include "engine/objects/CameraFrontEnd.h"
#include "engine/objects/FeObject.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Point.h"
#include "platform/display/Rectangle.h"
#include "platform/display/Sprite.h"
#include "platform/drawing/BitmapData.h"
#include "platform/drawing/Graphics.h"

#include "engine/graphics/BitmapFrontEnd.h"
#include "engine/graphics/FeColorTransformUtil.h"
#include "engine/graphics/FeGraphic.h"
#include "engine/graphics/frames/FeFrame.h"
#include "engine/graphics/tile/FeDrawTilesItem.h"
#include "engine/graphics/tile/FeDrawTrianglesItem.h"
#include "engine/objects/FeSprite.h"

namespace feather {

// Head of the pool of idle triangle batches, linked through nextTyped. clearDrawStack pushes onto
// it and getNewDrawTrianglesItem pops from it, so a batch one camera gave back may next serve
// another.
FeDrawTrianglesItem* FeCamera::_storageTrianglesHead = nullptr;
double FeCamera::defaultZoom = 1.0;
// set_zoom reads defaultZoom whenever it is given 0, so a changed default would carry on; this
// entry gives FeStatics the way to put 1.0 back.
const FeStatics::Entry defaultZoomReset{FeStatics::Stage::Values, [] { FeCamera::defaultZoom = 1.0; }};

namespace {

// Without a scale mode the factor is 1.0, so a camera can be built and placed before one exists.
double stageScaleX() {
    return FeG::scaleMode != nullptr && FeG::scaleMode->scale != nullptr ? FeG::scaleMode->scale->x : 1.0;
}

double stageScaleY() {
    return FeG::scaleMode != nullptr && FeG::scaleMode->scale != nullptr ? FeG::scaleMode->scale->y : 1.0;
}

// At or above this the scroll jumps to its goal.
double maxLerp() {
    // updateFollow closes followLerp * rate / 60 of the gap in one update, and this is the value
    // at which that fraction is 1: 1.0 at 60 updates a second, 2.0 at 30, 0.5 at 120.
    return 60.0 / FeG::updateFramerate;
}

// The lead applies to sprites only.
bool isSprite(const std::shared_ptr<FeObject>& object) {
    return dynamic_cast<FeSprite*>(object.get()) != nullptr;
}

// Every triangle batch ever made, so the pool's batches are freed at exit; the pool itself links them.
std::vector<std::unique_ptr<FeDrawTrianglesItem>>& allTriangleBatches() {
    static std::vector<std::unique_ptr<FeDrawTrianglesItem>> batches;
    return batches;
}

// Tile batches a camera makes at a time: sprites whose pictures alternate start tens of thousands of
// batches a frame, and these lie side by side.
constexpr size_t kTileBatchBlock = 1024;
// How far back a graphic or shader is looked for among those the frame holds already: pictures that take
// turns find theirs, and one held twice costs no more than a reference per batch did.
constexpr size_t kHeldLookBack = 4;

void runOnce(const std::function<void()>& callback) {
    if (!callback) return;
    // A copy: the callback may start the same effect again and replace the stored one while it runs.
    std::function<void()> call = callback;
    call();
}

} // namespace

// The points come first because the setters below already go through updateFlashOffset and
// updateFlashSpritePosition, which do nothing without them. No shared pointer owns the camera yet,
// so the size changes made here are only counted; create announces them afterwards.
FeCamera::FeCamera(int X, int Y, int Width, int Height, double Zoom) {
    _helperMatrix = std::make_shared<FeMatrix>();
    _bounds = FeRect::get();
    _scrollRect = std::make_shared<platform::Sprite>();
    _point = FePoint::get();
    _scrollTarget = FePoint::get();
    _flashOffset = FePoint::get();
    _flashPoint = std::make_shared<platform::Point>();
    followLead = FePoint::get();
    flashSprite = std::make_shared<platform::Sprite>();
    scroll = FePoint::get();
    followLerp = maxLerp();
    targetOffset = FePoint::get();

    set_x(X);
    set_y(Y);
    // set_width and set_height ignore values of 0 or less, so the game's own size has to be put in
    // before the call.
    set_width(Width <= 0 ? FeG::width : Width);
    set_height(Height <= 0 ? FeG::height : Height);

    _flashRect = std::make_shared<platform::Rectangle>(0, 0, width, height);
    flashSprite->addChild(_scrollRect);
    // The empty rectangle switches clipping on: updateScrollRect leaves the sprite alone as long
    // as it has no scroll rectangle.
    _scrollRect->set_scrollRect(platform::Rectangle());

    pixelPerfectRender = FeG::renderBlit;
    if (FeG::renderBlit) {
        // One buffer serves both the screen sprite and the displayed bitmap, so whatever is drawn
        // into it shows. checkResize must replace it in both places together.
        buffer = std::make_shared<platform::BitmapData>(width, height, true, 0);
        screen = std::make_shared<FeSprite>();
        screen->set_pixels(buffer);
        screen->origin->set(0, 0);
        _flashBitmap = std::make_shared<platform::Bitmap>(buffer);
        _scrollRect->addChild(_flashBitmap);
        // A layer of the view's size that fill colours first and then blends over the buffer.
        _fill = std::make_shared<platform::BitmapData>(width, height, true, 0);
    } else {
        canvas = std::make_shared<platform::Sprite>();
        _scrollRect->addChild(canvas);
    }

    // The tint is written onto the canvas or the bitmap, so one of them must exist by now.
    set_color(0xFFFFFFFFu);
    set_zoom(Zoom);
    // Taken from zoom rather than Zoom, since a Zoom of 0 has become defaultZoom by now.
    initialZoom = zoom;

    // set_zoom placed everything with the earlier initialZoom, so all four are worked out again.
    // At 640x480, zoom 2 and stage scale 1, the clip is 1280x960 at (-640, -480), flashSprite sits
    // 640 right and 480 down of the camera's position, and the canvas is at (0, 0).
    updateScrollRect();
    updateFlashOffset();
    updateFlashSpritePosition();
    updateInternalSpritePositions();

    bgColor = FeG::cameras != nullptr ? FeG::cameras->get_bgColor() : 0xFF000000u;
}

// The camera does not own its triangle batches, so any still queued go back to the shared pool
// here, where other cameras can take them.
FeCamera::~FeCamera() {
    clearDrawStack();
    putPoints();
}

// Runs from destroy and again from the destructor; the second run finds the pointers empty and
// changes nothing. Afterwards a null scroll, _bounds or _flashOffset is what tells the other
// methods to do nothing.
void FeCamera::putPoints() {
    scroll.reset();
    targetOffset.reset();
    deadzone.reset();
    _bounds.reset();
    _point.reset();
    _scrollTarget.reset();
    _flashOffset.reset();
    followLead.reset();
    _lastTargetPosition.reset();
}

std::shared_ptr<FeCamera> FeCamera::create(int X, int Y, int Width, int Height, double Zoom) {
    auto camera = std::make_shared<FeCamera>(X, Y, Width, Height, Zoom);
    // The constructor adds at most two, one for the width and one for the height. The count is
    // cleared before the signals go out; from here on the camera has an owner, so a listener that
    // resizes it is announced directly by announceResized.
    int pending = camera->_pendingResized;
    camera->_pendingResized = 0;
    for (int i = 0; i < pending; ++i)
        if (FeG::cameras != nullptr) FeG::cameras->cameraResized->dispatch(camera);
    return camera;
}

void FeCamera::announceResized() {
    // The signal carries a shared pointer, and none can be had while the constructor is still
    // running. Those changes are counted for create to send.
    std::shared_ptr<FeBasic> self = weak_from_this().lock();
    if (self == nullptr) {
        ++_pendingResized;
        return;
    }
    if (FeG::cameras != nullptr)
        FeG::cameras->cameraResized->dispatch(std::static_pointer_cast<FeCamera>(self));
}

// Children are taken off their parents before the pointers to them are dropped, since the display
// tree may hold references of its own. Only one of canvas and _flashBitmap exists, depending on
// the render mode, so each is tested.
void FeCamera::destroy() {
    if (flashSprite != nullptr && _scrollRect != nullptr && flashSprite->contains(_scrollRect))
        flashSprite->removeChild(_scrollRect);
    if (canvas != nullptr) {
        if (_scrollRect != nullptr && _scrollRect->contains(canvas)) _scrollRect->removeChild(canvas);
        canvas->removeChildren();
        canvas = nullptr;
    }
    clearDrawStack();
    _helperMatrix = nullptr;
    if (_flashBitmap != nullptr && _scrollRect != nullptr && _scrollRect->contains(_flashBitmap))
        _scrollRect->removeChild(_flashBitmap);
    if (screen != nullptr) screen->destroy();
    screen = nullptr;
    buffer = nullptr;
    _flashBitmap = nullptr;
    if (_fill != nullptr) _fill->dispose();
    _fill = nullptr;

    // The camera is inert from here on: every operation below checks for the points it needs, and the
    // rest of its scratch goes back to the pools now rather than when the last reference lets go.
    putPoints();

    target.reset();
    flashSprite = nullptr;
    _scrollRect = nullptr;
    _flashRect = nullptr;
    _flashPoint = nullptr;
    _fxFlashComplete = nullptr;
    _fxFadeComplete = nullptr;
    _fxShakeComplete = nullptr;
    FeBasic::destroy();
}

void FeCamera::update(double elapsed) {
    // Following comes before updateScroll, so the bounds have the last word over where the target
    // pulls the view.
    if (!target.expired()) updateFollow();
    updateScroll();
    updateFlash(elapsed);
    updateFade(elapsed);
    if (flashSprite != nullptr) {
        // The list is handed over on each update, so a change through setFilters or filtersEnabled
        // shows from the next update on.
        if (filtersEnabled)
            flashSprite->filters = _filters;
        else
            flashSprite->filters.clear();
    }
    // Puts the sprite back at its resting place before updateShake adds a new random offset.
    // Without this the offsets would add up and the view would wander off.
    updateFlashSpritePosition();
    updateShake(elapsed);
}

bool FeCamera::set_visible(bool Value) {
    if (flashSprite != nullptr) flashSprite->visible = Value;
    return FeBasic::set_visible(Value);
}

// The tile batches stay where they are, still naming what they drew and keeping their values in their
// places in the record store, until they are started again: nothing reads a batch outside the draw stack.
// The graphics and shaders they name, which the camera held for the frame, are let go here.
void FeCamera::clearDrawStack() {
    _tileBatchesUsed = 0;
    FeDrawTrianglesItem* triangles = _headTriangles;
    while (triangles != nullptr) {
        // Read before the batch joins the pool, because its nextTyped is turned to the pool's next
        // entry and the rest of the camera's chain would be lost.
        auto* nextBatch = static_cast<FeDrawTrianglesItem*>(triangles->nextTyped);
        triangles->reset();
        triangles->nextTyped = _storageTrianglesHead;
        _storageTrianglesHead = triangles;
        triangles = nextBatch;
    }
    _currentDrawItem = nullptr;
    _headOfDrawStack = nullptr;
    _headTiles = nullptr;
    _headTriangles = nullptr;
    _heldForFrame.clear();
}

FeDrawTrianglesItem* FeCamera::startTrianglesBatch(const std::shared_ptr<FeGraphic>& graphic, bool smoothing,
                                                   bool isColored, std::optional<platform::BlendMode> blend) {
    int32_t blending = FeDrawBaseItem::blendToInt(blend);
    // When the current item is a triangle batch it is also _headTriangles, the newest of its kind.
    // The type test therefore limits reuse to the end of the stack, and triangles never slip
    // beneath tiles queued after them.
    if (_currentDrawItem != nullptr && _currentDrawItem->type == FeDrawItemType::TRIANGLES &&
        _headTriangles != nullptr && _headTriangles->graphics == graphic.get() &&
        _headTriangles->antialiasing == smoothing && _headTriangles->colored == isColored &&
        _headTriangles->blending == blending)
        return _headTriangles;
    return getNewDrawTrianglesItem(graphic, smoothing, isColored, blend);
}

FeDrawTrianglesItem* FeCamera::getNewDrawTrianglesItem(const std::shared_ptr<FeGraphic>& graphic,
                                                       bool smoothing, bool isColored,
                                                       std::optional<platform::BlendMode> blend) {
    FeDrawTrianglesItem* batch = _storageTrianglesHead;
    if (batch != nullptr) {
        // The pool's head moves on before reset touches the batch, as the link to the next idle
        // batch is kept in the batch itself.
        _storageTrianglesHead = static_cast<FeDrawTrianglesItem*>(batch->nextTyped);
        batch->reset();
    } else {
        allTriangleBatches().push_back(std::make_unique<FeDrawTrianglesItem>());
        batch = allTriangleBatches().back().get();
    }
    // The batch keeps a bare pointer to the graphic; this reference keeps the graphic alive until
    // clearDrawStack.
    if (graphic != nullptr && !heldLately(graphic.get())) _heldForFrame.push_back(graphic);
    batch->graphics = graphic.get();
    batch->antialiasing = smoothing;
    batch->colored = isColored;
    batch->blending = FeDrawBaseItem::blendToInt(blend);
    // Two chains run through the batches. nextTyped links those of one kind from newest to oldest,
    // for reuse and clearing; next links all kinds from first to last, for render.
    batch->nextTyped = _headTriangles;
    _headTriangles = batch;
    if (_headOfDrawStack == nullptr) _headOfDrawStack = batch;
    if (_currentDrawItem != nullptr) _currentDrawItem->next = batch;
    _currentDrawItem = batch;
    return batch;
}

void FeCamera::drawTriangles(const std::shared_ptr<FeGraphic>& graphic, const std::vector<double>& vertices,
                             const std::vector<int>& indices, const std::vector<double>& uvtData,
                             const std::vector<int32_t>* colors, FePoint* position,
                             std::optional<platform::BlendMode> blend, bool repeat, bool smoothing) {
    // Without its bounds the camera has been destroyed. The position is still given back, as the
    // caller counts on that even when nothing is drawn.
    if (_bounds == nullptr) {
        if (position != nullptr) position->putWeak();
        return;
    }
    _bounds->set(0, 0, width, height);
    if (FeG::renderBlit) {
        drawTrianglesBlit(graphic, vertices, indices, uvtData, position, repeat, smoothing);
        return;
    }
    // An empty colour list counts as no colours, so such triangles can share a batch with
    // uncoloured ones.
    bool isColored = colors != nullptr && !colors->empty();
    FeDrawTrianglesItem* batch = startTrianglesBatch(graphic, smoothing, isColored, blend);
    batch->addTriangles(vertices, indices, uvtData, colors, position, _bounds);
}

// The view's own rectangle is set before the test as in tile mode: left at its initial (0, 0, 0, 0) it
// would overlap nothing and no triangle would ever reach the buffer.
void FeCamera::drawTrianglesBlit(const std::shared_ptr<FeGraphic>& graphic,
                                 const std::vector<double>& vertices, const std::vector<int>& indices,
                                 const std::vector<double>& uvtData, FePoint* position, bool repeat,
                                 bool smoothing) {
    if (renderPoint == nullptr) renderPoint = FePoint::get();
    if (renderRect == nullptr) renderRect = FeRect::get();
    FePoint* at = position != nullptr ? position : renderPoint.get();
    const double px = at->x;
    const double py = at->y;
    // The coordinates were copied out above because a weak point may go back to its pool here and
    // be handed out again.
    if (position != nullptr) position->putWeak();

    drawVertices.clear();
    // Takes the vertices in pairs, moves them by the position and grows a box around them; a last
    // value without a partner is left out.
    for (std::size_t i = 0; i + 1 < vertices.size(); i += 2) {
        const double vx = vertices[i] + px;
        const double vy = vertices[i + 1] + py;
        drawVertices.push_back(vx);
        drawVertices.push_back(vy);
        if (i == 0) {
            renderRect->set(vx, vy, 0, 0);
            continue;
        }
        // The box starts with no size at the first vertex and stretches to each later one. For x
        // values 10, 4 and 15 it goes from x 10, width 0 to x 4, width 6, then to width 11.
        if (vx < renderRect->x) {
            // The width grows before x moves, because the difference needs the old left edge.
            renderRect->width += renderRect->x - vx;
            renderRect->x = vx;
        } else if (vx > renderRect->x + renderRect->width) {
            renderRect->width = vx - renderRect->x;
        }
        if (vy < renderRect->y) {
            renderRect->height += renderRect->y - vy;
            renderRect->y = vy;
        } else if (vy > renderRect->y + renderRect->height) {
            renderRect->height = vy - renderRect->y;
        }
    }
    // The whole set is dropped when its box misses the view, which saves drawing shapes that could
    // not reach the buffer.
    if (buffer == nullptr || graphic == nullptr || graphic->bitmap == nullptr || drawVertices.empty() ||
        !_bounds->overlaps(renderRect.get())) {
        drawVertices.clear();
        return;
    }
    // A scratch sprite whose graphics are cleared on each call; the shape is drawn there and then
    // copied into the buffer at once.
    if (trianglesSprite == nullptr) trianglesSprite = std::make_shared<platform::Sprite>();
    platform::Graphics& g = *trianglesSprite->graphics;
    g.clear();
    g.beginBitmapFill(graphic->bitmap, std::nullopt, repeat, smoothing);
    g.drawTriangles(drawVertices, indices, uvtData);
    g.endFill();
    buffer->draw(std::static_pointer_cast<platform::DisplayObject>(trianglesSprite));
}

// Only the batch started last can take more quads: layering stays exactly the drawing order.
FeDrawTilesItem* FeCamera::reusableBatch(const FeGraphic* graphic, bool colored, bool hasColorOffsets,
                                         int32_t blending, bool smooth,
                                         const std::shared_ptr<void>& shader) const {
    if (_currentDrawItem == nullptr || _currentDrawItem->type != FeDrawItemType::TILES ||
        _headTiles == nullptr)
        return nullptr;
    const FeDrawTilesItem* head = _headTiles;
    // A batch has one value for each of these, so a difference in any of them starts a new batch.
    // Sprites using pictures A, A, B, A with equal settings give three batches: two quads of A,
    // one of B, one of A.
    bool same = head->graphics == graphic && head->colored == colored &&
                head->hasColorOffsets == hasColorOffsets && head->blending == blending &&
                head->antialiasing == smooth && head->shader == shader.get();
    return same ? _headTiles : nullptr;
}

void FeCamera::render() {
    // Goes from the oldest batch to the newest, so later drawings cover earlier ones. The stack
    // stays as it is until clearDrawStack.
    for (FeDrawBaseItem* batch = _headOfDrawStack; batch != nullptr; batch = batch->next)
        batch->render(*this);
}

FeDrawTilesItem* FeCamera::startQuadBatch(const std::shared_ptr<FeGraphic>& graphic, bool colored,
                                          bool hasColorOffsets, std::optional<platform::BlendMode> blend,
                                          bool smooth, const std::shared_ptr<void>& shader) {
    int32_t blending = FeDrawBaseItem::blendToInt(blend);
    if (FeDrawTilesItem* reused =
            reusableBatch(graphic.get(), colored, hasColorOffsets, blending, smooth, shader))
        return reused;
    // Passing the caller's shared pointer lets startTileRun copy it instead of making a reference
    // from the graphic itself.
    return startTileRun(graphic.get(), &graphic, colored, hasColorOffsets, blending, smooth, shader);
}

// Looks from the newest entry backwards through at most four. Four pictures taking turns are each
// found again; with five, the first has dropped out of reach when its turn comes and is held a
// second time. Graphics and shaders share the list, so shaders use up places too.
bool FeCamera::heldLately(const void* object) const {
    const size_t held = _heldForFrame.size();
    for (size_t i = held, seen = 0; i > 0 && seen < kHeldLookBack; --i, ++seen)
        if (_heldForFrame[i - 1].get() == object) return true;
    return false;
}

FeDrawTilesItem* FeCamera::nextTileBatch() {
    // With 1500 batches used, the next is slot 476 of block 1. The count grows by one at a time,
    // so at most one block is missing. Blocks are allocated apart from the vector, so adding one
    // leaves existing batches, and the bare pointers that link them, where they are.
    const size_t block = _tileBatchesUsed / kTileBatchBlock;
    if (block == _tileBatches.size()) {
        _tileBatches.push_back(std::make_unique<FeDrawTilesItem[]>(kTileBatchBlock));
    }
    return &_tileBatches[block][_tileBatchesUsed++ % kTileBatchBlock];
}

// Takes either the caller's shared pointer in owner or null. With null the graphic must already be
// owned by a shared pointer, as shared_from_this depends on it.
FeDrawTilesItem* FeCamera::startTileRun(FeGraphic* graphic, const std::shared_ptr<FeGraphic>* owner,
                                        bool colored, bool hasColorOffsets, int32_t blending, bool smooth,
                                        const std::shared_ptr<void>& shader) {
    if (graphic != nullptr && !heldLately(graphic)) {
        if (owner != nullptr)
            _heldForFrame.push_back(*owner);
        else
            _heldForFrame.push_back(graphic->shared_from_this());
    }
    if (shader != nullptr && !heldLately(shader.get())) _heldForFrame.push_back(shader);

    FeDrawTilesItem* batch = nextTileBatch();
    batch->startRun(_tileRecords);
    batch->graphics = graphic;
    batch->shader = shader.get();
    batch->antialiasing = smooth;
    batch->colored = colored;
    batch->hasColorOffsets = hasColorOffsets;
    batch->blending = blending;
    // Batches are reused without being cleaned, so this one may still point at a batch from an
    // earlier frame. render would run on into it if the link were kept.
    batch->next = nullptr;
    batch->nextTyped = _headTiles;
    _headTiles = batch;
    if (_headOfDrawStack == nullptr) _headOfDrawStack = batch;
    if (_currentDrawItem != nullptr) _currentDrawItem->next = batch;
    _currentDrawItem = batch;
    return batch;
}

void FeCamera::drawPixels(FeFrame* frame, const std::shared_ptr<platform::BitmapData>& pixels,
                          const FeMatrix& matrix, const platform::ColorTransform* transform,
                          std::optional<platform::BlendMode> blend, bool smoothing,
                          const std::shared_ptr<void>& shader) {
    // Blit mode paints at once and queues nothing, so the order of calls is directly the order of
    // layers. Smoothing is on there if either the call or the camera asks for it.
    if (FeG::renderBlit) {
        if (buffer != nullptr && pixels != nullptr)
            buffer->draw(pixels, static_cast<platform::Matrix>(matrix), std::nullopt, blend, std::nullopt,
                         smoothing || antialiasing);
        return;
    }
    if (frame == nullptr || frame->parent == nullptr) return;
    // These two flags are part of the batch match, so a quad with colour changes does not join a
    // batch without them. A null transform counts as having neither.
    bool colored = transform != nullptr && FeColorTransformUtil::hasRGBMultipliers(*transform);
    bool offsets = transform != nullptr && FeColorTransformUtil::hasRGBAOffsets(*transform);
    const int32_t blending = FeDrawBaseItem::blendToInt(blend);
    FeDrawTilesItem* batch = reusableBatch(frame->parent, colored, offsets, blending, smoothing, shader);
    // Pictures that take turns are held already: no reference is made again from the graphic's weak self.
    if (batch == nullptr)
        batch = startTileRun(frame->parent, nullptr, colored, offsets, blending, smoothing, shader);
    batch->addQuad(*frame, matrix, transform);
}

void FeCamera::copyPixels(FeFrame* frame, const std::shared_ptr<platform::BitmapData>& pixels,
                          const platform::Rectangle* sourceRect, const platform::Point& destPoint,
                          const platform::ColorTransform* transform, std::optional<platform::BlendMode> blend,
                          bool smoothing, const std::shared_ptr<void>& shader) {
    if (FeG::renderBlit) {
        if (buffer == nullptr) return;
        // Pixels with a source rectangle are copied directly; when either is lacking, the frame
        // paints itself into the buffer. Both ways blend by alpha.
        if (pixels != nullptr && sourceRect != nullptr)
            buffer->copyPixels(pixels, *sourceRect, destPoint, nullptr, std::nullopt, true);
        else if (frame != nullptr)
            frame->paint(buffer, &destPoint, true);
        return;
    }
    if (frame == nullptr || !frame->offset || _helperMatrix == nullptr) return;
    // Tile mode has no copying of its own: the destination plus the frame's offset becomes a plain
    // translation, and drawPixels queues the quad. The one matrix is reused for each call, so it
    // must be cleared first.
    _helperMatrix->identity();
    _helperMatrix->translate(destPoint.x + frame->offset->x, destPoint.y + frame->offset->y);
    drawPixels(frame, pixels, *_helperMatrix, transform, blend, smoothing, shader);
}

// ---- scrolling and following ----

void FeCamera::updateScroll() {
    if (scroll == nullptr) return;
    // The zoom enlarges the canvas about the view's centre, so the world edges that a zoomed view may
    // show lie h (and v) further out than the bounds say.
    const double h = width * (zoom - 1) / (2 * zoom);
    const double v = height * (zoom - 1) / (2 * zoom);
    std::optional<double> lowX, highX, lowY, highY;
    if (minScrollX.has_value()) lowX = *minScrollX - h;
    if (maxScrollX.has_value()) highX = (*maxScrollX + h) - width;
    if (minScrollY.has_value()) lowY = *minScrollY - v;
    if (maxScrollY.has_value()) highY = (*maxScrollY + v) - height;

    double sx = scroll->x;
    double sy = scroll->y;
    // The upper limit is tested after the lower, so it wins when the bounds are smaller than the
    // view. At zoom 1, bounds 0 to 400 and width 640 give limits 0 and -240, and the scroll ends
    // at -240.
    if (lowX.has_value() && sx < *lowX) sx = *lowX;
    if (highX.has_value() && sx > *highX) sx = *highX;
    if (lowY.has_value() && sy < *lowY) sy = *lowY;
    if (highY.has_value() && sy > *highY) sy = *highY;
    if (sx != scroll->x) scroll->set_x(sx);
    if (sy != scroll->y) scroll->set_y(sy);
}

void FeCamera::updateFollow() {
    // The camera holds its target weakly; this lock keeps the object alive until the method ends.
    std::shared_ptr<FeObject> target = this->target.lock();
    if (target == nullptr || scroll == nullptr) return;

    // No dead zone means the target's midpoint is centred at once. followLerp, the lead and
    // _scrollTarget play no part on this path.
    if (deadzone == nullptr) {
        target->getMidpoint(_point);
        _point->addPoint(targetOffset);
        scroll->set(_point->x - width * 0.5, _point->y - height * 0.5);
        return;
    }

    const double tx = target->x + targetOffset->x;
    const double ty = target->y + targetOffset->y;

    // The goal moves by one whole view per update, judged by the current scroll. With a view 640
    // wide and scroll 0, a target at x 650 moves the goal to 640.
    if (style == FeCameraFollowStyle::SCREEN_BY_SCREEN) {
        if (tx >= scroll->x + width)
            _scrollTarget->x += width;
        else if (tx < scroll->x)
            _scrollTarget->x -= width;
        if (ty >= scroll->y + height)
            _scrollTarget->y += height;
        else if (ty < scroll->y)
            _scrollTarget->y -= height;
    } else {
        // The goal moves only as far as needed to keep the target inside the dead zone. With a
        // zone at x 200, width 240, and a target at x 500, width 40, the goal may lie from 100 to
        // 300: a goal of 0 is raised to 100, one of 250 stays.
        double edge = tx - deadzone->x;
        if (_scrollTarget->x > edge) _scrollTarget->x = edge;
        edge = tx + target->get_width() - deadzone->x - deadzone->width;
        if (_scrollTarget->x < edge) _scrollTarget->x = edge;

        edge = ty - deadzone->y;
        if (_scrollTarget->y > edge) _scrollTarget->y = edge;
        edge = ty + target->get_height() - deadzone->y - deadzone->height;
        if (_scrollTarget->y < edge) _scrollTarget->y = edge;
    }

    if (isSprite(target)) {
        // On the first update after follow the last position is the present one, so the lead adds
        // nothing and the view does not jump.
        if (_lastTargetPosition == nullptr) _lastTargetPosition = FePoint::get(target->x, target->y);
        // The goal runs ahead by the target's movement times the lead: 5 units moved with a lead
        // of 2 add 10. This comes after the dead zone test, which reins the goal in again on the
        // next update.
        _scrollTarget->x += (target->x - _lastTargetPosition->x) * followLead->x;
        _scrollTarget->y += (target->y - _lastTargetPosition->y) * followLead->y;
        _lastTargetPosition->x = target->x;
        _lastTargetPosition->y = target->y;
    }

    // The limit depends on the update rate and may fall after followLerp was set, so a value above
    // it must jump too.
    if (followLerp >= maxLerp()) {
        scroll->copyFrom(_scrollTarget);
    } else {
        const double rate = FeG::updateFramerate;
        // With followLerp 0.1 at 30 updates a second, each update covers 0.05 of the remaining
        // gap. The steps shrink as the goal comes nearer.
        scroll->set(((_scrollTarget->x - scroll->x) * followLerp * rate) / 60 + scroll->x,
                    ((_scrollTarget->y - scroll->y) * followLerp * rate) / 60 + scroll->y);
    }
}

void FeCamera::follow(const std::shared_ptr<FeObject>& Target, std::optional<FeCameraFollowStyle> Style,
                      std::optional<double> Lerp) {
    style = Style.value_or(FeCameraFollowStyle::LOCKON);
    // A weak reference, so following does not keep the object alive; update stops following once
    // it is gone.
    target = Target;
    set_followLerp(Lerp.value_or(maxLerp()));
    // Forgets where the former target was, or the distance between the two objects would count as
    // movement and be multiplied by the lead.
    _lastTargetPosition.reset();
    deadzone.reset();

    switch (*style) {
    case FeCameraFollowStyle::LOCKON: {
        double w = 0;
        double h = 0;
        if (Target != nullptr) {
            w = Target->get_width();
            h = Target->get_height();
        }
        // The zone has the target's own size, so any movement shifts the goal. It lies a quarter
        // of the target's height above centre: a 32x32 target in a 640x480 view gives a zone at
        // (304, 216). Without a target the size is 0.
        deadzone = FeRect::get((width - w) * 0.5, (height - h) * 0.5 - h * 0.25, w, h);
        break;
    }
    case FeCameraFollowStyle::PLATFORMER: {
        const double w = width / 8.0;
        const double h = height / 3.0;
        // A narrow, tall zone that lets the target jump without moving the view. For 640x480 it is
        // 80x160 at (280, 120).
        deadzone = FeRect::get((width - w) * 0.5, (height - h) * 0.5 - h * 0.25, w, h);
        break;
    }
    case FeCameraFollowStyle::TOPDOWN:
    case FeCameraFollowStyle::TOPDOWN_TIGHT: {
        const double divisor = *style == FeCameraFollowStyle::TOPDOWN ? 4.0 : 8.0;
        // The square is sized by the longer side: at 640x480 it measures 160, or 80 for the tight
        // style.
        const double s = std::max(width, height) / divisor;
        deadzone = FeRect::get((width - s) * 0.5, (height - s) * 0.5, s, s);
        break;
    }
    case FeCameraFollowStyle::SCREEN_BY_SCREEN:
        // updateFollow does not read this zone's numbers for this style, but it must exist, since
        // a missing zone selects centring instead.
        deadzone = FeRect::get(0, 0, width, height);
        break;
    case FeCameraFollowStyle::NO_DEAD_ZONE:
        // The zone was cleared above and stays empty, which sends updateFollow down its centring
        // path.
        break;
    }
}

void FeCamera::snapToTarget() {
    // Without a target there is no goal to snap to; the scroll stays where it is.
    if (target.expired() || scroll == nullptr) return;
    // With a dead zone set, this brings _scrollTarget up to date, and the next line moves the
    // scroll there whatever followLerp is. The scroll bounds are not applied here; updateScroll
    // does that on the next update.
    updateFollow();
    scroll->set(_scrollTarget->x, _scrollTarget->y);
}

void FeCamera::focusOn(FePoint* point) {
    if (point == nullptr) return;
    // Centres the view on the point: (400, 300) in a 640x480 view gives a scroll of (80, 60). The
    // point is given back below even when the camera has no scroll left.
    if (scroll != nullptr) scroll->set(point->x - width * 0.5, point->y - height * 0.5);
    point->putWeak();
}

// Takes over the bounds, the target and, while that target is alive, the dead zone. The follow
// style, followLerp and followLead keep their present values.
FeCamera* FeCamera::copyFrom(const std::shared_ptr<FeCamera>& Camera) {
    if (Camera == nullptr) return this;
    setScrollBounds(Camera->minScrollX, Camera->maxScrollX, Camera->minScrollY, Camera->maxScrollY);
    target = Camera->target;
    if (!target.expired()) {
        if (Camera->deadzone == nullptr) {
            deadzone.reset();
        } else {
            // The numbers are copied into this camera's own rectangle, so a later change to one
            // camera's zone does not reach the other.
            if (deadzone == nullptr) deadzone = FeRect::get();
            deadzone->copyFrom(Camera->deadzone);
        }
    }
    return this;
}

void FeCamera::setScrollBoundsRect(double X, double Y, double Width, double Height, bool UpdateWorld) {
    if (UpdateWorld && FeG::worldBounds != nullptr) FeG::worldBounds->set(X, Y, Width, Height);
    setScrollBounds(X, X + Width, Y, Y + Height);
}

// An empty value leaves that side without a limit. The scroll is brought within the new bounds at
// once rather than on the next update.
void FeCamera::setScrollBounds(std::optional<double> MinX, std::optional<double> MaxX,
                               std::optional<double> MinY, std::optional<double> MaxY) {
    minScrollX = MinX;
    maxScrollX = MaxX;
    minScrollY = MinY;
    maxScrollY = MaxY;
    updateScroll();
}

// Holds the value between 0, where the view stands still, and maxLerp, where it jumps. The result
// is the bounded value: 3 at 60 updates a second gives 1.
double FeCamera::set_followLerp(double Value) {
    double bounded = Value;
    if (bounded < 0) bounded = 0;
    if (bounded > maxLerp()) bounded = maxLerp();
    followLerp = bounded;
    return followLerp;
}

// ---- effects ----

void FeCamera::flash(uint32_t Color, double Duration, std::function<void()> OnComplete, bool Force) {
    // Alpha above 0 means a flash is still running, and only Force replaces it.
    if (!Force && _fxFlashAlpha > 0) return;
    _fxFlashColor = Color;
    // updateFlash divides by the duration, so it must not be 0. The tiny value makes the flash end
    // on the next update with any normal elapsed time.
    _fxFlashDuration = Duration <= 0 ? 0.000001 : Duration;
    _fxFlashComplete = std::move(OnComplete);
    _fxFlashAlpha = 1;
}

void FeCamera::fade(uint32_t Color, double Duration, bool FadeIn, std::function<void()> OnComplete,
                    bool Force) {
    if (!_fxFadeCompleted && !Force) return;
    _fxFadeColor = Color;
    _fxFadeIn = FadeIn;
    _fxFadeDuration = Duration <= 0 ? 0.000001 : Duration;
    _fxFadeComplete = std::move(OnComplete);
    // Both directions start just inside the range from 0 to 1. A fade out ends at 1 and stays
    // there, so drawFX keeps covering the view until another fade or stopFX changes the alpha.
    _fxFadeAlpha = FadeIn ? 0.999999 : 0.000001;
    _fxFadeCompleted = false;
}

void FeCamera::shake(double Intensity, double Duration, std::function<void()> OnComplete, bool Force,
                     std::optional<FeAxes> Axes) {
    // Time left serves as the sign of a running shake. A forced call with a Duration of 0 or less
    // ends it, and no callback runs, since updateShake returns at its first test.
    if (!Force && _fxShakeDuration > 0) return;
    _fxShakeIntensity = Intensity;
    _fxShakeComplete = std::move(OnComplete);
    _fxShakeDuration = Duration;
    _fxShakeAxes = Axes.value_or(FeAxes::XY);
}

void FeCamera::stopFX() {
    _fxFlashAlpha = 0;
    _fxFadeAlpha = 0;
    _fxShakeDuration = 0;
    // Takes away the last offset a shake left on the sprite.
    updateFlashSpritePosition();
}

void FeCamera::setFilters(const std::vector<std::shared_ptr<platform::BitmapFilter>>& filters) {
    _filters = filters;
}

void FeCamera::updateFlash(double elapsed) {
    if (_fxFlashAlpha <= 0) return;
    // With a duration of 0.5 and 0.1 elapsed, the alpha drops by 0.2. It may end below 0, which
    // drawFX treats as nothing to draw, and the test above keeps the callback from running twice.
    _fxFlashAlpha -= elapsed / _fxFlashDuration;
    if (_fxFlashAlpha <= 0) runOnce(_fxFlashComplete);
}

void FeCamera::updateFade(double elapsed) {
    if (_fxFadeCompleted) return;
    if (_fxFadeIn) {
        _fxFadeAlpha -= elapsed / _fxFadeDuration;
        if (_fxFadeAlpha <= 0) {
            _fxFadeAlpha = 0;
            completeFade();
        }
    } else {
        _fxFadeAlpha += elapsed / _fxFadeDuration;
        if (_fxFadeAlpha >= 1) {
            _fxFadeAlpha = 1;
            completeFade();
        }
    }
}

void FeCamera::completeFade() {
    // Set before the callback, so the callback can start the next fade without Force. Set
    // afterwards, it would mark that new fade as finished.
    _fxFadeCompleted = true;
    runOnce(_fxFadeComplete);
}

void FeCamera::updateShake(double elapsed) {
    if (_fxShakeDuration <= 0) return;
    _fxShakeDuration -= elapsed;
    // The last update adds no offset, so the view ends at the resting place update has just given
    // it.
    if (_fxShakeDuration <= 0) {
        runOnce(_fxShakeComplete);
        return;
    }
    if (flashSprite == nullptr || FeG::random == nullptr) return;
    // The intensity is a share of the view's size: 0.05 at width 640 and zoom 1 shifts the sprite
    // by up to 32 either way, before the stage scale.
    if (_fxShakeAxes != FeAxes::Y)
        flashSprite->x +=
            FeG::random->_float(-_fxShakeIntensity * width, _fxShakeIntensity * width) * zoom * stageScaleX();
    if (_fxShakeAxes != FeAxes::X)
        flashSprite->y += FeG::random->_float(-_fxShakeIntensity * height, _fxShakeIntensity * height) *
                          zoom * stageScaleY();
}

void FeCamera::fill(uint32_t Color, bool BlendAlpha, double FxAlpha, platform::Graphics* graphics) {
    if (FeG::renderBlit) {
        // The alpha goes with the colour here; blending copies a filled layer over the buffer.
        if (buffer == nullptr || _flashRect == nullptr) return;
        // fillRect replaces pixels together with their alpha, so a translucent colour cannot go
        // straight onto the buffer. It fills the spare layer, which is then blended over the
        // picture.
        if (BlendAlpha) {
            if (_fill == nullptr || _flashPoint == nullptr) return;
            _fill->fillRect(*_flashRect, Color);
            buffer->copyPixels(_fill, *_flashRect, *_flashPoint, nullptr, std::nullopt, true);
        } else {
            buffer->fillRect(*_flashRect, Color);
        }
        return;
    }
    if (FxAlpha == 0) return;
    platform::Graphics* into = graphics;
    if (into == nullptr && canvas != nullptr) into = canvas->graphics.get();
    if (into == nullptr) return;
    // In tile mode the strength comes from FxAlpha alone; the colour's own alpha byte is cut off.
    into->beginFill(Color & 0xFFFFFFu, FxAlpha);
    // Reaches one unit past the view on each side, so no uncovered line shows at the edges.
    into->drawRect(-1, -1, width + 2, height + 2);
    into->endFill();
}

void FeCamera::drawFX() {
    // A colour without an alpha byte counts as opaque, so plain 0xRRGGBB values flash at full strength.
    auto fillEffect = [this](uint32_t color, double strength) {
        if (strength <= 0) return;
        // The colour's alpha scales the effect's strength. For 0x80FF0000 at strength 0.5, blit
        // mode gets an alpha byte of 64 and tile mode an alpha of about 0.25.
        double a = (color >> 24) & 0xFFu;
        if (a == 0) a = 255;
        if (FeG::renderBlit) {
            const auto alphaByte = static_cast<uint32_t>(std::clamp(a * strength, 0.0, 255.0));
            fill((alphaByte << 24) | (color & 0xFFFFFFu), true);
            return;
        }
        fill(color & 0xFFFFFFu, true, a * strength / 255);
    };
    fillEffect(_fxFlashColor, _fxFlashAlpha);
    // Drawn last, so a fade covers a flash that runs at the same time.
    fillEffect(_fxFadeColor, _fxFadeAlpha);
}

// Tile mode keeps no buffer, and there regen never becomes true.
void FeCamera::checkResize() {
    if (!FeG::renderBlit && !regen) return;
    if (buffer != nullptr && (width != buffer->width || height != buffer->height)) {
        // Kept aside because set_pixels gives the screen sprite another graphic. The old one can
        // be dropped from the bitmap cache only after nothing here uses it.
        std::shared_ptr<FeGraphic> former = screen != nullptr ? screen->graphic : nullptr;
        buffer = std::make_shared<platform::BitmapData>(width, height, true, 0);
        if (screen != nullptr) {
            screen->set_pixels(buffer);
            if (screen->origin != nullptr) screen->origin->set(0, 0);
        }
        if (_flashBitmap != nullptr) _flashBitmap->bitmapData = buffer;
        // fill uses this rectangle on the buffer and on the spare layer, so it changes together
        // with them and not already in set_width.
        if (_flashRect != nullptr) {
            _flashRect->width = width;
            _flashRect->height = height;
        }
        if (_fill != nullptr) _fill->dispose();
        _fill = std::make_shared<platform::BitmapData>(width, height, true, 0);
        if (former != nullptr && FeG::bitmap != nullptr) FeG::bitmap->removeIfNoUse(former);
    }
    regen = false;
}

// ---- display attributes ----

double FeCamera::set_alpha(double Value) {
    alpha = std::clamp(Value, 0.0, 1.0);
    if (canvas != nullptr) canvas->alpha = Value;
    if (_flashBitmap != nullptr) _flashBitmap->alpha = Value;
    return Value;
}

double FeCamera::set_angle(double Value) {
    angle = Value;
    // The sprite's origin lies at the middle of the view, see updateFlashOffset, so the view turns
    // about its centre.
    if (flashSprite != nullptr) flashSprite->rotation = Value;
    return Value;
}

uint32_t FeCamera::set_color(uint32_t Value) {
    color = Value;
    platform::DisplayObject* shown = canvas != nullptr
                                         ? static_cast<platform::DisplayObject*>(canvas.get())
                                         : static_cast<platform::DisplayObject*>(_flashBitmap.get());
    if (shown != nullptr) {
        // The present transform is read, changed and written back, so its alpha multiplier and
        // offsets survive. A colour of 0xFF8000FF gives red about 0.5, green 0 and blue 1; the
        // alpha byte is not used.
        platform::ColorTransform ct = shown->transform.get_colorTransform();
        ct.redMultiplier = ((Value >> 16) & 0xFFu) / 255.0;
        ct.greenMultiplier = ((Value >> 8) & 0xFFu) / 255.0;
        ct.blueMultiplier = (Value & 0xFFu) / 255.0;
        shown->transform.set_colorTransform(ct);
    }
    return Value;
}

bool FeCamera::set_antialiasing(bool Value) {
    antialiasing = Value;
    if (_flashBitmap != nullptr) _flashBitmap->smoothing = Value;
    return Value;
}

// ---- geometry ----

double FeCamera::set_x(double Value) {
    x = Value;
    updateFlashSpritePosition();
    return Value;
}

double FeCamera::set_y(double Value) {
    y = Value;
    updateFlashSpritePosition();
    return Value;
}

void FeCamera::setPosition(double X, double Y) {
    set_x(X);
    set_y(Y);
}

int FeCamera::set_width(int Value) {
    // Sizes of 0 or less and unchanged sizes are ignored, though Value is returned all the same.
    // The announcement comes last, so listeners see the offsets and clip already fitted. In blit
    // mode the buffer keeps its old size until checkResize.
    if (Value > 0 && Value != width) {
        width = Value;
        updateFlashOffset();
        updateScrollRect();
        updateInternalSpritePositions();
        announceResized();
    }
    return Value;
}

int FeCamera::set_height(int Value) {
    if (Value > 0 && Value != height) {
        height = Value;
        updateFlashOffset();
        updateScrollRect();
        updateInternalSpritePositions();
        announceResized();
    }
    return Value;
}

// Each changed side is announced by itself, so a listener to the first signal sees the new width
// with the old height.
void FeCamera::setSize(int Width, int Height) {
    set_width(Width);
    set_height(Height);
}

double FeCamera::set_zoom(double Zoom) {
    // Zero would make the view vanish and updateScroll divide by it, so it stands for the default
    // zoom.
    zoom = Zoom == 0 ? defaultZoom : Zoom;
    setScale(zoom, zoom);
    return zoom;
}

void FeCamera::setScale(double X, double Y) {
    scaleX = X;
    scaleY = Y;
    // The totals include the stage scale and must be ready before updateInternalSpritePositions,
    // which puts them on the canvas. zoom is not changed here, so the scroll bounds keep following
    // zoom even when setScale is called directly.
    totalScaleX = scaleX * stageScaleX();
    totalScaleY = scaleY * stageScaleY();
    if (_flashBitmap != nullptr) {
        _flashBitmap->scaleX = totalScaleX;
        _flashBitmap->scaleY = totalScaleY;
    }
    updateFlashSpritePosition();
    updateScrollRect();
    updateInternalSpritePositions();
}

void FeCamera::onResize() {
    // Comes first because setScale places flashSprite from this offset. The scales go in
    // unchanged: only the stage scale behind the totals may be new.
    updateFlashOffset();
    setScale(scaleX, scaleY);
}

void FeCamera::updateFlashOffset() {
    if (_flashOffset == nullptr) return;
    // Half the view's size on the stage. It uses initialZoom rather than zoom, so zooming later
    // enlarges the contents without moving or resizing the view itself.
    _flashOffset->set(width * 0.5 * stageScaleX() * initialZoom, height * 0.5 * stageScaleY() * initialZoom);
}

void FeCamera::updateFlashSpritePosition() {
    if (flashSprite == nullptr || _flashOffset == nullptr) return;
    flashSprite->x = x * stageScaleX() + _flashOffset->x;
    flashSprite->y = y * stageScaleY() + _flashOffset->y;
}

void FeCamera::updateScrollRect() {
    if (_scrollRect == nullptr || !_scrollRect->get_scrollRect().has_value()) return;
    // The clip is the view's area on the stage, so a 320x240 camera made with zoom 2 covers
    // 640x480. Moving it back by half puts its centre on flashSprite's origin.
    platform::Rectangle rect(0, 0, width * initialZoom * stageScaleX(), height * initialZoom * stageScaleY());
    _scrollRect->set_scrollRect(rect);
    _scrollRect->x = -0.5 * rect.width;
    _scrollRect->y = -0.5 * rect.height;
}

void FeCamera::updateInternalSpritePositions() {
    if (canvas != nullptr) {
        // Keeps the zoom centred. At width 640, initialZoom 1, scale 2 and stage scale 1, x is
        // -320; the canvas is then 1280 wide, and its middle falls at 320, the middle of the clip.
        canvas->x = width * -0.5 * (scaleX - initialZoom) * stageScaleX();
        canvas->y = height * -0.5 * (scaleY - initialZoom) * stageScaleY();
        canvas->scaleX = totalScaleX;
        canvas->scaleY = totalScaleY;
        return;
    }
    if (_flashBitmap != nullptr) {
        _flashBitmap->x = width * -0.5 * (scaleX - initialZoom) * stageScaleX();
        _flashBitmap->y = height * -0.5 * (scaleY - initialZoom) * stageScaleY();
    }
    // Only blit mode gets here with a buffer. The new buffer is left to checkResize, so several
    // size changes in a row cost one allocation.
    if (buffer != nullptr && (width != buffer->width || height != buffer->height)) regen = true;
}

} // namespace feather
