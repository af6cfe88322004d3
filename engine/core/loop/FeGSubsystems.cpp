/*
 * Creates, resets and releases the services held as statics of FeG, and passes game-wide requests
 * on to them. init first runs staticInit for the services that need no game, then stores the game
 * object and makes the input devices, plugins, vcr and sound. State switches and game resets are
 * left as requests in fields of the game object, whereas framerates, scale mode and post-processes
 * are applied directly. Overlap tests borrow a quad tree for the length of one call. teardown runs
 * the registered static resets, among them releaseServices.
 */
#include "engine/core/base/FeG.h"

#include "engine/core/base/BaseScaleMode.h"
#include "engine/core/base/FeError.h"
#include "engine/core/base/FeSave.h"
#include "engine/core/base/FeVersion.h"
#include "engine/core/base/RatioScaleMode.h"
#include "engine/core/base/SignalFrontEnd.h"
#include "engine/core/loop/FeGame.h"
#include "engine/core/loop/FeState.h"
#include "engine/core/loop/PluginFrontEnd.h"
#include "engine/debug/BitmapLogFrontEnd.h"
#include "engine/debug/ConsoleFrontEnd.h"
#include "engine/debug/DebuggerFrontEnd.h"
#include "engine/debug/LogFrontEnd.h"
#include "engine/debug/VCRFrontEnd.h"
#include "engine/debug/WatchFrontEnd.h"
#include "engine/effects/postprocess/PostProcess.h"
#include "engine/graphics/BitmapFrontEnd.h"
#include "engine/input/FeKeyboard.h"
#include "engine/input/InputFrontEnd.h"
#include "engine/input/gamepad/FeGamepadManager.h"
#include "engine/input/mouse/FeMouse.h"
#include "engine/input/touch/FeTouchManager.h"
#include "engine/math/FeRandom.h"
#include "engine/math/FeRect.h"
#include "engine/objects/CameraFrontEnd.h"
#include "engine/objects/FeCamera.h"
#include "engine/objects/FeCollision.h"
#include "engine/objects/FeObject.h"
#include "engine/objects/FeQuadTree.h"
#include "engine/sound/SoundFrontEnd.h"
#include "engine/tweens/FeEase.h"
#include "engine/tweens/FeTimer.h"
#include "engine/tweens/FeTween.h"
#include "platform/display/Stage.h"
#include "platform/drawing/OpenGLView.h"
#include "platform/process/Random.h"
#include "platform/process/Trace.h"
#include "platform/window/Application.h"
#include "platform/window/Lib.h"

#include <cmath>
#include <cstdio>
#include <typeinfo>

namespace feather {

// The flag makes a repeated call return at once, so services already handed out are not replaced
// and settings changed since are kept.
void FeG::staticInit() {
    if (_staticInitDone) return;
    _staticInitDone = true;
    timeScale = 1.0;
    autoPause = true;
    fixedTimestep = true;
    worldDivisions = 6;
    VERSION = std::make_shared<FeVersion>(4, 2, 0);
    elapsed = 0;
    maxElapsed = 0.1;
    scaleMode = std::make_shared<RatioScaleMode>();
    worldBounds = FeRect::get(0, 0, 0, 0);
    save = std::make_shared<FeSave>();
    // Every reseed of the engine's generator draws from the platform's source, which tests can fix.
    FeRandom::setSystemSource(&platform::Random::uniform);
    random = std::make_shared<FeRandom>();
    swipes.clear();
    inputs = std::make_shared<InputFrontEnd>();
    console = std::make_shared<ConsoleFrontEnd>();
    log = std::make_shared<LogFrontEnd>();
    bitmapLog = std::make_shared<BitmapLogFrontEnd>();
    watch = std::make_shared<WatchFrontEnd>();
    debugger = std::make_shared<DebuggerFrontEnd>();
    bitmap = std::make_shared<BitmapFrontEnd>();
    cameras = std::make_shared<CameraFrontEnd>();
    // The initial zoom and size stay 0 until init fills them in.
    initialZoom = 0;
    initialWidth = 0;
    initialHeight = 0;
    signals = std::make_shared<SignalFrontEnd>();
}

// The services are held with the engine's basics, where every layer reads them, but only this layer
// knows their types well enough to destroy them. Their release sits beside teardown: whatever runs the
// list through teardown links it.
const FeStatics::Entry FeG::_servicesReset{FeStatics::Stage::Game, &FeG::releaseServices};

void FeG::teardown() {
    FeStatics::resetAll();
}

// Works in two passes: services are destroyed first, while the pointers in FeG still stand, and
// the pointers are dropped afterwards. A service whose destroy reads another through FeG therefore
// still finds it. The null checks let this run when init was never called, or a second time.
void FeG::releaseServices() {
    if (game) game->destroy();
    if (sound) sound->destroy(true);
    if (mouse) mouse->destroy();
    if (cameras) cameras->reset();
    if (cameras && cameras->list) {
        // The size is read again on each pass, so the loop stays in bounds if a camera's destroy
        // shortens the list.
        for (std::size_t i = 0; i < cameras->list->size(); ++i)
            if ((*cameras->list)[i]) (*cameras->list)[i]->destroy();
        cameras->list->clear();
    }
    if (plugins) {
        for (std::size_t i = 0; i < plugins->list.size(); ++i)
            if (plugins->list[i]) plugins->list[i]->destroy();
    }
    if (save) {
        // The end of the program: a record whose last write failed gets its last chance.
        save->flushUnwritten();
        save->destroy();
    }
    // Matches the FeRect::get in staticInit; the pointer is cleared at once because the rectangle
    // has been given back.
    if (worldBounds) worldBounds->put();
    worldBounds = nullptr;
    game.reset();
    gameArea.reset();
    VERSION.reset();
    scaleMode.reset();
    save.reset();
    random.reset();
    swipes.clear();
    inputs.reset();
    keys.reset();
    mouse.reset();
    touches.reset();
    gamepads.reset();
    console.reset();
    log.reset();
    bitmapLog.reset();
    watch.reset();
    debugger.reset();
    vcr.reset();
    bitmap.reset();
    cameras.reset();
    camera.reset();
    plugins.reset();
    sound.reset();
    signals.reset();
}

// staticInit must come first, since scaleMode, inputs and save are used below without a null
// check. A null game object is accepted: the mouse then gets no container.
void FeG::init(const std::shared_ptr<FeGame>& gameObject, std::int32_t w, std::int32_t h, double zoom) {
    staticInit();
    game = gameObject;
    gameArea = gameObject;
    // The absolute value of INT32_MIN does not fit in 32 bits and std::abs would be undefined for
    // it, so that value is kept as it is.
    width = w == INT32_MIN ? INT32_MIN : std::abs(w);
    height = h == INT32_MIN ? INT32_MIN : std::abs(h);
    initRenderMethod();
    // Copied after initRenderMethod, so the initial size includes any change made to width and
    // height there.
    initialWidth = width;
    initialHeight = height;
    FeCamera::defaultZoom = zoom;
    initialZoom = zoom;
    // Without a stage the first measure is skipped. RatioScaleMode divides by FeG::height, so the
    // size has to be set before this point.
    if (auto* stage = get_stage()) scaleMode->onMeasure(stage->get_stageWidth(), stage->get_stageHeight());
    keys = inputs->add_feather_input_keyboard_FeKeyboard(std::make_shared<FeKeyboard>());
    set_mouse(std::make_shared<FeMouse>(gameObject ? gameObject->_inputContainer : nullptr));
    touches = inputs->add_feather_input_touch_FeTouchManager(std::make_shared<FeTouchManager>());
    gamepads = inputs->add_feather_input_gamepad_FeGamepadManager(std::make_shared<FeGamepadManager>());
    save->bind("feather");
    plugins = std::make_shared<PluginFrontEnd>();
    vcr = std::make_shared<VCRFrontEnd>();
    sound = std::make_shared<SoundFrontEnd>();
}

// Returns the settings to their starting values but keeps the service objects, so pointers to them
// stay valid. It needs init to have run, as sound is made there.
void FeG::reset() {
    random->resetInitialSeed();
    bitmap->clearCache();
    inputs->reset();
    sound->destroy(true);
    timeScale = 1.0;
    elapsed = 0;
    maxElapsed = 0.1;
    autoPause = true;
    fixedTimestep = true;
    // The world reaches 10 pixels past the game area on every side.
    worldBounds->set(-10, -10, static_cast<double>(width) + 20, static_cast<double>(height) + 20);
    worldDivisions = 6;
}

bool FeG::overlap(std::shared_ptr<FeBasic> objectOrGroup1, std::shared_ptr<FeBasic> objectOrGroup2,
                  FeOverlapNotify notifyCallback, FeOverlapProcess processCallback) {
    // A null first argument stands for the current state. This is settled before the comparison
    // below, so passing null and the current state also counts as passing the same object twice.
    if (objectOrGroup1 == nullptr) objectOrGroup1 = get_state();
    if (objectOrGroup2 == objectOrGroup1) objectOrGroup2 = nullptr;
    // The number of divisions is a static of the tree class, so it is set before a tree is taken.
    FeQuadTree::divisions = worldDivisions;
    FeRect bounds;
    if (worldBounds != nullptr)
        bounds.set(worldBounds->x, worldBounds->y, worldBounds->width, worldBounds->height);
    FeQuadTree* quadTree = FeQuadTree::recycle(bounds.x, bounds.y, bounds.width, bounds.height);
    // A callback that throws still leaves the tree and its nodes in their caches.
    struct Release {
        FeQuadTree* tree;
        ~Release() { tree->destroy(); }
    } release{quadTree};
    quadTree->load(objectOrGroup1, objectOrGroup2, notifyCallback, processCallback);
    // The result is computed before release goes out of scope, so the tree is destroyed only after
    // execute has finished.
    return quadTree->execute();
}

// An overlap test with FeObject::separate as its process callback; null or identical arguments are
// handled as overlap does.
bool FeG::collide(std::shared_ptr<FeBasic> objectOrGroup1, std::shared_ptr<FeBasic> objectOrGroup2,
                  FeOverlapNotify notifyCallback) {
    // The quad tree hands over objects only, so the casts hold.
    return overlap(std::move(objectOrGroup1), std::move(objectOrGroup2), std::move(notifyCallback),
                   [](const std::shared_ptr<FeBasic>& a, const std::shared_ptr<FeBasic>& b) {
                       return FeObject::separate(std::static_pointer_cast<FeObject>(a),
                                                 std::static_pointer_cast<FeObject>(b));
                   });
}

bool FeG::pixelPerfectOverlap(const std::shared_ptr<FeSprite>& sprite1,
                              const std::shared_ptr<FeSprite>& sprite2, std::int32_t alphaTolerance,
                              const std::shared_ptr<FeCamera>& camera) {
    return FeCollision::pixelPerfectCheck(sprite1, sprite2, alphaTolerance, camera);
}

// Only notes the wanted state; _state itself is not changed here. The current state is asked
// through switchTo and can refuse by returning false, in which case an earlier request stays. With
// no current state the request is noted unasked.
void FeG::switchState(const std::shared_ptr<FeState>& nextState) {
    if (!game) return;
    if (!game->_state || game->_state->switchTo(nextState)) game->_requestedState = nextState;
}

void FeG::resetState() {
    if (!game || !game->_state) return;
    // C++ has no class object to instantiate by; the one class the game object knows is its initial
    // state's, so only that state can be remade.
    auto made = game->_initialState ? game->_initialState() : nullptr;
    // Dereferencing makes typeid compare the classes of the objects themselves, not the pointer
    // types. If the game started in one state class and is now in another, this throws, and the
    // new object is discarded.
    if (!made || typeid(*made) != typeid(*game->_state))
        throw Error("FeG.resetState: the current state's class cannot be made again");
    // Goes through switchState, so the current state may still refuse.
    switchState(made);
}

// Just raises a flag on the game object; nothing is reset during this call.
void FeG::resetGame() {
    if (game) game->_resetGame = true;
}

// Has the scale mode measure the given size without touching the stage, unlike resizeWindow.
void FeG::resizeGame(std::int32_t w, std::int32_t h) {
    scaleMode->onMeasure(w, h);
}

void FeG::resizeWindow(std::int32_t w, std::int32_t h) {
    if (auto* stage = get_stage()) stage->resize(w, h);
}

// Appends a pass to the end of the chain and returns it in every case, also when there is no game
// to attach it to.
std::shared_ptr<PostProcess> FeG::addPostProcess(const std::shared_ptr<PostProcess>& postProcess) {
    if (!game || !postProcess) return postProcess;
    if (!platform::OpenGLView::isSupported()) {
        auto* app = platform::Application::current();
        platform::Trace::trace("Post-processing needs an OpenGL renderer, and this one is \"" +
                               (app ? app->rendererName() : std::string("none")) +
                               "\": the pass is kept, but frames are drawn without it");
    }
    auto& list = game->postProcesses;
    // Must run before push_back, while back() is still the previous last pass, which now feeds the
    // new one.
    if (!list.empty() && list.back()) list.back()->set_to(postProcess);
    game->postProcessLayer->addChild(postProcess);
    list.push_back(postProcess);
    return postProcess;
}

void FeG::removePostProcess(const std::shared_ptr<PostProcess>& postProcess) {
    if (!game || !postProcess) return;
    auto& list = game->postProcesses;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i] != postProcess) continue;
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
        // Removing B from A, B, C links A to C. B has already left the list and is not reached by
        // this, so its own link is cleared separately.
        chainPostProcesses();
        postProcess->set_to(nullptr);
        if (game->postProcessLayer->contains(postProcess)) game->postProcessLayer->removeChild(postProcess);
        return;
    }
}

// Links each pass to the one after it and the last to null. The early return matters because
// back() on an empty list is undefined.
void FeG::chainPostProcesses() {
    if (!game) return;
    auto& list = game->postProcesses;
    if (list.empty()) return;
    for (std::size_t i = 0; i + 1 < list.size(); ++i)
        list[i]->set_to(list[i + 1]);
    list.back()->set_to(nullptr);
}

// A rate of 60 gives steps of about 16.67 ms; a negative rate counts as its absolute value.
std::int32_t FeG::set_updateFramerate(std::int32_t framerate) {
    updateFramerate = framerate;
    if (game) {
        // A rate of 0 would divide by zero: it gives an unbounded step length, as the float division does.
        game->_stepMS = framerate == 0 ? HUGE_VAL : std::abs(1000.0 / framerate);
        game->_stepSeconds = game->_stepMS / 1000.0;
        // The accumulation limit must hold at least one step. It is only ever raised here, so
        // going back to a faster rate leaves it high until set_drawFramerate computes it anew.
        if (game->_maxAccumulation < game->_stepMS) game->_maxAccumulation = game->_stepMS;
    }
    return framerate;
}

std::int32_t FeG::set_drawFramerate(std::int32_t framerate) {
    drawFramerate = framerate == INT32_MIN ? INT32_MIN : std::abs(framerate);
    if (game) {
        if (auto* stage = game->get_stage()) stage->set_frameRate(drawFramerate);
        // At 60 frames the limit is 2000 / 60 - 1, about 32.3 ms. At 200 it would be 9 ms, so with
        // steps of 16.67 ms the next line raises it to 16.67.
        game->_maxAccumulation = drawFramerate == 0 ? HUGE_VAL : 2000.0 / drawFramerate - 1;
        if (game->_maxAccumulation < game->_stepMS) game->_maxAccumulation = game->_stepMS;
    }
    // Returns the value as given, so a negative rate comes back negative although its absolute
    // value was stored.
    return framerate;
}

// The first mouse is simply added. Later ones must be accepted by inputs: a null answer leaves the
// present mouse in place and returns it.
std::shared_ptr<FeMouse> FeG::set_mouse(const std::shared_ptr<FeMouse>& newMouse) {
    if (!mouse) {
        mouse = inputs->add_feather_input_mouse_FeMouse(newMouse);
        return mouse;
    }
    auto replaced = inputs->replace_feather_input_mouse_FeMouse(mouse, newMouse);
    if (replaced) {
        // The old mouse is held here so that FeG::mouse already names the new one when the old one
        // is destroyed.
        auto old = mouse;
        mouse = replaced;
        old->destroy();
        return newMouse;
    }
    return mouse;
}

// The mode is stored before onResize, so that a resize reading FeG::scaleMode finds the new one.
std::shared_ptr<BaseScaleMode> FeG::set_scaleMode(const std::shared_ptr<BaseScaleMode>& mode) {
    scaleMode = mode;
    if (game) game->onResize();
    return mode;
}

// Null without a game, and also while the game has no state yet, so callers must check.
std::shared_ptr<FeState> FeG::get_state() {
    return game ? game->_state : nullptr;
}

} // namespace feather
