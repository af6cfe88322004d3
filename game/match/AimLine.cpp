/*
 * Draws a row of dots from a bird's midpoint along its heading, on a square canvas that is centred
 * on the bird again at each call of updateGraphics. The constructor leaves the line hidden;
 * updateGraphics shows it and redraws it from nothing, and disable hides it and wipes the canvas.
 */
#include "game/match/AimLine.h"

#include <cmath>

#include "engine/core/base/FeG.h"
#include "engine/graphics/FeSpriteUtil.h"
#include "engine/math/FeAngle.h"
#include "game/match/Ball.h"
#include "game/match/PlayState.h"
#include "game/match/Player.h"

namespace game {

namespace {
PlayState* stateOr(PlayState* state) {
    return state != nullptr ? state : currentPlayState();
}
} // namespace

AimLine::AimLine(uint32_t teamColour_, PlayState* match)
    : feather::FeSprite(stateOr(match) != nullptr ? stateOr(match)->marginX : 0,
                        stateOr(match) != nullptr ? stateOr(match)->marginY : 0),
      teamColour(teamColour_) {
    radius = radiusFor(feather::FeG::width);
    // Each line draws on a canvas of its own: with a shared one, two birds charging at once would each
    // show the other's dots and clear them.
    makeGraphic(2 * radius, 2 * radius, CANVAS_COLOUR, true);
    set_visible(false);
    lineStyle.color = teamColour;
    lineStyle.thickness = 3;
    simBall = std::make_shared<Ball>(0, 0);
}

AimLine::~AimLine() = default;

int32_t AimLine::radiusFor(int32_t gameWidth) {
    // Adding a half before the floor rounds to the nearest: a width of 1278 gives 319.5, hence
    // 320.
    return static_cast<int32_t>(std::floor(gameWidth * 0.25 + 0.5));
}

void AimLine::enable() {
    set_visible(true);
}

void AimLine::disable() {
    set_visible(false);
    feather::FeSpriteUtil::fill(*this, 0);
}

void AimLine::updateGraphics(double power, double multiplier, Player& bird) {
    set_visible(true);
    feather::FeSpriteUtil::fill(*this, 0);
    feather::FePoint mid;
    bird.getMidpoint(&mid);
    set_x(mid.x - radius);
    set_y(mid.y - radius);

    feather::FePoint step;
    feather::FeAngle::getCartesianCoords(power * multiplier / 5, bird.angle - 90, &step);
    // Power 100 gives n = 10 and dots at 2/10 to 9/10 of the step, leaving the space nearest the
    // bird empty; below 25, n is at most 2 and no dot is drawn.
    const double n = std::floor(power / 10 + 0.5);
    for (int i = 2; i < n; ++i)
        feather::FeSpriteUtil::drawCircle(*this, radius + step.x * i / n, radius + step.y * i / n, 3,
                                          teamColour, &lineStyle);
}

} // namespace game
