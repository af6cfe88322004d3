/*
 * Stores a coordinate first and then calls the matching callback with the point itself, so the
 * callback can read the new value. After destroy the callbacks are empty, and writes still store
 * but notify no one.
 */
#include "engine/math/FeCallbackPoint.h"

namespace feather {

FeCallbackPoint::FeCallbackPoint(Callback setXCallback, Callback setYCallback, Callback setXYCallback)
    : FePoint() {
    _setXCallback = std::move(setXCallback);
    _setYCallback = std::move(setYCallback);
    _setXYCallback = std::move(setXYCallback);
    // Without an x callback nothing is filled in, and a missing y or xy callback is skipped on
    // writes.
    if (_setXCallback) {
        if (!_setYCallback) _setYCallback = _setXCallback;
        if (!_setXYCallback) _setXYCallback = _setXCallback;
    }
}

void FeCallbackPoint::put() {}

FePoint* FeCallbackPoint::set(double x, double y) {
    FePoint::set(x, y);
    if (_setXYCallback) _setXYCallback(this);
    return this;
}

void FeCallbackPoint::destroy() {
    _setXCallback = nullptr;
    _setYCallback = nullptr;
    _setXYCallback = nullptr;
}

double FeCallbackPoint::set_x(double value) {
    x = value;
    if (_setXCallback) _setXCallback(this);
    return value;
}

double FeCallbackPoint::set_y(double value) {
    y = value;
    if (_setYCallback) _setYCallback(this);
    return value;
}

} // namespace feather
