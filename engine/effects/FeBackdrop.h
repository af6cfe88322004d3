#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/graphics/FeGraphicSource.h"
#include "engine/math/FeCallbackPoint.h"
#include "engine/objects/FeSprite.h"
#include "platform/display/Point.h"

namespace feather {

class FeCamera;
class FeFrame;
class FeGraphic;

// A sprite that repeats one picture along x, y or both, with an optional gap between the copies, so that
// it fills the screen and wraps seamlessly as it or the camera moves. Where the copies lie is worked out
// once per layout change; each frame draws that list at an offset wrapped to one tile step, as one batch
// of quads on the tile's graphic.
//
// The backdrop's own alpha, colour, blend, angle, flips, offset and origin take no part in its drawing.
class FeBackdrop : public FeSprite {
public:
    // More copies than this would make every frame's batch enormous (tiles smaller than a few pixels, or
    // a huge game area): the layout then uses cells a whole number of tile steps wide and draws each copy
    // stretched over its cell, which looks the same at such sizes.
    static constexpr int32_t MAX_TILES = 65536;

    explicit FeBackdrop(const FeGraphicSource& Graphic = {}, double ScrollX = 1, double ScrollY = 1,
                        bool RepeatX = true, bool RepeatY = true, int32_t SpaceX = 0, int32_t SpaceY = 0);
    ~FeBackdrop() override;

    // The layout cursor, and while drawing the wrapped offset of the last camera drawn.
    platform::Point _ppoint;
    // Tile steps before scaling: the frame's source size plus the gap.
    int32_t _scrollW = 0;
    int32_t _scrollH = 0;
    bool _repeatX = false;
    bool _repeatY = false;
    int32_t _spaceX = 0;
    int32_t _spaceY = 0;
    std::shared_ptr<FeFrame> _tileFrame;
    // The tile frame's graphic, kept alive while its frame is the tile (a frame only observes it).
    std::shared_ptr<FeGraphic> _tileGraphic;
    // Tile positions as pairs (x, y), row by row.
    std::vector<double> _tileInfo;
    int32_t _numTiles = 0;
    bool useScaleHack = true;
    // How many tile steps one cell of the layout spans along each axis: 1 unless MAX_TILES forced more.
    int32_t _cellStepsX = 1;
    int32_t _cellStepsY = 1;

    void destroy() override;
    void draw() override;
    // The frame size and the other arguments of the sprite's loader are ignored: the whole picture tiles.
    FeBackdrop* loadGraphic(const FeGraphicSource& Graphic, bool Animated = false, int32_t Width = 0,
                            int32_t Height = 0, bool Unique = false, const std::string& Key = "") override;

    virtual FeBackdrop* loadFrame(const std::shared_ptr<FeFrame>& Frame);
    virtual void regenGraphic();
    virtual void onGameResize(int Width, int Height);
    virtual void scaleCallback(FePoint* Scale);
    // Keeps the graphics' use counts: the new frame's graphic gains a use before the old one loses it.
    virtual std::shared_ptr<FeFrame> setTileFrame(const std::shared_ptr<FeFrame>& Frame);

private:
    void takeSteps();
    void drawBlit(FeCamera& camera);
    void drawOnCamera(FeCamera& camera);
    void releaseScalePoint();
    // One line on standard output for each distinct reason the backdrop cannot draw as asked.
    void warnOnce(const std::string& text);

    std::unique_ptr<FeCallbackPoint> _scalePoint;
    bool _listening = false;
    std::string _lastWarning;
};

} // namespace feather
