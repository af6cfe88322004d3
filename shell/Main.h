#pragma once
#include "engine/core/base/FeStateClass.h"
#include "platform/display/Sprite.h"

#include <cstdint>
#include <memory>

namespace feather {
class FeGame;
}

namespace game {

// The game's root sprite: fits the game area to the stage, makes the game object, overrides a few
// engine settings, starts the menu music and has every sound read on the asset library's worker.
class Main : public platform::Sprite {
public:
    Main();
    ~Main() override = default;

    std::int32_t gameWidth = 1920;
    std::int32_t gameHeight = 1080;
    feather::FeStateClass initialState;
    double zoom = -1.0;
    std::int32_t framerate = 60;
    bool skipSplash = true;
    bool startFullscreen = true;

    // The game object made by setupGame (also FeG.game).
    std::shared_ptr<feather::FeGame> gameObject;

    // Makes a Main and adds it to the platform's root clip, which starts it.
    static std::shared_ptr<Main> main();
    // Registers init for "addedToStage", or runs it at once when the sprite is already on the stage.
    void start();

    virtual void init();
    virtual void setupGame();
    virtual void loopMusic();
    virtual void loadMusic();

    // The fit of step 2 of setupGame: a zoom of -1 fits the game area to the stage.
    struct Fit {
        double zoom;
        std::int32_t gameWidth;
        std::int32_t gameHeight;
    };
    static Fit fitToStage(std::int32_t stageWidth, std::int32_t stageHeight, std::int32_t gameWidth,
                          std::int32_t gameHeight, double zoom);

private:
    platform::ListenerId _addedListener = 0;
};

} // namespace game
