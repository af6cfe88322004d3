#pragma once
#include <functional>

#include "engine/math/FePoint.h"

namespace feather {

// A point that tells its owner about every write of a coordinate, so that a group's scale or offset
// takes effect on the owner at once. It never enters the pool.
class FeCallbackPoint : public FePoint {
public:
    using Callback = std::function<void(FePoint*)>;

    Callback _setXCallback;
    Callback _setYCallback;
    Callback _setXYCallback;

    // A missing y or xy callback takes the x callback, so one function can watch everything.
    explicit FeCallbackPoint(Callback setXCallback, Callback setYCallback = nullptr,
                             Callback setXYCallback = nullptr);

    void put() override;
    FePoint* set(double x = 0, double y = 0) override;
    void destroy() override;
    double set_x(double value) override;
    double set_y(double value) override;
};

} // namespace feather
