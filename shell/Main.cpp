/*
 * Brings the game up from a single sprite. The sprite waits until it is on the stage, then init
 * prepares the players, builds the game object, starts the music and last asks for the sounds to
 * be read. The size and zoom fields are both input and result: setupGame reads them and writes the
 * fitted values back.
 */
#include "shell/Main.h"

#include "engine/core/base/FeG.h"
#include "engine/core/loop/FeGame.h"
#include "engine/input/mouse/FeMouse.h"
#include "engine/objects/FeCamera.h"
#include "engine/sound/FeSound.h"
#include "engine/sound/SoundFrontEnd.h"
#include "game/core/Reg.h"
#include "game/screens/SplashState.h"
#include "platform/display/Event.h"
#include "platform/display/Stage.h"
#include "platform/window/Lib.h"

#include <cmath>

namespace game {

using feather::FeG;

Main::Main() {
    initialState = feather::feStateClassOf<SplashState>();
}

std::shared_ptr<Main> Main::main() {
    auto sprite = std::make_shared<Main>();
    sprite->start();
    // Added only after start, so the listener is already in place when the sprite reaches the
    // stage.
    if (auto root = platform::Lib::current()) root->addChild(sprite);
    return sprite;
}

void Main::start() {
    if (get_stage()) {
        init();
        return;
    }
    // Needs a sprite owned by a shared_ptr, as main makes it. The listener holds it weakly, so
    // that waiting for the stage does not keep the sprite alive.
    std::weak_ptr<Main> weak = std::static_pointer_cast<Main>(shared_from_this());
    _addedListener = addEventListener(platform::Event::ADDED_TO_STAGE, [weak](platform::Event&) {
        if (auto self = weak.lock()) self->init();
    });
}

void Main::init() {
    // The id is 0 when start ran init directly, and there is nothing to remove.
    if (_addedListener) removeEventListener(platform::Event::ADDED_TO_STAGE, _addedListener);
    _addedListener = 0;
    Reg::initPlayers();
    setupGame();
    loadMusic();
    // Every sound the screens play is read on the asset library's worker from the start, the music's
    // first, so that none is read on a frame the first time it plays.
    FeG::sound->cacheAll();
}

Main::Fit Main::fitToStage(std::int32_t sw, std::int32_t sh, std::int32_t gw, std::int32_t gh, double zoom) {
    if (zoom != -1) return {zoom, gw, gh};
    const double rx = static_cast<double>(sw) / gw;
    const double ry = static_cast<double>(sh) / gh;
    // The smaller ratio wins, so the whole game area fits, and the other side grows to fill the
    // stage. A 960x1080 stage with a 1920x1080 game gives ratios 0.5 and 1, so zoom 0.5 and a game
    // area of 1920x2160.
    const double z = ry > rx ? rx : ry;
    return {z, static_cast<std::int32_t>(std::ceil(sw / z)), static_cast<std::int32_t>(std::ceil(sh / z))};
}

void Main::setupGame() {
    auto stage = platform::Lib::stage();
    // Without a stage the game's own size stands in, which makes a fitted zoom 1.
    const std::int32_t sw = stage ? stage->get_stageWidth() : gameWidth;
    const std::int32_t sh = stage ? stage->get_stageHeight() : gameHeight;
    const Fit fit = fitToStage(sw, sh, gameWidth, gameHeight, zoom);
    zoom = fit.zoom;
    gameWidth = fit.gameWidth;
    gameHeight = fit.gameHeight;

    gameObject = feather::FeGame::make(gameWidth, gameHeight, initialState, zoom, framerate, framerate,
                                       skipSplash, startFullscreen);
    addChild(gameObject);

    if (FeG::camera) FeG::camera->set_antialiasing(true);
    FeG::fixedTimestep = false;
    FeG::mouse->set_useSystemCursor(true);
    FeG::mouse->set_visible(false);
    FeG::sound->soundTrayEnabled = false;
}

void Main::loadMusic() {
    auto music = std::make_shared<feather::FeSound>();
    FeG::sound->music = music;
    music->persist = true;
    music->loadEmbedded("music", true, false, nullptr);
    music->play(false);
}

// Plays the object loadMusic stored, and does nothing when there is none.
void Main::loopMusic() {
    if (FeG::sound->music) FeG::sound->music->play(true, 12451);
}

} // namespace game
