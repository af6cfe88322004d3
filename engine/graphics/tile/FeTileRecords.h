#pragma once
#include <cstddef>
#include <vector>

namespace feather {

// The quad records of one camera's tile batches: each batch's values in a place of its own, one after
// another in the order the batches first took them, so a frame reaches the platform from one block of
// memory. A batch keeps its place from frame to frame, so a steady frame writes its quads over the last
// one's without allocating; one that outgrows its place takes a larger one at the end. A batch reaches its
// place by offset, never by address: the store may move when it grows.
class FeTileRecords {
public:
    double* values() { return _values.data(); }
    const double* values() const { return _values.data(); }
    // Values given to batches so far.
    size_t used() const { return _used; }
    size_t room() const { return _values.size(); }

    // At least `count` values of room past the taken ones, for the batch at the end to write into.
    double* reserve(size_t count) {
        if (_used + count > _values.size()) grow(count);
        return _values.data() + _used;
    }
    void take(size_t count) { _used += count; }

private:
    void grow(size_t count);

    std::vector<double> _values;
    size_t _used = 0;
};

} // namespace feather
