#pragma once
#include "engine/input/FeInput.h"
#include "engine/math/FeOwned.h"
#include "engine/math/FePoint.h"

namespace feather {

// Where and when a press of a mouse button or a touch began, and the swipe it makes when released.
// A press and release inside one gap between steps is never seen just pressed; its start is then the one
// taken when its press event arrived, not the previous press's.
class FePressRecord {
public:
    FeOwned<FePoint> justPressedPosition{FePoint::get(0, 0)};
    double justPressedTimeInTicks = -1;

    // At a press event that makes the input just pressed, with the pointer's position at that moment.
    void pressed(double screenX, double screenY);
    // After the input's update: records a press seen in this step, or appends the swipe of a release.
    void stepped(const FeInput& input, int id, double screenX, double screenY, FePoint* endPosition);
    void destroy() { justPressedPosition.reset(); }

private:
    bool _pending = false;
    double _pendingX = 0;
    double _pendingY = 0;
    double _pendingTime = -1;
};

} // namespace feather
