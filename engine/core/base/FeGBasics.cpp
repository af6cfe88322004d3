// FeG's operations that read nothing above the engine's basics, so that every layer may call them. The
// operations that reach the subsystems above are defined at the top, in engine/core/loop/FeGSubsystems.cpp.
#include "engine/core/base/FeG.h"

#include <cstdio>

#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/window/Lib.h"

namespace feather {

bool FeG::staticInitDone() {
    return _staticInitDone;
}

void FeG::initRenderMethod() {
    renderMethod = FeRenderMethod::DRAW_TILES;
    renderBlit = renderMethod == FeRenderMethod::BLITTING;
    renderTile = renderMethod == FeRenderMethod::DRAW_TILES;
}

std::string FeG::urlWithScheme(const std::string& url) {
    if (url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0) return url;
    return "http://" + url;
}

void FeG::openURL(const std::string& url, const std::string& target) {
    platform::Lib::getURL(urlWithScheme(url), target);
}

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
    return value;
}

platform::Stage* FeG::get_stage() {
    if (auto current = platform::Lib::current()) return current->get_stage();
    return nullptr;
}

} // namespace feather
