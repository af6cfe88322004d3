#pragma once
#include <cstdint>
#include <memory>

namespace game {

class AimLine;
class Player;

// Charges and throws what a bird carries. Owned by its bird, which it only observes.
class Pass {
public:
    Pass(Player* Player, const std::shared_ptr<AimLine>& AimLine);
    virtual ~Pass();

    bool charging = false;
    double passPowerMax = 100;
    double passPowerMin = 10;
    double passPower = 10;
    int32_t passPowerMultiplier = 16;
    std::weak_ptr<Player> player;
    // The bird that owns this object; it clears the pointer when it goes, so a kept object turns inert.
    Player* _bird = nullptr;
    std::weak_ptr<AimLine> aimLine;

    virtual void charge();
    virtual void start();
    virtual void update(double elapsed);
};

} // namespace game
