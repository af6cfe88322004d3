#pragma once
#include <optional>
#include <string>

#include "engine/math/FeStringUtil.h"

namespace feather {

// A minimum and a maximum of anything comparable with ==: numbers by value, points by identity.
template <class T> class FeBounds {
public:
    explicit FeBounds(T min, std::optional<T> max = std::nullopt) : min(min), max(max ? *max : min) {}
    virtual ~FeBounds() = default;

    T min;
    T max;
    // For the owner to switch; nothing here reads it.
    bool active = true;

    virtual FeBounds* set(T min, std::optional<T> max = std::nullopt) {
        this->min = min;
        this->max = max ? *max : min;
        return this;
    }
    virtual bool equals(const FeBounds& other) const { return min == other.min && max == other.max; }
    std::string toString() const {
        return FeStringUtil::getDebugString(
            {LabelValuePair::weak("min", min), LabelValuePair::weak("max", max)});
    }
};

} // namespace feather
