#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/graphics/FeGraphicSource.h"
#include "engine/graphics/frames/FeFramesCollection.h"
#include "engine/math/FeRect.h"

namespace platform {
class BitmapData;
}

namespace feather {

class FeAtlasFrames;

// A grid of equal tiles cut from a graphic, a region of it or one frame, numbered row by row.
// The tile size, region and spacing given to a creator are completed and floored in place, as the
// caller can read back; the collection keeps its own copies.
class FeTileFrames : public FeFramesCollection {
public:
    explicit FeTileFrames(FeGraphic* parent, FePoint* border = nullptr);

    std::shared_ptr<FeFrame> atlasFrame;
    FeOwned<FeRect> region;
    FeOwned<FePoint> tileSize;
    FeOwned<FePoint> tileSpacing;
    int32_t numRows = 0;
    int32_t numCols = 0;

    static std::shared_ptr<FeTileFrames> findFrame(FeGraphic* graphic, FePoint* tileSize,
                                                   FeRect* region = nullptr,
                                                   const std::shared_ptr<FeFrame>& atlasFrame = nullptr,
                                                   FePoint* tileSpacing = nullptr, FePoint* border = nullptr);
    static std::shared_ptr<FeTileFrames> fromGraphic(const std::shared_ptr<FeGraphic>& graphic,
                                                     FePoint* tileSize, FeRect* region = nullptr,
                                                     FePoint* tileSpacing = nullptr);
    static std::shared_ptr<FeTileFrames> fromRectangle(const FeGraphicSource& source, FePoint* tileSize,
                                                       FeRect* region = nullptr,
                                                       FePoint* tileSpacing = nullptr);
    static std::shared_ptr<FeTileFrames> fromBitmapAddSpacesAndBorders(const FeGraphicSource& source,
                                                                       FePoint* tileSize,
                                                                       FePoint* tileSpacing = nullptr,
                                                                       FePoint* tileBorder = nullptr,
                                                                       FeRect* region = nullptr);
    static std::shared_ptr<FeTileFrames> fromFrame(const std::shared_ptr<FeFrame>& frame, FePoint* tileSize,
                                                   FePoint* tileSpacing = nullptr);
    static std::shared_ptr<FeTileFrames> fromFrameAddSpacesAndBorders(const std::shared_ptr<FeFrame>& frame,
                                                                      FePoint* tileSize,
                                                                      FePoint* tileSpacing = nullptr,
                                                                      FePoint* tileBorder = nullptr);
    static std::shared_ptr<FeTileFrames> fromFrames(const std::vector<std::shared_ptr<FeFrame>>& frames);
    // The atlas frames whose names start with the prefix, ordered by the number after it, as one row
    // (copies, like fromFrames); null when no name starts with it.
    static std::shared_ptr<FeTileFrames> fromAtlasByPrefix(const std::shared_ptr<FeAtlasFrames>& atlas,
                                                           const std::string& prefix);
    static std::shared_ptr<FeTileFrames>
    combineTileSets(const std::vector<std::shared_ptr<platform::BitmapData>>& bitmaps, FePoint* tileSize,
                    FePoint* spacing = nullptr, FePoint* border = nullptr);
    static std::shared_ptr<FeTileFrames>
    combineTileFrames(const std::vector<std::shared_ptr<FeTileFrames>>& list, FePoint* spacing = nullptr,
                      FePoint* border = nullptr);

    virtual std::shared_ptr<FeFrame> getByTilePosition(int32_t column, int32_t row);
    virtual bool equals(FePoint* tileSize, FeRect* region = nullptr,
                        const std::shared_ptr<FeFrame>& atlasFrame = nullptr, FePoint* tileSpacing = nullptr,
                        FePoint* border = nullptr);
    std::shared_ptr<FeFramesCollection> addBorder(FePoint* border) override;
    void destroy() override;

    static std::shared_ptr<FeTileFrames> make(FeGraphic* parent, FePoint* border = nullptr);
};

} // namespace feather
