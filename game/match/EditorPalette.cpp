/*
 * Shows the five tile choices as a row of coloured swatches with the chosen one's name above it.
 * select makes the row visible, grows the chosen swatch, halves the others and fills fadeTimer;
 * update counts that down and then fades everything out, and hide empties it to start the fade
 * early. The names, colours and squares lists share one index, which is the cursor's tile type
 * minus one. The name is placed by setPosition, so it reaches a newly chosen swatch at the first
 * call after select.
 */
#include "game/match/EditorPalette.h"

#include "engine/effects/FeFlicker.h"
#include "engine/math/FePoint.h"
#include "engine/text/FeText.h"
#include "engine/tweens/FeEase.h"
#include "engine/tweens/FeTween.h"
#include "engine/tweens/NumTween.h"
#include "game/match/ExtendedSprite.h"
#include "game/core/Reg.h"

namespace game {

namespace {

constexpr int32_t SWATCH_SIZE = 25;
// Leaves a gap of 4 between swatches 25 wide.
constexpr double SWATCH_STEP = 29;

// Eases a swatch's height to `target` over a tenth of a second with a slight overshoot.
void tweenScaleY(const std::shared_ptr<ExtendedSprite>& swatch, double target) {
    if (swatch == nullptr || swatch->scale.get() == nullptr) return;
    feather::FeTweenOptions options;
    options.ease = feather::FeEase::backOut;
    std::weak_ptr<ExtendedSprite> weak = swatch;
    // Starts from the present height, so a choice changed mid-ease carries on without a jump. The
    // callback holds the swatch weakly and so does not keep it alive.
    feather::FeTween::num(swatch->scale->y, target, 0.1, options, [weak](double value) {
        auto s = weak.lock();
        if (s && s->scale.get() != nullptr) s->scale->y = value;
    })->bindTo(swatch);
}

} // namespace

EditorPalette::EditorPalette(double X, double Y) : x(X), y(Y) {
    // Entries 3 and 4 must stay the goals, as startGoalFlicker blinks the swatches from index 3
    // on.
    names = {"WALL", "WALL", "WALL", "GOAL", "GOAL"};
    colours = {Reg::blue, Reg::yellow, Reg::pink, Reg::goalYellow, Reg::goalPink};
    for (std::size_t i = 0; i < colours.size(); ++i) {
        auto swatch = std::make_shared<ExtendedSprite>(X + SWATCH_STEP * static_cast<double>(i), Y);
        swatch->makeGraphic(SWATCH_SIZE, SWATCH_SIZE, colours[i], true);
        // Keeps the row unseen until the first select.
        swatch->set_alpha(0);
        squares.push_back(swatch);
        add(swatch);
    }
    tileText = std::make_shared<feather::FeText>(0, 0, 100, std::string(""));
    tileText->setFormat(std::string(FONT), 24, Reg::yellow, std::string("center"));
    tileText->set_alpha(0);
    add(tileText);
    startGoalFlicker();
}

// The goal entries blink for as long as the palette lives, so goals read apart from walls.
void EditorPalette::startGoalFlicker() {
    for (std::size_t i = 3; i < squares.size(); ++i)
        feather::FeFlicker::flicker(std::static_pointer_cast<feather::FeObject>(squares[i]), 0, 0.15, true);
}

void EditorPalette::stopGoalFlicker() {
    for (auto& swatch : squares)
        if (feather::FeFlicker::isFlickering(std::static_pointer_cast<feather::FeObject>(swatch)))
            feather::FeFlicker::stopFlickering(std::static_pointer_cast<feather::FeObject>(swatch));
}

void EditorPalette::setPosition(double X, double Y) {
    // The row starts left of and above the given point. X = 200 gives x = 150, so swatch 2 sits at
    // 208 and its name at 208 + 12.5 - 50 = 170.5, which centres the 100 wide text over it.
    x = X - 50;
    y = Y - 35;
    for (std::size_t i = 0; i < squares.size(); ++i)
        squares[i]->setPosition(x + SWATCH_STEP * static_cast<double>(i), y);
    if (selectedIndex >= 0 && selectedIndex < static_cast<int32_t>(squares.size()) && tileText) {
        const auto& chosen = squares[static_cast<std::size_t>(selectedIndex)];
        tileText->set_x(chosen->x + chosen->get_width() / 2 - 50);
        tileText->set_y(chosen->y - 30);
    }
}

void EditorPalette::select(int32_t index) {
    if (index < 0 || index >= static_cast<int32_t>(squares.size())) return;
    selectedIndex = index;
    for (auto& swatch : squares)
        swatch->set_alpha(1);
    tweenScaleY(squares[static_cast<std::size_t>(index)], 1);
    for (int32_t i = 0; i < static_cast<int32_t>(squares.size()); ++i)
        if (i != index) deselect(i);
    if (tileText) {
        tileText->set_alpha(1);
        tileText->setFormat(std::string(FONT), 24, colours[static_cast<std::size_t>(index)],
                            std::string("center"));
        tileText->set_text(names[static_cast<std::size_t>(index)]);
    }
    fadeTimer = fadeTimerMax;
}

void EditorPalette::deselect(int32_t index) {
    if (index < 0 || index >= static_cast<int32_t>(squares.size())) return;
    tweenScaleY(squares[static_cast<std::size_t>(index)], 0.5);
}

void EditorPalette::hide() {
    fadeTimer = 0;
}

void EditorPalette::update(double elapsed) {
    // Counts updates, not seconds. Once it is spent a swatch loses 0.02 alpha per update and takes
    // about 50 updates to vanish, the name about 10.
    if (fadeTimer > 0) {
        fadeTimer -= 1;
    } else {
        // The name fades inside the swatch loop, so it goes five times as fast as the swatches.
        for (auto& swatch : squares) {
            if (swatch->alpha > 0) swatch->set_alpha(swatch->alpha - 0.02);
            if (tileText && tileText->alpha > 0) tileText->set_alpha(tileText->alpha - 0.02);
        }
    }
    FeTypedGroup::update(elapsed);
}

void EditorPalette::destroy() {
    // Has to come before squares is cleared, because it finds the blinking swatches through that
    // list.
    stopGoalFlicker();
    FeTypedGroup::destroy();
    squares.clear();
    tileText = nullptr;
}

} // namespace game
