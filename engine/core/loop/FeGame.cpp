/*
 * Drives the running game from stage events. make() builds the shared object and construct() binds
 * it to FeG; once it is on the stage, create() sets up the layers, picks a first state, switches
 * to it and starts listening for frames. An enter-frame event then measures the elapsed time, runs
 * zero or more steps and draws once, unless a pause ends it early. State changes go through
 * _requestedState: whoever wants one sets it, and update() calls switchState() when it differs
 * from _state.
 */
#include "engine/core/loop/FeGame.h"

#include "engine/core/base/BaseScaleMode.h"
#include "engine/core/base/FeG.h"
#include "engine/core/base/SignalFrontEnd.h"
#include "engine/core/loop/FeSplash.h"
#include "engine/core/loop/FeState.h"
#include "engine/core/loop/PluginFrontEnd.h"
#include "engine/debug/VCRFrontEnd.h"
#include "engine/effects/postprocess/PostProcess.h"
#include "engine/graphics/BitmapFrontEnd.h"
#include "engine/graphics/FeTilesheet.h"
#include "engine/input/IFeInputManager.h"
#include "engine/input/InputFrontEnd.h"
#include "engine/objects/CameraFrontEnd.h"
#include "engine/objects/FeCamera.h"
#include "engine/sound/FeSoundTray.h"
#include "engine/sound/SoundFrontEnd.h"
#include "engine/text/FeFocusLostScreen.h"
#include "platform/display/Event.h"
#include "platform/display/Stage.h"
#include "platform/files/Assets.h"
#include "platform/window/FocusEvent.h"
#include "platform/window/Lib.h"

namespace feather {

// Fills in members and nothing more, because shared_from_this() cannot be used until a shared_ptr
// owns the object. The sound tray and focus-lost screen are kept as functions that create() calls,
// so they can be replaced until then. A null initialState falls back to a plain FeState.
FeGame::FeGame(std::int32_t gameWidth, std::int32_t gameHeight, FeStateClass initialState, double zoom,
               std::int32_t updateFramerate, std::int32_t drawFramerate, bool skipSplash,
               bool startFullscreen) {
    postProcessLayer = std::make_shared<platform::Sprite>();
    _customSoundTray = [] { return std::make_shared<FeSoundTray>(); };
    _customFocusLostScreen = [] { return std::make_shared<FeFocusLostScreen>(); };
    getTimer = [] { return static_cast<std::int32_t>(platform::Lib::getTimer()); };
    _startFullscreen = startFullscreen;
    _inputContainer = std::make_shared<platform::Sprite>();
    _skipSplash = skipSplash;
    _initialState = initialState ? std::move(initialState) : feStateClassOf<FeState>();
    // The width, height and frame rates are applied by make(), once FeG can hold this object.
    _ctorWidth = gameWidth;
    _ctorHeight = gameHeight;
    _ctorZoom = zoom;
    _ctorUpdateFramerate = updateFramerate;
    _ctorDrawFramerate = drawFramerate;
}

FeGame::~FeGame() = default;

std::shared_ptr<FeGame> FeGame::make(std::int32_t gameWidth, std::int32_t gameHeight,
                                     FeStateClass initialState, double zoom, std::int32_t updateFramerate,
                                     std::int32_t drawFramerate, bool skipSplash, bool startFullscreen) {
    auto game = std::make_shared<FeGame>(gameWidth, gameHeight, std::move(initialState), zoom,
                                         updateFramerate, drawFramerate, skipSplash, startFullscreen);
    game->construct();
    return game;
}

void FeGame::construct() {
    auto self = std::static_pointer_cast<FeGame>(shared_from_this());
    std::int32_t w = _ctorWidth, h = _ctorHeight;
    // Each size of 0 is filled in separately: 0 by 480 on an 800 by 600 stage becomes 800 by 480.
    // Without a stage a 0 stays 0.
    if (w == 0 || h == 0) {
        auto stage = platform::Lib::stage();
        if (w == 0) w = stage ? stage->get_stageWidth() : 0;
        if (h == 0) h = stage ? stage->get_stageHeight() : 0;
    }
    FeG::init(self, w, h, _ctorZoom);
    FeG::set_updateFramerate(_ctorUpdateFramerate);
    FeG::set_drawFramerate(_ctorDrawFramerate);
    // Read after the framerate calls above. Beginning with a whole step in hand lets the first
    // fixed-timestep frame run a step even if hardly any time has passed.
    _accumulator = _stepMS;
    // A weak reference: the game object must not keep itself alive through its own listener.
    std::weak_ptr<FeGame> weak = self;
    _addedListener = addEventListener(platform::Event::ADDED_TO_STAGE, [weak](platform::Event&) {
        if (auto g = weak.lock()) g->create();
    });
}

void FeGame::setFilters(std::vector<std::shared_ptr<void>> filters) {
    _filters = std::move(filters);
}

// Call this only while the object is on a stage, as create() does after its own test. The type and
// id are recorded so that destroy() can take the listener off the same stage.
void FeGame::listenOnStage(const std::string& type, std::function<void()> handler) {
    std::weak_ptr<FeGame> weak = std::static_pointer_cast<FeGame>(shared_from_this());
    auto* stage = get_stage();
    _listenedStage = stage;
    auto id = stage->addEventListener(type, [weak, handler](platform::Event&) {
        // Held for the call: the handler may drop the last other reference to the game object.
        if (auto alive = weak.lock()) handler();
    });
    _stageListeners.emplace_back(type, id);
}

void FeGame::create() {
    auto* stage = get_stage();
    if (!stage || _destroyed) return;
    // Removed on the first run, so that leaving the stage and being added again does not build
    // everything a second time.
    if (_addedListener) removeEventListener(platform::Event::ADDED_TO_STAGE, _addedListener);
    _addedListener = 0;
    _startTime = getTimer();
    _total = getTimer() - _startTime;
    FeG::set_fullscreen(_startFullscreen);
    stage->scaleMode = platform::StageScaleMode::NO_SCALE;
    stage->align = platform::StageAlign::TOP_LEFT;
    stage->set_frameRate(FeG::drawFramerate);
    addChild(_inputContainer);
    addChild(postProcessLayer);
    soundTray = _customSoundTray();
    addChild(soundTray);
    _focusLostScreen = _customFocusLostScreen();
    addChild(_focusLostScreen);
    listenOnStage(platform::FocusEvent::FOCUS_OUT, [this] { onFocusLost(); });
    listenOnStage(platform::FocusEvent::FOCUS_IN, [this] { onFocus(); });
    // resetGame() only chooses _requestedState; switchState() makes it current. Both run before
    // the frame listener is registered, so the first onEnterFrame() already finds a state.
    resetGame();
    switchState();
    listenOnStage(platform::Event::ENTER_FRAME, [this] { onEnterFrame(); });
    listenOnStage(platform::Event::RESIZE, [this] { onResize(); });
    resizeGame(stage->get_stageWidth(), stage->get_stageHeight());
    std::weak_ptr<BitmapFrontEnd> bitmap = FeG::bitmap;
    _assetsListener = platform::Assets::addChangeListener([bitmap] {
        if (auto b = bitmap.lock()) b->onAssetsReload();
    });
}

void FeGame::onFocus() {
    if (!_onFocusFiredOnce) {
        // The window's own first focus-in arrives at start-up and means nothing.
        _onFocusFiredOnce = true;
        return;
    }
    _lostFocus = false;
    FeG::signals->focusGained->dispatch0();
    if (_state) _state->onFocus();
    if (FeG::autoPause) {
        if (_focusLostScreen) _focusLostScreen->set_visible(false);
        if (auto* stage = get_stage()) stage->set_frameRate(FeG::drawFramerate);
        FeG::sound->onFocus();
        auto& list = FeG::inputs->list;
        for (std::size_t i = 0; i < list.size(); ++i)
            list[i]->onFocus();
    }
}

// The flag is set whatever autoPause says, but onEnterFrame() stops on it only when autoPause is
// on. In that case the stage also drops to focusLostFramerate, 10 by default, until onFocus() puts
// FeG::drawFramerate back.
void FeGame::onFocusLost() {
    _lostFocus = true;
    FeG::signals->focusLost->dispatch0();
    if (_state) _state->onFocusLost();
    if (FeG::autoPause) {
        if (_focusLostScreen) _focusLostScreen->set_visible(true);
        if (auto* stage = get_stage()) stage->set_frameRate(focusLostFramerate);
        FeG::sound->onFocusLost();
        auto& list = FeG::inputs->list;
        for (std::size_t i = 0; i < list.size(); ++i)
            list[i]->onFocusLost();
    }
}

void FeGame::onResize() {
    auto* stage = get_stage();
    if (!stage) return;
    const int w = stage->get_stageWidth();
    const int h = stage->get_stageHeight();
    if (FeG::renderTile) FeG::bitmap->onContext();
    resizeGame(w, h);
}

// Runs at the end of create() and again from onResize(). The scale mode measures first, ahead of
// everything else that is told about the new size. The null tests allow for a state, screen or
// tray that destroy() has already dropped.
void FeGame::resizeGame(std::int32_t width, std::int32_t height) {
    FeG::scaleMode->onMeasure(width, height);
    if (_state) _state->onResize(width, height);
    FeG::signals->gameResized->dispatch2(width, height);
    FeG::cameras->resize();
    if (_focusLostScreen) _focusLostScreen->draw();
    if (soundTray) soundTray->screenCenter();
    for (std::size_t i = 0; i < postProcesses.size(); ++i)
        if (postProcesses[i]) postProcesses[i]->rebuild();
}

void FeGame::onEnterFrame() {
    ticks = getTimer() - _startTime;
    _elapsedMS = static_cast<double>(ticks) - static_cast<double>(_total);
    // A clock set back (by the system, or a suspend) would hand every object negative time.
    if (_elapsedMS < 0) _elapsedMS = 0;
    // Moved on before the pause checks below, so time spent paused is not handed to the game as
    // one huge frame afterwards.
    _total = ticks;
    // Placed ahead of the pause checks, so an active sound tray keeps running while the game
    // itself is held.
    if (soundTray && soundTray->active) soundTray->update(_elapsedMS);
    if (_lostFocus && FeG::autoPause) return;
    // While the VCR is paused, a frame gets through only for a requested single step, which uses
    // the request up, or for a pending state switch. Any other frame ends here without drawing.
    if (FeG::vcr && FeG::vcr->paused) {
        if (FeG::vcr->stepRequested)
            FeG::vcr->stepRequested = false;
        else if (_state == _requestedState)
            return;
    }
    if (FeG::fixedTimestep) {
        // Whole steps are taken out and the rest is carried over: with a 20 ms step and 5 ms left
        // from before, a 40 ms frame gives 45, so two steps run and 5 stay.
        _accumulator += _elapsedMS;
        // The cap bounds the number of steps after a long stall; otherwise catching up could take
        // longer than the time it makes up for.
        if (_accumulator > _maxAccumulation) _accumulator = _maxAccumulation;
        while (_accumulator >= _stepMS) {
            step();
            _accumulator -= _stepMS;
        }
    } else {
        step();
    }
    draw();
}

// Chooses the next state without entering it. The first reset with the splash enabled requests
// FeSplash and leaves the real initial state in FeSplash::nextState; _skipSplash is then set, so
// later resets build the initial state directly.
void FeGame::resetGame() {
    FeG::signals->preGameReset->dispatch0();
    if (!_skipSplash && !FeSplash::nextState) {
        FeSplash::nextState = _initialState;
        _requestedState = std::make_shared<FeSplash>();
        _skipSplash = true;
    } else {
        _requestedState = _initialState();
        // A set nextState means the splash path was taken, and there FeSplash::onComplete() raises
        // this flag instead.
        if (!FeSplash::nextState) _gameJustStarted = true;
    }
    FeG::reset();
    FeG::signals->postGameReset->dispatch0();
}

// Needs a non-null _requestedState. The shared front ends are cleared and the old state destroyed
// before the new one is created, so nothing made in create() is swept away by that cleanup.
// Afterwards both pointers are equal, which stops update() from switching again.
void FeGame::switchState() {
    FeG::bitmap->clearCache();
    FeG::cameras->reset();
    FeG::inputs->onStateSwitch();
    FeG::sound->destroy();
    FeG::signals->stateSwitched->dispatch0();
    if (_state) _state->destroy();
    _state = _requestedState;
    // Listeners receive the new state while it is already current but its create() has not run.
    FeG::signals->preStateCreate->dispatch1(_state);
    _state->create();
    // Held back until create() has returned, so listeners to gameStarted find the first state
    // built.
    if (_gameJustStarted) gameStart();
}

void FeGame::gameStart() {
    FeG::signals->gameStarted->dispatch0();
    _gameJustStarted = false;
}

void FeGame::step() {
    // The reset replaces only the requested state; update() below notices the difference and makes
    // the switch. The flag is cleared last, so a request raised during the reset itself is
    // absorbed by it.
    if (_resetGame) {
        resetGame();
        _resetGame = false;
    }
    handleReplayRequests();
    update();
}

void FeGame::update() {
    if (!_state || !_state->active || !_state->exists) return;
    // Done before any of this step's work, so input, sound, plugins and cameras are all updated
    // for the new state.
    if (_state != _requestedState) switchState();
    updateElapsed();
    FeG::signals->preUpdate->dispatch0();
    updateInput();
    if (!postProcesses.empty() && postProcesses[0]) postProcesses[0]->update(FeG::elapsed);
    FeG::sound->update(FeG::elapsed);
    FeG::plugins->update(FeG::elapsed);
    _state->tryUpdate(FeG::elapsed);
    FeG::cameras->update(FeG::elapsed);
    FeG::signals->postUpdate->dispatch0();
    // Swipes last for one step: the state and the postUpdate listeners have had their chance to
    // read them.
    FeG::swipes.clear();
    // This build carries no filter implementation; the list is kept for whoever sets it.
}

// Sets the seconds that everything in this step is advanced by. With a fixed timestep the value is
// the same for each step; otherwise it comes from the measured frame time.
void FeGame::updateElapsed() {
    if (FeG::fixedTimestep) {
        FeG::elapsed = FeG::timeScale * _stepSeconds;
        return;
    }
    FeG::elapsed = FeG::timeScale * (_elapsedMS / 1000.0);
    // The cap is scaled as well, so it limits real time. With maxElapsed 0.1 and timeScale 0.5, a
    // 300 ms frame gives 0.15 and is cut to 0.05, which stands for 100 ms.
    const double cap = FeG::maxElapsed * FeG::timeScale;
    if (FeG::elapsed > cap) FeG::elapsed = cap;
}

void FeGame::updateInput() {
    auto& list = FeG::inputs->list;
    for (std::size_t i = 0; i < list.size(); ++i)
        list[i]->update();
}

// Called once per frame, however many steps that frame ran. Plugins and the state draw between
// lock() and render(), so the cameras render only after both have finished.
void FeGame::draw() {
    if (!_state || !_state->visible || !_state->exists) return;
    FeG::signals->preDraw->dispatch0();
    if (FeG::renderTile) FeTilesheet::_DRAWCALLS = 0;
    if (!postProcesses.empty() && postProcesses[0]) postProcesses[0]->capture();
    FeG::cameras->lock();
    FeG::plugins->draw();
    _state->draw();
    FeG::cameras->render();
    FeG::cameras->unlock();
    FeG::signals->postDraw->dispatch0();
}

// Reads the timer afresh, whereas ticks keeps the value taken at the start of the frame.
std::int32_t FeGame::getTicks() {
    return getTimer() - _startTime;
}

void FeGame::destroy() {
    if (_destroyed) return;
    // Set before the teardown, so a nested call made while the state or children are being dropped
    // returns at once. create() tests it too and will not start a destroyed game.
    _destroyed = true;
    if (_addedListener) removeEventListener(platform::Event::ADDED_TO_STAGE, _addedListener);
    _addedListener = 0;
    if (_listenedStage) {
        // The stage may already be gone at process end; only a stage we are still on is touched.
        if (get_stage() == _listenedStage)
            for (auto& [type, id] : _stageListeners)
                _listenedStage->removeEventListener(type, id);
    }
    _stageListeners.clear();
    _listenedStage = nullptr;
    if (_assetsListener >= 0) platform::Assets::removeChangeListener(_assetsListener);
    _assetsListener = -1;
    if (_state) _state->destroy();
    _state.reset();
    _requestedState.reset();
    removeChildren();
    soundTray.reset();
    _focusLostScreen.reset();
    postProcesses.clear();
    if (auto* parent = get_parent()) {
        // The parent may hold the last reference, so this one keeps the object alive until
        // removeChild() has returned.
        auto self = shared_from_this();
        parent->removeChild(self);
    }
}

// Null until the first switchState() and again after destroy().
std::shared_ptr<FeTypedGroupBase> FeGame::currentState() const { return _state; }

} // namespace feather
