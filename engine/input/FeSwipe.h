#pragma once
#include <string>

#include "engine/math/FeOwned.h"
#include "engine/math/FePoint.h"

namespace feather {

// One finished press of a pointer: where it started and ended, and when. The swipe owns both of its
// points, so dropping it returns them to their pool and a later press of its maker cannot move its start.
class FeSwipe {
public:
    int ID;
    FeOwned<FePoint> startPosition;
    FeOwned<FePoint> endPosition;
    double _startTimeInTicks;
    double _endTimeInTicks;

    // Copies the start; takes over the end point (a pooled point the caller hands over).
    FeSwipe(int id, const FePoint* start, FePoint* end, double startTimeInTicks);
    virtual ~FeSwipe() = default;
    FeSwipe(const FeSwipe&) = delete;
    FeSwipe& operator=(const FeSwipe&) = delete;

    double get_distance() const;
    // Clockwise from straight up, in degrees.
    double get_angle() const;
    // Seconds.
    double get_duration() const;
    std::string toString() const;
};

} // namespace feather
