#pragma once
#include <optional>
#include <string>

#include "engine/math/FeBounds.h"

namespace feather {

// Bounds for the start and for the end of a setting that varies over a lifetime.
template <class T> class FeRangeBounds {
public:
    // Unlike set, a missing end maximum follows the start maximum even when an end minimum is given.
    explicit FeRangeBounds(T startMin, std::optional<T> startMax = std::nullopt,
                           std::optional<T> endMin = std::nullopt, std::optional<T> endMax = std::nullopt)
        : start(startMin, startMax ? *startMax : startMin),
          end(endMin ? *endMin : startMin, endMax ? *endMax : start.max) {}
    virtual ~FeRangeBounds() = default;

    FeBounds<T> start;
    FeBounds<T> end;
    bool active = true;

    virtual FeRangeBounds* set(T startMin, std::optional<T> startMax = std::nullopt,
                               std::optional<T> endMin = std::nullopt,
                               std::optional<T> endMax = std::nullopt) {
        start.min = startMin;
        start.max = startMax ? *startMax : start.min;
        end.min = endMin ? *endMin : start.min;
        end.max = endMax ? *endMax : (endMin ? end.min : start.max);
        return this;
    }
    virtual bool equals(const FeRangeBounds& other) const {
        return start.min == other.start.min && start.max == other.start.max && end.min == other.end.min &&
               end.max == other.end.max;
    }
    std::string toString() const {
        return FeStringUtil::getDebugString(
            {LabelValuePair::weak("start.min", start.min), LabelValuePair::weak("start.max", start.max),
             LabelValuePair::weak("end.min", end.min), LabelValuePair::weak("end.max", end.max)});
    }
};

} // namespace feather
