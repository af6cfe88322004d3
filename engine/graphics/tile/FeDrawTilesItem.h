#pragma once
#include <memory>
#include <vector>

#include "engine/graphics/tile/FeDrawBaseItem.h"

namespace feather {

// A run of quads for the platform's tile drawing: per quad tx, ty, the source rectangle, a, b, c, d,
// then red, green and blue multipliers in coloured batches, and alpha; in a batch whose drawers' colour
// transforms carry offsets, the red, green, blue and alpha offsets follow, so the pictures show them
// (the platform's TILE_COLOR_OFFSET). The data keeps its capacity across frames, so steady drawing
// allocates nothing.
class FeDrawTilesItem : public FeDrawBaseItem {
public:
    static constexpr int32_t RECORD = 11;
    static constexpr int32_t COLORED_RECORD = 14;
    static constexpr int32_t OFFSET_VALUES = 4;

    FeDrawTilesItem();

    std::vector<double> drawData;
    int32_t position = 0;
    std::shared_ptr<void> shader;

    void reset() override;
    void dispose() override;
    void render(FeCamera& camera) override;
    void addQuad(const FeFrame& frame, const FeMatrix& matrix,
                 const platform::ColorTransform* transform) override;
    int32_t get_numVertices() const override { return 4 * get_numTiles(); }
    int32_t get_numTriangles() const override { return 2 * get_numTiles(); }
    virtual void setNext(double value);
    virtual int32_t get_numTiles() const { return position / recordLength(); }
    int32_t recordLength() const {
        return (colored ? COLORED_RECORD : RECORD) + (hasColorOffsets ? OFFSET_VALUES : 0);
    }

private:
    void put(double value) {
        if (static_cast<size_t>(position) >= drawData.size())
            drawData.resize(static_cast<size_t>(position) + 1);
        drawData[static_cast<size_t>(position++)] = value;
    }
};

} // namespace feather
