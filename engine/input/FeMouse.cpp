#include "engine/input/FeMouse.h"

#include "engine/core/FeG.h"
#include "engine/core/SignalFrontEnd.h"

namespace feather {

FeMouse::FeMouse(std::shared_ptr<platform::Sprite> cursorContainer)
    : cursorContainer(std::move(cursorContainer)) {
    if (FeG::signals != nullptr) {
        FeG::signals->gameStarted->add({this, &FeMouse::onGameStart});
        _listening = true;
    }
}

FeMouse::~FeMouse() {
    destroy();
}

bool FeMouse::set_useSystemCursor(bool value) {
    return useSystemCursor = value;
}

bool FeMouse::set_visible(bool value) {
    return visible = value;
}

void FeMouse::onGameStart() {
    set_visible(visible);
}

void FeMouse::destroy() {
    // The signal keeps only a plain reference to this mouse, so it must be left before the mouse goes.
    if (_listening && FeG::signals != nullptr)
        FeG::signals->gameStarted->remove({this, &FeMouse::onGameStart});
    _listening = false;
    cursorContainer = nullptr;
}

} // namespace feather
