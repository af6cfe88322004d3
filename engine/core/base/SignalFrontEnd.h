/*
 * Bundles the signals that let code follow the game's run without knowing the game object. Each
 * signal is created together with the bundle, so listeners can be added at once, without a null
 * check.
 */
#pragma once
#include <memory>

#include "engine/core/base/FeSignal.h"

namespace feather {

// Declaring the class is enough here, since a shared pointer may name an incomplete type.
class FeState;

// The game's lifecycle events, fired by the game object; held for the whole run as FeG::signals.
class SignalFrontEnd {
public:
    std::shared_ptr<FeSignal0> stateSwitched = std::make_shared<FeSignal0>();
    // Hands listeners a shared pointer to the state; a listener that stores it keeps that state
    // alive.
    std::shared_ptr<FeSignal1<std::shared_ptr<FeState>>> preStateCreate =
        std::make_shared<FeSignal1<std::shared_ptr<FeState>>>();
    // New width and height.
    std::shared_ptr<FeSignal2<int, int>> gameResized = std::make_shared<FeSignal2<int, int>>();
    std::shared_ptr<FeSignal0> preGameReset = std::make_shared<FeSignal0>();
    std::shared_ptr<FeSignal0> postGameReset = std::make_shared<FeSignal0>();
    std::shared_ptr<FeSignal0> gameStarted = std::make_shared<FeSignal0>();
    std::shared_ptr<FeSignal0> preUpdate = std::make_shared<FeSignal0>();
    std::shared_ptr<FeSignal0> postUpdate = std::make_shared<FeSignal0>();
    std::shared_ptr<FeSignal0> preDraw = std::make_shared<FeSignal0>();
    std::shared_ptr<FeSignal0> postDraw = std::make_shared<FeSignal0>();
    std::shared_ptr<FeSignal0> focusGained = std::make_shared<FeSignal0>();
    std::shared_ptr<FeSignal0> focusLost = std::make_shared<FeSignal0>();
};

} // namespace feather
