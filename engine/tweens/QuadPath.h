#pragma once
#include <cstdint>
#include <vector>

#include "engine/math/FeOwned.h"
#include "engine/math/FePoint.h"
#include "engine/tweens/PathMotion.h"

namespace feather {

// Moves an object along a chain of quadratic curves (start, control, end = next start, control, end,
// …), spending time on each curve in proportion to its length.
class QuadPath : public PathMotion<QuadPath> {
public:
    explicit QuadPath(std::optional<FeTweenOptions> Options = std::nullopt,
                      const std::shared_ptr<FeTweenManager>& Manager = nullptr);

    std::vector<FeOwned<FePoint>> _points;
    double _distance = 0;
    std::int32_t _numSegs = 0;
    bool _updateCurve = true;
    std::vector<double> _curveT;
    std::vector<double> _curveD;
    // Start, control and end of the curve used by the last update, in travel order, as positions in
    // `_points` (−1 before the first).
    std::int32_t _aIndex = -1;
    std::int32_t _bIndex = -1;
    std::int32_t _cIndex = -1;

    // Puts the path's points back into their pool.
    void destroy() override;
    void update(double elapsed) override;
    std::shared_ptr<FeTween> start() override;
    virtual std::shared_ptr<QuadPath> addPoint(double X = 0, double Y = 0);
    virtual void updatePath();
    virtual double getCurveLength(const FePoint& Start, const FePoint& Control, const FePoint& End);

private:
    friend class PathMotion<QuadPath>;
    std::vector<FeOwned<FePoint>>& pathPoints() { return _points; }
    double pathLength() const { return _distance; }
};

} // namespace feather
