#pragma once
#include "game/core/KeyMap.h"
#include "game/core/PlayerSlot.h"
#include "game/match/ExtendedSprite.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace feather {
class FeGamepad;
}

namespace game {

class EditorBrush;
class EditorPalette;
class EditorState;
class Player;

// One human's drawing cursor in the court editor. While its human draws it steps over the court cell
// by cell, paints or erases under its brush, chooses a tile and sizes the brush; in both modes it
// watches for the switch between flying and drawing.
class Cursor : public ExtendedSprite {
public:
    static constexpr int32_t FRAME_SIZE = 69;

    // `colourName`: the side and picture variant the cursor's pictures are named by, as "Yellow0".
    Cursor(double x, double y, Controller controller, const std::string& colourName,
           const std::shared_ptr<Player>& player, const std::shared_ptr<EditorState>& editorState);
    ~Cursor() override = default;

    // The registry's key map of the cursor's device: the keyboard's or the gamepad's, or none.
    const KeyMap* input = nullptr;
    std::weak_ptr<feather::FeGamepad> gamePad;
    int32_t gamePadID = 0;
    Controller controller = Controller::KEYBOARD;
    std::shared_ptr<Player> player;
    // The editor owns its cursors, so a cursor only observes it.
    std::weak_ptr<EditorState> editorState;
    std::shared_ptr<EditorPalette> palette;
    std::shared_ptr<EditorBrush> brush;
    double friction = 0;
    bool drawing = false;
    bool erasing = false;
    double moveAccelPassive = 7500;
    double moveAccelDrawing = 7500;
    double moveAccel = 0;
    double frictionPassive = 0.9;
    double frictionDrawing = 0.9;
    int32_t tileType = 1;
    double moveTimerLeft = 0;
    double moveTimerRight = 0;
    double moveTimerUp = 0;
    double moveTimerDown = 0;
    double moveTimerMinAccel = 0.025;
    double moveTimerAccel = 0.025;
    double moveTimerMax = 20;
    bool isActive = false;

    void update(double elapsed) override;
    void destroy() override;

    virtual void enable();
    virtual void disable();
    virtual void move(double dx, double dy);
    virtual void moveInstantly(double dx, double dy);
    virtual void setTileType(int32_t t);
    virtual void gamepadControls();
    virtual void keyboardControls();
    virtual void updateInput();

private:
    int32_t blockSize() const;
    // The brush's centre cell under the cursor's midpoint, painted with `tile`.
    void paint(int32_t tile);
    bool keyJustPressed(Action action) const;
    bool keyPressed(Action action) const;
};

} // namespace game
