#pragma once
#include <cstdint>

namespace feather {

// Comparators for sorting by a value or by vertical position: a negative result puts the first first.
class FeSort {
public:
    FeSort() = delete;

    static constexpr int32_t ASCENDING = -1;
    static constexpr int32_t DESCENDING = 1;

    // Values that cannot be compared (NaN) count as equal.
    static int32_t byValues(int32_t order, double value1, double value2) {
        if (value1 < value2) return order;
        if (value1 > value2) return order == INT32_MIN ? INT32_MIN : -order;
        return 0;
    }

    // Any object reachable through -> with a Float y (objects, sprites).
    template <class A, class B> static int32_t byY(int32_t order, const A& obj1, const B& obj2) {
        return byValues(order, obj1->y, obj2->y);
    }
};

} // namespace feather
