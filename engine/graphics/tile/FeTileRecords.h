#pragma once
#include <cstddef>
#include <vector>

namespace feather {

// The quad records of one camera's frame: the tile batches' records one after another, each batch a run
// of its own, in the order the batches took them, so the frame reaches the platform from one block of
// memory. A batch reaches its records by offset, never by address: the store may move when it grows.
// The room is kept from frame to frame, so a steady frame writes its quads without allocating.
class FeTileRecords {
public:
    double* values() { return _values.data(); }
    const double* values() const { return _values.data(); }
    // Values taken this frame, by every batch.
    size_t used() const { return _used; }
    size_t room() const { return _values.size(); }

    // At least `count` values of room past the taken ones, for the batch at the end to write into.
    double* reserve(size_t count) {
        if (_used + count > _values.size()) grow(count);
        return _values.data() + _used;
    }
    void take(size_t count) { _used += count; }
    // The next frame writes over this one's values; the room stays.
    void clear() { _used = 0; }

private:
    void grow(size_t count);

    std::vector<double> _values;
    size_t _used = 0;
};

} // namespace feather
