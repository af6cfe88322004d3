#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/base/FeBasicClass.h"
#include "engine/math/FeOwned.h"
#include "engine/math/FePoint.h"
#include "engine/objects/FeObject.h"
#include "engine/tile/DiagonalMoves.h"
#include "engine/tile/FeTile.h"
#include "engine/tile/FeTileGraphic.h"
#include "engine/tile/FeTilemapAutoTiling.h"

namespace feather {

class FeRect;

// A path's points, each owned by the list: dropping an entry (or the list) gives the point back.
using FePointList = std::vector<FeOwned<FePoint>>;

// A grid of tile indices stored row by row, with one collision object per tile index. The base loads
// and edits the grid, rewrites it (auto-tiling, remapping, random indices), finds paths and answers
// the tile-type queries; the graphics-dependent steps are hooks that the drawable FeTilemap fills in.
//
// Reads outside the data give 0 and writes outside it change nothing. A tile index that has no tile
// object behaves as an empty, non-colliding tile everywhere.
class FeBaseTilemap : public FeObject {
public:
    using Callback = FeTile::Callback;

    FeBaseTilemap();
    ~FeBaseTilemap() override;

    FeTilemapAutoTiling auto_ = FeTilemapAutoTiling::OFF;
    int32_t widthInTiles = 0;
    int32_t heightInTiles = 0;
    int32_t totalTiles = 0;
    std::optional<std::vector<int32_t>> customTileRemap;
    std::optional<std::vector<int32_t>> _randomIndices;
    std::optional<std::vector<std::vector<int32_t>>> _randomChoices;
    std::function<double()> _randomLambda;
    std::vector<std::shared_ptr<FeTile>> _tileObjects;
    int32_t _startingIndex = 0;
    // Null once destroyed; getData hands out this very array.
    std::shared_ptr<std::vector<int32_t>> _data;
    int32_t _drawIndex = 0;
    int32_t _collideIndex = 0;

    void destroy() override;

    // Hooks the drawable map fills in; here each throws "<name> must be implemented".
    virtual void updateTile(int32_t Index);
    virtual void cacheGraphics(int32_t TileWidth, int32_t TileHeight, const FeTileGraphic& TileGraphic);
    virtual void initTileObjects();
    virtual void updateMap();
    virtual void computeDimensions();
    virtual int32_t getTileIndexByCoords(FePoint* Coord);
    virtual FePoint* getTileCoordsByIndex(int32_t Index, bool Midpoint = true);
    virtual bool ray(FePoint* Start, FePoint* End, FePoint* Result = nullptr, double Resolution = 1);
    bool overlapsWithCallback(const std::shared_ptr<FeObject>& Object,
                              const FeObjectPairCallback& Callback = nullptr, bool FlipCallbackParams = false,
                              FePoint* Position = nullptr) override;
    virtual void setDirty(bool Dirty = true);

    // Loaders: each returns the map. A tile size of 0 lets the graphic decide it.
    FeBaseTilemap* loadMapFromCSV(const std::string& MapData, const FeTileGraphic& TileGraphic,
                                  int32_t TileWidth = 0, int32_t TileHeight = 0,
                                  std::optional<FeTilemapAutoTiling> AutoTile = std::nullopt,
                                  int32_t StartingIndex = 0, int32_t DrawIndex = 1, int32_t CollideIndex = 1);
    FeBaseTilemap* loadMapFromArray(const std::vector<int32_t>& MapData, int32_t WidthInTiles,
                                    int32_t HeightInTiles, const FeTileGraphic& TileGraphic,
                                    int32_t TileWidth = 0, int32_t TileHeight = 0,
                                    std::optional<FeTilemapAutoTiling> AutoTile = std::nullopt,
                                    int32_t StartingIndex = 0, int32_t DrawIndex = 1,
                                    int32_t CollideIndex = 1);
    FeBaseTilemap* loadMapFrom2DArray(const std::vector<std::vector<int32_t>>& MapData,
                                      const FeTileGraphic& TileGraphic, int32_t TileWidth = 0,
                                      int32_t TileHeight = 0,
                                      std::optional<FeTilemapAutoTiling> AutoTile = std::nullopt,
                                      int32_t StartingIndex = 0, int32_t DrawIndex = 1,
                                      int32_t CollideIndex = 1);
    // One cell per pixel of the picture (asset id, bitmap or graphic): black 1 and the rest 0, or the
    // reverse with Invert, or the position in ColorMap (whose entries lose their alpha); Scale repeats
    // each pixel as a block. A source without a picture leaves the map as it was.
    FeBaseTilemap* loadMapFromGraphic(const FeTileGraphic& MapGraphic, bool Invert, int32_t Scale,
                                      std::vector<int32_t>* ColorMap, const FeTileGraphic& TileGraphic,
                                      int32_t TileWidth = 0, int32_t TileHeight = 0,
                                      std::optional<FeTilemapAutoTiling> AutoTile = std::nullopt,
                                      int32_t StartingIndex = 0, int32_t DrawIndex = 1,
                                      int32_t CollideIndex = 1);

    void loadMapHelper(const FeTileGraphic& TileGraphic, int32_t TileWidth = 0, int32_t TileHeight = 0,
                       std::optional<FeTilemapAutoTiling> AutoTile = std::nullopt, int32_t StartingIndex = 0,
                       int32_t DrawIndex = 1, int32_t CollideIndex = 1);
    void postGraphicLoad();

    // Auto-tiling, remapping and random indices, run by every load in this order.
    void applyAutoTile();
    void applyCustomRemap();
    void randomizeIndices();
    void autoTile(int32_t Index);
    void setCustomTileMappings(std::optional<std::vector<int32_t>> Mappings,
                               std::optional<std::vector<int32_t>> RandomIndices = std::nullopt,
                               std::optional<std::vector<std::vector<int32_t>>> RandomChoices = std::nullopt,
                               std::function<double()> RandomLambda = nullptr);

    // Cells.
    int32_t getTile(int32_t X, int32_t Y);
    int32_t getTileByIndex(int32_t Index);
    bool setTile(int32_t X, int32_t Y, int32_t Tile, bool UpdateGraphics = true);
    bool setTileByIndex(int32_t Index, int32_t Tile, bool UpdateGraphics = true);
    // Without Simple the map's own array; with it a new one of 1 (colliding) and 0.
    std::shared_ptr<std::vector<int32_t>> getData(bool Simple = false);

    // Tile types.
    int32_t getTileCollisions(int32_t Index);
    std::optional<std::vector<int32_t>> getTileInstances(int32_t Index);
    void setTileProperties(int32_t Tile, int32_t AllowCollisions = FeObject::ANY,
                           Callback CallbackFunction = nullptr, FeBasicClass CallbackFilter = FeBasicClass(),
                           int32_t Range = 1);
    bool tileAtPointAllowsCollisions(FePoint* Point);

    // Overlap queries; a group is searched member by member.
    bool overlaps(const std::shared_ptr<FeBasic>& ObjectOrGroup, bool InScreenSpace = false,
                  const std::shared_ptr<FeCamera>& Camera = nullptr) override;
    bool overlapsAt(double X, double Y, const std::shared_ptr<FeBasic>& ObjectOrGroup,
                    bool InScreenSpace = false, const std::shared_ptr<FeCamera>& Camera = nullptr) override;
    bool overlapsPoint(FePoint* Point, bool InScreenSpace = false,
                       const std::shared_ptr<FeCamera>& Camera = nullptr) override;
    bool tilemapOverlapsCallback(const std::shared_ptr<FeBasic>& ObjectOrGroup, double X = 0, double Y = 0,
                                 bool InScreenSpace = false,
                                 const std::shared_ptr<FeCamera>& Camera = nullptr);
    bool tilemapOverlapsAtCallback(const std::shared_ptr<FeBasic>& ObjectOrGroup, double X, double Y,
                                   bool InScreenSpace, const std::shared_ptr<FeCamera>& Camera);
    FeRect* getBounds(FeRect* Bounds = nullptr);

    // Path finding over the cells whose tile collides.
    std::optional<FePointList> findPath(FePoint* Start, FePoint* End, bool Simplify = true,
                                        bool RaySimplify = false,
                                        int32_t DiagonalPolicy = DiagonalMoves::OPEN_CORNERS);
    // The same path written into the caller's list, whose room is kept from call to call: a path looked
    // for every frame builds nothing once the list has grown. False, with the list empty, for no path.
    bool findPath(FePoint* Start, FePoint* End, FePointList& Into, bool Simplify = true,
                  bool RaySimplify = false, int32_t DiagonalPolicy = DiagonalMoves::OPEN_CORNERS);
    // Gives the search's own lists, and `Into` when given, the room of a path through every cell of the
    // map, which no path can outgrow: a search made in play then builds nothing but what it returns.
    void preparePathFinding(FePointList* Into = nullptr);
    std::optional<std::vector<int32_t>> computePathDistance(int32_t StartIndex, int32_t EndIndex,
                                                            int32_t DiagonalPolicy, bool StopOnEnd = true);
    void walkPath(const std::vector<int32_t>& Data, int32_t Start, FePointList& Points);
    void simplifyPath(FePointList& Points);
    void raySimplifyPath(FePointList& Points);

    // The tile object of a tile index, or null when the index has none.
    FeTile* tileObjectFor(int32_t TileIndex) const {
        return TileIndex >= 0 && static_cast<std::size_t>(TileIndex) < _tileObjects.size()
                   ? _tileObjects[static_cast<std::size_t>(TileIndex)].get()
                   : nullptr;
    }

protected:
    // The cell's tile index, 0 outside the data (which a caller of getData may have resized).
    int32_t cellAt(int64_t Index) const {
        return _data != nullptr && Index >= 0 && static_cast<std::size_t>(Index) < _data->size()
                   ? (*_data)[static_cast<std::size_t>(Index)]
                   : 0;
    }
    // Scratch lists of path finding, kept between queries so a steady search allocates only its result.
    std::vector<int32_t> _frontier;
    std::vector<int32_t> _nextFrontier;
    // The distances and the walked path of the last search, kept for their room only.
    std::vector<int32_t> _distances;
    FePointList _walked;
    bool fillPathDistance(std::vector<int32_t>& Distances, int32_t StartIndex, int32_t EndIndex,
                          int32_t DiagonalPolicy, bool StopOnEnd);

private:
    bool cellIsWall(int32_t Cell) const;
};

} // namespace feather
