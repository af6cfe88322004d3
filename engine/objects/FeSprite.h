#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "engine/graphics/FeGraphicSource.h"
#include "engine/math/FeMatrix.h"
#include "engine/math/FeOwned.h"
#include "engine/math/FePoint.h"
#include "engine/math/FeRect.h"
#include "engine/objects/FeObject.h"
#include "platform/display/Point.h"
#include "platform/display/Rectangle.h"
#include "platform/drawing/BlendMode.h"
#include "platform/drawing/ColorTransform.h"

namespace platform {
class BitmapData;
}

namespace feather {

class FeAnimationController;
class FeCamera;
class FeFrame;
class FeFramesCollection;
class FeGraphic;

// The drawable object: one frame of a cached graphic at a time, with origin, offset, scale, facing and
// flips, colour, alpha, blend and an animation controller. It counts itself as a user of its graphic
// and hands each visible frame to its cameras' draw batches.
class FeSprite : public FeObject {
public:
    FeSprite(double X = 0, double Y = 0, const FeGraphicSource& SimpleGraphic = {});
    ~FeSprite() override;

    static inline const char* const DEFAULT_GRAPHIC = "feather/images/logo/default.png";

    // First: update reads it right after the object's last fields, and draw reads it with those below.
    std::unique_ptr<FeAnimationController> animation;

protected:
    // The points of offset, origin and scale, beside the fields that draw reads with them (see FeObject).
    FePoint _offsetStorage;
    FePoint _originStorage;
    FePoint _scaleStorage;

public:
    // Read by every draw, so they sit together at the front.
    FeOwned<FePoint> offset;
    FeOwned<FePoint> origin;
    FeOwned<FePoint> scale;
    std::shared_ptr<FeFrame> _frame;
    double alpha = 1;
    double bakedRotationAngle = 0;
    int32_t frameWidth = 0;
    int32_t frameHeight = 0;
    bool dirty = true;
    bool useFramePixels = true;
    bool antialiasing = false;
    bool flipX = false;
    bool flipY = false;
    bool _angleChanged = true;
    std::optional<platform::BlendMode> blend;
    std::shared_ptr<void> shader;
    double _sinAngle = 0;
    double _cosAngle = 1;
    FeMatrix _matrix;
    platform::ColorTransform colorTransform;
    // Passed on by reference, read only when drawing into a bitmap.
    std::shared_ptr<platform::BitmapData> framePixels;

    std::shared_ptr<FeFrame> frame;
    int32_t numFrames = 0;
    int32_t facing = 0x0010;
    std::shared_ptr<FeFramesCollection> frames;
    std::shared_ptr<FeGraphic> graphic;
    uint32_t color = 0xFFFFFF;
    bool useColorTransform = false;
    // Owned by the sprite once set; set_clipRect rounds it in place.
    FeOwned<FeRect> clipRect;
    std::shared_ptr<FeGraphic> _frameGraphic;
    int32_t _facingHorizontalMult = 1;
    int32_t _facingVerticalMult = 1;
    platform::Point _flashPoint;
    platform::Rectangle _flashRect;
    platform::Rectangle _flashRect2;
    platform::Point _flashPointZero;

protected:
    FePoint _halfSizeStorage;

public:
    FeOwned<FePoint> _halfSize;
    std::map<int32_t, std::pair<bool, bool>> _facingFlip;

    void initVars() override;
    void destroy() override;
    void update(double elapsed) override;
    void draw() override;
    bool isOnScreen(const std::shared_ptr<FeCamera>& Camera = nullptr) override;
    double set_angle(double Value) override;

    virtual std::shared_ptr<FeSprite> clone();
    virtual FeSprite* loadGraphicFromSprite(FeSprite& Sprite);
    virtual FeSprite* loadGraphic(const FeGraphicSource& Graphic, bool Animated = false, int32_t Width = 0,
                                  int32_t Height = 0, bool Unique = false, const std::string& Key = "");
    // A sheet of Rotations turned copies, cached and shared; the frame nearest to `angle` is shown instead
    // of turning the picture when drawn. Frame >= 0 takes one square frame of a horizontal strip.
    virtual FeSprite* loadRotatedGraphic(const FeGraphicSource& Graphic, int32_t Rotations = 16,
                                         int32_t Frame = -1, bool AntiAliasing = false,
                                         bool AutoBuffer = false, const std::string& Key = "");
    virtual FeSprite* loadRotatedFrame(const std::shared_ptr<FeFrame>& Frame, int32_t Rotations = 16,
                                       bool AntiAliasing = false, bool AutoBuffer = false);
    // Draws Brush's current frame into this sprite's graphic at (X, Y) of this sprite's frame.
    virtual void stamp(FeSprite& Brush, int32_t X = 0, int32_t Y = 0);
    virtual FeSprite* makeGraphic(int32_t Width, int32_t Height, uint32_t Color = 0xFFFFFFFFu,
                                  bool Unique = false, const std::string& Key = "");
    virtual void graphicLoaded() {}
    virtual void resetSize();
    virtual void resetFrameSize();
    virtual void resetSizeFromFrame();
    virtual void resetFrame();
    virtual void setGraphicSize(int32_t Width = 0, int32_t Height = 0);
    virtual void updateHitbox();
    virtual void resetHelpers();
    virtual void updateAnimation(double elapsed);
    virtual void checkEmptyFrame();
    // Whether the plain copy (drawSimple) may stand in for the transformed draw: never in tile mode.
    virtual bool isSimpleRender(const std::shared_ptr<FeCamera>& Camera = nullptr);
    // Unturned (or pre-rotated), unscaled, unblended and on whole pixels: a copy gives the same pixels.
    virtual bool isSimpleRenderBlit(const std::shared_ptr<FeCamera>& Camera = nullptr);
    // Copies the frame pixels to the sprite's whole-pixel place in the camera (blit mode).
    virtual void drawSimple(const std::shared_ptr<FeCamera>& Camera);
    virtual void drawComplex(const std::shared_ptr<FeCamera>& Camera);
    virtual void drawFrame(bool Force = false);
    virtual void centerOffsets(bool AdjustPosition = false);
    virtual void centerOrigin();
    // The points belong to the caller.
    virtual std::unique_ptr<std::vector<FePoint*>> replaceColor(uint32_t Color, uint32_t NewColor,
                                                                bool FetchPositions = false);
    virtual void setColorTransform(double redMultiplier = 1, double greenMultiplier = 1,
                                   double blueMultiplier = 1, double alphaMultiplier = 1,
                                   int32_t redOffset = 0, int32_t greenOffset = 0, int32_t blueOffset = 0,
                                   int32_t alphaOffset = 0);
    virtual void updateColorTransform();
    virtual bool pixelsOverlapPoint(FePoint* point, uint32_t Mask = 0xFF,
                                    const std::shared_ptr<FeCamera>& Camera = nullptr);
    virtual void calcFrame(bool RunOnCpp = false);
    virtual std::shared_ptr<platform::BitmapData> updateFramePixels();
    virtual FePoint* getGraphicMidpoint(FePoint* point = nullptr);
    virtual void setFacingFlip(int32_t Direction, bool FlipX, bool FlipY);
    virtual FeSprite* setFrames(const std::shared_ptr<FeFramesCollection>& Frames,
                                bool saveAnimations = true);
    virtual std::shared_ptr<platform::BitmapData> get_pixels();
    virtual std::shared_ptr<platform::BitmapData>
    set_pixels(const std::shared_ptr<platform::BitmapData>& Pixels);
    virtual std::shared_ptr<FeFrame> set_frame(const std::shared_ptr<FeFrame>& Value);
    virtual int32_t set_facing(int32_t Direction);
    virtual double set_alpha(double Alpha);
    virtual uint32_t set_color(uint32_t Color);
    virtual void updateTrig();
    virtual std::optional<platform::BlendMode> set_blend(std::optional<platform::BlendMode> Value);
    virtual std::shared_ptr<FeGraphic> set_graphic(const std::shared_ptr<FeGraphic>& Value);
    // Takes ownership of the pooled rectangle.
    virtual FeRect* set_clipRect(FeRect* rect);
    virtual std::shared_ptr<FeFramesCollection> set_frames(const std::shared_ptr<FeFramesCollection>& Frames);
    virtual bool set_flipX(bool Value);
    virtual bool set_flipY(bool Value);
    virtual bool set_antialiasing(bool Value);
    virtual bool set_useFramePixels(bool Value);
    virtual bool checkFlipX();
    virtual bool checkFlipY();

private:
    void initSpriteVars();
    // One camera's part of draw, through the overridable steps.
    void drawInto(const std::shared_ptr<FeCamera>& camera);
    // draw for a sprite of this class in tile mode, which runs only this class's own steps.
    void drawWithOwnSteps();
    // update for a sprite of this class on no path and with its own points: the same steps, called directly.
    void updateWithOwnSteps(double elapsed);
    // drawComplex, with OwnSteps for a sprite and a camera of these very classes.
    template <bool OwnSteps> void drawComplexSteps(const std::shared_ptr<FeCamera>& Camera);
};

} // namespace feather
