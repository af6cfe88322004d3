/*
 * Runs a screen together with an optional substate on top of it. Requests from openSubState() and
 * closeSubState() are only noted, and tryUpdate() carries them out through resetSubState() once
 * the state's own update is over. The persistent flags decide whether the state itself keeps
 * updating and drawing while a substate is open.
 */
#include "engine/core/loop/FeState.h"

#include "engine/core/base/FeG.h"
#include "engine/core/loop/FeSubState.h"
#include "engine/input/InputFrontEnd.h"
#include "engine/objects/CameraFrontEnd.h"

namespace feather {

FeState::FeState(int MaxSize) : FeTypedGroup<FeBasic>(MaxSize) {}

void FeState::destroy() {
    if (subState != nullptr) {
        // Taken out first so a re-entrant destroy does not reach it twice.
        std::shared_ptr<FeSubState> open = std::move(subState);
        subState = nullptr;
        open->destroy();
    }
    FeTypedGroup<FeBasic>::destroy();
}

void FeState::draw() {
    if (persistentDraw || subState == nullptr) FeTypedGroup<FeBasic>::draw();
    if (subState != nullptr) subState->draw();
}

void FeState::openSubState(const std::shared_ptr<FeSubState>& SubState) {
    _requestSubStateReset = true;
    _requestedSubState = SubState;
}

void FeState::closeSubState() {
    // With nothing waiting in _requestedSubState, the coming reset installs null, which closes the
    // substate.
    _requestSubStateReset = true;
}

void FeState::resetSubState() {
    if (subState != nullptr) {
        // The callback must run before destroy(), which clears it in FeSubState.
        if (subState->closeCallback) subState->closeCallback();
        if (destroySubStates) subState->destroy();
    }

    subState = _requestedSubState;
    _requestedSubState = nullptr;

    if (subState != nullptr) {
        if (!persistentUpdate && FeG::inputs != nullptr) FeG::inputs->onStateSwitch();
        // A substate kept alive by destroySubStates being false can be opened again; the flag
        // stops create() from running twice.
        if (!subState->_created) {
            subState->_created = true;
            subState->_parentState = std::static_pointer_cast<FeState>(shared_from_this());
            subState->create();
        }
    }
}

bool FeState::switchTo(const std::shared_ptr<FeState>& nextState) {
    return true;
}

void FeState::tryUpdate(double elapsed) {
    if (persistentUpdate || subState == nullptr) update(elapsed);

    // A substate opened here gets its first update in the next call, not in this one.
    if (_requestSubStateReset) {
        _requestSubStateReset = false;
        resetSubState();
    } else if (subState != nullptr) {
        // Held by copy: the substate may be closed and destroyed from inside its own update.
        std::shared_ptr<FeSubState> open = subState;
        open->tryUpdate(elapsed);
    }
}

uint32_t FeState::get_bgColor() {
    return FeG::cameras->get_bgColor();
}

uint32_t FeState::set_bgColor(uint32_t Value) {
    return FeG::cameras->set_bgColor(Value);
}

} // namespace feather
