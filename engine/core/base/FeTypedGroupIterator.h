#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace feather {

// Walks a group's member list as it stood when the iterator was made: later appends are not visited,
// and the walk covers the whole list (null entries passed over) rather than the group's length.
template <class T> class FeTypedGroupIterator {
public:
    using Members = std::vector<std::shared_ptr<T>>;
    using Filter = std::function<bool(const std::shared_ptr<T>&)>;

    FeTypedGroupIterator(std::shared_ptr<Members> GroupMembers, Filter F = nullptr)
        : _groupMembers(std::move(GroupMembers)), _filter(std::move(F)),
          _length(_groupMembers ? static_cast<int32_t>(_groupMembers->size()) : 0) {}

    std::shared_ptr<Members> _groupMembers;
    Filter _filter;
    int32_t _cursor = 0;
    int32_t _length = 0;

    bool hasNext() {
        while (_cursor < _length) {
            // The list may have shrunk since the iterator was made; what is gone counts as null.
            std::shared_ptr<T> entry;
            if (_groupMembers && _cursor < static_cast<int32_t>(_groupMembers->size()))
                entry = (*_groupMembers)[static_cast<std::size_t>(_cursor)];
            if (entry != nullptr && (!_filter || _filter(entry))) break;
            ++_cursor;
        }
        return _cursor < _length;
    }

    std::shared_ptr<T> next() {
        if (!hasNext()) return nullptr;
        return (*_groupMembers)[static_cast<std::size_t>(_cursor++)];
    }
};

} // namespace feather
