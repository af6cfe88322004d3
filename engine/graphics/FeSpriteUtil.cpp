/*
 * Paints vector shapes into sprite bitmaps, and also fills, masks and positions sprites. A shape
 * call runs beginDraw to wipe the shared surface and set stroke and fill, describes its path
 * through surface(), then ends in endDraw, which closes the fill and has updateSpriteGraphic
 * rasterise the result over the sprite's pixels. Since one surface serves every sprite, a path
 * must be finished with endDraw before the next beginDraw erases it. The mask helpers work on
 * cloned bitmaps instead, and the placement helpers at the end only move objects.
 */
#include "engine/graphics/FeSpriteUtil.h"

#include <algorithm>

#include "engine/core/base/FeG.h"
#include "engine/graphics/FeAssets.h"
#include "engine/math/FePoint.h"
#include "engine/objects/FeSprite.h"
#include "platform/display/Sprite.h"
#include "platform/drawing/BitmapData.h"
#include "platform/drawing/BitmapDataChannel.h"
#include "platform/drawing/Graphics.h"

namespace feather {

// The two belong together: paths are described through flashGfx, but flashGfxSprite is what gets
// rasterised, so replacing one without the other would draw nothing new.
std::shared_ptr<platform::Sprite> FeSpriteUtil::flashGfxSprite;
std::shared_ptr<platform::Graphics> FeSpriteUtil::flashGfx;

namespace {

uint32_t rgbOf(uint32_t color) {
    return color & 0xFFFFFFu;
}

// Maps the top byte to 0..1: 0x80FF0000 gives 128 / 255, about 0.5, while rgbOf keeps 0xFF0000.
double opacityOf(uint32_t color) {
    return ((color >> 24) & 0xFFu) / 255.0;
}

platform::Graphics& surface() {
    FeSpriteUtil::init();
    return *FeSpriteUtil::flashGfx;
}

} // namespace

void FeSpriteUtil::init() {
    // surface() comes through here on each access, so a repeated call must keep the existing
    // surface; a new one would lose the path described so far.
    if (flashGfxSprite != nullptr) return;
    flashGfxSprite = std::make_shared<platform::Sprite>();
    flashGfx = flashGfxSprite->graphics;
}

FeSprite& FeSpriteUtil::drawLine(FeSprite& sprite, double StartX, double StartY, double EndX, double EndY,
                                 LineStyle* lineStyle, DrawStyle* drawStyle) {
    // With a record, this call matters for its side effect: an absent colour becomes white in the
    // caller's record before setLineStyle could take it as black. The returned copy is used only
    // when there is no record.
    LineStyle defaults = getDefaultLineStyle(lineStyle);
    beginDraw(0, lineStyle != nullptr ? lineStyle : &defaults);
    surface().moveTo(StartX, StartY);
    surface().lineTo(EndX, EndY);
    return endDraw(sprite, drawStyle);
}

FeSprite& FeSpriteUtil::drawCurve(FeSprite& sprite, double StartX, double StartY, double ControlX,
                                  double ControlY, double AnchorX, double AnchorY, uint32_t FillColor,
                                  LineStyle* lineStyle, DrawStyle* drawStyle) {
    LineStyle defaults = getDefaultLineStyle(lineStyle);
    // A non-zero fill colours the area between the curve and the straight line joining its ends;
    // the default 0 leaves just the stroke.
    beginDraw(FillColor, lineStyle != nullptr ? lineStyle : &defaults);
    surface().moveTo(StartX, StartY);
    surface().curveTo(ControlX, ControlY, AnchorX, AnchorY);
    return endDraw(sprite, drawStyle);
}

FeSprite& FeSpriteUtil::drawRect(FeSprite& sprite, double X, double Y, double Width, double Height,
                                 uint32_t FillColor, LineStyle* lineStyle, DrawStyle* drawStyle) {
    // The record goes on as given, so null means no outline, and an absent colour strokes black
    // here, unlike the white of drawLine and drawCurve.
    beginDraw(FillColor, lineStyle);
    surface().drawRect(X, Y, Width, Height);
    return endDraw(sprite, drawStyle);
}

FeSprite& FeSpriteUtil::drawRoundRect(FeSprite& sprite, double X, double Y, double Width, double Height,
                                      double EllipseWidth, double EllipseHeight, uint32_t FillColor,
                                      LineStyle* lineStyle, DrawStyle* drawStyle) {
    beginDraw(FillColor, lineStyle);
    surface().drawRoundRect(X, Y, Width, Height, EllipseWidth, EllipseHeight);
    return endDraw(sprite, drawStyle);
}

FeSprite& FeSpriteUtil::drawCircle(FeSprite& sprite, double X, double Y, double Radius, uint32_t FillColor,
                                   LineStyle* lineStyle, DrawStyle* drawStyle) {
    if (X == -1 || Y == -1) {
        FePoint midpoint;
        // The midpoint is in the same space as the sprite's position, so subtracting that position
        // gives a bitmap coordinate: a midpoint of 132 on a sprite at 100 becomes 32. Each axis is
        // replaced on its own.
        sprite.getGraphicMidpoint(&midpoint);
        if (X == -1) X = midpoint.x - sprite.x;
        if (Y == -1) Y = midpoint.y - sprite.y;
    }
    // A 64 by 48 frame gives a radius of 24.
    if (Radius < 1) Radius = std::min(sprite.frameWidth, sprite.frameHeight) * 0.5;
    beginDraw(FillColor, lineStyle);
    surface().drawCircle(X, Y, Radius);
    return endDraw(sprite, drawStyle);
}

FeSprite& FeSpriteUtil::drawEllipse(FeSprite& sprite, double X, double Y, double Width, double Height,
                                    uint32_t FillColor, LineStyle* lineStyle, DrawStyle* drawStyle) {
    beginDraw(FillColor, lineStyle);
    surface().drawEllipse(X, Y, Width, Height);
    return endDraw(sprite, drawStyle);
}

FeSprite& FeSpriteUtil::drawTriangle(FeSprite& sprite, double X, double Y, double Size, uint32_t FillColor,
                                     LineStyle* lineStyle, DrawStyle* drawStyle) {
    beginDraw(FillColor, lineStyle);
    // X 10, Y 20 and Size 8 run from (14, 20) to (18, 28) to (10, 28). The last segment returns to
    // the apex so that the stroke closes too.
    surface().moveTo(X + Size * 0.5, Y);
    surface().lineTo(X + Size, Y + Size);
    surface().lineTo(X, Y + Size);
    surface().lineTo(X + Size * 0.5, Y);
    return endDraw(sprite, drawStyle);
}

FeSprite& FeSpriteUtil::drawPolygon(FeSprite& sprite, std::vector<FePoint*>& Vertices, uint32_t FillColor,
                                    LineStyle* lineStyle, DrawStyle* drawStyle) {
    // Without a first vertex there is no path to describe.
    if (Vertices.empty()) return sprite;
    beginDraw(FillColor, lineStyle);
    // The caller's list is read in place rather than shortened and restored: it ends as it began.
    surface().moveTo(Vertices[0]->x, Vertices[0]->y);
    // Entries must not be null. A single vertex adds no segment, yet the sprite is still marked
    // dirty by endDraw.
    for (std::size_t i = 1; i < Vertices.size(); ++i)
        surface().lineTo(Vertices[i]->x, Vertices[i]->y);
    return endDraw(sprite, drawStyle);
}

void FeSpriteUtil::beginDraw(uint32_t FillColor, LineStyle* lineStyle) {
    // Clearing drops the previous shape along with its line style, which is why a null record
    // leaves this shape without an outline.
    surface().clear();
    setLineStyle(lineStyle);
    if (FillColor != 0) surface().beginFill(rgbOf(FillColor), opacityOf(FillColor));
}

FeSprite& FeSpriteUtil::endDraw(FeSprite& sprite, DrawStyle* drawStyle) {
    surface().endFill();
    return updateSpriteGraphic(sprite, drawStyle);
}

FeSprite& FeSpriteUtil::updateSpriteGraphic(FeSprite& sprite, DrawStyle* drawStyle) {
    DrawStyle defaults;
    if (drawStyle == nullptr) drawStyle = &defaults;
    // Stored in the caller's record when one was passed, so an absent smoothing comes back as
    // false.
    if (!drawStyle->smoothing.has_value()) drawStyle->smoothing = false;
    init();
    // The shape is composited over what the bitmap already holds. A sprite without pixels skips
    // the draw but is still marked dirty and returned.
    if (std::shared_ptr<platform::BitmapData> pixels = sprite.get_pixels())
        pixels->draw(std::static_pointer_cast<platform::DisplayObject>(flashGfxSprite), drawStyle->matrix,
                     drawStyle->colorTransform, drawStyle->blendMode, drawStyle->clipRect,
                     *drawStyle->smoothing);
    sprite.dirty = true;
    return sprite;
}

void FeSpriteUtil::setLineStyle(LineStyle* lineStyle) {
    if (lineStyle == nullptr) return;
    // Kept local, so the black default never reaches the caller's record, whereas the three
    // defaults below are written into it. An explicit 0 counts as present and is kept.
    uint32_t color = lineStyle->color.value_or(0xFF000000u);
    if (!lineStyle->thickness.has_value()) lineStyle->thickness = 1;
    if (!lineStyle->pixelHinting.has_value()) lineStyle->pixelHinting = false;
    if (!lineStyle->miterLimit.has_value()) lineStyle->miterLimit = 3;
    // Absent caps and joints are passed as absent: the platform's own defaults apply.
    surface().lineStyle(*lineStyle->thickness, rgbOf(color), opacityOf(color), *lineStyle->pixelHinting,
                        lineStyle->scaleMode.value_or(platform::LineScaleMode::NORMAL), lineStyle->capsStyle,
                        lineStyle->jointStyle, *lineStyle->miterLimit);
}

LineStyle FeSpriteUtil::getDefaultLineStyle(LineStyle* lineStyle) {
    if (lineStyle == nullptr) {
        LineStyle defaults;
        defaults.thickness = 1.0;
        defaults.color = 0xFFFFFFFFu;
        return defaults;
    }
    if (!lineStyle->thickness.has_value()) lineStyle->thickness = 1;
    if (!lineStyle->color.has_value()) lineStyle->color = 0xFFFFFFFFu;
    return *lineStyle;
}

FeSprite& FeSpriteUtil::fill(FeSprite& sprite, uint32_t FillColor) {
    std::shared_ptr<platform::BitmapData> pixels = sprite.get_pixels();
    if (pixels != nullptr) pixels->fillRect(pixels->rect, FillColor);
    // Compares the bitmap objects, not their contents: when both are the same one, the fill has
    // already landed in framePixels and no refresh is requested.
    if (pixels != sprite.framePixels) sprite.dirty = true;
    return sprite;
}

std::shared_ptr<FeSprite> FeSpriteUtil::alphaMask(const std::shared_ptr<FeSprite>& output,
                                                  const FeGraphicSource& source,
                                                  const FeGraphicSource& mask) {
    auto data = FeAssets::resolveBitmapData(source);
    auto maskData = FeAssets::resolveBitmapData(mask);
    if (!data || !maskData) return nullptr;
    // Cloned because the resolved bitmap may be in use elsewhere; the mask must not alter it.
    auto copy = data->clone();
    // The mask's alpha replaces the picture's rather than multiplying it: a transparent pixel
    // under a mask alpha of 255 becomes opaque.
    copy->copyChannel(maskData, platform::Rectangle(0, 0, copy->width, copy->height), platform::Point(0, 0),
                      platform::BitmapDataChannel::ALPHA, platform::BitmapDataChannel::ALPHA);
    output->set_pixels(copy);
    return output;
}

std::shared_ptr<FeSprite> FeSpriteUtil::alphaMaskFeSprite(const std::shared_ptr<FeSprite>& sprite,
                                                          const std::shared_ptr<FeSprite>& mask,
                                                          const std::shared_ptr<FeSprite>& output) {
    sprite->drawFrame();
    // Both sprites must have pixels; there is no null result here as in alphaMask. The output is
    // changed only after both have been read, so it may be either of them.
    auto copy = sprite->get_pixels()->clone();
    copy->copyChannel(
        mask->get_pixels(), platform::Rectangle(0, 0, sprite->get_width(), sprite->get_height()),
        platform::Point(0, 0), platform::BitmapDataChannel::ALPHA, platform::BitmapDataChannel::ALPHA);
    output->set_pixels(copy);
    return output;
}

std::shared_ptr<FeSprite> FeSpriteUtil::screenWrap(const std::shared_ptr<FeSprite>& sprite, bool Left,
                                                   bool Right, bool Top, bool Bottom) {
    // A frame 40 wide wraps at x = -20, when half of it has passed the edge. The wrap leaves x
    // equal to the game width, which would satisfy the right-hand test, so the else keeps this
    // call from sending it on to 0.
    if (Left && sprite->x + sprite->frameWidth * 0.5 <= 0)
        sprite->set_x(FeG::width);
    else if (Right && sprite->x >= FeG::width)
        sprite->set_x(0);
    if (Top && sprite->y + sprite->frameHeight * 0.5 <= 0)
        sprite->set_y(FeG::height);
    else if (Bottom && sprite->y >= FeG::height)
        sprite->set_y(0);
    return sprite;
}

std::shared_ptr<FeSprite> FeSpriteUtil::bound(const std::shared_ptr<FeSprite>& sprite, double MinX,
                                              double MaxX, double MinY, double MaxY) {
    if (MaxX <= 0) MaxX = FeG::width;
    if (MaxY <= 0) MaxY = FeG::height;
    // The limit applies to the frame's far edge: a width of 640 and a frame of 32 allow x up to
    // 608. This must follow the defaults above, or a maximum reduced to 0 or less would be
    // mistaken for an omitted one.
    MaxX -= sprite->frameWidth;
    MaxY -= sprite->frameHeight;
    sprite->set_x(std::min(std::max(sprite->x, MinX), MaxX));
    sprite->set_y(std::min(std::max(sprite->y, MinY), MaxY));
    return sprite;
}

void FeSpriteUtil::space(const std::vector<std::shared_ptr<FeObject>>& objects, int32_t StartX,
                         int32_t StartY, int32_t HorizontalSpacing, int32_t VerticalSpacing, bool) {
    // 32-bit wrap-around, done unsigned so that an overflowing layout stays defined.
    for (std::size_t i = 0; i < objects.size(); ++i) {
        auto index = static_cast<uint32_t>(i);
        // Spacing runs from origin to origin, ignoring object sizes. Negative steps survive the
        // unsigned arithmetic: start 100, spacing -30 and index 2 give 40.
        auto x = static_cast<int32_t>(static_cast<uint32_t>(StartX) +
                                      index * static_cast<uint32_t>(HorizontalSpacing));
        auto y = static_cast<int32_t>(static_cast<uint32_t>(StartY) +
                                      index * static_cast<uint32_t>(VerticalSpacing));
        objects[i]->set_x(x);
        objects[i]->set_y(y);
    }
}

} // namespace feather
