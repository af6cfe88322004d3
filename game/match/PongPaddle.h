#pragma once
#include <memory>
#include <optional>
#include <string>

#include "engine/core/base/FeTypedGroup.h"
#include "game/core/KeyMap.h"
#include "game/core/PlayerSlot.h"
#include "game/match/ExtendedSprite.h"

namespace feather {
class FeTilemap;
class FeGamepad;
} // namespace feather

namespace game {

class Item;
class Player;

// A block of the court that slides up and down toward the nearest item on its half and bats it away.
class PongPaddle : public ExtendedSprite {
public:
    PongPaddle(double x = 0, double y = 0);
    ~PongPaddle() override = default;

    // The match's groups and court; held weakly so the paddle never keeps its match alive.
    std::weak_ptr<feather::FeTypedGroup<Item>> items;
    std::weak_ptr<feather::FeTypedGroup<Player>> players;
    std::weak_ptr<feather::FeTilemap> map;
    double power = 25;
    double moveSpeed = 5;
    std::weak_ptr<Player> owner;
    // The key map of the bird that steers the paddle.
    const KeyMap* input = nullptr;
    std::shared_ptr<feather::FeGamepad> gamePad;
    int32_t gamePadID = 0;
    std::optional<Controller> controller;

    void update(double elapsed) override;
    virtual std::shared_ptr<Item> getClosestItem();
    virtual void keyboardControls();
    virtual void gamepadControls();
    virtual void move(double direction);
    virtual void addPlayer(const std::shared_ptr<Player>& bird);
    virtual void exitPlayer();
    virtual void updateInput();
};

} // namespace game
