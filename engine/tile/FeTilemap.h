#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/math/FeCallbackPoint.h"
#include "engine/math/FeMatrix.h"
#include "engine/math/FeOwned.h"
#include "engine/tile/FeBaseTilemap.h"
#include "engine/tile/FeTilemapBuffer.h"
#include "engine/tile/TileSpriteProperties.h"
#include "platform/display/Point.h"
#include "platform/display/Rectangle.h"
#include "platform/drawing/BlendMode.h"
#include "platform/drawing/ColorTransform.h"

namespace feather {

class FeCamera;
class FeDrawTilesItem;
class FeFrame;
class FeFramesCollection;
class FeGraphic;
class FeSprite;

// The tile map that is drawn: the base's grid with a tile sheet cut into equal tiles, the tile size
// scaled by `scale`, colour and alpha, and one buffer per camera through which the visible cells are
// drawn. It fills in the base's hooks; a change of scale resizes the map and its buffers at once.
class FeTilemap : public FeBaseTilemap {
public:
    FeTilemap();
    ~FeTilemap() override;

    bool useScaleHack = true;
    std::unique_ptr<FeCallbackPoint> scale;
    bool antialiasing = false;
    FeOwned<FePoint> offset;
    // Frame k draws tile index k + _startingIndex.
    std::shared_ptr<FeFramesCollection> frames;
    // The map counts as one user of its graphic while it holds it.
    std::shared_ptr<FeGraphic> graphic;
    uint32_t color = 0xFFFFFF;
    double alpha = 1;
    // Multipliers from color and alpha; null only once destroyed.
    std::unique_ptr<platform::ColorTransform> colorTransform = std::make_unique<platform::ColorTransform>();
    std::optional<platform::BlendMode> blend;
    // Handed unchanged to the quad batch.
    std::shared_ptr<void> shader;
    platform::Point _flashPoint;
    platform::Rectangle _flashRect;
    std::vector<std::shared_ptr<FeTilemapBuffer>> _buffers;
    int32_t _tileWidth = 0;
    int32_t _tileHeight = 0;
    double _scaledTileWidth = 0;
    double _scaledTileHeight = 0;
    // Set by the game-resize and camera signals; the next draw rebuilds the buffers first.
    bool _checkBufferChanges = false;
    // The map's screen position and the quad's transform while drawing; reused for every tile.
    platform::Point _helperPoint;
    FeMatrix _matrix;
    // Counts only: never sized to a camera by a constructor.
    static inline FeTilemapBuffer _helperBuffer;

    void destroy() override;

    void updateTile(int32_t Index) override;
    void cacheGraphics(int32_t TileWidth, int32_t TileHeight, const FeTileGraphic& TileGraphic) override;
    void initTileObjects() override;
    void updateMap() override;
    void computeDimensions() override;
    int32_t getTileIndexByCoords(FePoint* Coord) override;
    FePoint* getTileCoordsByIndex(int32_t Index, bool Midpoint = true) override;
    bool ray(FePoint* Start, FePoint* End, FePoint* Result = nullptr, double Resolution = 1) override;
    bool overlapsWithCallback(const std::shared_ptr<FeObject>& Object,
                              const FeObjectPairCallback& Callback = nullptr, bool FlipCallbackParams = false,
                              FePoint* Position = nullptr) override;
    void setDirty(bool Dirty = true) override;
    int32_t set_allowCollisions(int32_t Value) override;
    bool set_pixelPerfectRender(std::optional<bool> Value) override;

    // Every cell holding the tile index, as new pooled points; none when no cell holds it.
    std::optional<FePointList> getTileCoords(int32_t Index, bool Midpoint = true);

    std::shared_ptr<FeFramesCollection> set_frames(const std::shared_ptr<FeFramesCollection>& Value);
    std::shared_ptr<FeGraphic> set_graphic(const std::shared_ptr<FeGraphic>& Value);
    bool set_antialiasing(bool Value);
    double set_alpha(double Value);
    uint32_t set_color(uint32_t Value);
    std::optional<platform::BlendMode> set_blend(std::optional<platform::BlendMode> Value);
    void updateColorTransform();

    void onGameResized(int Width, int Height);
    void onCameraChanged(std::shared_ptr<FeCamera> Camera);
    void refreshBuffers();
    void updateBuffers();
    std::shared_ptr<FeTilemapBuffer> createBuffer(const std::shared_ptr<FeCamera>& Camera);
    void draw() override;
    void drawTilemap(const std::shared_ptr<FeTilemapBuffer>& Buffer, const std::shared_ptr<FeCamera>& Camera);
    void follow(const std::shared_ptr<FeCamera>& Camera = nullptr, int32_t Border = 0,
                bool UpdateWorld = true);

    // Turns cell (X, Y) into a sprite through the conversion (the default one when none is given),
    // then puts NewTile into the cell unless it is negative.
    using TileToSprite = std::function<std::shared_ptr<FeSprite>(TileSpriteProperties&)>;
    std::shared_ptr<FeSprite> tileToSprite(int32_t X, int32_t Y, int32_t NewTile = 0,
                                           const TileToSprite& ConversionFunction = nullptr);
    std::shared_ptr<FeSprite> defaultTileToSprite(TileSpriteProperties& Properties);

    void setScaleXCallback(FePoint* Scale);
    void setScaleYCallback(FePoint* Scale);
    void setScaleXYCallback(FePoint* Scale);

private:
    void drawTileQuad(FeDrawTilesItem& Batch, FeFrame& Frame, int64_t Cell,
                      const std::shared_ptr<FeCamera>& Camera);
    void detachListeners();
    bool _listening = false;
};

} // namespace feather
