/*
 * Moves an item by one of two rule sets, chosen anew each frame by whether a bird still owns it. A
 * free item falls, is held to its top speed and can be hit; an owned one has its motion zeroed and
 * is not solid. Contact sets the drag and, when new, sounds a bump.
 */
#include "game/match/Item.h"

#include <cmath>

#include "engine/sound/FeSound.h"
#include "game/core/Reg.h"
#include "game/match/MatchRandom.h"
#include "game/match/MatchSound.h"

namespace game {

Item::Item(double x, double y) : ExtendedSprite(x, y) {
    flashesInPlay = true;
    maxSpeed = 900;
    elasticity = 0.7;
    loadGraphic(std::string("assets/images/ball.png"));
    scale->set(Reg::assetScale, Reg::assetScale);
}

void Item::update(double elapsed) {
    // An owner that no longer exists counts as none, so its item falls free again.
    const bool free = !owner.lock();
    if ((touching & ANY) != 0) {
        // A resting item touches the floor on every frame; only a new contact makes a bump.
        if (free && !_wasTouching && !simulated) {
            // At 450 this gives 450 / 900 - 0.2 = 0.3.
            volume = std::hypot(velocity->x, velocity->y) / maxSpeed - 0.2;
            MatchSound::play("hat1", volume);
        }
        drag->set(2000, 2000);
        _wasTouching = true;
    } else {
        drag->set(0, 0);
        _wasTouching = false;
    }
    if (free) {
        acceleration->y = Reg::gravity * 0.25;
        dampenSpeed();
        set_solid(true);
    } else {
        acceleration->set(0, 0);
        velocity->set(0, 0);
        set_solid(false);
    }
    // Runs last, so the base update works with the values chosen above.
    ExtendedSprite::update(elapsed);
}

void Item::removeOwner() {
    owner.reset();
}

// Shortens the velocity without turning it: (900, 1200) has speed 1500 and becomes (540, 720).
void Item::dampenSpeed() {
    const double speed = std::hypot(velocity->x, velocity->y);
    if (speed <= maxSpeed) return;
    const double direction = std::atan2(velocity->y, velocity->x);
    velocity->x = std::cos(direction) * maxSpeed;
    velocity->y = std::sin(direction) * maxSpeed;
}

// Separate locals fix the order of the draws, which a scripted source relies on.
void Item::randomLaunch() {
    const double r1 = MatchRandom::fraction();
    const double r2 = MatchRandom::fraction();
    const double r3 = MatchRandom::fraction();
    velocity->set(r1 * 1000 - 500, r2 * 1000 - 500);
    angularVelocity = r3 * 200 - 100;
}

} // namespace game
