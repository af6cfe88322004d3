#pragma once
#include <cstdint>
#include <memory>

namespace game {

class AimLine;
class Player;

// Charges and throws what a bird carries. Owned by its bird, which it only observes: once the bird is
// gone it does nothing.
class Pass {
public:
    Pass(std::weak_ptr<Player> player, std::weak_ptr<AimLine> aimLine);
    virtual ~Pass();

    bool charging = false;
    double passPowerMax = 100;
    double passPowerMin = 10;
    double passPower = 10;
    int32_t passPowerMultiplier = 16;
    std::weak_ptr<Player> player;
    std::weak_ptr<AimLine> aimLine;

    virtual void charge();
    virtual void start();
    virtual void update(double elapsed);
};

} // namespace game
