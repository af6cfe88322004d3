#pragma once
#include <cstdint>
#include <memory>

#include "engine/core/base/FeTypedGroup.h"

namespace game {

// The member at `index` of a group, null outside the list or for an empty slot. Walks go by index and
// re-read the group's length at each step, since callbacks may add or remove members on the way.
template <class T> std::shared_ptr<T> memberAt(const feather::FeTypedGroup<T>& group, int32_t index) {
    if (!group.members || index < 0 || static_cast<std::size_t>(index) >= group.members->size())
        return nullptr;
    return (*group.members)[static_cast<std::size_t>(index)];
}

} // namespace game
