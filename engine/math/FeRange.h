#pragma once
#include <optional>
#include <string>

#include "engine/math/FeStringUtil.h"

namespace feather {

// A start and an end value of anything comparable with ==: numbers by value, points by identity.
template <class T> class FeRange {
public:
    explicit FeRange(T start, std::optional<T> end = std::nullopt) : start(start), end(end ? *end : start) {}
    virtual ~FeRange() = default;

    T start;
    T end;
    // For the range's owner to switch; nothing here reads it.
    bool active = true;

    virtual FeRange* set(T start, std::optional<T> end = std::nullopt) {
        this->start = start;
        this->end = end ? *end : start;
        return this;
    }
    virtual bool equals(const FeRange& other) const { return start == other.start && end == other.end; }
    std::string toString() const {
        return FeStringUtil::getDebugString(
            {LabelValuePair::weak("start", start), LabelValuePair::weak("end", end)});
    }
};

} // namespace feather
