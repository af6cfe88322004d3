#include "game/match/AIPlayer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "engine/core/FeFieldRegistry.h"
#include "engine/core/FeG.h"
#include "engine/math/FeAngle.h"
#include "engine/tile/DiagonalMoves.h"
#include "engine/tile/FeTile.h"
#include "engine/tile/FeTilemap.h"
#include "engine/tweens/FeTimer.h"
#include "game/match/AIAim.h"
#include "game/match/Ball.h"
#include "game/match/Goal.h"
#include "game/match/Item.h"
#include "game/match/MatchRandom.h"
#include "game/match/Pass.h"
#include "game/match/PlayState.h"
#include "game/match/Tackle.h"

namespace game {

using feather::FeG;
using feather::FePoint;

namespace {

// e³: the early-release roll succeeds for every accuracy from about 0.05 up.
constexpr double kE3 = 20.085536923187668;
// Farther than anything on the court: the closest-member searches start from it.
constexpr double kFar = 999999;
// How far inside its box a target is steered to.
constexpr double kInset = 1;

// Members of the bot data read by name; a missing or non-numeric one reads as 0.
double numberOrZero(const nlohmann::ordered_json& data, const char* key) {
    if (!data.is_object()) return 0;
    auto it = data.find(key);
    return it != data.end() && it->is_number() ? it->get<double>() : 0;
}

// The few places that reach fields by name (field tweens among them) find the computer bird's numbers
// after the bird's own.
void registerFields() {
    static const bool done = [] {
        using R = feather::FeFieldRegistry;
        R::inherit<AIPlayer, Player>();
        R::define<AIPlayer>("updateRate", &AIPlayer::updateRate);
        R::define<AIPlayer>("updateCounter", &AIPlayer::updateCounter);
        R::define<AIPlayer>("accuracy", &AIPlayer::accuracy);
        R::define<AIPlayer>("chanceToShoot", &AIPlayer::chanceToShoot);
        R::define<AIPlayer>("closeTackleChance", &AIPlayer::closeTackleChance);
        R::define<AIPlayer>("farTackleChance", &AIPlayer::farTackleChance);
        R::define<AIPlayer>("tackleRange", &AIPlayer::tackleRange);
        R::define<AIPlayer>("aggression", &AIPlayer::aggression);
        R::define<AIPlayer>("chargeShotCounter", &AIPlayer::chargeShotCounter);
        return true;
    }();
    (void)done;
}

// A bird built without data plays with the full default description.
const nlohmann::ordered_json& descriptionFor(const nlohmann::ordered_json& data) {
    static const nlohmann::ordered_json fallback = AIPlayer::defaultDescription();
    return data.is_object() ? data : fallback;
}

double centreX() {
    return FeG::width * 0.5;
}
double centreY() {
    return FeG::height * 0.5;
}

} // namespace

nlohmann::ordered_json AIPlayer::defaultDescription() {
    return {{"carrySpeed", 400},    {"flySpeed", 650},        {"thrustPower", 6000},
            {"angularSpeed", 4750}, {"maxTackleSpeed", 1750}, {"attack", 5},
            {"defense", 5},         {"special", "boost"},     {"maxTurnSpeedWhileFlapping", 250},
            {"maxTurnSpeed", 800},  {"accuracy", 1},          {"chanceToShoot", 0.8},
            {"aggression", 10}};
}

AIPlayer::AIPlayer(double X, double Y, const std::string& TeamName, uint32_t TeamColour,
                   const StringMap& Graphics, PlayState* PlayState, const BirdData& Data)
    : Player(X, Y, TeamName, TeamColour, std::nullopt, Graphics, PlayState, descriptionFor(Data)),
      waypoint(FePoint::get(centreX(), centreY())) {
    registerFields();
    const nlohmann::ordered_json& data = descriptionFor(Data);
    accuracy = numberOrZero(data, "accuracy");
    chanceToShoot = numberOrZero(data, "chanceToShoot");
    aggression = numberOrZero(data, "aggression");
    aiAim = std::make_shared<AIAim>(TeamColour, PlayState);
    if (PlayState != nullptr) PlayState->add(aiAim);
}

AIPlayer::~AIPlayer() = default;

void AIPlayer::destroy() {
    Player::destroy();
}

std::shared_ptr<PlayState> AIPlayer::matchState() const {
    return playState.lock();
}

void AIPlayer::update(double elapsed) {
    if (updateCounter == 0) {
        updateState();
        updateCounter = updateRate;
    } else {
        updateCounter--;
    }

    if (state == "CHARGE_SHOT" && pass != nullptr) {
        if (aiAim != nullptr) aiAim->updateSimulation(pass->passPower, pass->passPowerMultiplier, *this);
        const int32_t left = chargeShotCounter;
        chargeShotCounter = left == std::numeric_limits<int32_t>::min() ? left : left - 1;
        if (left <= 0) {
            releaseShot();
            state = "IDLE";
        } else if (aiAim != nullptr && aiAim->willScore && pass->passPower > pass->passPowerMax * 0.5 &&
                   rollForEarlyRelease()) {
            releaseShot();
            state = "IDLE";
        }
    }

    rotateTowards(waypoint);

    if (pass == nullptr || !pass->charging) {
        if (y > waypoint->y)
            flap();
        else if (MatchRandom::fraction() > 0.9)
            flap();
    }

    // The bird's own frame slows a slowed bird once more: a computer bird feels the slowdown twice.
    Player::update(elapsed * timeScale);
}

void AIPlayer::updateState() {
    std::shared_ptr<Ball> ball = getClosestBall();
    std::shared_ptr<Player> owner = ball != nullptr ? ball->owner.lock() : nullptr;
    const bool allyHasBall = owner != nullptr && owner->teamColour == teamColour;

    if (state == "IDLE") {
        if (carrying != nullptr)
            state = "MOVE_TO_GOAL";
        else if (allyHasBall)
            state = "PROTECT_ALLY";
        else
            state = "MOVE_TO_BALL";
    } else if (state == "MOVE_TO_GOAL") {
        if (carrying == nullptr) {
            state = "IDLE";
            return;
        }
        if (MatchRandom::fraction() <= chanceToShoot) {
            if (FePoint* target = getAimTarget(getClosestGoal(goalColour)); target != nullptr) {
                waypoint = target;
                state = "AIM_SHOT";
                return;
            }
        }
        waypoint = getWaypoint(getClosestGoal(goalColour));
    } else if (state == "PROTECT_ALLY") {
        if (!allyHasBall) {
            state = "IDLE";
            return;
        }
        if (chanceToTackle(aggression)) {
            chargeTackle();
            state = "CHARGE_TACKLE";
        }
        waypoint = getWaypoint(getClosestEnemy());
    } else if (state == "MOVE_TO_BALL") {
        if (carrying != nullptr || allyHasBall) {
            state = "IDLE";
            return;
        }
        if (chanceToTackle(1)) {
            chargeTackle();
            state = "CHARGE_TACKLE";
        }
        waypoint = getWaypoint(getClosestBall());
    } else if (state == "AIM_SHOT") {
        if (carrying == nullptr) {
            state = "IDLE";
            return;
        }
        if (pointingAtTarget(waypoint)) {
            chargeShot();
            if (aiAim != nullptr) aiAim->angleInaccuracy = MatchRandom::fraction() * (1 - accuracy) * 80;
            state = "CHARGE_SHOT";
        }
    } else if (state == "CHARGE_SHOT") {
        if (pass == nullptr || !pass->charging) state = "IDLE";
    } else if (state == "CHARGE_TACKLE") {
        if (tackle == nullptr || !tackle->charging) state = "IDLE";
    }
}

double AIPlayer::headingOffsetTo(FePoint* point) {
    const double a = feather::FeAngle::angleBetweenPoint(*this, point, true);
    return getShortestAngle(angle, a - 90);
}

bool AIPlayer::pointingAtTarget(FePoint* point) {
    return std::fabs(headingOffsetTo(point)) > 130;
}

void AIPlayer::rotateTowards(FePoint* point) {
    rotate(headingOffsetTo(point) < 0 ? -1 : 1);
}

double AIPlayer::shortestAngle(double a1, double a2) {
    const double d = a1 - a2;
    if (std::fabs(d) <= std::fabs(d + 360)) return feather::FeAngle::wrapAngle(d);
    return feather::FeAngle::wrapAngle(d + 360);
}

double AIPlayer::getShortestAngle(double a1, double a2) {
    return shortestAngle(a1, a2);
}

bool AIPlayer::chanceToTackle(double factor) {
    if ((pass != nullptr && pass->charging) || (tackle != nullptr && tackle->charging)) return false;
    FePoint* mid = getMidpoint();
    const double distance = mid->distanceTo(waypoint);
    mid->put();
    const double c = distance < tackleRange ? closeTackleChance : farTackleChance;
    return MatchRandom::fraction() <= c * factor;
}

void AIPlayer::chargeTackle() {
    if (tackle == nullptr) return;
    tackle->charge();
    std::shared_ptr<AIPlayer> me = std::static_pointer_cast<AIPlayer>(shared_from_this());
    std::weak_ptr<AIPlayer> self = me;
    // The timer holds the bird weakly, and ends if the bird is destroyed before it runs out.
    std::make_shared<feather::FeTimer>()
        ->start(
            0.3,
            [self](const std::shared_ptr<feather::FeTimer>&) {
                auto bird = self.lock();
                if (bird != nullptr && bird->tackle != nullptr && bird->tackle->charging)
                    bird->tackle->start();
            },
            1)
        ->bindTo(me);
}

bool AIPlayer::clearLine(feather::FeTilemap& grid, double x0, double y0, double x1, double y1) {
    if (!grid.ray(FePoint::weak(x0, y0), FePoint::weak(x1, y1))) return false;
    if (grid.widthInTiles <= 0 || grid.heightInTiles <= 0) return true;
    const double tileWidth = grid.get_width() / grid.widthInTiles;
    const double tileHeight = grid.get_height() / grid.heightInTiles;
    if (!(tileWidth > 0) || !(tileHeight > 0)) return true;
    auto solid = [&grid](int64_t column, int64_t row) {
        if (column < 0 || row < 0 || column >= grid.widthInTiles || row >= grid.heightInTiles) return false;
        const feather::FeTile* tile =
            grid.tileObjectFor(grid.getTile(static_cast<int32_t>(column), static_cast<int32_t>(row)));
        return tile != nullptr && tile->allowCollisions != 0;
    };
    // A walk over every cell the segment crosses, in cell units; where it passes exactly through a
    // corner both cells beside the corner count.
    const double ax = (x0 - grid.x) / tileWidth, ay = (y0 - grid.y) / tileHeight;
    const double bx = (x1 - grid.x) / tileWidth, by = (y1 - grid.y) / tileHeight;
    if (!std::isfinite(ax) || !std::isfinite(ay) || !std::isfinite(bx) || !std::isfinite(by)) return true;
    int64_t column = static_cast<int64_t>(std::floor(ax)), row = static_cast<int64_t>(std::floor(ay));
    const int64_t endColumn = static_cast<int64_t>(std::floor(bx)),
                  endRow = static_cast<int64_t>(std::floor(by));
    const double dx = bx - ax, dy = by - ay;
    const int64_t stepX = dx > 0 ? 1 : dx < 0 ? -1 : 0, stepY = dy > 0 ? 1 : dy < 0 ? -1 : 0;
    constexpr double kNever = std::numeric_limits<double>::infinity();
    const double deltaX = dx != 0 ? 1 / std::fabs(dx) : kNever, deltaY = dy != 0 ? 1 / std::fabs(dy) : kNever;
    double nextX = dx != 0 ? ((stepX > 0 ? column + 1 : column) - ax) / dx : kNever;
    double nextY = dy != 0 ? ((stepY > 0 ? row + 1 : row) - ay) / dy : kNever;
    int64_t left = std::llabs(endColumn - column) + std::llabs(endRow - row);
    while (left-- > 0 && (column != endColumn || row != endRow)) {
        if (nextX < nextY) {
            column += stepX;
            nextX += deltaX;
        } else if (nextY < nextX) {
            row += stepY;
            nextY += deltaY;
        } else {
            if (solid(column + stepX, row) || solid(column, row + stepY)) return false;
            column += stepX;
            row += stepY;
            nextX += deltaX;
            nextY += deltaY;
            --left;
        }
        if (solid(column, row)) return false;
    }
    return true;
}

int32_t AIPlayer::shotCounterFor(double distance) {
    const double frames = std::floor((distance / 1000 + 0.1) * 60);
    if (!(frames > std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
    if (frames > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(frames);
}

void AIPlayer::chargeShot() {
    if (pass != nullptr) pass->charge();
    if (aiAim != nullptr) aiAim->enable();
    FePoint* mid = getMidpoint();
    chargeShotCounter = shotCounterFor(mid->distanceTo(waypoint));
    mid->put();
}

void AIPlayer::releaseShot() {
    if (pass != nullptr && pass->charging && carrying != nullptr) pass->start();
    waypoint = getMidpoint();
}

bool AIPlayer::rollForEarlyRelease() {
    return MatchRandom::fraction() > 1 - kE3 * accuracy;
}

FePoint* AIPlayer::getWaypoint(const std::shared_ptr<feather::FeObject>& target) {
    FePoint* start = getMidpoint();
    const double startX = start->x, startY = start->y;
    start->put();

    double endX = centreX(), endY = centreY();
    if (target != nullptr && target->alive) {
        // The nearest point is taken a pixel inside the box: goals sit at whole pixels a fraction inside
        // the wall cell that borders them, and an end in a wall has no path to it.
        const double insetX = std::min(kInset, target->get_width() * 0.5);
        const double insetY = std::min(kInset, target->get_height() * 0.5);
        const double left = target->x + insetX, right = target->x + target->get_width() - insetX;
        const double top = target->y + insetY, bottom = target->y + target->get_height() - insetY;
        endX = x > right ? right : x < left ? left : x;
        endY = y > bottom ? bottom : y < top ? top : y;
    }

    std::shared_ptr<feather::FeTilemap> grid = map.lock();
    if (grid == nullptr) return FePoint::get(endX, endY);
    auto path = grid->findPath(FePoint::weak(startX, startY), FePoint::weak(endX, endY), false, false,
                               feather::DiagonalMoves::NO_DIAGONALS);
    if (!path || path->empty()) return FePoint::get(endX, endY);

    // The farthest node still in plain sight; the start node itself never counts.
    for (std::size_t i = path->size() - 1; i >= 1; --i) {
        FePoint* node = (*path)[i];
        if (clearLine(*grid, startX, startY, node->x, node->y)) return FePoint::get(node->x, node->y);
    }
    return FePoint::get(centreX(), centreY());
}

FePoint* AIPlayer::getAimTarget(const std::shared_ptr<Goal>& goal) {
    if (goal == nullptr) return nullptr;
    FePoint* goalMid = goal->getMidpoint();
    FePoint* birdMid = getMidpoint();
    const double gx = goalMid->x, gy = goalMid->y, bx = birdMid->x, by = birdMid->y;
    goalMid->put();
    birdMid->put();

    std::shared_ptr<feather::FeTilemap> grid = map.lock();
    if (grid == nullptr || clearLine(*grid, bx, by, gx, gy))
        return FePoint::get((gx + bx) * 0.5, gy - std::fabs(gx - bx) / 5);
    if (std::fabs(goal->x - x) > 200) return findLobPeak(goal);
    return nullptr;
}

FePoint* AIPlayer::findLobPeak(const std::shared_ptr<Goal>& goal) {
    if (goal == nullptr) return nullptr;
    FePoint* goalMid = goal->getMidpoint();
    FePoint* birdMid = getMidpoint();
    const double gx = goalMid->x, gy = goalMid->y, bx = birdMid->x, by = birdMid->y;
    goalMid->put();
    birdMid->put();

    const double mx = (gx + bx) * 0.5;
    if (mx < 300 || mx > 800) return nullptr;
    std::shared_ptr<feather::FeTilemap> grid = map.lock();
    for (int32_t attempt = 0; attempt < 10; ++attempt) {
        const double candidateY = MatchRandom::fraction() * y;
        if (grid == nullptr ||
            (clearLine(*grid, mx, candidateY, gx, gy) && clearLine(*grid, mx, candidateY, bx, by)))
            return FePoint::get(mx, candidateY);
    }
    return nullptr;
}

FePoint* AIPlayer::avoid(FePoint* point, FePoint* obstacle) {
    const double d = std::hypot(obstacle->x - point->x, obstacle->y - point->y);
    // Standing on the obstacle gives no direction to be pushed in.
    if (d == 0) return FePoint::get(point->x, point->y);
    const double strength = 2000000 / (d * d);
    const double direction = point->angleBetween(obstacle);
    FePoint* push = feather::FeAngle::getCartesianCoords(strength, direction);
    FePoint* result = FePoint::get(point->x + push->x, point->y + push->y);
    push->put();
    return result;
}

FePoint* AIPlayer::avoidMap(FePoint* point) {
    FePoint* result = FePoint::get(point->x, point->y);
    std::shared_ptr<PlayState> match = matchState();
    std::shared_ptr<feather::FeTilemap> grid = map.lock();
    if (match == nullptr || grid == nullptr || match->blockSize == 0) return result;
    const int32_t block = match->blockSize;
    FePoint* mid = getMidpoint();
    const auto cellX = static_cast<int32_t>(std::trunc((mid->x - match->marginX) / block));
    const auto cellY = static_cast<int32_t>(std::trunc((mid->y - match->marginY) / block));
    mid->put();
    for (int32_t column = std::max(cellX - 3, 0); column < std::min(cellX + 3, grid->widthInTiles);
         ++column) {
        for (int32_t row = std::max(cellY - 3, 0); row < std::min(cellY + 3, grid->heightInTiles); ++row) {
            const int32_t tile = grid->getTile(column, row);
            if (tile < 3 || tile > 6) continue;
            FePoint* obstacle = FePoint::get(match->marginX + block * static_cast<double>(column),
                                             match->marginY + block * static_cast<double>(row));
            FePoint* pushed = avoid(result, obstacle);
            obstacle->put();
            result->put();
            result = pushed;
        }
    }
    return result;
}

namespace {

// The member whose midpoint lies nearest to the bird's; of equal distances the earlier member wins.
template <class T, class Accept>
std::shared_ptr<T> closestMember(feather::FeObject& self,
                                 const std::shared_ptr<feather::FeTypedGroup<T>>& group, Accept accept) {
    std::shared_ptr<T> best;
    if (group == nullptr || group->members == nullptr) return best;
    FePoint* mine = self.getMidpoint();
    FePoint* theirs = FePoint::get();
    double bestDistance = kFar;
    for (int32_t i = 0; group->members != nullptr && i < group->length; ++i) {
        const std::shared_ptr<T>& member = (*group->members)[static_cast<std::size_t>(i)];
        if (member == nullptr || !accept(*member)) continue;
        member->getMidpoint(theirs);
        const double distance = mine->distanceTo(theirs);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = member;
        }
    }
    theirs->put();
    mine->put();
    return best;
}

} // namespace

std::shared_ptr<Goal> AIPlayer::getClosestGoal(uint32_t colour) {
    return closestMember<Goal>(*this, goals.lock(),
                               [colour](Goal& goal) { return goal.goalColour == colour; });
}

std::shared_ptr<Ball> AIPlayer::getClosestBall() {
    return closestMember<Ball>(*this, balls.lock(), [](Ball&) { return true; });
}

std::shared_ptr<Player> AIPlayer::getClosestEnemy() {
    const uint32_t mine = teamColour;
    return closestMember<Player>(*this, players.lock(),
                                 [mine](Player& bird) { return bird.teamColour != mine; });
}

void AIPlayer::drop() {
    if (aiAim != nullptr) aiAim->disable();
    Player::drop();
}

} // namespace game
