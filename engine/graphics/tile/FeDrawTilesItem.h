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
// The values are a list that keeps its length and its values when the batch is reset or started again:
// the next quads overwrite it from the front, and only the first `position` values reach the platform.
// A camera's batches keep their lists in the camera's record store, each in a place of its own that it
// keeps from frame to frame, so a frame's quads lie in one block in drawing order and a steady frame
// moves no memory. A batch made on its own keeps a store of its own.
class FeDrawTilesItem : public FeDrawBaseItem {
public:
    static constexpr int32_t RECORD = 11;
    static constexpr int32_t COLORED_RECORD = 14;
    static constexpr int32_t OFFSET_VALUES = 4;

    // The batch's values, read as a list: every value written since the batch was made or disposed, the
    // first `position` of them this run's. They stay where they are until the batch outgrows its place.
    class Records {
    public:
        explicit Records(const FeDrawTilesItem& batch) : _batch(&batch) {}
        Records(const Records&) = delete;
        Records& operator=(const Records&) = delete;

        const double* data() const { return _batch->firstValue(); }
        size_t size() const { return _batch->_length; }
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

    // Starts the batch over in the store: its next quads overwrite its list from the front. The camera
    // calls this as it hands the batch out for a new run; a batch whose list lies elsewhere brings it along.
    void startRun(FeTileRecords& records) {
        if (_records != &records) moveInto(records);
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
    // Where the next `count` values go, at `position`; the list grows to hold them.
    double* roomFor(size_t count) {
        const size_t need = static_cast<size_t>(position) + count;
        if (need > _room) grow(need);
        return _records->values() + _first + static_cast<size_t>(position);
    }
    void wrote(size_t count) {
        position += static_cast<int32_t>(count);
        if (static_cast<size_t>(position) > _length) _length = static_cast<size_t>(position);
    }
    // The batch's place grows to `need` values: where it is when it ends the store, else behind every
    // other batch's values with its list brought along, so no other batch's values are overwritten.
    void grow(size_t need);
    void moveInto(FeTileRecords& records);

    FeTileRecords* _records = nullptr;
    // The batch's place in the store: `_room` values from `_first`, the first `_length` of them its list.
    size_t _first = 0;
    size_t _room = 0;
    size_t _length = 0;
    std::unique_ptr<FeTileRecords> _ownRecords;
};

} // namespace feather
