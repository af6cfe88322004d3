#pragma once

namespace feather {

// A finished swipe gesture; the frame loop only empties the list of them.
class FeSwipe {
public:
    virtual ~FeSwipe() = default;
};

} // namespace feather
