#pragma once
#include <cstdint>
#include <vector>

#include "engine/math/FeOwned.h"
#include "engine/math/FePoint.h"
#include "engine/tweens/Motion.h"

namespace feather {

// Moves an object along a polyline, spending time on each segment in proportion to its length.
class LinearPath : public Motion {
public:
    explicit LinearPath(std::optional<FeTweenOptions> Options = std::nullopt,
                        const std::shared_ptr<FeTweenManager>& Manager = nullptr);

    double distance = 0;
    std::vector<FeOwned<FePoint>> points;
    std::vector<double> _pointD{0};
    std::vector<double> _pointT{0};
    double _speed = 0;
    std::int32_t _index = 0;
    // The segment used by the last update, as positions in `points` (−1 before the first).
    std::int32_t _prevIndex = -1;
    std::int32_t _nextIndex = -1;

    // Puts the path's points back into their pool.
    void destroy() override;
    void update(double elapsed) override;
    std::shared_ptr<FeTween> start() override;
    virtual std::shared_ptr<LinearPath> setMotion(double DurationOrSpeed, bool UseDuration = true);
    virtual std::shared_ptr<LinearPath> addPoint(double X = 0, double Y = 0);
    // Index wraps round the list; a negative remainder gives no point.
    virtual FePoint* getPoint(std::int32_t Index = 0);
    virtual void updatePath();
};

} // namespace feather
