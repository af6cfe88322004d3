/*
 * Plays the opening logo and then hands control to the real first state. create() saves and
 * overrides some global settings, starts one timer for each logo piece and puts a sprite and a
 * text field on the platform stage. The timers all lead to timerCallback(), which uses _curPart to
 * draw the next piece and, after the fifth, starts the fade. When the fade ends, onComplete()
 * restores the settings, clears the stage and requests the state built by nextState, which the
 * game object enters on a later update.
 */
#include "engine/core/loop/FeSplash.h"

#include "engine/core/base/FeG.h"
#include "engine/core/base/FeStatics.h"
#include "engine/core/base/FeVersion.h"
#include "engine/core/base/GraphicLogo.h"
#include "engine/core/loop/FeGame.h"
#include "engine/graphics/FeAssets.h"
#include "engine/input/FeKeyboard.h"
#include "engine/objects/CameraFrontEnd.h"
#include "engine/sound/FeSound.h"
#include "engine/sound/SoundFrontEnd.h"
#include "engine/tweens/FeEase.h"
#include "engine/tweens/FeTimer.h"
#include "engine/tweens/FeTween.h"
#include "engine/tweens/VarTween.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/sound/Sound.h"
#include "platform/text/TextField.h"
#include "platform/text/TextFormat.h"
#include "platform/window/Lib.h"

namespace feather {

FeStateClass FeSplash::nextState;
// nextState is static and so outlives any single splash or game; this entry registers the function
// that empties it.
const FeStatics::Entry splashNextStateReset{FeStatics::Stage::Shared, [] { FeSplash::nextState = nullptr; }};

namespace {
// Draws one piece of the logo as a closed outline filled with its colour.
void fillPiece(platform::Graphics* gfx, std::size_t piece) {
    // The index must lie within shapes(); the draw methods below pass 0 to 4.
    const GraphicLogo::Shape& shape = GraphicLogo::shapes()[piece];
    if (gfx == nullptr || shape.points.empty()) return;
    gfx->beginFill(shape.color);
    gfx->moveTo(shape.points.front().first, shape.points.front().second);
    for (std::size_t i = 1; i < shape.points.size(); ++i)
        gfx->lineTo(shape.points[i].first, shape.points[i].second);
    // Returns to the first point, so the outline is closed before the fill ends.
    gfx->lineTo(shape.points.front().first, shape.points.front().second);
    gfx->endFill();
}
} // namespace

FeSplash::FeSplash(int MaxSize) : FeState(MaxSize) {}

// _gfx points into the sprite's graphics, so the two are dropped together. Emptying _functions
// also makes a late timerCallback() return at its range check.
void FeSplash::destroy() {
    _sprite = nullptr;
    _gfx = nullptr;
    _text = nullptr;
    _times.clear();
    _colors.clear();
    _functions.clear();
    FeState::destroy();
}

void FeSplash::create() {
    _cachedBgColor = FeG::cameras->get_bgColor();
    FeG::cameras->set_bgColor(0xFF000000u);

    // These settings are global, so the old values are kept for onComplete() to put back. With
    // autoPause off, losing focus does not hold up the splash.
    _cachedTimestep = FeG::fixedTimestep;
    _cachedAutoPause = FeG::autoPause;
    FeG::fixedTimestep = false;
    FeG::autoPause = false;

    if (FeG::keys != nullptr) FeG::keys->enabled = false;

    // Start times in seconds, one for each entry of _functions. _functions and _colors are matched
    // by index and must keep the same order, since timerCallback() reads both with _curPart.
    _times = {0.041, 0.184, 0.334, 0.495, 0.636};
    _colors.clear();
    for (const GraphicLogo::Shape& shape : GraphicLogo::shapes())
        _colors.push_back(shape.color);
    // The steps call back through a weak link: a timer outliving the splash must not keep it alive.
    std::weak_ptr<FeSplash> weak = std::static_pointer_cast<FeSplash>(shared_from_this());
    // Turns a draw method into a plain callback. Calling through a member pointer still dispatches
    // virtually, so an overridden drawGreen() and its siblings are honoured.
    auto step = [weak](void (FeSplash::*draw)()) {
        return [weak, draw] {
            if (auto self = weak.lock()) (self.get()->*draw)();
        };
    };
    _functions = {step(&FeSplash::drawGreen), step(&FeSplash::drawYellow), step(&FeSplash::drawRed),
                  step(&FeSplash::drawBlue), step(&FeSplash::drawLightBlue)};

    for (double time : _times) {
        auto timer = std::make_shared<FeTimer>();
        timer->start(time, [weak](const std::shared_ptr<FeTimer>& t) {
            if (auto self = weak.lock()) self->timerCallback(t);
        });
    }

    std::shared_ptr<platform::Stage> stage = platform::Lib::stage();
    int stageWidth = stage != nullptr ? stage->get_stageWidth() : FeG::width;
    int stageHeight = stage != nullptr ? stage->get_stageHeight() : FeG::height;

    _sprite = std::make_shared<platform::Sprite>();
    if (stage != nullptr) stage->addChild(_sprite);
    _gfx = _sprite->graphics.get();

    _text = std::make_shared<platform::TextField>();
    _text->selectable = false;
    _text->embedFonts = true;
    platform::TextFormat format(FeAssets::FONT_DEFAULT, 16.0, 0xFFFFFFu);
    format.align = "center";
    _text->set_defaultTextFormat(format);
    _text->set_text(FeVersion::ENGINE_NAME);
    if (stage != nullptr) stage->addChild(_text);

    // Does the first layout; until this call the sprite and the text have no position or scale.
    onResize(stageWidth, stageHeight);

    std::shared_ptr<platform::Sound> sound = FeAssets::getSound("feather/sounds/feather");
    if (FeG::sound != nullptr) {
        std::shared_ptr<FeSound> loaded = FeG::sound->load(sound);
        if (loaded != nullptr) loaded->play();
    }
}

// The timer does not say which piece is due; _curPart counts the calls. The third call finds 2,
// draws the red piece, gives the text the third colour and leaves 3.
void FeSplash::timerCallback(const std::shared_ptr<FeTimer>& Timer) {
    if (_curPart < 0 || static_cast<size_t>(_curPart) >= _functions.size()) return;
    _functions[static_cast<size_t>(_curPart)]();
    if (_text != nullptr) {
        platform::TextFormat format = _text->get_defaultTextFormat();
        format.color = _colors[static_cast<size_t>(_curPart)];
        _text->set_defaultTextFormat(format);
        // The text is set again because a default format applies to text assigned after it.
        _text->set_text(FeVersion::ENGINE_NAME);
    }
    _curPart++;
    // Must match the number of pieces: the fifth call raises _curPart from 4 to 5 and starts the
    // fades.
    if (_curPart == 5) {
        std::weak_ptr<FeSplash> weak = std::static_pointer_cast<FeSplash>(shared_from_this());
        FeTweenOptions fade;
        fade.ease = FeEase::quadOut;
        FeTweenOptions fadeThenGo = fade;
        fadeThenGo.onComplete = [weak](const std::shared_ptr<FeTween>& tween) {
            if (auto self = weak.lock()) self->onComplete(tween);
        };
        // Both fades take three seconds, but only this one carries onComplete, so the handover
        // happens once.
        FeTween::tween(_sprite, {{"alpha", 0}}, 3.0, fadeThenGo);
        FeTween::tween(_text, {{"alpha", 0}}, 3.0, fade);
    }
}

void FeSplash::drawGreen() {
    fillPiece(_gfx, 0);
}

void FeSplash::drawYellow() {
    fillPiece(_gfx, 1);
}

void FeSplash::drawRed() {
    fillPiece(_gfx, 2);
}

void FeSplash::drawBlue() {
    fillPiece(_gfx, 3);
}

void FeSplash::drawLightBlue() {
    fillPiece(_gfx, 4);
}

// Lays out in stage pixels, because the pictures are not inside the scaled game. At height 600 and
// scale 1 the sprite sits at y 280 and the text at 360. The text width is divided by s since
// scaleX multiplies it again.
void FeSplash::onResize(int Width, int Height) {
    double s = FeG::game != nullptr ? FeG::game->scaleX : 1.0;
    double t = FeG::game != nullptr ? FeG::game->scaleY : 1.0;
    if (_sprite == nullptr) return;
    _sprite->x = Width * 0.5;
    _sprite->y = Height * 0.5 - 20 * t;
    if (_text != nullptr) {
        _text->set_width(Width / s);
        _text->x = 0;
        _text->y = _sprite->y + 80 * t;
        _text->scaleX = s;
        _text->scaleY = t;
    }
    _sprite->scaleX = s;
    _sprite->scaleY = t;
}

// Global settings go back first, so the next state is created under the values that held before
// the splash.
void FeSplash::onComplete(const std::shared_ptr<FeTween>& Tween) {
    FeG::cameras->set_bgColor(_cachedBgColor);
    FeG::fixedTimestep = _cachedTimestep;
    FeG::autoPause = _cachedAutoPause;
    if (FeG::keys != nullptr) FeG::keys->enabled = true;

    std::shared_ptr<platform::Stage> stage = platform::Lib::stage();
    if (stage != nullptr && _sprite != nullptr && stage->contains(_sprite)) stage->removeChild(_sprite);
    if (stage != nullptr && _text != nullptr && stage->contains(_text)) stage->removeChild(_text);

    if (nextState) {
        std::shared_ptr<FeState> next = nextState();
        // This is only a request; the game object switches when it sees that _requestedState
        // differs from its current state. If switchTo() refuses, the splash stays requested.
        if (FeG::game != nullptr && switchTo(next)) FeG::game->_requestedState = next;
    }
    // Makes the game object announce gameStarted after its next state switch rather than for the
    // splash.
    if (FeG::game != nullptr) FeG::game->_gameJustStarted = true;
}

} // namespace feather
