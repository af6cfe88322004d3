#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/base/FeBasic.h"
#include "engine/graphics/tile/FeTileRecords.h"
#include "engine/math/FeAxes.h"
#include "engine/math/FeOwned.h"
#include "engine/math/FePoint.h"
#include "engine/math/FeRect.h"
#include "engine/objects/FeCameraFollowStyle.h"
#include "platform/drawing/BlendMode.h"
#include "platform/drawing/ColorTransform.h"

namespace platform {
class Sprite;
class Graphics;
class BitmapData;
class Bitmap;
struct Rectangle;
struct Point;
struct BitmapFilter;
} // namespace platform

namespace feather {

class FeCamera;
class FeDrawBaseItem;
class FeDrawTilesItem;
class FeDrawTrianglesItem;
class FeFrame;
class FeGraphic;
class FeObject;
class FePoint;
class FeRect;
class FeMatrix;
class FeSprite;

using FeCameraList = std::vector<std::shared_ptr<FeCamera>>;

// A view onto the game world: a rectangle of the game's screen, the scroll that says which part of the
// world it shows, a zoom, optional scroll bounds, an optional target to follow, and the flash, fade and
// shake effects drawn over or applied to the view.
//
// The display tree is flashSprite (origin at the view's centre on the window, moved by the shake and
// turned by `angle`) > _scrollRect (the clip, centred on that origin) > canvas (what is drawn, scaled
// about the centre by the zoom).
//
// Points and rectangles held here come from their pools and go back to them when the camera is
// destroyed or dropped.
class FeCamera : public FeBasic {
public:
    // Cameras with a size of 0 or less take the game's size; a zoom of 0 takes defaultZoom. Prefer
    // create(): the size announcements of construction can only carry the camera once it is shared.
    FeCamera(int X = 0, int Y = 0, int Width = 0, int Height = 0, double Zoom = 0);
    ~FeCamera() override;

    static std::shared_ptr<FeCamera> create(int X = 0, int Y = 0, int Width = 0, int Height = 0,
                                            double Zoom = 0);

    // The list every object without cameras of its own draws into; the camera front end owns it. The
    // basic object holds it (FeBasic::_defaultCameras), a layer below this class.
    static inline std::shared_ptr<FeCameraList>& defaultCameras = FeBasic::_defaultCameras;
    static double defaultZoom;

    double x = 0;
    double y = 0;
    double scaleX = 1;
    double scaleY = 1;
    double totalScaleX = 1;
    double totalScaleY = 1;
    std::optional<FeCameraFollowStyle> style;
    // Followed, never kept alive: an object holds its cameras, so a strong reference back would make a
    // cycle that outlives both. Locked for each follow step; a target that has gone stops the following.
    std::weak_ptr<FeObject> target;
    FeOwned<FePoint> targetOffset;
    double followLerp = 1;
    // In view pixels; null when the style has none.
    FeOwned<FeRect> deadzone;
    std::optional<double> minScrollX;
    std::optional<double> maxScrollX;
    std::optional<double> minScrollY;
    std::optional<double> maxScrollY;
    FeOwned<FePoint> scroll;
    // Blit mode only, which this program never selects.
    std::shared_ptr<platform::BitmapData> buffer;
    bool regen = false;
    uint32_t bgColor = 0xFF000000u;
    // Blit mode only: a sprite whose picture is `buffer`, for code that treats the view as a sprite.
    std::shared_ptr<FeSprite> screen;
    bool useBgAlphaBlending = false;
    std::shared_ptr<platform::Sprite> flashSprite;
    bool pixelPerfectRender = false;
    int width = 0;
    int height = 0;
    double zoom = 1;
    double alpha = 1;
    double angle = 0;
    uint32_t color = 0xFFFFFFFFu;
    bool antialiasing = false;
    // Per pixel the target moved since the last follow step.
    FeOwned<FePoint> followLead;
    bool filtersEnabled = true;
    std::shared_ptr<platform::Rectangle> _flashRect;
    std::shared_ptr<platform::Point> _flashPoint;
    // Half the view's size in window pixels at the initial zoom.
    FeOwned<FePoint> _flashOffset;

    uint32_t _fxFlashColor = 0;
    double _fxFlashDuration = 0;
    std::function<void()> _fxFlashComplete;
    double _fxFlashAlpha = 0;
    uint32_t _fxFadeColor = 0;
    FeOwned<FePoint> _lastTargetPosition;
    FeOwned<FePoint> _scrollTarget;
    double _fxFadeDuration = 0;
    bool _fxFadeIn = false;
    std::function<void()> _fxFadeComplete;
    bool _fxFadeCompleted = true;
    double _fxFadeAlpha = 0;
    double _fxShakeIntensity = 0;
    double _fxShakeDuration = 0;
    std::function<void()> _fxShakeComplete;
    FeAxes _fxShakeAxes = FeAxes::XY;
    FeOwned<FePoint> _point;
    // Empty means none.
    std::vector<std::shared_ptr<platform::BitmapFilter>> _filters;
    double initialZoom = 1;
    // Blit mode only.
    std::shared_ptr<platform::BitmapData> _fill;
    std::shared_ptr<platform::Bitmap> _flashBitmap;
    std::shared_ptr<platform::Sprite> _scrollRect;
    FeOwned<FeRect> _bounds;
    std::shared_ptr<platform::Sprite> canvas;
    std::shared_ptr<FeMatrix> _helperMatrix;

    // The draw stack of the frame: batches in the order they were started (along next), and the tile
    // batches newest first (along nextTyped). Tile batches are the camera's own, kept side by side from
    // frame to frame, their quads in the camera's record store; triangle batches belong to a shared pool.
    FeDrawBaseItem* _currentDrawItem = nullptr;
    FeDrawBaseItem* _headOfDrawStack = nullptr;
    FeDrawTilesItem* _headTiles = nullptr;
    FeDrawTrianglesItem* _headTriangles = nullptr;
    // Free triangle batches of every camera, linked through nextTyped.
    static FeDrawTrianglesItem* _storageTrianglesHead;
    // Every tile batch's values, each batch in a place of its own kept from frame to frame.
    FeTileRecords _tileRecords;
    // Blit-mode triangle drawing, shared by all cameras: the moved vertices, the sprite whose graphics
    // paints them, the position used when none is given and the bounds of the moved vertices.
    static inline std::vector<double> drawVertices;
    static inline std::shared_ptr<platform::Sprite> trianglesSprite;
    static inline FeOwned<FePoint> renderPoint;
    static inline FeOwned<FeRect> renderRect;

    // The batch that takes the next quads: the one started last when it matches, else a new one.
    virtual FeDrawTilesItem* startQuadBatch(const std::shared_ptr<FeGraphic>& graphic, bool colored,
                                            bool hasColorOffsets = false,
                                            std::optional<platform::BlendMode> blend = std::nullopt,
                                            bool smooth = false,
                                            const std::shared_ptr<void>& shader = nullptr);
    // The triangle batch started last when it matches, else a new one.
    virtual FeDrawTrianglesItem* startTrianglesBatch(const std::shared_ptr<FeGraphic>& graphic,
                                                     bool smoothing = false, bool isColored = false,
                                                     std::optional<platform::BlendMode> blend = std::nullopt);
    virtual FeDrawTrianglesItem*
    getNewDrawTrianglesItem(const std::shared_ptr<FeGraphic>& graphic, bool smoothing = false,
                            bool isColored = false, std::optional<platform::BlendMode> blend = std::nullopt);
    // Textured triangles, culled against the view; a weak position goes back to its pool.
    virtual void drawTriangles(const std::shared_ptr<FeGraphic>& graphic, const std::vector<double>& vertices,
                               const std::vector<int>& indices, const std::vector<double>& uvtData,
                               const std::vector<int32_t>* colors = nullptr, FePoint* position = nullptr,
                               std::optional<platform::BlendMode> blend = std::nullopt, bool repeat = false,
                               bool smoothing = false);
    // In tile mode the frame names the batch; the pixels are for the bitmap-copy path only.
    virtual void drawPixels(FeFrame* frame, const std::shared_ptr<platform::BitmapData>& pixels,
                            const FeMatrix& matrix, const platform::ColorTransform* transform = nullptr,
                            std::optional<platform::BlendMode> blend = std::nullopt, bool smoothing = false,
                            const std::shared_ptr<void>& shader = nullptr);
    virtual void copyPixels(FeFrame* frame, const std::shared_ptr<platform::BitmapData>& pixels,
                            const platform::Rectangle* sourceRect, const platform::Point& destPoint,
                            const platform::ColorTransform* transform = nullptr,
                            std::optional<platform::BlendMode> blend = std::nullopt, bool smoothing = false,
                            const std::shared_ptr<void>& shader = nullptr);

    void destroy() override;
    void update(double elapsed) override;
    bool set_visible(bool Value) override;

    virtual void clearDrawStack();
    virtual void render();

    virtual void updateScroll();
    virtual void updateFollow();
    virtual void updateFlash(double elapsed);
    virtual void updateFade(double elapsed);
    virtual void completeFade();
    virtual void updateShake(double elapsed);
    virtual void updateFlashSpritePosition();
    virtual void updateFlashOffset();
    virtual void updateScrollRect();
    virtual void updateInternalSpritePositions();

    // No style means LOCKON; no lerp means 60 / the update rate, which jumps straight to the goal.
    virtual void follow(const std::shared_ptr<FeObject>& Target,
                        std::optional<FeCameraFollowStyle> Style = std::nullopt,
                        std::optional<double> Lerp = std::nullopt);
    // Needs a target.
    virtual void snapToTarget();
    // A weak point goes back to its pool.
    virtual void focusOn(FePoint* point);

    virtual void flash(uint32_t Color = 0xFFFFFFFFu, double Duration = 1.0,
                       std::function<void()> OnComplete = {}, bool Force = false);
    virtual void fade(uint32_t Color = 0xFF000000u, double Duration = 1.0, bool FadeIn = false,
                      std::function<void()> OnComplete = {}, bool Force = false);
    // No axes means both.
    virtual void shake(double Intensity = 0.05, double Duration = 0.5, std::function<void()> OnComplete = {},
                       bool Force = true, std::optional<FeAxes> Axes = std::nullopt);
    // Ends all three effects without their callbacks.
    virtual void stopFX();
    virtual void setFilters(const std::vector<std::shared_ptr<platform::BitmapFilter>>& filters);

    // Takes the other camera's scroll bounds and target (with its dead zone).
    virtual FeCamera* copyFrom(const std::shared_ptr<FeCamera>& Camera);

    virtual void fill(uint32_t Color, bool BlendAlpha = true, double FxAlpha = 1.0,
                      platform::Graphics* graphics = nullptr);
    virtual void drawFX();
    // Blit mode: makes the buffer (and what shows it) again when the view's size has changed.
    virtual void checkResize();

    virtual void setSize(int Width, int Height);
    virtual void setPosition(double X = 0, double Y = 0);
    virtual void setScrollBoundsRect(double X = 0, double Y = 0, double Width = 0, double Height = 0,
                                     bool UpdateWorld = false);
    virtual void setScrollBounds(std::optional<double> MinX, std::optional<double> MaxX,
                                 std::optional<double> MinY, std::optional<double> MaxY);
    virtual void setScale(double X, double Y);
    virtual void onResize();

    virtual double set_followLerp(double Value);
    // Values of 0 or less, and the current size, change nothing.
    virtual int set_width(int Value);
    virtual int set_height(int Value);
    virtual double set_zoom(double Zoom);
    virtual double set_alpha(double Value);
    virtual double set_angle(double Value);
    virtual uint32_t set_color(uint32_t Value);
    virtual bool set_antialiasing(bool Value);
    virtual double set_x(double Value);
    virtual double set_y(double Value);

private:
    // Starts a tile batch for the next quads. The graphic is held by the camera until the frame's draw
    // stack is cleared; `owner`, when given, is a reference to it that saves making one.
    FeDrawTilesItem* startTileRun(FeGraphic* graphic, const std::shared_ptr<FeGraphic>* owner, bool colored,
                                  bool hasColorOffsets, int32_t blending, bool smooth,
                                  const std::shared_ptr<void>& shader);
    // Whether the object is among the last few held for the frame.
    bool heldLately(const void* object) const;
    FeDrawTilesItem* nextTileBatch();
    FeDrawTilesItem* reusableBatch(const FeGraphic* graphic, bool colored, bool hasColorOffsets,
                                   int32_t blending, bool smooth, const std::shared_ptr<void>& shader) const;
    void drawTrianglesBlit(const std::shared_ptr<FeGraphic>& graphic, const std::vector<double>& vertices,
                           const std::vector<int>& indices, const std::vector<double>& uvtData,
                           FePoint* position, bool repeat, bool smoothing);
    void announceResized();
    void putPoints();

    // Size announcements made before the camera was shared; create() delivers them.
    int _pendingResized = 0;

    // The camera's tile batches in blocks that never move, so a batch handed out stays where it is while
    // the frame goes on; the first `_tileBatchesUsed` are this frame's, in the order they were started.
    std::vector<std::unique_ptr<FeDrawTilesItem[]>> _tileBatches;
    size_t _tileBatchesUsed = 0;
    // What this frame's batches name: each graphic and shader once, or a few times when pictures
    // come back in no order. The batches point at them without a reference of their own, so starting and
    // clearing a batch touches no reference count.
    std::vector<std::shared_ptr<void>> _heldForFrame;
};

} // namespace feather
