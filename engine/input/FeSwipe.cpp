/*
 * Builds the record of a finished press and derives distance, angle and duration from its two
 * points and two times. The end time is the game's tick count at construction, so a swipe has to
 * be made at the moment of release.
 */
#include "engine/input/FeSwipe.h"

#include <cmath>

#include "engine/core/base/FeG.h"
#include "engine/core/base/FeGameArea.h"
#include "engine/math/FeStringUtil.h"
#include "engine/math/LabelValuePair.h"

namespace feather {

// A null start counts as (0, 0), and a null end is replaced by a point from the pool, so the
// getters can dereference both.
FeSwipe::FeSwipe(int id, const FePoint* start, FePoint* end, double startTimeInTicks)
    : ID(id), startPosition(FePoint::get(start ? start->x : 0, start ? start->y : 0)),
      endPosition(end != nullptr ? end : FePoint::get()), _startTimeInTicks(startTimeInTicks),
      _endTimeInTicks(FeG::gameArea ? FeG::gameArea->ticks : 0) {}

double FeSwipe::get_distance() const {
    const double dx = startPosition->x - endPosition->x;
    const double dy = startPosition->y - endPosition->y;
    return std::sqrt(dx * dx + dy * dy);
}

double FeSwipe::get_angle() const {
    return startPosition->angleBetween(endPosition);
}

double FeSwipe::get_duration() const {
    // Ticks are milliseconds: from 1000 to 1500 gives 0.5.
    return (_endTimeInTicks - _startTimeInTicks) / 1000;
}

std::string FeSwipe::toString() const {
    return FeStringUtil::getDebugString(
        {LabelValuePair::weak("ID", ID), LabelValuePair::weak("start", startPosition->toString()),
         LabelValuePair::weak("end", endPosition->toString()),
         LabelValuePair::weak("distance", get_distance()), LabelValuePair::weak("angle", get_angle()),
         LabelValuePair::weak("duration", get_duration())});
}

} // namespace feather
