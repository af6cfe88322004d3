#pragma once

namespace feather {

// Anything that holds resources its owner must release explicitly: pools and the destroy utilities
// take this, so they can release objects of unrelated classes alike.
class IFeDestroyable {
public:
    virtual ~IFeDestroyable() = default;
    virtual void destroy() = 0;
};

} // namespace feather
