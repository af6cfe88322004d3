/*
 * Keeps a start and an end range in four pooled points, filled from one to eight numbers, with
 * each number left out derived from one already written. The constructor takes the points and
 * hands its arguments to set; set, equals and toString work through those points, so they must not
 * follow destroy, which gives the points back.
 */
#include "engine/math/FePointRangeBounds.h"

#include "engine/math/FeDestroyUtil.h"
#include "engine/math/FePoint.h"

namespace feather {

FePointRangeBounds::FePointRangeBounds(double startMinX, Opt startMinY, Opt startMaxX, Opt startMaxY,
                                       Opt endMinX, Opt endMinY, Opt endMaxX, Opt endMaxY)
    : start(FePoint::get(0, 0), FePoint::get(0, 0)), end(FePoint::get(0, 0), FePoint::get(0, 0)) {
    set(startMinX, startMinY, startMaxX, startMaxY, endMinX, endMinY, endMaxX, endMaxY);
}

// Dropping the object without destroy would strand its points outside their pool.
FePointRangeBounds::~FePointRangeBounds() {
    destroy();
}

FePointRangeBounds* FePointRangeBounds::set(double startMinX, Opt startMinY, Opt startMaxX, Opt startMaxY,
                                            Opt endMinX, Opt endMinY, Opt endMaxX, Opt endMaxY) {
    // The order matters, since later lines read back what earlier ones stored. With only 1, 2 and
    // 3 given, start runs from (1, 2) to (3, 2) and end becomes the same range.
    start.min->set_x(startMinX);
    start.min->set_y(startMinY ? *startMinY : start.min->x);
    start.max->set_x(startMaxX ? *startMaxX : start.min->x);
    start.max->set_y(startMaxY ? *startMaxY : start.min->y);
    end.min->set_x(endMinX ? *endMinX : start.min->x);
    end.min->set_y(endMinY ? *endMinY : start.min->y);
    // The end maximum follows the end minimum only on an axis where that minimum was given, and
    // start.max otherwise. With start x from 1 to 3, an end minimum of 7 alone gives 7 to 7.
    end.max->set_x(endMaxX ? *endMaxX : (endMinX ? end.min->x : start.max->x));
    end.max->set_y(endMaxY ? *endMaxY : (endMinY ? end.min->y : start.max->y));
    return this;
}

// Does not compare active.
bool FePointRangeBounds::equals(const FePointRangeBounds& other) const {
    return start.min->equals(other.start.min) && start.max->equals(other.start.max) &&
           end.min->equals(other.end.min) && end.max->equals(other.end.max);
}

void FePointRangeBounds::destroy() {
    start.min = FeDestroyUtil::put(start.min);
    start.max = FeDestroyUtil::put(start.max);
    end.min = FeDestroyUtil::put(end.min);
    end.max = FeDestroyUtil::put(end.max);
}

std::string FePointRangeBounds::toString() const {
    return FeStringUtil::getDebugString(
        {LabelValuePair::weak("start.min.x", start.min->x), LabelValuePair::weak("start.min.y", start.min->y),
         LabelValuePair::weak("start.max.x", start.max->x), LabelValuePair::weak("start.max.y", start.max->y),
         LabelValuePair::weak("end.min.x", end.min->x), LabelValuePair::weak("end.min.y", end.min->y),
         LabelValuePair::weak("end.max.x", end.max->x), LabelValuePair::weak("end.max.y", end.max->y)});
}

} // namespace feather
