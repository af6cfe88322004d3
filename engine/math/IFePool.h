#pragma once
#include <cstdint>
#include <vector>

namespace feather {

// The view of a pool that its owner class publishes: filling it ahead of time, how full it is, emptying it.
template <class T> class IFePool {
public:
    virtual ~IFePool() = default;
    virtual void preAllocate(int32_t numObjects) = 0;
    // The free objects it holds: what can be handed out before it makes new ones.
    virtual int32_t get_length() const = 0;
    // Hands the whole former array to the caller, who then owns the free objects at its front.
    virtual std::vector<T*> clear() = 0;
};

} // namespace feather
