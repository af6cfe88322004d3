/*
 * Flies a computer bird as a small state machine laid over Player. update runs updateState at
 * intervals to choose a state and set waypoint, then on each call turns the bird and decides
 * whether to flap towards that point. getWaypoint finds routes around walls, while getAimTarget
 * and findLobPeak choose points to shoot at. A shot passes from AIM_SHOT to CHARGE_SHOT, where the
 * AIAim prediction can end the charge before its countdown does; a tackle is released by a timer.
 * waypoint is shared by all of this, so its meaning depends on the state.
 */
#include "game/match/AIPlayer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <ostream>

#include "engine/core/base/FeG.h"
#include "engine/math/FeAngle.h"
#include "engine/tile/DiagonalMoves.h"
#include "engine/tile/FeTile.h"
#include "engine/tile/FeTilemap.h"
#include "engine/tweens/FeFieldRegistry.h"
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

constexpr std::string_view STATES[] = {"IDLE",     "MOVE_TO_GOAL", "PROTECT_ALLY", "MOVE_TO_BALL",
                                       "AIM_SHOT", "CHARGE_SHOT",  "CHARGE_TACKLE"};

// The few places that reach fields by name (field tweens among them) find the computer bird's numbers
// after the bird's own.
void registerAIFields() {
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

double centreX() {
    return FeG::width * 0.5;
}
double centreY() {
    return FeG::height * 0.5;
}

} // namespace

std::string_view toText(AIState state) {
    return STATES[static_cast<std::size_t>(state)];
}

std::optional<AIState> aiStateFromText(std::string_view text) {
    for (std::size_t i = 0; i < std::size(STATES); ++i)
        if (STATES[i] == text) return static_cast<AIState>(i);
    return std::nullopt;
}

std::ostream& operator<<(std::ostream& out, AIState state) {
    return out << toText(state);
}

AIPlayer::AIPlayer(Build build, double x, double y, Team teamName_, uint32_t teamColour_,
                   const BirdGraphics& graphics, PlayState* playState_, const BirdStats& data)
    : Player(build, x, y, teamName_, teamColour_, std::nullopt, graphics, playState_, data),
      waypoint(FePoint::get(centreX(), centreY())), _tackleReleases([this] {
          // The tackle may have ended during the countdown, so its charge is checked again before
          // it is released.
          if (tackle != nullptr && tackle->charging) tackle->start();
      }) {
    registerAIFields();
    accuracy = data.accuracy;
    chanceToShoot = data.chanceToShoot;
    aggression = data.aggression;
    aiAim = std::make_shared<AIAim>(teamColour_, playState_);
    if (playState_ != nullptr) playState_->add(aiAim);
}

AIPlayer::~AIPlayer() = default;

std::shared_ptr<PlayState> AIPlayer::matchState() const {
    return playState.lock();
}

void AIPlayer::update(double elapsed) {
    // The counter is tested before it is lowered: with an updateRate of 5 a decision falls on each
    // sixth call, and the calls between keep following the last waypoint.
    if (updateCounter == 0) {
        updateState();
        updateCounter = updateRate;
    } else {
        updateCounter--;
    }

    // This runs on each call whatever updateRate is, and already in the call whose decision began
    // the charge, because updateState comes first.
    if (state == AIState::CHARGE_SHOT && pass != nullptr) {
        if (aiAim != nullptr) aiAim->updateSimulation(pass->passPower, pass->passPowerMultiplier, *this);
        const int32_t left = chargeShotCounter;
        // shotCounterFor can return the smallest int32_t, from which subtracting one would
        // overflow.
        chargeShotCounter = left == std::numeric_limits<int32_t>::min() ? left : left - 1;
        if (left <= 0) {
            releaseShot();
            state = AIState::IDLE;
        } else if (aiAim != nullptr && aiAim->willScore && pass->passPower > pass->passPowerMax * 0.5 &&
                   rollForEarlyRelease()) {
            releaseShot();
            state = AIState::IDLE;
        }
    }

    rotateTowards(*waypoint);

    // y grows downwards, so a bird below its waypoint flaps at each call, and one at or above it
    // only about one time in ten. Neither happens while a pass is charging.
    if (pass == nullptr || !pass->charging) {
        if (y > waypoint->y)
            flap();
        else if (MatchRandom::fraction() > 0.9)
            flap();
    }

    // The bird's own frame slows a slowed bird once more: a computer bird feels the slowdown twice.
    Player::update(elapsed * timeScale);
}

// At most one state is handled per decision, so a newly entered state has its branch here run at
// the next one: IDLE picks MOVE_TO_BALL now, and steering to the ball starts updateRate + 1 calls
// later.
void AIPlayer::updateState() {
    std::shared_ptr<Ball> ball = getClosestBall();
    std::shared_ptr<Player> owner = ball != nullptr ? ball->owner.lock() : nullptr;
    const bool allyHasBall = owner != nullptr && owner->teamColour == teamColour;

    if (state == AIState::IDLE) {
        // carrying is asked first because the bird's own colour makes allyHasBall true when it
        // owns the nearest ball itself.
        if (carrying != nullptr)
            state = AIState::MOVE_TO_GOAL;
        else if (allyHasBall)
            state = AIState::PROTECT_ALLY;
        else
            state = AIState::MOVE_TO_BALL;
    } else if (state == AIState::MOVE_TO_GOAL) {
        if (carrying == nullptr) {
            state = AIState::IDLE;
            return;
        }
        if (MatchRandom::fraction() <= chanceToShoot) {
            if (std::optional<FePoint> target = getAimTarget(getClosestGoal(goalColour))) {
                waypoint->set(target->x, target->y);
                state = AIState::AIM_SHOT;
                // Returning keeps steerTo below from replacing the aim point; without a target the
                // bird flies on towards the goal.
                return;
            }
        }
        steerTo(getWaypoint(getClosestGoal(goalColour)));
    } else if (state == AIState::PROTECT_ALLY) {
        if (!allyHasBall) {
            state = AIState::IDLE;
            return;
        }
        // The roll measures the distance to the waypoint of an earlier decision, as steerTo moves
        // it only afterwards. A tackle begun here still gets the fresh waypoint, which
        // CHARGE_TACKLE then leaves alone.
        if (chanceToTackle(aggression)) {
            chargeTackle();
            state = AIState::CHARGE_TACKLE;
        }
        steerTo(getWaypoint(getClosestEnemy()));
    } else if (state == AIState::MOVE_TO_BALL) {
        if (carrying != nullptr || allyHasBall) {
            state = AIState::IDLE;
            return;
        }
        if (chanceToTackle(1)) {
            chargeTackle();
            state = AIState::CHARGE_TACKLE;
        }
        steerTo(getWaypoint(getClosestBall()));
    } else if (state == AIState::AIM_SHOT) {
        if (carrying == nullptr) {
            state = AIState::IDLE;
            return;
        }
        if (pointingAtTarget(*waypoint)) {
            chargeShot();
            // Rolled once per shot, so the error stays the same through the charge: an accuracy of
            // 0.75 gives 0 to 20, which AIAim halves to at most 10 degrees.
            if (aiAim != nullptr) aiAim->angleInaccuracy = MatchRandom::fraction() * (1 - accuracy) * 80;
            state = AIState::CHARGE_SHOT;
        }
    } else if (state == AIState::CHARGE_SHOT) {
        if (pass == nullptr || !pass->charging) state = AIState::IDLE;
    } else if (state == AIState::CHARGE_TACKLE) {
        if (tackle == nullptr || !tackle->charging) state = AIState::IDLE;
    }
}

void AIPlayer::steerTo(const FePoint& point) {
    waypoint->set(point.x, point.y);
}

// The offset is measured against the bearing minus 90, while AIAim launches along angle minus 90.
// A target dead ahead therefore gives 180, not 0: an angle of 90 and a bearing of 0 compare 90
// with -90.
double AIPlayer::headingOffsetTo(const FePoint& point) {
    FePoint target(point.x, point.y);
    const double a = feather::FeAngle::angleBetweenPoint(*this, &target, true);
    return getShortestAngle(angle, a - 90);
}

// Ahead is an offset of 180 in either direction, so more than 130 means the heading is within 50
// degrees of the target.
bool AIPlayer::pointingAtTarget(const FePoint& point) {
    return std::fabs(headingOffsetTo(point)) > 130;
}

// Turning by the sign of the offset drives it away from 0 and towards 180: at 170 the angle grows,
// at -170 it shrinks.
void AIPlayer::rotateTowards(const FePoint& point) {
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

// With a chance of 0.4 and a factor of 0.5 the roll succeeds up to 0.2. The distance is to the
// waypoint, which can be a turn in the path rather than the target.
bool AIPlayer::chanceToTackle(double factor) {
    if ((pass != nullptr && pass->charging) || (tackle != nullptr && tackle->charging)) return false;
    FePoint mid;
    getMidpoint(&mid);
    const double distance = mid.distanceTo(waypoint);
    const double c = distance < tackleRange ? closeTackleChance : farTackleChance;
    return MatchRandom::fraction() <= c * factor;
}

void AIPlayer::chargeTackle() {
    if (tackle == nullptr) return;
    tackle->charge();
    // The countdown ends unheard if the bird is destroyed before it runs out.
    _tackleReleases.start(0.3, shared_from_this());
}

// Both tests must pass: the engine's ray, then a walk over the cells, which also refuses a line
// squeezing past a solid corner. If the grid's figures do not allow the walk, the ray's answer
// stands.
bool AIPlayer::clearLine(feather::FeTilemap& grid, double x0, double y0, double x1, double y1) {
    FePoint from(x0, y0), to(x1, y1);
    if (!grid.ray(&from, &to)) return false;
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
    // Converting an infinite or NaN value to an integer is undefined, so it has to be caught
    // before the casts.
    if (!std::isfinite(ax) || !std::isfinite(ay) || !std::isfinite(bx) || !std::isfinite(by)) return true;
    int64_t column = static_cast<int64_t>(std::floor(ax)), row = static_cast<int64_t>(std::floor(ay));
    const int64_t endColumn = static_cast<int64_t>(std::floor(bx)),
                  endRow = static_cast<int64_t>(std::floor(by));
    const double dx = bx - ax, dy = by - ay;
    const int64_t stepX = dx > 0 ? 1 : dx < 0 ? -1 : 0, stepY = dy > 0 ? 1 : dy < 0 ? -1 : 0;
    constexpr double kNever = std::numeric_limits<double>::infinity();
    const double deltaX = dx != 0 ? 1 / std::fabs(dx) : kNever, deltaY = dy != 0 ? 1 / std::fabs(dy) : kNever;
    // nextX and nextY are the fractions of the segment at which it meets the next cell border.
    // From column 1.25 to 3.25 dx is 2, so the borders come at 0.375 and then, deltaX being 0.5,
    // at 0.875. An axis without movement stays at infinity and is not chosen.
    double nextX = dx != 0 ? ((stepX > 0 ? column + 1 : column) - ax) / dx : kNever;
    double nextY = dy != 0 ? ((stepY > 0 ? row + 1 : row) - ay) / dy : kNever;
    // The number of borders between the two cells bounds the walk, so rounding that misses the end
    // cell cannot make it run on.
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
    // A distance of 400 gives (0.4 + 0.1) * 60 = 30 frames, and a distance of 0 still gives 6.
    const double frames = std::floor((distance / 1000 + 0.1) * 60);
    // The negated test also catches NaN. The smallest value makes update release the shot at once,
    // and both limits keep the cast in range.
    if (!(frames > std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
    if (frames > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(frames);
}

void AIPlayer::chargeShot() {
    if (pass != nullptr) pass->charge();
    if (aiAim != nullptr) aiAim->enable();
    FePoint mid;
    getMidpoint(&mid);
    chargeShotCounter = shotCounterFor(mid.distanceTo(waypoint));
}

void AIPlayer::releaseShot() {
    if (pass != nullptr && pass->charging && carrying != nullptr) pass->start();
    // The aim point is given up even when no pass was started, so the bird does not go on steering
    // to it.
    getMidpoint(waypoint);
}

// An accuracy of 0.02 sets the bar near 0.6, a chance of about 0.4. update rolls again on each
// call while a score is predicted and the power is above half, so the chances add up.
bool AIPlayer::rollForEarlyRelease() {
    return MatchRandom::fraction() > 1 - kE3 * accuracy;
}

FePoint AIPlayer::getWaypoint(const std::shared_ptr<feather::FeObject>& target) {
    FePoint start;
    getMidpoint(&start);
    const double startX = start.x, startY = start.y;

    double endX = centreX(), endY = centreY();
    if (target != nullptr && target->alive) {
        // The nearest point is taken a pixel inside the box: goals sit at whole pixels a fraction inside
        // the wall cell that borders them, and an end in a wall has no path to it.
        const double insetX = std::min(kInset, target->get_width() * 0.5);
        const double insetY = std::min(kInset, target->get_height() * 0.5);
        const double left = target->x + insetX, right = target->x + target->get_width() - insetX;
        const double top = target->y + insetY, bottom = target->y + target->get_height() - insetY;
        // With edges at 101 and 139 a bird at x 200 is sent to 139, while one at 120 keeps its own
        // 120.
        endX = x > right ? right : x < left ? left : x;
        endY = y > bottom ? bottom : y < top ? top : y;
    }

    std::shared_ptr<feather::FeTilemap> grid = map.lock();
    if (grid == nullptr) return FePoint(endX, endY);
    FePoint end(endX, endY);
    feather::FePointList* path = &_path;
    if (!grid->findPath(&start, &end, _path, false, false, feather::DiagonalMoves::NO_DIAGONALS) ||
        _path.empty())
        return FePoint(endX, endY);

    // The farthest node still in plain sight; the start node itself never counts.
    for (std::size_t i = path->size() - 1; i >= 1; --i) {
        FePoint* node = (*path)[i];
        if (clearLine(*grid, startX, startY, node->x, node->y)) return FePoint(node->x, node->y);
    }
    // Reached when no later node is visible or the path holds just the start.
    return FePoint(centreX(), centreY());
}

// With a clear line the aim point lies halfway across and a fifth of the horizontal gap above the
// goal: a bird at x 200 and a goal at (700, 300) give (450, 200). A blocked goal more than 200
// away sideways gets a lob; a nearer one gets no target, and updateState keeps the bird moving.
std::optional<FePoint> AIPlayer::getAimTarget(const std::shared_ptr<Goal>& goal) {
    if (goal == nullptr) return std::nullopt;
    FePoint goalMid, birdMid;
    goal->getMidpoint(&goalMid);
    getMidpoint(&birdMid);
    const double gx = goalMid.x, gy = goalMid.y, bx = birdMid.x, by = birdMid.y;

    std::shared_ptr<feather::FeTilemap> grid = map.lock();
    if (grid == nullptr || clearLine(*grid, bx, by, gx, gy))
        return std::optional<FePoint>(std::in_place, (gx + bx) * 0.5, gy - std::fabs(gx - bx) / 5);
    if (std::fabs(goal->x - x) > 200) return findLobPeak(goal);
    return std::nullopt;
}

// Tries up to ten random heights between 0 and the bird's y, halfway to the goal, and takes the
// first that sees both the goal and the bird. Without a grid the first try is taken.
std::optional<FePoint> AIPlayer::findLobPeak(const std::shared_ptr<Goal>& goal) {
    if (goal == nullptr) return std::nullopt;
    FePoint goalMid, birdMid;
    goal->getMidpoint(&goalMid);
    getMidpoint(&birdMid);
    const double gx = goalMid.x, gy = goalMid.y, bx = birdMid.x, by = birdMid.y;

    const double mx = (gx + bx) * 0.5;
    if (mx < 300 || mx > 800) return std::nullopt;
    std::shared_ptr<feather::FeTilemap> grid = map.lock();
    for (int32_t attempt = 0; attempt < 10; ++attempt) {
        const double candidateY = MatchRandom::fraction() * y;
        if (grid == nullptr ||
            (clearLine(*grid, mx, candidateY, gx, gy) && clearLine(*grid, mx, candidateY, bx, by)))
            return std::optional<FePoint>(std::in_place, mx, candidateY);
    }
    return std::nullopt;
}

FePoint AIPlayer::avoid(const FePoint& point, const FePoint& obstacle) {
    const double d = std::hypot(obstacle.x - point.x, obstacle.y - point.y);
    // Standing on the obstacle gives no direction to be pushed in.
    if (d == 0) return FePoint(point.x, point.y);
    // The strength falls with the square of the distance: 50 at a distance of 200, 200 at 100.
    const double strength = 2000000 / (d * d);
    FePoint from(point.x, point.y), towards(obstacle.x, obstacle.y);
    const double direction = from.angleBetween(&towards);
    FePoint push;
    feather::FeAngle::getCartesianCoords(strength, direction, &push);
    return FePoint(point.x + push.x, point.y + push.y);
}

FePoint AIPlayer::avoidMap(const FePoint& point) {
    double resultX = point.x, resultY = point.y;
    std::shared_ptr<PlayState> match = matchState();
    std::shared_ptr<feather::FeTilemap> grid = map.lock();
    if (match == nullptr || grid == nullptr || match->blockSize == 0) return FePoint(resultX, resultY);
    const int32_t block = match->blockSize;
    FePoint mid;
    getMidpoint(&mid);
    const auto cellX = static_cast<int32_t>(std::trunc((mid.x - match->marginX) / block));
    const auto cellY = static_cast<int32_t>(std::trunc((mid.y - match->marginY) / block));
    // The upper bound is exclusive: cell 10 looks at columns 7 to 12, three before and two after.
    for (int32_t column = std::max(cellX - 3, 0); column < std::min(cellX + 3, grid->widthInTiles);
         ++column) {
        for (int32_t row = std::max(cellY - 3, 0); row < std::min(cellY + 3, grid->heightInTiles); ++row) {
            const int32_t tile = grid->getTile(column, row);
            if (tile < 3 || tile > 6) continue;
            const FePoint obstacle(match->marginX + block * static_cast<double>(column),
                                   match->marginY + block * static_cast<double>(row));
            // Each push starts from the point the previous one moved, so the order of the cells
            // affects the result.
            const FePoint pushed = avoid(FePoint(resultX, resultY), obstacle);
            resultX = pushed.x;
            resultY = pushed.y;
        }
    }
    return FePoint(resultX, resultY);
}

namespace {

// The member whose midpoint lies nearest to the bird's; of equal distances the earlier member wins.
template <class T, class Accept>
std::shared_ptr<T> closestMember(feather::FeObject& self,
                                 const std::shared_ptr<feather::FeTypedGroup<T>>& group, Accept accept) {
    std::shared_ptr<T> best;
    if (group == nullptr || group->members == nullptr) return best;
    FePoint mine, theirs;
    self.getMidpoint(&mine);
    double bestDistance = kFar;
    for (int32_t i = 0; group->members != nullptr && i < group->length; ++i) {
        const std::shared_ptr<T>& member = (*group->members)[static_cast<std::size_t>(i)];
        if (member == nullptr || !accept(*member)) continue;
        member->getMidpoint(&theirs);
        const double distance = mine.distanceTo(&theirs);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = member;
        }
    }
    return best;
}

} // namespace

std::shared_ptr<Goal> AIPlayer::getClosestGoal(uint32_t colour) {
    return closestMember<Goal>(*this, goals.lock(),
                               [colour](Goal& goal) { return goal.goalColour == colour; });
}

// Carried balls count too; updateState needs them to learn who owns the ball.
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

// Hands the grid the same _path list that getWaypoint later has findPath fill; does nothing once
// the map is gone.
void AIPlayer::preparePathFinding() {
    if (std::shared_ptr<feather::FeTilemap> grid = map.lock()) grid->preparePathFinding(&_path);
}

} // namespace game
