#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/graphics/FeGraphicSource.h"
#include "engine/math/FeOwned.h"
#include "engine/math/FePoint.h"
#include "engine/objects/FeSpriteGroup.h"

namespace feather {

class FeAnimation;

// Fading copies of one sprite placed where it was in recent frames, newest first. It samples by frames,
// not by time. Showing, hiding, killing and reviving the trail act on every copy.
//
// The trail follows its target weakly: the target's owner (usually the same object that owns the
// trail) decides how long it lives, and once the target has gone the trail records nothing more.
class FeTrail : public FeTypedSpriteGroup<FeSprite> {
public:
    std::weak_ptr<FeSprite> target;
    int32_t delay = 0;
    bool xEnabled = true;
    bool yEnabled = true;
    bool rotationsEnabled = true;
    bool scalesEnabled = true;
    bool framesEnabled = true;
    int32_t _counter = 0;
    int32_t _trailLength = 0;
    FeGraphicSource _graphic;
    double _transp = 1;
    double _difference = 0;
    std::vector<FeOwned<FePoint>> _recentPositions;
    std::vector<double> _recentAngles;
    std::vector<FeOwned<FePoint>> _recentScales;
    std::vector<int32_t> _recentFrames;
    std::vector<bool> _recentFlipX;
    std::vector<bool> _recentFlipY;
    std::vector<std::shared_ptr<FeAnimation>> _recentAnimations;
    FeOwned<FePoint> _spriteOrigin;

    explicit FeTrail(const std::shared_ptr<FeSprite>& Target, const FeGraphicSource& Graphic = {},
                     int32_t Length = 10, int32_t Delay = 3, double Alpha = 0.4, double Difference = 0.05);
    ~FeTrail() override;

    void destroy() override;
    void update(double elapsed) override;
    // Copies that hold no record yet stay hidden, so none shows where no record put it.
    void revive() override;

    template <class V> void cacheValue(std::vector<V>& Array, V Value) {
        Array.insert(Array.begin(), std::move(Value));
        if (_trailLength >= 0 && Array.size() > static_cast<std::size_t>(_trailLength))
            Array.resize(static_cast<std::size_t>(_trailLength));
    }
    virtual void resetTrail();
    virtual void increaseLength(int32_t Amount);
    virtual void changeGraphic(const FeGraphicSource& Graphic);
    virtual void changeValuesEnabled(bool Angle, bool X = true, bool Y = true, bool Scale = true);
};

} // namespace feather
