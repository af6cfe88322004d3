#pragma once
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/base/FeTypedGroup.h"
#include "engine/math/FeOwned.h"
#include "engine/math/FePoint.h"
#include "engine/tile/FeBaseTilemap.h"
#include "game/match/Player.h"

namespace feather {
class FeObject;
class FeTilemap;
} // namespace feather

namespace game {

class AIAim;
class Ball;
class Goal;
class Item;

// What a computer bird is about, decided every eleventh frame.
enum class AIState : std::uint8_t {
    IDLE,
    MOVE_TO_GOAL,
    PROTECT_ALLY,
    MOVE_TO_BALL,
    AIM_SHOT,
    CHARGE_SHOT,
    CHARGE_TACKLE,
};

// The states' names as the decision table writes them: "IDLE", "MOVE_TO_GOAL", …
std::string_view toText(AIState state);
std::optional<AIState> aiStateFromText(std::string_view text);
std::ostream& operator<<(std::ostream& out, AIState state);

// A bird that plays by itself. Every eleventh frame a small state machine decides what the bird wants
// (fetch the ball, guard a teammate who has it, bring the ball to a goal, aim, shoot, tackle) and sets a
// waypoint; every frame the bird turns toward the waypoint and flaps to reach it.
class AIPlayer : public Player {
public:
    // Made through `Player::create<AIPlayer>`. Without a description the bird plays as the default
    // bird, with its top skill values.
    AIPlayer(Build, double x, double y, Team teamName, uint32_t teamColour, const BirdGraphics& graphics,
             PlayState* playState, const BirdStats& data = DEFAULT_BIRD);
    ~AIPlayer() override;

    // The match's own groups and path map, which the match owns: the bird only observes them.
    std::weak_ptr<feather::FeTypedGroup<Ball>> balls;
    std::weak_ptr<feather::FeTypedGroup<Goal>> goals;
    std::weak_ptr<feather::FeTypedGroup<Player>> players;
    std::weak_ptr<feather::FeTilemap> map;

    // Gives the path map's search and this bird's path the room of the longest path there is, so that no
    // search in play builds anything. Called once the bird has its map.
    void preparePathFinding();

private:
    // The path of the last waypoint search, kept for its room: the bird looks for one every frame.
    feather::FePointList _path;

public:
    int32_t updateRate = 10;
    int32_t updateCounter = 0;
    feather::FeOwned<feather::FePoint> waypoint;
    double accuracy = DEFAULT_BIRD.accuracy;
    double chanceToShoot = DEFAULT_BIRD.chanceToShoot;
    double closeTackleChance = 0.01;
    double farTackleChance = 0.3;
    double tackleRange = 200;
    double aggression = DEFAULT_BIRD.aggression;
    int32_t chargeShotCounter = 0;
    std::optional<std::string> customGraphicPath;
    AIState state = AIState::IDLE;
    std::shared_ptr<AIAim> aiAim;

    void update(double elapsed) override;
    void drop() override;
    // A computer bird reads no device.
    void updateInput() override {}

    virtual void updateState();
    virtual bool pointingAtTarget(const feather::FePoint& point);
    virtual bool chanceToTackle(double factor);
    // None when there is no shot worth aiming.
    virtual std::optional<feather::FePoint> getAimTarget(const std::shared_ptr<Goal>& goal);
    virtual void chargeShot();
    virtual void releaseShot();
    // None when no peak is found.
    virtual std::optional<feather::FePoint> findLobPeak(const std::shared_ptr<Goal>& goal);
    virtual void chargeTackle();
    virtual feather::FePoint getWaypoint(const std::shared_ptr<feather::FeObject>& target);
    virtual feather::FePoint avoidMap(const feather::FePoint& point);
    virtual feather::FePoint avoid(const feather::FePoint& point, const feather::FePoint& obstacle);
    virtual std::shared_ptr<Goal> getClosestGoal(uint32_t colour);
    virtual std::shared_ptr<Ball> getClosestBall();
    virtual std::shared_ptr<Player> getClosestEnemy();
    virtual void rotateTowards(const feather::FePoint& point);
    virtual double getShortestAngle(double a1, double a2);
    virtual bool rollForEarlyRelease();

    // The turn from a2 to a1 the short way round, in -180 .. 180.
    static double shortestAngle(double a1, double a2);
    // Frames a charged shot is held before release for an aim point that far away.
    static int32_t shotCounterFor(double distance);

    // Whether the path map lets the bird see from one point to the other: the map's ray, and no colliding
    // cell on any cell the segment crosses after the first (the ray alone misses walls whose corner the
    // segment only clips).
    static bool clearLine(feather::FeTilemap& grid, double x0, double y0, double x1, double y1);

private:
    void steerTo(const feather::FePoint& point);
    // The heading's offset from the direction to the point, the short way round.
    double headingOffsetTo(const feather::FePoint& point);
    std::shared_ptr<PlayState> matchState() const;

    // A charged tackle is let go after a moment, if it is still charging then.
    ReusedTimers _tackleReleases;
};

} // namespace game
