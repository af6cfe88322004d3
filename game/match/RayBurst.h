#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/base/FeTypedGroup.h"
#include "engine/objects/FeSprite.h"

namespace feather {
class NumTween;
}

namespace game {

// A short burst of rays that fly outward, fade and shrink; the group kills itself on its 40th update.
// The star burst and the wall hit differ only in how many rays they send and where. A spent burst can
// be launched again: its rays, their pictures and their tweens are made once and kept.
class RayBurst : public feather::FeTypedGroup<feather::FeSprite> {
public:
    ~RayBurst() override;

    int32_t killTimer = 40;
    int32_t duration = 30;

    uint32_t colour() const { return _colour; }
    // Spends a burst that was made only to be kept for later: it leaves no tween running and is not drawn.
    void putAway();
    void update(double elapsed) override;

protected:
    explicit RayBurst(uint32_t Color = 0);
    // One ray of Width × Height leaving (X, Y) along Angle degrees, from 40 to 90 pixels out.
    void addRay(double X, double Y, double Angle, int32_t Width, int32_t Height, uint32_t Color);
    // Sends ray Index out again from (X, Y) along Angle degrees, as addRay did.
    void relaunchRay(std::size_t Index, double X, double Y, double Angle);
    // Brings a spent burst back before its rays are relaunched.
    void revive() override;

private:
    struct Ray {
        std::shared_ptr<feather::FeSprite> sprite;
        std::shared_ptr<feather::NumTween> flight;
        std::shared_ptr<feather::NumTween> shrink;
        double fromX = 0, fromY = 0, fromAlpha = 1;
        double toX = 0, toY = 0;
    };
    void aim(Ray& ray, double X, double Y, double Angle);
    // The flight moves the ray and fades it as a field tween of x, y and alpha would, from where it
    // stands when the flight first moves it.
    void fly(std::size_t Index, double Progress);
    std::vector<Ray> _rays;
    uint32_t _colour = 0;
};

} // namespace game
