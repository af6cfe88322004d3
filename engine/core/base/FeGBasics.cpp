// FeG's operations that read nothing above the engine's basics, so that every layer may call them. The
// operations that reach the subsystems above are defined at the top, in engine/core/loop/FeGSubsystems.cpp.
#include "engine/core/base/FeG.h"

#include <cstdio>

#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/window/Lib.h"

namespace feather {

std::int32_t FeG::width = 0;
std::int32_t FeG::height = 0;
std::int32_t FeG::initialWidth = 0;
std::int32_t FeG::initialHeight = 0;
double FeG::initialZoom = 0;
std::int32_t FeG::updateFramerate = 0;
std::int32_t FeG::drawFramerate = 0;
FeRenderMethod FeG::renderMethod = FeRenderMethod::DRAW_TILES;
bool FeG::renderBlit = false;
bool FeG::renderTile = false;
bool FeG::autoPause = true;
bool FeG::fixedTimestep = true;
double FeG::timeScale = 1.0;
double FeG::elapsed = 0;
double FeG::maxElapsed = 0.1;
std::int32_t FeG::worldDivisions = 6;
bool FeG::_staticInitDone = false;

// The same values as above: a value added there is added here.
void FeG::resetValues() {
    width = height = initialWidth = initialHeight = 0;
    initialZoom = 0;
    updateFramerate = drawFramerate = 0;
    renderMethod = FeRenderMethod::DRAW_TILES;
    // Both flags stay false after a reset although renderMethod already names DRAW_TILES; they
    // agree with it again only once initRenderMethod has run.
    renderBlit = renderTile = false;
    autoPause = true;
    fixedTimestep = true;
    timeScale = 1.0;
    elapsed = 0;
    maxElapsed = 0.1;
    worldDivisions = 6;
    _staticInitDone = false;
}
// Ties resetValues to the Values stage of FeStatics, so the reset needs no direct call from here.
const FeStatics::Entry FeG::_valuesReset{FeStatics::Stage::Values, &FeG::resetValues};

bool FeG::staticInitDone() {
    return _staticInitDone;
}

void FeG::initRenderMethod() {
    renderMethod = FeRenderMethod::DRAW_TILES;
    // The flags are derived from renderMethod, so they must be set after it: DRAW_TILES gives
    // renderBlit false and renderTile true.
    renderBlit = renderMethod == FeRenderMethod::BLITTING;
    renderTile = renderMethod == FeRenderMethod::DRAW_TILES;
}

std::string FeG::urlWithScheme(const std::string& url) {
    // Searching backwards from position 0 can match only at the very start, which makes rfind a
    // prefix test; a scheme further inside the text does not count.
    if (url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0) return url;
    return "http://" + url;
}

void FeG::openURL(const std::string& url, const std::string& target) {
    platform::Lib::getURL(urlWithScheme(url), target);
}

// Asks the stage on each call instead of keeping a flag, and counts both full-screen states;
// without a stage the answer is false.
bool FeG::get_fullscreen() {
    auto* stage = get_stage();
    if (!stage) return false;
    const auto state = stage->get_displayState();
    return state == platform::StageDisplayState::FULL_SCREEN ||
           state == platform::StageDisplayState::FULL_SCREEN_INTERACTIVE;
}

bool FeG::set_fullscreen(bool value) {
    if (auto* stage = get_stage())
        stage->set_displayState(value ? platform::StageDisplayState::FULL_SCREEN
                                      : platform::StageDisplayState::NORMAL);
    // Returns the value asked for, even when there was no stage to change; get_fullscreen tells
    // the actual state.
    return value;
}

// Null while no Lib is current, so callers test the result before using it.
platform::Stage* FeG::get_stage() {
    if (auto current = platform::Lib::current()) return current->get_stage();
    return nullptr;
}

} // namespace feather
