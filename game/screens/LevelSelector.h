#pragma once
#include <cstdint>
#include <memory>

#include "engine/core/base/FeTypedGroup.h"
#include "game/core/Direction.h"
#include "game/core/PlayerSlot.h"

namespace feather {
class FeGamepad;
}

namespace game {

class KeyMap;
class LevelSelectState;

// One player's hand on the shared court cursor: each frame it reads one device (the keyboard through a
// key map, or the pad with its number) and asks the screen to move, choose or go back. It draws nothing.
class LevelSelector : public feather::FeTypedGroup<feather::FeBasic> {
public:
    // `levelSelectState` owns the cursor as one of its members and so outlives it.
    LevelSelector(Controller controller, LevelSelectState* levelSelectState);
    ~LevelSelector() override = default;

    const KeyMap* input = nullptr;
    std::shared_ptr<feather::FeGamepad> gamePad;
    std::int32_t gamePadID = 0;
    Controller controller = Controller::KEYBOARD;
    LevelSelectState* levelSelectState = nullptr;

    void update(double elapsed) override;
    virtual void gamepadControls();
    virtual void move(Direction direction);
    virtual void keyboardControls();
    virtual void updateInput();
};

} // namespace game
