#pragma once
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/base/FeError.h"
#include "engine/math/FeOwned.h"
#include "engine/math/FePoint.h"
#include "engine/tweens/Motion.h"

namespace feather {

// What the two path tweens share, written once: their points come from the point pool and go back to it
// when the path is destroyed, are read back by index, and the path's length turns a duration into a
// speed or a speed into a duration. `Path` is the path class itself, which keeps its list of points and
// its length under its own names and lends them through pathPoints() and pathLength().
template <class Path> class PathMotion : public Motion {
public:
    using Motion::Motion;

    // Distance per second, set by setMotion (kept for reading; the updates do not use it).
    double _speed = 0;
    // Where the current segment or curve begins, in travel order.
    std::int32_t _index = 0;

    // Index wraps round the list; a negative remainder gives no point.
    virtual FePoint* getPoint(std::int32_t Index = 0) {
        std::vector<FeOwned<FePoint>>& points = path().pathPoints();
        if (points.empty()) throw Error("No points have been added to the path yet.");
        std::int64_t at = static_cast<std::int64_t>(Index) % static_cast<std::int64_t>(points.size());
        // A negative remainder would read before the list.
        if (at < 0) return nullptr;
        return points[static_cast<std::size_t>(at)].get();
    }

    virtual std::shared_ptr<Path> setMotion(double DurationOrSpeed, bool UseDuration = true) {
        path().updatePath();
        const double length = path().pathLength();
        if (UseDuration) {
            duration = DurationOrSpeed;
            _speed = length / DurationOrSpeed;
        } else {
            _speed = DurationOrSpeed;
            duration = length / _speed;
            if (std::isnan(duration)) duration = 0;
        }
        start();
        return std::static_pointer_cast<Path>(shared_from_this());
    }

    // Puts the path's points back into their pool; the list keeps its entries.
    void destroy() override {
        Motion::destroy();
        for (FeOwned<FePoint>& point : path().pathPoints())
            point.reset();
    }

protected:
    // Appends a point taken from the pool and answers the path: the shared part of addPoint.
    std::shared_ptr<Path> appendPoint(double X, double Y) {
        path().pathPoints().emplace_back(FePoint::get(X, Y));
        return std::static_pointer_cast<Path>(shared_from_this());
    }

private:
    Path& path() { return static_cast<Path&>(*this); }
};

} // namespace feather
