#pragma once
#include <cstdint>
#include <memory>
#include <vector>

namespace feather {
class FeSound;
}

namespace game {

class Player;
class PlayState;

// Charges, launches and ends a bird's special move; a dash may rebound off walls a few times with
// falling power. Owned by its bird, which it only observes: once the bird is gone it does nothing.
class Tackle {
public:
    Tackle(double maxTackleSpeed, std::weak_ptr<Player> player, std::weak_ptr<PlayState> playState);
    virtual ~Tackle();

    bool tackling = false;
    bool charging = false;
    double tackleSpeed = 0;
    double maxTackleSpeed = 0;
    std::shared_ptr<feather::FeSound> tackleSound1;
    std::shared_ptr<feather::FeSound> tackleSound2;
    std::shared_ptr<feather::FeSound> tackleSound3;
    std::vector<std::shared_ptr<feather::FeSound>> tackleSounds;
    int32_t tackleEnergy = 0;
    int32_t tackleEnergyMax = 20;
    int32_t maxTackles = 5;
    int32_t numTackles = 0;
    std::weak_ptr<Player> player;
    std::weak_ptr<PlayState> playState;

    virtual void playSound();
    virtual bool reflect();
    virtual void resetEnergy();
    virtual void charge();
    virtual void start();
    virtual void stop();
    virtual void cancel();
    virtual void update();

    // The charged fraction; 0 for a bird that cannot tackle at all.
    double ratio() const;
};

} // namespace game
