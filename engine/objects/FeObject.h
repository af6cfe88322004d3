#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/base/FeBasic.h"
#include "engine/math/FeAxes.h"
#include "engine/math/FeOwned.h"
#include "engine/math/FePoint.h"
#include "engine/math/FeRect.h"

namespace feather {

class FeCamera;
class FePath;
class FePoint;
class FeRect;
class FeObject;

// A pair of objects in, a verdict out: the shape of the per-tile callbacks of tilemaps and of the
// separation statics below.
using FeObjectPairCallback =
    std::function<bool(const std::shared_ptr<FeObject>&, const std::shared_ptr<FeObject>&)>;

// The engine's positioned body: an axis-aligned box with velocity, acceleration, drag, speed limits,
// angular motion, mass, elasticity and the side flags that record collisions.
//
// Position, size and angle go through the virtual setters and the size is read through get_width /
// get_height, so subclasses see every change. C++ does not dispatch to a subclass from a base
// constructor, so construction calls this class's own setters and initVars; a subclass that overrides
// initVars calls it again from its own constructor.
//
// The points and the rectangle come from their pools and belong to the object until destroy returns
// them; after destroy they are null and the object is inert.
class FeObject : public FeBasic {
public:
    static constexpr int32_t LEFT = 0x0001;
    static constexpr int32_t RIGHT = 0x0010;
    static constexpr int32_t UP = 0x0100;
    static constexpr int32_t DOWN = 0x1000;
    static constexpr int32_t NONE = 0x0000;
    static constexpr int32_t CEILING = UP;
    static constexpr int32_t FLOOR = DOWN;
    static constexpr int32_t WALL = LEFT | RIGHT;
    static constexpr int32_t ANY = LEFT | RIGHT | UP | DOWN;

    // Added to the largest overlap the collision response will resolve.
    static double SEPARATE_BIAS;
    static bool defaultPixelPerfectPosition;
    // Hold the swept hulls of the pair during one overlap computation.
    static FeRect* _firstSeparateFeRect;
    static FeRect* _secondSeparateFeRect;

    explicit FeObject(double X = 0, double Y = 0, double Width = 0, double Height = 0);
    ~FeObject() override;

    // Read by every update and draw, so they sit together at the front; then what only draw reads, what
    // collisions, paths and debugging read now and then, and last what only update reads, which a
    // sprite's animation follows (FeBasic::_updateFrom).
    double x = 0;
    double y = 0;
    double angle = 0;
    double angularVelocity = 0;
    double angularAcceleration = 0;
    double angularDrag = 0;
    double maxAngular = 10000;
    int32_t touching = NONE;
    int32_t wasTouching = NONE;
    bool moves = true;
    bool pixelPerfectPosition = true;
    std::optional<bool> pixelPerfectRender;
    std::shared_ptr<FePath> path;

protected:
    // The points below live here, beside the fields read with them, unless something hands a field
    // another point (FePoint::embedded). Declared first, they outlive the fields that hold them.
    FePoint _scrollFactorStorage;
    FePoint _scratchStorage;

public:
    FeOwned<FePoint> scrollFactor;
    FeOwned<FePoint> _point;
    double width = 0;
    double height = 0;
    bool immovable = false;
    bool collisonXDrag = true;
    int32_t allowCollisions = ANY;
    double mass = 1;
    double elasticity = 0;
    double health = 1;
    FeOwned<FeRect> _rect;

protected:
    FePoint _lastStorage;
    FePoint _velocityStorage;
    FePoint _accelerationStorage;
    FePoint _dragStorage;
    FePoint _maxVelocityStorage;

public:
    FeOwned<FePoint> last;
    FeOwned<FePoint> velocity;
    FeOwned<FePoint> acceleration;
    FeOwned<FePoint> drag;
    FeOwned<FePoint> maxVelocity;

    void destroy() override;
    void update(double elapsed) override;

    virtual void initVars();
    virtual void initMotionVars();
    virtual void updateMotion(double elapsed);

    // A group (or sprite group) argument is true as soon as one member overlaps; a tilemap answers
    // through its own test. Boxes that only share an edge do not overlap.
    virtual bool overlaps(const std::shared_ptr<FeBasic>& ObjectOrGroup, bool InScreenSpace = false,
                          const std::shared_ptr<FeCamera>& Camera = nullptr);
    virtual bool overlapsCallback(const std::shared_ptr<FeBasic>& ObjectOrGroup, double X, double Y,
                                  bool InScreenSpace, const std::shared_ptr<FeCamera>& Camera);
    virtual bool overlapsAt(double X, double Y, const std::shared_ptr<FeBasic>& ObjectOrGroup,
                            bool InScreenSpace = false, const std::shared_ptr<FeCamera>& Camera = nullptr);
    virtual bool overlapsAtCallback(const std::shared_ptr<FeBasic>& ObjectOrGroup, double X, double Y,
                                    bool InScreenSpace, const std::shared_ptr<FeCamera>& Camera);
    // Left and top edges inside, right and bottom outside. A weak point goes back to its pool.
    virtual bool overlapsPoint(FePoint* Point, bool InScreenSpace = false,
                               const std::shared_ptr<FeCamera>& Camera = nullptr);
    virtual bool inWorldBounds();
    // Without a point one is taken from the pool and belongs to the caller.
    virtual FePoint* getScreenPosition(FePoint* Point = nullptr,
                                       const std::shared_ptr<FeCamera>& Camera = nullptr);
    virtual FePoint* getPosition(FePoint* Point = nullptr);
    virtual FePoint* getMidpoint(FePoint* Point = nullptr);
    virtual FeRect* getHitbox(FeRect* Rect = nullptr);
    virtual void reset(double X, double Y);
    virtual bool isOnScreen(const std::shared_ptr<FeCamera>& Camera = nullptr);
    virtual bool isPixelPerfectRender(const std::shared_ptr<FeCamera>& Camera = nullptr);
    virtual bool isTouching(int32_t Direction);
    virtual bool justTouched(int32_t Direction);
    virtual void hurt(double Damage);
    virtual FeObject* screenCenter(FeAxes Axes = FeAxes::XY);
    virtual void setPosition(double X = 0, double Y = 0);
    virtual void setSize(double Width, double Height);
    // The shared _rect: callers copy what they keep.
    virtual FeRect* getBoundingBox(const std::shared_ptr<FeCamera>& Camera);

    // The setters update calls each frame are defined here, as are the points' (FePoint): where a call
    // finds this class's own in the table, the compiler runs it in place instead of calling it.
    virtual double set_x(double Value) { return x = Value; }
    virtual double set_y(double Value) { return y = Value; }
    virtual double set_width(double Value);
    virtual double set_height(double Value);
    virtual double get_width();
    virtual double get_height();
    virtual bool get_solid();
    virtual bool set_solid(bool Solid);
    virtual double set_angle(double Value) { return angle = Value; }
    virtual bool set_moves(bool Value);
    virtual bool set_immovable(bool Value);
    virtual bool set_pixelPerfectRender(std::optional<bool> Value);
    virtual int32_t set_allowCollisions(int32_t Value);
    virtual std::shared_ptr<FePath> set_path(const std::shared_ptr<FePath>& Value);

    // The tilemap's per-tile test, through which the separation statics reach each tile of a map
    // (featherType 3). A plain object has no tiles and answers false.
    virtual bool overlapsWithCallback(const std::shared_ptr<FeObject>& Object,
                                      const FeObjectPairCallback& Callback = nullptr,
                                      bool FlipCallbackParams = false, FePoint* Position = nullptr);

    std::string toString() override;

    // Collision response: statics of the class.
    static bool separate(const std::shared_ptr<FeObject>& Object1, const std::shared_ptr<FeObject>& Object2);
    static bool separateX(const std::shared_ptr<FeObject>& Object1, const std::shared_ptr<FeObject>& Object2);
    static bool separateY(const std::shared_ptr<FeObject>& Object1, const std::shared_ptr<FeObject>& Object2);
    static double computeOverlapX(const std::shared_ptr<FeObject>& Object1,
                                  const std::shared_ptr<FeObject>& Object2, bool checkMaxOverlap = true);
    static double computeOverlapY(const std::shared_ptr<FeObject>& Object1,
                                  const std::shared_ptr<FeObject>& Object2, bool checkMaxOverlap = true);
    static bool updateTouchingFlags(const std::shared_ptr<FeObject>& Object1,
                                    const std::shared_ptr<FeObject>& Object2);
    static bool updateTouchingFlagsX(const std::shared_ptr<FeObject>& Object1,
                                     const std::shared_ptr<FeObject>& Object2);
    static bool updateTouchingFlagsY(const std::shared_ptr<FeObject>& Object1,
                                     const std::shared_ptr<FeObject>& Object2);

protected:
    // The second half of updateMotion: each axis's velocity and place, through the overridable setters.
    void moveAlongAxes(double elapsed);

private:
    bool boxOverlapsObject(double X, double Y, const std::shared_ptr<FeBasic>& ObjectOrGroup,
                           bool InScreenSpace, const std::shared_ptr<FeCamera>& Camera);
};

} // namespace feather
