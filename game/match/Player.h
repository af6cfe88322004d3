#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "game/match/ExtendedSprite.h"
#include "shell/Reg.h"

namespace feather {
class FeGamepad;
class FeParticle;
class FeSound;
class FeTrail;
template <class T> class FeTypedEmitter;
} // namespace feather

namespace game {

class AimLine;
class Item;
class Pass;
class PlayState;
class Tackle;

// A bird of the match: flies by flapping against gravity, turns by a limited angular acceleration,
// carries an item at the tip of its second leg and charges a tackle or a pass. Human birds read their
// keyboard map or their gamepad; computer birds drive the same operations themselves.
class Player : public ExtendedSprite {
public:
    using StringMap = Reg::StringMap;
    using BirdData = nlohmann::ordered_json;

    Player(double X, double Y, const std::string& TeamName, uint32_t TeamColour,
           const std::optional<std::string>& Controller, const StringMap& Graphics, PlayState* PlayState,
           const BirdData& BirdData);
    ~Player() override;

    std::optional<StringMap> input;
    // Looked up again every frame so that a pad that disconnects simply stops steering the bird.
    std::weak_ptr<feather::FeGamepad> gamePad;
    int32_t gamePadID = 0;
    std::optional<std::string> controller;
    double maxSpeed = 650;
    double carrySpeed = 400;
    double flySpeed = 650;
    double thrustPower = 6000;
    double angularSpeed = 4750;
    double maxTurnSpeedWhileFlapping = 250;
    double maxTurnSpeed = 800;
    double maxTackleSpeed = 1750;
    int32_t attackRating = 0;
    int32_t defenseRating = 0;
    std::shared_ptr<Tackle> tackle;
    std::shared_ptr<Pass> pass;
    std::optional<std::string> special;
    double thrustMultiplier = 0;
    std::shared_ptr<Item> carrying;
    uint32_t teamColour = 0;
    std::string teamName;
    uint32_t goalColour = 0;
    uint32_t enemyGoalColour = 0;
    // The match owns the bird, so the bird only observes it.
    std::weak_ptr<PlayState> playState;
    std::shared_ptr<feather::FeTrail> trail;
    std::shared_ptr<feather::FeTrail> trail2;
    double rotationOffset = 0;
    bool slowed = false;
    bool flapping = false;
    double timeScale = 1;
    bool frameHold = false;
    bool haltUpdate = false;
    int32_t flapTimer = 0;
    std::shared_ptr<AimLine> aimLine;
    std::shared_ptr<ExtendedSprite> leg1;
    std::shared_ptr<ExtendedSprite> leg2;
    // Follows the bird; the birds launch no particles, so it is never started nor added to the match.
    std::shared_ptr<feather::FeTypedEmitter<feather::FeParticle>> particleEmitter;
    std::shared_ptr<feather::FeSound> flapSound;
    int32_t chargeParticleFrameCounter = 0;
    int32_t chargeParticleFrameCounterMax = 3;
    bool stunned = false;

    void destroy() override;
    void kill() override;
    void revive() override;
    void update(double elapsed) override;
    void flash(double Duration = 0.1) override;

    virtual void initBirdData(const BirdData& Data);
    virtual void loadBirdGraphic(const std::string& Path);
    virtual void stun(double Duration = 0.75);
    virtual void boost(double Speed, double Duration = 0.5);
    virtual void teleport(double Distance);
    virtual void setSlowed(bool Value);
    virtual void setDirection(const std::string& Direction);
    virtual void rotate(double Direction);
    virtual void flap(double Strength = 1);
    virtual void noFlap();
    // The wing sound pauses with the game and goes on where it was.
    virtual void onFocusLost();
    virtual void onFocus();
    virtual void carry(const std::shared_ptr<Item>& Item);
    virtual void temporaryDisable();
    virtual void drop();
    virtual void gamepadControls();
    virtual void keyboardControls();
    virtual void updateInput();
    virtual void updateCarrying();
    virtual void dampenVelocity();
    virtual void updateLegs();

    // The match this bird plays in: its own while it lives, else the current match state.
    PlayState* match() const;

private:
    // The trails follow the bird through a shared handle, which exists only once the bird is owned;
    // they are made on the bird's first frame.
    void makeTrails();
    std::shared_ptr<Player> self();

    StringMap _graphics;
};

} // namespace game
