#pragma once
#include <memory>

#include "game/match/ExtendedSprite.h"

namespace game {

class Player;

// A loose object a bird can pick up, carry, pass and bring into a goal. While free it falls under a
// quarter of the gravity, bounces and slows on contact; while carried the bird places it each frame.
class Item : public ExtendedSprite {
public:
    Item(double x = 0, double y = 0);
    ~Item() override = default;

    double maxSpeed = 900;
    std::weak_ptr<Player> owner;
    int32_t points = 0;
    double volume = 0;
    // A stand-in item of a shot prediction: it makes no sound and breaks no wall.
    bool simulated = false;

    void update(double elapsed) override;
    virtual void removeOwner();
    virtual void dampenSpeed();

protected:
    // The trophy's and the snakes' launch: three draws of the match's random source.
    void randomLaunch();

private:
    // Whether the last frame already touched something: the bump sound plays on a new contact only.
    bool _wasTouching = false;
};

} // namespace game
