#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "game/core/Direction.h"
#include "game/core/KeyMap.h"
#include "game/core/PlayerSlot.h"
#include "game/match/BirdStats.h"
#include "game/match/ExtendedSprite.h"
#include "game/match/FieldTween.h"
#include "game/match/ReusedTimers.h"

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

// The pictures of a bird, by asset id.
struct BirdGraphics {
    // The sprite sheet: one row of four frames.
    std::string bird;
    // Both legs.
    std::string leg;
    std::string trail;
    std::string trailSmall;
    // Said instead of the unreadable sheet's path when the description names no sheet at all.
    std::string birdMissing;
};

// A bird of the match: flies by flapping against gravity, turns by a limited angular acceleration,
// carries an item at the tip of its second leg and charges a tackle or a pass. Human birds read their
// keyboard map or their gamepad; computer birds drive the same operations themselves.
class Player : public ExtendedSprite {
protected:
    // Birds are made only through `create`: their tackle, pass and trails hold the bird's own handle,
    // which exists once the bird is owned.
    class Build {
        Build() = default;
        friend class Player;
    };

public:
    Player(Build, double x, double y, Team teamName, uint32_t teamColour,
           std::optional<Controller> controller, const BirdGraphics& graphics, PlayState* playState,
           const BirdStats& birdData);
    ~Player() override;

    // A bird of the class `Bird` (Player or a class derived from it), complete with its tackle, pass
    // and trails; the arguments are those of the constructor after the first.
    template <class Bird = Player, class... Args> static std::shared_ptr<Bird> create(Args&&... args) {
        auto bird = std::make_shared<Bird>(Build(), std::forward<Args>(args)...);
        static_cast<Player&>(*bird).completeConstruction();
        return bird;
    }

    // The registry's key map of the bird's device: the keyboard's or the gamepad's, or none.
    const KeyMap* input = nullptr;
    // Looked up again every frame so that a pad that disconnects simply stops steering the bird.
    std::weak_ptr<feather::FeGamepad> gamePad;
    int32_t gamePadID = 0;
    // None for a computer bird.
    std::optional<Controller> controller;
    double maxSpeed = DEFAULT_BIRD.flySpeed;
    double carrySpeed = DEFAULT_BIRD.carrySpeed;
    double flySpeed = DEFAULT_BIRD.flySpeed;
    double thrustPower = DEFAULT_BIRD.thrustPower;
    double angularSpeed = DEFAULT_BIRD.angularSpeed;
    double maxTurnSpeedWhileFlapping = *DEFAULT_BIRD.maxTurnSpeedWhileFlapping;
    double maxTurnSpeed = *DEFAULT_BIRD.maxTurnSpeed;
    double maxTackleSpeed = DEFAULT_BIRD.maxTackleSpeed;
    int32_t attackRating = 0;
    int32_t defenseRating = 0;
    std::shared_ptr<Tackle> tackle;
    std::shared_ptr<Pass> pass;
    std::optional<Special> special;
    double thrustMultiplier = 0;
    std::shared_ptr<Item> carrying;
    uint32_t teamColour = 0;
    // The bird's side, yellow or pink.
    Team teamName = Team::NONE;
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
    // Let the bird go once a frame hold's time is up; the match starts them.
    ReusedTimers frameHoldEnds{[this] { frameHold = false; }};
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
    ReusedTimers stunEnds{[this] { stunned = false; }};
    // Ease a boost's speed back to flying speed; a boost runs again a tween of an earlier one.
    ReusedFieldTweens<Player> speedTweens;

    void destroy() override;
    void kill() override;
    void revive() override;
    void update(double elapsed) override;
    void flash(double duration = 0.1) override;
    // Makes what play starts again and again for this bird in a match of `birds` birds: its boosts, its
    // frame holds and its own and its legs' flashes. See the bounds in Player.cpp.
    void prepareForPlay(std::size_t birds);
    // The flashes a bird, and so what flashes with it, may have running at once in a match of `birds`.
    static std::size_t flashesAtOnce(std::size_t birds);

    virtual void initBirdData(const BirdStats& data);
    virtual void loadBirdGraphic(const std::string& path);
    virtual void stun(double duration = 0.75);
    virtual void boost(double speed, double duration = 0.5);
    virtual void teleport(double distance);
    virtual void setSlowed(bool value);
    virtual void setDirection(Direction direction);
    virtual void rotate(double direction);
    virtual void flap(double strength = 1);
    virtual void noFlap();
    // The wing sound pauses with the game and goes on where it was.
    virtual void onFocusLost();
    virtual void onFocus();
    virtual void carry(const std::shared_ptr<Item>& item);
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
    // The part of the construction that needs the bird's own handle: the tackle and the pass, and the
    // trails that follow the bird, which join the match.
    void completeConstruction();
    std::shared_ptr<Player> self();

    BirdGraphics _graphics;
};

} // namespace game
