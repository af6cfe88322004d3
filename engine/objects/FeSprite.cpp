/*
 * Keeps a picture object that shows one frame of a graphic at a time and draws it to cameras. The
 * loaders go through set_frames, which takes hold of the graphic, picks the first frame and resets
 * size, origin, baked angle and clip. From the shared frame, set_frame derives _frame, the
 * sprite's own working copy. Changes of frame, flip or colour raise dirty, and updateFramePixels
 * repaints when draw or another reader asks for pixels. For a camera that can see the sprite, draw
 * puts the frame's place in the scratch _point, then copies pixels or builds a matrix. Hitbox,
 * baked angle and clip must be set after loading, since loading resets them.
 */
#include "engine/objects/FeSprite.h"
#include "engine/core/base/FeError.h"
#include "engine/math/FeMath.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <typeinfo>

#include "engine/core/base/FeG.h"
#include "engine/graphics/BitmapFrontEnd.h"
#include "engine/graphics/FeBitmapDataUtil.h"
#include "engine/graphics/FeColorTransformUtil.h"
#include "engine/graphics/FeGraphic.h"
#include "engine/graphics/animation/FeAnimationController.h"
#include "engine/graphics/frames/FeFrame.h"
#include "engine/graphics/frames/FeFramesCollection.h"
#include "engine/graphics/frames/FeImageFrame.h"
#include "engine/graphics/frames/FeTileFrames.h"
#include "engine/objects/FeCamera.h"
#include "platform/drawing/BitmapData.h"

namespace feather {

namespace {

// Creates the cache on first use, so a sprite can load a graphic before anything else has set
// FeG::bitmap. The rotated loaders below do not come through here and return early when there is
// no cache.
BitmapFrontEnd& spriteGraphicCache() {
    if (FeG::bitmap == nullptr) FeG::bitmap = std::make_shared<BitmapFrontEnd>();
    return *FeG::bitmap;
}

// Rounds to the nearest step and clamps: 0.5 gives floor(128.0) = 128, 1.5 gives 383 and is cut to
// 255, and a negative multiplier gives 0.
int32_t channelOf(double multiplier) {
    return std::clamp(static_cast<int32_t>(std::floor(multiplier * 255 + 0.5)), 0, 255);
}

} // namespace

FeSprite::FeSprite(double X, double Y, const FeGraphicSource& SimpleGraphic) : FeObject(X, Y) {
    // The object's constructor cannot reach this class's fields: they are set up here instead.
    initSpriteVars();
    // What update and draw read of the sprite itself, from its start: see FeBasic::_farReads.
    const char* start = reinterpret_cast<const char*>(static_cast<FeBasic*>(this));
    // Offsets count from the FeBasic part of the object and are kept in 16 bits, so a field
    // recorded here must lie within 65535 bytes of that start. The "+ 1" forms give the end of a
    // field, one past its last byte.
    const auto at = [start](const void* field) {
        return static_cast<uint16_t>(static_cast<const char*>(field) - start);
    };
    _updateHead = at(&path + 1);
    _drawHead = at(&_point + 1);
    _updateFrom = at(&_lastStorage);
    _updateTo = at(&animation + 1);
    _drawFrom = at(&animation);
    _drawTo = at(&colorTransform + 1);
    // No frame is loaded yet, so if this switches the flag, the set_frame call inside finds
    // nothing to show and returns early. Outside tile mode the flag ends up true whatever is
    // passed.
    set_useFramePixels(FeG::renderBlit);
    if (!std::holds_alternative<std::monostate>(SimpleGraphic)) loadGraphic(SimpleGraphic);
}

// Runs this class's clean-up even if destroy was called before; the fields it clears are tested
// for null first, so a second pass finds nothing left to release.
FeSprite::~FeSprite() {
    FeSprite::destroy();
    // The points that destroy hid are plain memory again before they go with the object.
    for (FePoint* storage : {&_offsetStorage, &_originStorage, &_scaleStorage, &_halfSizeStorage})
        storage->_debugPoison(false);
}

void FeSprite::initVars() {
    FeObject::initVars();
    initSpriteVars();
}

// Not virtual, so the constructor and initVars can share it. The four points live inside the
// sprite and the owners merely refer to that storage; scale starts at 1, the others at 0.
void FeSprite::initSpriteVars() {
    animation = std::make_unique<FeAnimationController>(this);
    _flashPoint = platform::Point();
    _flashRect = platform::Rectangle();
    _flashRect2 = platform::Rectangle();
    _flashPointZero = platform::Point();
    offset = FePoint::embedded(_offsetStorage, 0, 0);
    origin = FePoint::embedded(_originStorage, 0, 0);
    scale = FePoint::embedded(_scaleStorage, 1, 1);
    _halfSize = FePoint::embedded(_halfSizeStorage, 0, 0);
    _matrix.identity();
    colorTransform = platform::ColorTransform();
}

// The order matters. The controller goes first, so that set_frames and set_clipRect skip their
// animation steps, and offset becomes null, which is how draw recognises a destroyed sprite.
// _frame is the sprite's working copy and is destroyed here, while frame belongs to its collection
// and is just let go.
void FeSprite::destroy() {
    FeObject::destroy();
    if (animation != nullptr) {
        animation->destroy();
        animation = nullptr;
    }
    offset = nullptr;
    origin = nullptr;
    scale = nullptr;
    _halfSize = nullptr;
    if (framePixels != nullptr) framePixels->dispose();
    framePixels = nullptr;
    set_blend(std::nullopt);
    set_frames(nullptr);
    set_graphic(nullptr);
    if (_frame != nullptr) _frame->destroy();
    _frame = nullptr;
    if (_frameGraphic != nullptr) _frameGraphic->destroy();
    _frameGraphic = nullptr;
    shader = nullptr;
}

// Takes over what loadGraphicFromSprite copies and nothing more: position, scale, colour and alpha
// of the new sprite keep their defaults.
std::shared_ptr<FeSprite> FeSprite::clone() {
    auto copy = std::make_shared<FeSprite>();
    copy->loadGraphicFromSprite(*this);
    return copy;
}

FeSprite* FeSprite::loadGraphicFromSprite(FeSprite& Sprite) {
    set_frames(Sprite.frames);
    // Has to follow set_frames, which sets the baked angle to 0 and the hitbox to the full frame.
    // A baked sheet can have cells larger than the picture, so the hitbox is taken from the other
    // sprite and centred again.
    bakedRotationAngle = Sprite.bakedRotationAngle;
    if (bakedRotationAngle > 0) {
        set_width(Sprite.get_width());
        set_height(Sprite.get_height());
        centerOffsets(false);
    }
    set_antialiasing(Sprite.antialiasing);
    if (animation != nullptr && Sprite.animation != nullptr) animation->copyFrom(*Sprite.animation);
    // For a valid collection set_frames has already called this hook once; this call comes when
    // the baked angle, hitbox and animations are in place too.
    graphicLoaded();
    // Each sprite owns its clip rectangle, so the other's is copied rather than shared.
    set_clipRect(Sprite.clipRect ? FeRect::get(Sprite.clipRect->x, Sprite.clipRect->y, Sprite.clipRect->width,
                                               Sprite.clipRect->height)
                                 : nullptr);
    return this;
}

FeSprite* FeSprite::loadGraphic(const FeGraphicSource& Graphic, bool Animated, int32_t Width, int32_t Height,
                                bool Unique, const std::string& Key) {
    std::shared_ptr<FeGraphic> graph = spriteGraphicCache().add(Graphic, Unique, Key);
    // When the cache yields nothing the sprite keeps the graphic and frames it had.
    if (graph == nullptr) return this;
    // A size of 0 is worked out from the picture. Animated sheets default to square cells as high
    // as the sheet: 128x32 gives 32x32. The result is capped at the picture, so an animated 16x32
    // picture first gets width 32, then 16, and height 16. Without Animated the whole picture is
    // the single frame and the sizes have no effect.
    if (Width == 0) {
        Width = Animated ? graph->height : graph->width;
        if (Width > graph->width) Width = graph->width;
    }
    if (Height == 0) {
        Height = Animated ? Width : graph->height;
        if (Height > graph->height) Height = graph->height;
    }
    if (Animated) {
        FePoint size(Width, Height);
        set_frames(FeTileFrames::fromGraphic(graph, &size));
    } else {
        set_frames(graph->get_imageFrame());
    }
    return this;
}

FeSprite* FeSprite::makeGraphic(int32_t Width, int32_t Height, uint32_t Color, bool Unique,
                                const std::string& Key) {
    std::shared_ptr<FeGraphic> graph = spriteGraphicCache().create(Width, Height, Color, Unique, Key);
    if (graph != nullptr) set_frames(graph->get_imageFrame());
    return this;
}

// Moves this sprite's use count from the old graphic to the new one. The new count is raised
// first, and setting the same graphic again changes neither. The local old keeps the previous
// graphic alive until the field has been replaced. Frames are not touched, so callers follow up
// with set_frames.
std::shared_ptr<FeGraphic> FeSprite::set_graphic(const std::shared_ptr<FeGraphic>& Value) {
    std::shared_ptr<FeGraphic> old = graphic;
    if (Value != nullptr && Value != old) Value->set_useCount(Value->get_useCount() + 1);
    if (old != nullptr && old != Value) old->set_useCount(old->get_useCount() - 1);
    graphic = Value;
    return Value;
}

// The point where a sprite changes its picture. Animations are dropped first because they refer to
// the old collection, and frames is stored before set_frame, which falls back to it. The hitbox,
// origin and baked angle are reset, so callers that want other values set them afterwards. The
// return value is the argument, even when it was rejected as empty.
std::shared_ptr<FeFramesCollection> FeSprite::set_frames(const std::shared_ptr<FeFramesCollection>& Frames) {
    if (animation != nullptr) animation->destroyAnimations();
    if (Frames != nullptr && !Frames->frames.empty() && Frames->parent != nullptr) {
        set_graphic(Frames->parent->shared_from_this());
        frames = Frames;
        set_frame(Frames->frames[0]);
        numFrames = Frames->get_numFrames();
        resetHelpers();
        // Ordinary frames have no rotation in them; loadRotatedGraphic and loadGraphicFromSprite
        // put their angle back after this call.
        bakedRotationAngle = 0;
        if (animation != nullptr) animation->set_frameIndex(0);
        graphicLoaded();
    } else {
        // An empty or destroyed collection has nothing to show: treated as none.
        frames = nullptr;
        set_frame(nullptr);
        set_graphic(nullptr);
    }
    // The set_frame call above may still have cut the new frame with the previous clip. Clearing
    // the clip makes _frame anew from the uncut frame when there are frames and a controller.
    set_clipRect(nullptr);
    return Frames;
}

// Swaps the picture but keeps the animations, for instance to show the same moves from another
// sheet with the same layout.
FeSprite* FeSprite::setFrames(const std::shared_ptr<FeFramesCollection>& Frames, bool saveAnimations) {
    if (!saveAnimations || animation == nullptr) {
        set_frames(Frames);
        return this;
    }
    int32_t index = animation->frameIndex;
    // Moved out before set_frames runs, because that call destroys whatever animations the
    // controller still holds. The name and position of the current one are copied for the same
    // reason.
    auto saved = std::move(animation->_animations);
    animation->_animations.clear();
    bool reversed = false;
    int32_t curFrame = 0;
    std::string name;
    if (animation->_curAnim != nullptr) {
        reversed = animation->_curAnim->reversed;
        curFrame = animation->_curAnim->curFrame;
        name = animation->_curAnim->name;
    }
    set_frames(Frames);
    // If the new collection gives no frame for the old index, set_frame falls back to its first
    // frame.
    set_frame(frames != nullptr ? frames->getByIndex(index) : nullptr);
    animation->_animations = std::move(saved);
    if (!name.empty()) animation->play(name, false, reversed, curFrame);
    return this;
}

// Null means "the first frame" while a collection is present and "nothing" otherwise. In the
// second case _frame is left as it was.
std::shared_ptr<FeFrame> FeSprite::set_frame(const std::shared_ptr<FeFrame>& Value) {
    frame = Value;
    if (Value != nullptr)
        resetFrameSize();
    else if (frames != nullptr && numFrames > 0 && !frames->frames.empty())
        frame = frames->frames[0];
    else
        return nullptr;
    dirty = true;
    // The painted graphic belongs to the previous frame. If it stayed, updateFramePixels would
    // take it as already done and return the old pixels.
    if (FeG::renderTile && _frameGraphic != nullptr) {
        _frameGraphic->destroy();
        _frameGraphic = nullptr;
    }
    if (clipRect)
        _frame = frame->clipTo(clipRect, _frame);
    else
        _frame = frame->copyTo(_frame);
    return frame;
}

// Derives everything that depends on the frame's size: a frame 33 wide gives _halfSize 16.5, which
// isOnScreen uses, and a _flashRect that bounds pixel copies and colouring. The hitbox is not
// changed.
void FeSprite::resetFrameSize() {
    if (frame == nullptr || !frame->sourceSize) return;
    frameWidth = static_cast<int32_t>(frame->sourceSize->x);
    frameHeight = static_cast<int32_t>(frame->sourceSize->y);
    _halfSize->set(0.5 * frameWidth, 0.5 * frameHeight);
    _flashRect.setTo(0, 0, frameWidth, frameHeight);
}

// Resets just the area used for copying and colouring; the hitbox is the business of
// resetSizeFromFrame.
void FeSprite::resetSize() {
    _flashRect.setTo(0, 0, frameWidth, frameHeight);
}

void FeSprite::resetSizeFromFrame() {
    set_width(frameWidth);
    set_height(frameHeight);
}

// Setting the same frame again remakes _frame and marks it dirty, which is needed after the fields
// of clipRect were changed in place.
void FeSprite::resetFrame() {
    set_frame(frame);
}

// The frame size must come first, since the hitbox and the origin are computed from it. In blit
// mode the pixels are painted at once, so framePixels matches the new frame on return.
void FeSprite::resetHelpers() {
    resetFrameSize();
    resetSizeFromFrame();
    _flashRect2.x = 0;
    _flashRect2.y = 0;
    if (graphic != nullptr) {
        _flashRect2.width = graphic->width;
        _flashRect2.height = graphic->height;
    }
    centerOrigin();
    if (FeG::renderBlit) {
        dirty = true;
        updateFramePixels();
    }
}

// Rounds the caller's rectangle itself, not a copy, and marks it as no longer weak because the
// sprite now holds it. The frame is then taken afresh from the collection, so a new clip cuts the
// full frame and not one already cut.
FeRect* FeSprite::set_clipRect(FeRect* rect) {
    if (rect != nullptr) {
        rect->round();
        rect->_weak = false;
    }
    clipRect = rect;
    if (frames != nullptr && animation != nullptr) set_frame(frames->getByIndex(animation->frameIndex));
    return rect;
}

// A side of 0 or less follows the other one and keeps the proportions: a 100x50 frame with (200,
// 0) gets scale 2 on both axes and shows as 200x100. Both frame sizes are divisors and must not be
// 0. The hitbox stays as it is until updateHitbox is called.
void FeSprite::setGraphicSize(int32_t Width, int32_t Height) {
    if (Width <= 0 && Height <= 0) return;
    double newScaleX = static_cast<double>(Width) / frameWidth;
    double newScaleY = static_cast<double>(Height) / frameHeight;
    scale->set(newScaleX, newScaleY);
    if (Width <= 0)
        scale->x = newScaleY;
    else if (Height <= 0)
        scale->y = newScaleX;
}

// Fits the hitbox to the scaled picture. A frame 100 wide at scale 2 gets width 200 and offset
// -50: scaling about the centre pushes the left edge 50 to the left, and the offset brings it back
// to x. The absolute value keeps the size positive for mirrored scales; rotation is not
// considered.
void FeSprite::updateHitbox() {
    set_width(std::abs(scale->x) * frameWidth);
    set_height(std::abs(scale->y) * frameHeight);
    offset->set(-0.5 * (get_width() - frameWidth), -0.5 * (get_height() - frameHeight));
    centerOrigin();
}

// Centres the frame over the hitbox: frame 32 and hitbox 20 give offset 6. With AdjustPosition the
// sprite also moves by 6, so a picture that had no offset before stays where it was on screen.
void FeSprite::centerOffsets(bool AdjustPosition) {
    offset->x = (frameWidth - get_width()) * 0.5;
    offset->y = (frameHeight - get_height()) * 0.5;
    if (AdjustPosition) {
        set_x(offset->x + x);
        set_y(offset->y + y);
    }
}

void FeSprite::centerOrigin() {
    origin->set(frameWidth * 0.5, frameHeight * 0.5);
}

// Stores the rule without applying it; it takes effect at the next set_facing with this direction.
// A second rule for the same direction replaces the first.
void FeSprite::setFacingFlip(int32_t Direction, bool FlipX, bool FlipY) {
    _facingFlip[Direction] = {FlipX, FlipY};
}

// A direction with no stored rule leaves the current flips alone.
int32_t FeSprite::set_facing(int32_t Direction) {
    auto found = _facingFlip.find(Direction);
    if (found != _facingFlip.end()) {
        set_flipX(found->second.first);
        set_flipY(found->second.second);
    }
    facing = Direction;
    return Direction;
}

// Flips are painted into framePixels, so a change needs a repaint; setting the same value does not
// ask for one.
bool FeSprite::set_flipX(bool Value) {
    if (FeG::renderTile) _facingHorizontalMult = Value ? -1 : 1;
    if (Value != flipX) dirty = true;
    flipX = Value;
    return Value;
}

bool FeSprite::set_flipY(bool Value) {
    if (FeG::renderTile) _facingVerticalMult = Value ? -1 : 1;
    if (Value != flipY) dirty = true;
    flipY = Value;
    return Value;
}

// Combines the flips of sprite, frame and current animation so that two of them cancel: a flipped
// sprite playing a flipped animation is drawn unflipped, and with all three set it is flipped.
bool FeSprite::checkFlipX() {
    bool doFlip = _frame != nullptr ? flipX != _frame->flipX : flipX;
    if (animation != nullptr && animation->_curAnim != nullptr) doFlip = doFlip != animation->_curAnim->flipX;
    return doFlip;
}

bool FeSprite::checkFlipY() {
    bool doFlip = _frame != nullptr ? flipY != _frame->flipY : flipY;
    if (animation != nullptr && animation->_curAnim != nullptr) doFlip = doFlip != animation->_curAnim->flipY;
    return doFlip;
}

bool FeSprite::set_antialiasing(bool Value) {
    antialiasing = Value;
    return Value;
}

// Outside tile mode the frame pixels are needed for drawing, so the request is overridden with
// true. In tile mode a switch sets the frame again, which drops the painted graphic and points
// _frame back at the sheet.
bool FeSprite::set_useFramePixels(bool Value) {
    if (!FeG::renderTile) {
        useFramePixels = true;
        return true;
    }
    if (Value != useFramePixels) {
        useFramePixels = Value;
        set_frame(frame);
        if (Value) updateFramePixels();
    }
    return Value;
}

// Gives a sprite with no picture the default one, so draw and calcFrame have a frame to work with.
void FeSprite::checkEmptyFrame() {
    if (_frame == nullptr) loadGraphic(std::string(DEFAULT_GRAPHIC));
}

// Tile mode draws straight from the graphic and skips painting unless RunOnCpp asks for it; draw
// passes useFramePixels, and drawFrame passes true. A skipped call leaves dirty set.
void FeSprite::calcFrame(bool RunOnCpp) {
    checkEmptyFrame();
    if (FeG::renderTile && !RunOnCpp) return;
    updateFramePixels();
}

// Paints the current frame with flips and colour into framePixels, or returns the present bitmap
// if nothing is dirty. The result can be null when no frame was ever painted.
std::shared_ptr<platform::BitmapData> FeSprite::updateFramePixels() {
    if (_frame == nullptr || !dirty) return framePixels;
    if (FeG::renderTile && _frameGraphic != nullptr) {
        dirty = false;
        return framePixels;
    }
    bool doFlipX = checkFlipX(), doFlipY = checkFlipY();
    // The plain paint handles just unflipped regular frames; other frame types go through the
    // general routine even when no flip is wanted, with angle 0.
    if (!doFlipX && !doFlipY && _frame->type == FeFrame::REGULAR)
        framePixels = _frame->paint(framePixels, &_flashPointZero, false, true);
    else
        framePixels =
            _frame->paintRotatedAndFlipped(framePixels, &_flashPointZero, 0, doFlipX, doFlipY, false, true);
    if (useColorTransform) framePixels->colorTransform(_flashRect, colorTransform);
    // In tile mode the painted bitmap becomes a graphic of its own, and _frame is remade from it
    // so that drawing uses the painted pixels and not the sheet.
    if (FeG::renderTile && useFramePixels) {
        if (_frameGraphic != nullptr) _frameGraphic->destroy();
        _frameGraphic = FeGraphic::fromBitmapData(framePixels, false, "", false);
        auto image = _frameGraphic->get_imageFrame();
        if (image != nullptr && image->get_frame() != nullptr) _frame = image->get_frame()->copyTo(_frame);
    }
    dirty = false;
    return framePixels;
}

// Gives the bitmap of the whole graphic, not of the frame shown. Edits to it reach other sprites
// that use the same graphic.
std::shared_ptr<platform::BitmapData> FeSprite::get_pixels() {
    return graphic != nullptr ? graphic->bitmap : nullptr;
}

std::shared_ptr<platform::BitmapData>
FeSprite::set_pixels(const std::shared_ptr<platform::BitmapData>& Pixels) {
    // A bitmap the cache already knows keeps its entry and key; an unknown one is added under a
    // fresh key, so it cannot replace another graphic.
    std::string key = spriteGraphicCache().findKeyForBitmap(Pixels);
    if (key.empty())
        set_graphic(spriteGraphicCache().add(Pixels, false, spriteGraphicCache().getUniqueKey()));
    else
        set_graphic(spriteGraphicCache().get(key));
    if (graphic != nullptr) set_frames(graphic->get_imageFrame());
    return Pixels;
}

void FeSprite::update(double elapsed) {
    FeObject::update(elapsed);
    updateAnimation(elapsed);
    _farReads[0] = animation.get();
}

void FeSprite::updateAnimation(double elapsed) {
    if (animation != nullptr) animation->update(elapsed);
}

void FeSprite::draw() {
    if (!offset) return; // destroyed
    checkEmptyFrame();
    // Recorded before the early return, so the pointers are current even for a sprite that draws
    // nothing this time.
    _farReads[0] = animation.get();
    _farReads[1] = _frame.get();
    _farReads[2] = _frame != nullptr ? _frame->frame.get() : nullptr;
    if (alpha == 0 || _frame == nullptr || _frame->type == FeFrame::EMPTY || !_frame->frame) return;
    if (dirty) calcFrame(useFramePixels);
    std::shared_ptr<FeCameraList> list = get_cameras();
    if (list == nullptr) return;
    // By index, re-reading the length: a camera may be removed while drawing.
    for (size_t i = 0; i < list->size(); ++i) {
        // A copy of the pointer, so the camera stays alive through its own drawing even if it is
        // removed from the list meanwhile.
        std::shared_ptr<FeCamera> camera = (*list)[i];
        if (camera == nullptr || !camera->visible || !camera->exists) continue;
        drawInto(camera);
    }
}

void FeSprite::drawInto(const std::shared_ptr<FeCamera>& camera) {
    if (!isOnScreen(camera)) return;
    // Leaves the frame's top left corner, in camera coordinates, in _point. Both draw routines
    // start from that value, so it must be computed anew for each camera.
    getScreenPosition(_point, camera)->subtractPoint(offset);
    if (isSimpleRender(camera))
        drawSimple(camera);
    else
        drawComplex(camera);
}

bool FeSprite::isSimpleRender(const std::shared_ptr<FeCamera>& Camera) {
    if (FeG::renderTile) return false;
    return isSimpleRenderBlit(Camera);
}

bool FeSprite::isSimpleRenderBlit(const std::shared_ptr<FeCamera>& Camera) {
    if (!((angle == 0 || bakedRotationAngle > 0) && scale->x == 1 && scale->y == 1 && !blend.has_value()))
        return false;
    // With no camera to ask, the sprite's own setting decides, and an unset one counts as not
    // pixel perfect.
    if (Camera != nullptr) return isPixelPerfectRender(Camera);
    return pixelPerfectRender.value_or(false);
}

void FeSprite::drawSimple(const std::shared_ptr<FeCamera>& Camera) {
    if (isPixelPerfectRender(Camera)) _point->set(std::floor(_point->x), std::floor(_point->y));
    _flashPoint.setTo(_point->x, _point->y);
    Camera->copyPixels(_frame.get(), framePixels, &_flashRect, _flashPoint, &colorTransform, blend,
                       antialiasing, nullptr);
}

// Builds the frame's matrix about the origin: shift by -origin, scale, turn, then move back by
// origin plus the screen position. For a 32 wide untrimmed frame with origin 16 at screen x 100
// and scale 2, the left edge goes 0, -16, -32 and ends at 84, the right edge at 148, and the
// centre stays at 116.
void FeSprite::drawComplex(const std::shared_ptr<FeCamera>& Camera) {
    const bool doFlipX = checkFlipX();
    const bool doFlipY = checkFlipY();
    const FeFrame& shown = *_frame;
    // The exact class is compared because a derived frame may prepare its matrix differently; such
    // frames take the general branch.
    if (!FeG::renderBlit && doFlipX == shown.flipX && doFlipY == shown.flipY &&
        typeid(shown) == typeid(FeFrame) && scale->x == 1 && scale->y == 1 &&
        (bakedRotationAngle > 0 || angle == 0)) {
        // Unflipped, unscaled and unturned: the frame's tile matrix moved by -origin, which is what
        // prepareMatrix, the translation and a scale by 1 make of it, value for value.
        const std::array<double, 6>& tile = shown.tileMatrix;
        _matrix.a = tile[0];
        _matrix.b = tile[1];
        _matrix.c = tile[2];
        _matrix.d = tile[3];
        _matrix.tx = tile[4] + -origin->x;
        _matrix.ty = tile[5] + -origin->y;
        if (bakedRotationAngle <= 0) updateTrig();
    } else {
        _frame->prepareMatrix(&_matrix, 0, doFlipX, doFlipY);
        _matrix.translate(-origin->x, -origin->y);
        _matrix.scale(scale->x, scale->y);
        // A baked sheet already holds the turned picture, so turning the matrix as well would
        // apply the angle twice.
        if (bakedRotationAngle <= 0) {
            updateTrig();
            if (angle != 0) _matrix.rotateWithTrig(_cosAngle, _sinAngle);
        }
    }
    _point->addPoint(origin);
    _matrix.tx += _point->x;
    _matrix.ty += _point->y;
    // Rounded down once, after everything is added: 10.6 + 0.6 gives 11, while rounding each part
    // first would give 10.
    if (isPixelPerfectRender(Camera)) {
        _matrix.tx = std::floor(_matrix.tx);
        _matrix.ty = std::floor(_matrix.ty);
    }
    Camera->drawPixels(_frame.get(), framePixels, _matrix, &colorTransform, blend, antialiasing, shader);
}

// Blit mode repaints when dirty or forced. Otherwise it repaints on each call and passes true to
// calcFrame, since tile mode would skip the painting that stamp needs from its brush.
void FeSprite::drawFrame(bool Force) {
    if (FeG::renderBlit) {
        if (Force || dirty) {
            dirty = true;
            calcFrame();
        }
    } else {
        dirty = true;
        calcFrame(true);
    }
}

bool FeSprite::isOnScreen(const std::shared_ptr<FeCamera>& Camera) {
    // A reference, not a copy: this runs per sprite per camera per frame.
    const std::shared_ptr<FeCamera>& camera = Camera != nullptr ? Camera : FeG::camera;
    if (camera == nullptr) return false;
    double minX = x - offset->x - camera->scroll->x * scrollFactor->x;
    double minY = y - offset->y - camera->scroll->y * scrollFactor->y;
    // An unturned, unscaled frame is tested as a box. The comparisons are strict, so a frame that
    // just touches the camera's edge still counts as visible.
    if ((angle == 0 || bakedRotationAngle > 0) && scale->x == 1 && scale->y == 1)
        return !(minX > camera->width || minX + frameWidth < 0 || minY > camera->height ||
                 minY + frameHeight < 0);
    // Otherwise a circle around the origin is tested, as it covers the frame at any angle. A
    // centred origin uses the half size; a moved one uses the distance to the farther edge, so
    // origin 0 on a frame 100 wide gives 100.
    double radiusX = _halfSize->x, radiusY = _halfSize->y;
    if (origin->x != radiusX) radiusX = std::max(std::abs(origin->x), std::abs(frameWidth - origin->x));
    if (origin->y != radiusY) radiusY = std::max(std::abs(origin->y), std::abs(frameHeight - origin->y));
    radiusX *= std::abs(scale->x);
    radiusY *= std::abs(scale->y);
    // The root of 2 makes the larger half side reach the corners: half sides 50 and 25 give a
    // radius of about 70.7, while the corner is about 55.9 away. The circle may report a hidden
    // sprite as visible but does not cut off a visible one.
    double radius = std::max(radiusX, radiusY) * 1.41421356237;
    double centreX = minX + origin->x;
    if (centreX + radius < 0 || centreX - radius > camera->width) return false;
    double centreY = minY + origin->y;
    if (centreY + radius < 0 || centreY - radius > camera->height) return false;
    return true;
}

// The point goes back to the pool on each path if it is weak, so a caller must not use a weak
// point afterwards. Scale and angle play no part: the test reads the unscaled, unturned frame.
bool FeSprite::pixelsOverlapPoint(FePoint* point, uint32_t Mask, const std::shared_ptr<FeCamera>& Camera) {
    std::shared_ptr<FeCamera> camera = Camera != nullptr ? Camera : FeG::camera;
    if (camera == nullptr || point == nullptr) {
        if (point != nullptr) point->putWeak();
        return false;
    }
    getScreenPosition(_point, camera)->subtractPoint(offset);
    // Turns the world point into a pixel of the frame: point 130, scroll 20 and frame corner 100
    // give pixel 10.
    _flashPoint.setTo(point->x - camera->scroll->x - _point->x, point->y - camera->scroll->y - _point->y);
    point->putWeak();
    if (_flashPoint.x < 0 || _flashPoint.x > frameWidth || _flashPoint.y < 0 || _flashPoint.y > frameHeight)
        return false;
    std::shared_ptr<platform::BitmapData> bitmap = updateFramePixels();
    if (bitmap == nullptr) return false;
    // The far edges pass the bounds test but lie one past the pixels, where the read gives a
    // transparent pixel, which the mask then judges like any other.
    uint32_t pixel = bitmap->getPixel32(static_cast<int>(_flashPoint.x), static_cast<int>(_flashPoint.y));
    // The sprite's alpha weakens the pixel before the test: a solid pixel at alpha 0.5 counts as
    // 127.5, which fails the default mask of 255 but passes a mask of 100.
    return ((pixel >> 24) & 0xFFu) * alpha >= Mask;
}

double FeSprite::set_alpha(double Alpha) {
    if (Alpha == alpha) return Alpha;
    alpha = std::clamp(Alpha, 0.0, 1.0);
    updateColorTransform();
    return alpha;
}

uint32_t FeSprite::set_color(uint32_t Color) {
    if (Color == color) return Color;
    color = Color;
    updateColorTransform();
    return color;
}

// Splits the colour into multipliers from 0 to 1, so 0xFF8000 becomes 1, about 0.502 and 0. White
// at full alpha needs no transform, which spares the colouring pass in updateFramePixels.
void FeSprite::updateColorTransform() {
    useColorTransform = alpha != 1 || color != 0xFFFFFFu;
    if (useColorTransform)
        FeColorTransformUtil::setMultipliers(colorTransform, ((color >> 16) & 0xFFu) / 255.0,
                                             ((color >> 8) & 0xFFu) / 255.0, (color & 0xFFu) / 255.0, alpha);
    else
        FeColorTransformUtil::setMultipliers(colorTransform, 1, 1, 1, 1);
    dirty = true;
}

void FeSprite::setColorTransform(double rm, double gm, double bm, double am, int32_t ro, int32_t go,
                                 int32_t bo, int32_t ao) {
    // Colour and alpha are set first because their setters rewrite the multipliers from the stored
    // values. A red multiplier of 0.5 is stored as 128, which would come back as about 0.502, and
    // 1.5 would come back as 1; the exact values are therefore written afterwards.
    set_color(static_cast<uint32_t>(channelOf(rm)) << 16 | static_cast<uint32_t>(channelOf(gm)) << 8 |
              static_cast<uint32_t>(channelOf(bm)));
    set_alpha(am);
    FeColorTransformUtil::setMultipliers(colorTransform, rm, gm, bm, am);
    FeColorTransformUtil::setOffsets(colorTransform, ro, go, bo, ao);
    // Worked out again because offsets alone also call for the transform, even with white and full
    // alpha.
    useColorTransform =
        alpha != 1 || color != 0xFFFFFFu || FeColorTransformUtil::hasRGBOffsets(colorTransform);
    dirty = true;
}

double FeSprite::set_angle(double Value) {
    bool changed = angle != Value;
    double result = FeObject::set_angle(Value);
    if (changed) {
        _angleChanged = true;
        // An update of zero time lets the controller react to the new angle at once, as
        // pre-rotated sheets choose their frame by it, without moving any animation forward.
        if (animation != nullptr) animation->update(0);
    }
    return result;
}

// Sine and cosine are computed when first needed after a change. The angle must therefore be
// changed through set_angle, which raises the flag; otherwise the old values stay in use.
void FeSprite::updateTrig() {
    if (!_angleChanged) return;
    double radians = angle * (M_PI / 180);
    _sinAngle = std::sin(radians);
    _cosAngle = std::cos(radians);
    _angleChanged = false;
}

std::optional<platform::BlendMode> FeSprite::set_blend(std::optional<platform::BlendMode> Value) {
    blend = Value;
    return Value;
}

std::unique_ptr<std::vector<FePoint*>> FeSprite::replaceColor(uint32_t Color, uint32_t NewColor,
                                                              bool FetchPositions) {
    auto positions = FeBitmapDataUtil::replaceColor(get_pixels(), Color, NewColor, FetchPositions);
    if (positions != nullptr) dirty = true;
    return positions;
}

// Uses the unscaled frame size and ignores offset and hitbox. Without a point, one is taken from
// the pool and handed to the caller.
FePoint* FeSprite::getGraphicMidpoint(FePoint* point) {
    if (point == nullptr) point = FePoint::get();
    return point->set(x + frameWidth * 0.5, y + frameHeight * 0.5);
}

} // namespace feather

namespace feather {

FeSprite* FeSprite::loadRotatedGraphic(const FeGraphicSource& Graphic, int32_t Rotations, int32_t Frame,
                                       bool AntiAliasing, bool AutoBuffer, const std::string& Key) {
    // No rotation at all would make a sheet of no cells and an angle step of 360 / 0.
    if (FeG::bitmap == nullptr || Rotations < 1) return this;
    std::shared_ptr<FeGraphic> source = FeG::bitmap->add(Graphic, false, Key);
    if (source == nullptr || source->bitmap == nullptr) return this;
    std::shared_ptr<platform::BitmapData> brain = source->bitmap;
    std::string key = source->key;
    // Frame numbers wrap around: a 128x32 strip holds 4 square frames, so Frame 6 shows frame 2,
    // cut from x = 64.
    if (Frame >= 0) {
        int32_t size = brain->height;
        // A strip narrower than it is high holds no square frame: nothing to take the frame number modulo.
        int32_t count = size > 0 ? brain->width / size : 0;
        if (count < 1) return this;
        if (Frame >= count) Frame = Frame % count;
        key += ':';
        key += std::to_string(Frame);
        auto cut = std::make_shared<platform::BitmapData>(size, size, true, 0x00000000u);
        // Borrowed as scratch space; set_frames below puts the graphic's size back through
        // resetHelpers.
        _flashRect2.setTo(Frame * size, 0, size, size);
        _flashPointZero.setTo(0, 0);
        cut->copyPixels(brain, _flashRect2, _flashPointZero);
        brain = cut;
    }
    // The key tells sheets apart by source, frame, number of rotations and buffering, as in
    // "name:2:16:true", so a sheet made earlier is found again.
    key += ':';
    key += std::to_string(Rotations);
    key += AutoBuffer ? ":true" : ":false";
    std::shared_ptr<FeGraphic> sheet = FeG::bitmap->get(key);
    if (sheet == nullptr)
        sheet = FeGraphic::fromBitmapData(
            FeBitmapDataUtil::generateRotations(brain, Rotations, AntiAliasing, AutoBuffer), false, key);
    // The cells are square with the longer side of the picture, and must match those in the sheet.
    // With AutoBuffer a 32 pixel square gets cells of 48, enough for its diagonal of about 45.3
    // when turned.
    int32_t max = brain->height >= brain->width ? brain->height : brain->width;
    if (AutoBuffer) max = FeMath::toInt(max * 1.5);
    FePoint tileSize(max, max);
    set_frames(FeTileFrames::fromGraphic(sheet, &tileSize));
    // The hitbox stays the size of the picture, not of the enlarged cell: cell 48 and picture 32
    // give offset 8.
    if (AutoBuffer) {
        set_width(brain->width);
        set_height(brain->height);
        centerOffsets(false);
    }
    // Must follow set_frames, which clears it. 16 rotations give a step of 22.5 degrees.
    bakedRotationAngle = 360.0 / Rotations;
    if (animation != nullptr) animation->createPrerotated();
    return this;
}

FeSprite* FeSprite::loadRotatedFrame(const std::shared_ptr<FeFrame>& Frame, int32_t Rotations,
                                     bool AntiAliasing, bool AutoBuffer) {
    if (Frame == nullptr || Frame->parent == nullptr || FeG::bitmap == nullptr) return this;
    // A frame without a name is identified by the text of its rectangle, so two unnamed frames of
    // one graphic get different keys.
    std::string key =
        Frame->parent->key + ":" + (!Frame->name.empty() ? Frame->name : Frame->frame->toString());
    // A local that hides the field of the same name; the sprite's own graphic changes later,
    // inside loadRotatedGraphic. Frame -1 there takes the painted picture whole.
    std::shared_ptr<FeGraphic> graphic = FeG::bitmap->get(key);
    if (graphic == nullptr) graphic = FeGraphic::fromBitmapData(Frame->paint(), false, key);
    return loadRotatedGraphic(graphic, Rotations, -1, AntiAliasing, AutoBuffer);
}

void FeSprite::stamp(FeSprite& Brush, int32_t X, int32_t Y) {
    // Brings the brush's framePixels up to date before they are read below, in tile mode too.
    Brush.drawFrame();
    if (graphic == nullptr || Brush.graphic == nullptr || graphic->bitmap == nullptr)
        throw Error("Cannot stamp to or from a FeSprite with no graphics.");
    std::shared_ptr<platform::BitmapData> pixels = Brush.framePixels;
    if (pixels == nullptr) return;
    double frameX = frame != nullptr && frame->frame ? frame->frame->x : 0;
    double frameY = frame != nullptr && frame->frame ? frame->frame->y : 0;
    bool simple =
        pixelPerfectRender.value_or(false) && angle == 0 && scale->x == 1 && scale->y == 1 && !blend;
    if (simple) {
        // The position is relative to this sprite's frame within its sheet: with the frame at x =
        // 64, X = 5 writes at 69.
        _flashPoint.setTo(X + frameX, Y + frameY);
        _flashRect2.setTo(0, 0, pixels->width, pixels->height);
        graphic->bitmap->copyPixels(pixels, _flashRect2, _flashPoint, nullptr, std::nullopt, true);
        // Puts back the full graphic size that resetHelpers keeps here.
        _flashRect2.setTo(0, 0, graphic->bitmap->width, graphic->bitmap->height);
    } else {
        // Scales and turns the brush about its own origin, in the same order as drawComplex, then
        // moves it to the target place.
        _matrix.identity();
        _matrix.translate(-Brush.origin->x, -Brush.origin->y);
        _matrix.scale(Brush.scale->x, Brush.scale->y);
        if (Brush.angle != 0) _matrix.rotate(Brush.angle * M_PI / 180);
        _matrix.translate(X + frameX + Brush.origin->x, Y + frameY + Brush.origin->y);
        graphic->bitmap->draw(pixels, static_cast<platform::Matrix>(_matrix), std::nullopt, Brush.blend,
                              std::nullopt, Brush.antialiasing);
    }
    // The graphic's bitmap has changed but framePixels still holds the old copy, so blit mode
    // paints it again.
    if (FeG::renderBlit) {
        dirty = true;
        calcFrame();
    }
}

} // namespace feather
