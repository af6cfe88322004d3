#pragma once
#include <cstdint>
#include <memory>

#include "game/core/Direction.h"
#include "game/core/PlayerSlot.h"
#include "game/match/ExtendedSprite.h"

namespace feather {
class FeGamepad;
class FeTween;
} // namespace feather

namespace game {

class KeyMap;
class TeamSelectState;

// One row of the team selection: the device of one player slot while nobody plays it, or that player's
// bird on the yellow side (left), the pink side (right) or on no side (middle). The row reads its own
// device and hands the player's start and back presses to its screen.
class TeamSelector : public ExtendedSprite {
public:
    enum class Position : std::uint8_t { LEFT, MIDDLE, RIGHT };

    static constexpr int BIRD_FRAME_WIDTH = 108;
    static constexpr int BIRD_FRAME_HEIGHT = 125;
    static constexpr const char* CONTROLLER_PICTURE = "assets/images/controller.png";
    static constexpr const char* KEYBOARD_PICTURE = "assets/images/keyboard.png";
    static constexpr const char* AI_PICTURE = "assets/images/ai.png";
    static constexpr const char* REFUSAL_SOUND = "buzzer2";

    // `teamSelectState` owns the row through its group of rows and so outlives it; it may be none when
    // a row stands alone.
    TeamSelector(double X, double Y, std::int32_t gamepadID, TeamSelectState* teamSelectState);
    ~TeamSelector() override = default;

    // The key map the row reads the keyboard through; none until the row plays with the keyboard.
    const KeyMap* input = nullptr;
    // The pad read in the last frame in which the row read a pad; none when its number had no pad.
    std::shared_ptr<feather::FeGamepad> gamePad;
    std::int32_t gamepadID = 0;
    Controller controller = Controller::GAMEPAD;
    Position position = Position::MIDDLE;
    TeamSelectState* teamSelectState = nullptr;
    Team teamName = Team::NONE;
    bool enabled = false;
    // Set on joining a side and kept on leaving it; 0 until the row first joins one.
    std::uint32_t teamColour = 0;
    std::int32_t assetID = 0;
    bool rightLocked = false;
    std::shared_ptr<feather::FeTween> wiggleTween;

    // The row only reads its device: a bird picture stays on its first frame.
    void update(double elapsed) override;

    virtual void updateGraphic();
    virtual void setEnabled();
    virtual void setDisabled();
    virtual void lockRightSide();
    virtual void gamepadControls();
    virtual void updateAssetID(std::int32_t id);
    virtual void updatePosition(Position p);
    // LEFT or RIGHT; up and down do nothing.
    virtual void move(Direction direction);
    virtual void assignToTeam(Team team);
    virtual void playStarEffect();
    virtual void setKeyboard() {}
    virtual void keyboardControls();
    virtual void updateInput();

    // The x of the row's left edge for a position: the drawn picture is centred on 0.4, 0.5 or 0.6 of
    // the screen's width.
    double xFor(Position p) const;

private:
    // The picture the row shows now; reloaded only when it changes, so showing it every frame costs
    // nothing.
    enum class Picture : std::uint8_t { NONE, BIRD, CONTROLLER, KEYBOARD, AI };
    Picture _shown = Picture::NONE;
    Team _shownTeam = Team::NONE;
    std::int32_t _shownAssetID = -1;

    PlayerSlot* slot();
    void wiggle();
};

} // namespace game
