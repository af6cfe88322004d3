#pragma once
#include <cstddef>
#include <memory>

#include "engine/graphics/tile/FeDrawBaseItem.h"
#include "engine/graphics/tile/FeTileRecords.h"

namespace feather {

// A run of quads for the platform's tile drawing: per quad tx, ty, the source rectangle, a, b, c, d,
// then red, green and blue multipliers in coloured batches, and alpha; in a batch whose drawers' colour
// transforms carry offsets, the red, green, blue and alpha offsets follow, so the pictures show them
// (the platform's TILE_COLOR_OFFSET).
//
// A camera's batches write into the camera's record store, each a run after the one before, so a frame's
// quads lie in one block in drawing order and starting or dropping a batch moves no memory. A batch made
// on its own keeps a store of its own.
class FeDrawTilesItem : public FeDrawBaseItem {
public:
    static constexpr int32_t RECORD = 11;
    static constexpr int32_t COLORED_RECORD = 14;
    static constexpr int32_t OFFSET_VALUES = 4;

    // The batch's values, read as a list: its run in the store, `position` values long. The values stay
    // where they are until the batch takes more or its camera starts the next frame.
    class Records {
    public:
        explicit Records(const FeDrawTilesItem& batch) : _batch(&batch) {}
        Records(const Records&) = delete;
        Records& operator=(const Records&) = delete;

        const double* data() const { return _batch->firstValue(); }
        size_t size() const { return _batch->position > 0 ? static_cast<size_t>(_batch->position) : 0; }
        bool empty() const { return size() == 0; }
        const double& operator[](size_t index) const { return data()[index]; }
        const double* begin() const { return data(); }
        const double* end() const { return data() + size(); }

    private:
        const FeDrawTilesItem* _batch;
    };

    FeDrawTilesItem();
    ~FeDrawTilesItem() override;

    Records drawData{*this};
    int32_t position = 0;
    // Observed, as the graphic is.
    const void* shader = nullptr;

    // Empties the batch and places it at the end of the store's values: its quads follow every quad taken
    // before. The camera calls this as it hands the batch out for a new run.
    void startRun(FeTileRecords& records) {
        _records = &records;
        _first = records.used();
        position = 0;
    }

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
    const double* firstValue() const { return _records != nullptr ? _records->values() + _first : nullptr; }
    // Room for `count` values right after the batch's own.
    double* room(size_t count) {
        if (_records == nullptr || _first + static_cast<size_t>(position) != _records->used()) moveToEnd();
        return _records->reserve(count);
    }
    // A batch that is not the last to take quads moves its values behind everyone else's before it takes
    // more: its run stays whole, and no other batch's quads are overwritten.
    void moveToEnd();

    FeTileRecords* _records = nullptr;
    size_t _first = 0;
    std::unique_ptr<FeTileRecords> _ownRecords;
};

} // namespace feather
