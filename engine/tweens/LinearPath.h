#pragma once
#include <cstdint>
#include <vector>

#include "engine/math/FeOwned.h"
#include "engine/math/FePoint.h"
#include "engine/tweens/PathMotion.h"

namespace feather {

// Moves an object along a polyline, spending time on each segment in proportion to its length.
class LinearPath : public PathMotion<LinearPath> {
public:
    explicit LinearPath(std::optional<FeTweenOptions> Options = std::nullopt,
                        const std::shared_ptr<FeTweenManager>& Manager = nullptr);

    double distance = 0;
    std::vector<FeOwned<FePoint>> points;
    std::vector<double> _pointD{0};
    std::vector<double> _pointT{0};
    // The segment used by the last update, as positions in `points` (−1 before the first).
    std::int32_t _prevIndex = -1;
    std::int32_t _nextIndex = -1;

    // Puts the path's points back into their pool.
    void destroy() override;
    void update(double elapsed) override;
    std::shared_ptr<FeTween> start() override;
    virtual std::shared_ptr<LinearPath> addPoint(double X = 0, double Y = 0);
    virtual void updatePath();

private:
    friend class PathMotion<LinearPath>;
    std::vector<FeOwned<FePoint>>& pathPoints() { return points; }
    double pathLength() const { return distance; }
};

} // namespace feather
