#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/graphics/FeGraphicSource.h"
#include "platform/display/Matrix.h"
#include "platform/display/Rectangle.h"
#include "platform/drawing/BlendMode.h"
#include "platform/drawing/ColorTransform.h"
#include "platform/drawing/LineStyle.h"

namespace platform {
class Graphics;
class Sprite;
} // namespace platform

namespace feather {

class FeFlicker;
class FeObject;
class FePoint;
class FeSprite;
class FeTween;

// How an outline is stroked. Absent fields are filled in as the drawing calls describe; the ones they
// store come back to the caller in the record.
struct LineStyle {
    std::optional<double> thickness = std::nullopt;
    std::optional<uint32_t> color = std::nullopt;
    std::optional<bool> pixelHinting = std::nullopt;
    std::optional<platform::LineScaleMode> scaleMode = std::nullopt;
    std::optional<platform::CapsStyle> capsStyle = std::nullopt;
    std::optional<platform::JointStyle> jointStyle = std::nullopt;
    std::optional<double> miterLimit = std::nullopt;
};

// How the shape surface is rasterised into a sprite's bitmap.
struct DrawStyle {
    std::optional<platform::Matrix> matrix;
    std::optional<platform::ColorTransform> colorTransform;
    std::optional<platform::BlendMode> blendMode;
    std::optional<platform::Rectangle> clipRect;
    std::optional<bool> smoothing;
};

// Shapes painted into a sprite's pixels: each is described on one hidden vector surface shared by all
// calls, then rasterised over the sprite's bitmap in one draw, and the sprite is marked dirty so that it
// shows the change. Coordinates are bitmap coordinates of the sprite's pixels. Main thread only; the
// calls must not run inside one another.
class FeSpriteUtil {
public:
    FeSpriteUtil() = delete;

    static std::shared_ptr<platform::Sprite> flashGfxSprite;
    static std::shared_ptr<platform::Graphics> flashGfx;

    // Makes the shared surface; the drawing calls do it themselves when start-up has not.
    static void init();

    static FeSprite& drawLine(FeSprite& sprite, double StartX, double StartY, double EndX, double EndY,
                              LineStyle* lineStyle = nullptr, DrawStyle* drawStyle = nullptr);
    static FeSprite& drawCurve(FeSprite& sprite, double StartX, double StartY, double ControlX,
                               double ControlY, double AnchorX, double AnchorY, uint32_t FillColor = 0,
                               LineStyle* lineStyle = nullptr, DrawStyle* drawStyle = nullptr);
    static FeSprite& drawRect(FeSprite& sprite, double X, double Y, double Width, double Height,
                              uint32_t FillColor = 0xFFFFFFFFu, LineStyle* lineStyle = nullptr,
                              DrawStyle* drawStyle = nullptr);
    static FeSprite& drawRoundRect(FeSprite& sprite, double X, double Y, double Width, double Height,
                                   double EllipseWidth, double EllipseHeight,
                                   uint32_t FillColor = 0xFFFFFFFFu, LineStyle* lineStyle = nullptr,
                                   DrawStyle* drawStyle = nullptr);
    // A centre coordinate of exactly -1 becomes the middle of the frame; a radius below 1 becomes half
    // the frame's smaller side.
    static FeSprite& drawCircle(FeSprite& sprite, double X = -1, double Y = -1, double Radius = -1,
                                uint32_t FillColor = 0xFFFFFFFFu, LineStyle* lineStyle = nullptr,
                                DrawStyle* drawStyle = nullptr);
    static FeSprite& drawEllipse(FeSprite& sprite, double X, double Y, double Width, double Height,
                                 uint32_t FillColor = 0xFFFFFFFFu, LineStyle* lineStyle = nullptr,
                                 DrawStyle* drawStyle = nullptr);
    // Apex up at the middle of the top edge; base and height both Size.
    static FeSprite& drawTriangle(FeSprite& sprite, double X, double Y, double Size,
                                  uint32_t FillColor = 0xFFFFFFFFu, LineStyle* lineStyle = nullptr,
                                  DrawStyle* drawStyle = nullptr);
    // The outline is not closed back to the first vertex; the fill is. An empty list draws nothing.
    static FeSprite& drawPolygon(FeSprite& sprite, std::vector<FePoint*>& Vertices,
                                 uint32_t FillColor = 0xFFFFFFFFu, LineStyle* lineStyle = nullptr,
                                 DrawStyle* drawStyle = nullptr);

    // Only a fill of 0 itself means no fill: 0x00FFFFFF begins an invisible one.
    static void beginDraw(uint32_t FillColor, LineStyle* lineStyle = nullptr);
    static FeSprite& endDraw(FeSprite& sprite, DrawStyle* drawStyle = nullptr);
    static FeSprite& updateSpriteGraphic(FeSprite& sprite, DrawStyle* drawStyle = nullptr);
    // Without a record the surface draws no outline; an absent colour is opaque black for this call.
    static void setLineStyle(LineStyle* lineStyle);
    // Fills thickness 1 and opaque white into a record; without one, returns that default record.
    static LineStyle getDefaultLineStyle(LineStyle* lineStyle = nullptr);
    // Replaces every pixel of the sprite's bitmap with the colour, opacity included.
    static FeSprite& fill(FeSprite& sprite, uint32_t FillColor);

    // Null, and the output untouched, when either picture cannot be resolved.
    static std::shared_ptr<FeSprite> alphaMask(const std::shared_ptr<FeSprite>& output,
                                               const FeGraphicSource& source, const FeGraphicSource& mask);
    // The mask is copied over the first sprite's hitbox size, not its bitmap size.
    static std::shared_ptr<FeSprite> alphaMaskFeSprite(const std::shared_ptr<FeSprite>& sprite,
                                                       const std::shared_ptr<FeSprite>& mask,
                                                       const std::shared_ptr<FeSprite>& output);

    // The fades and blinks take callbacks of types that belong to the layers above the class
    // (FeTweenCallback, FeFlicker::Callback): each group is defined in the layer its heading names, and
    // nothing below that layer calls it.

    // Defined in feather_tweens, with the tweens (engine/tweens/FeSpriteUtilFades.cpp): a fade lives as
    // a tween of the global tween manager.
    static std::shared_ptr<FeSprite>
    fadeIn(const std::shared_ptr<FeSprite>& sprite, double Duration = 1, bool ResetAlpha = false,
           std::function<void(const std::shared_ptr<FeTween>&)> OnComplete = nullptr);
    static std::shared_ptr<FeSprite>
    fadeOut(const std::shared_ptr<FeSprite>& sprite, double Duration = 1,
            std::function<void(const std::shared_ptr<FeTween>&)> OnComplete = nullptr);

    // Defined in feather_effects, with the blink (engine/effects/FeFlicker.cpp): FeFlicker under the
    // helpers' names; stopFlickering hands its object back.
    static FeFlicker* flicker(const std::shared_ptr<FeObject>& object, double Duration = 1,
                              double Interval = 0.04, bool EndVisibility = true, bool ForceRestart = true,
                              std::function<void(FeFlicker*)> CompletionCallback = nullptr,
                              std::function<void(FeFlicker*)> ProgressCallback = nullptr);
    static bool isFlickering(const std::shared_ptr<FeObject>& object);
    static std::shared_ptr<FeObject> stopFlickering(const std::shared_ptr<FeObject>& object);

    // Placement on the game area, defined with the class (engine/graphics/FeSpriteUtil.cpp) as are those
    // before the fades.
    // Uses the game size, not a camera's view; each axis wraps at most once per call.
    static std::shared_ptr<FeSprite> screenWrap(const std::shared_ptr<FeSprite>& sprite, bool Left = true,
                                                bool Right = true, bool Top = true, bool Bottom = true);
    // A maximum of 0 or less means the game's width or height; inverted bounds let the maximum win.
    static std::shared_ptr<FeSprite> bound(const std::shared_ptr<FeSprite>& sprite, double MinX = 0,
                                           double MaxX = 0, double MinY = 0, double MaxY = 0);
    // The last flag is accepted for callers that pass it; both values give the same placement.
    static void space(const std::vector<std::shared_ptr<FeObject>>& objects, int32_t StartX, int32_t StartY,
                      int32_t HorizontalSpacing = 0, int32_t VerticalSpacing = 0,
                      bool SpaceFromBounds = false);

private:
    // Defined in feather_tweens, beside the fades it serves (engine/tweens/FeSpriteUtilFades.cpp).
    static void alphaTween(const std::shared_ptr<FeSprite>& sprite, double Value);
};

} // namespace feather
