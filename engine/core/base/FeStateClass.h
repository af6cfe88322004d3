#pragma once
#include <functional>
#include <memory>

namespace feather {

class FeState;

// "A class of a state": something that makes a fresh state with no arguments. Empty means none.
using FeStateClass = std::function<std::shared_ptr<FeState>()>;

template <class T> FeStateClass feStateClassOf() {
    return [] { return std::static_pointer_cast<FeState>(std::make_shared<T>()); };
}

} // namespace feather
