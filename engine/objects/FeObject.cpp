/*
 * Gives a game object its box, its motion, its overlap tests and its collision response. Each
 * update stores the old position in last, moves the object and turns touching into wasTouching;
 * collision calls made afterwards compare x and y with last to learn who ran into whom, push the
 * objects apart and set touching again. Collision tests therefore belong between one update and
 * the next. Tilemaps, marked by featherType 3, are asked to answer for themselves. The scratch
 * members _point and _rect are overwritten by many methods, and two static rectangles are shared
 * by all collision tests.
 */
#include "engine/objects/FeObject.h"

#include <cmath>
#include <initializer_list>
#include <vector>

#include "engine/core/base/FeG.h"
#include "engine/core/base/FeStatics.h"
#include "engine/core/base/FeTypedGroupBase.h"
#include "engine/math/FeDestroyUtil.h"
#include "engine/math/FeMath.h"
#include "engine/math/FePoint.h"
#include "engine/math/FeRect.h"
#include "engine/math/FeStringUtil.h"
#include "engine/math/FeVelocity.h"
#include "engine/math/LabelValuePair.h"
#include "engine/objects/FeCamera.h"
#include "engine/objects/FePath.h"

namespace feather {

// Slack, in pixels, that computeOverlapX and computeOverlapY add to the distance both objects
// moved before they call an overlap too deep to be a collision.
double FeObject::SEPARATE_BIAS = 4.0;
// Copied into an object by initVars, so a later change does not reach objects that already exist.
bool FeObject::defaultPixelPerfectPosition = false;
// Hands FeStatics a function that restores both settings. Its values repeat the initialisers
// above, so change them together.
const FeStatics::Entry objectDefaultsReset{FeStatics::Stage::Values, [] {
                                               FeObject::SEPARATE_BIAS = 4.0;
                                               FeObject::defaultPixelPerfectPosition = false;
                                           }};

// Scratch hulls for the two overlap computations. They are filled afresh on each use and carry
// nothing between calls, but because all objects share them, two collision tests must not run at
// the same time.
FeRect* FeObject::_firstSeparateFeRect = FeRect::get();
FeRect* FeObject::_secondSeparateFeRect = FeRect::get();

namespace {

// A reference, not a copy: the screen-space tests run per object per frame.
const std::shared_ptr<FeCamera>& cameraOrDefault(const std::shared_ptr<FeCamera>& camera) {
    // The result refers to the caller's argument or to FeG::camera itself, so it must not be kept
    // beyond the life of that pointer, and it may still be null.
    return camera != nullptr ? camera : FeG::camera;
}

double floorToInt(double value) {
    // Rounding down comes first so that negative positions go the same way as positive ones: -0.25
    // becomes -1, not 0.
    return static_cast<double>(FeMath::toInt(std::floor(value)));
}

bool strictBoxOverlap(double ax, double ay, double aw, double ah, double bx, double by, double bw,
                      double bh) {
    // Boxes that merely share an edge do not overlap: one from 0 to 10 and one from 10 to 20 fail
    // the test 10 < 10.
    return bx + bw > ax && bx < ax + aw && by + bh > ay && by < ay + ah;
}

} // namespace

// The position is set before initVars because initVars copies x and y into last; a new object thus
// starts with no movement for the collision code to see. The calls name the class because
// overrides of a derived class cannot run during construction.
FeObject::FeObject(double X, double Y, double Width, double Height) {
    _rect = FeRect::get(0, 0, 0, 0);
    _point = FePoint::embedded(_scratchStorage, 0, 0);
    FeObject::set_x(X);
    FeObject::set_y(Y);
    FeObject::set_width(Width);
    FeObject::set_height(Height);
    FeObject::initVars();
}

// After an explicit destroy this runs the same steps a second time, so whatever is added to
// destroy has to tolerate being repeated.
FeObject::~FeObject() {
    // An object dropped without destroy still gives its points back, so pools never lose them.
    FeObject::destroy();
    // The points that destroy hid are plain memory again before they go with the object.
    for (FePoint* storage : {&_lastStorage, &_velocityStorage, &_accelerationStorage, &_dragStorage,
                             &_maxVelocityStorage, &_scrollFactorStorage, &_scratchStorage})
        storage->_debugPoison(false);
}

// The points live in storage inside the object and the members are handles to it, which is why
// each one is paired with a storage field of its own.
void FeObject::initVars() {
    featherType = 1;
    last = FePoint::embedded(_lastStorage, x, y);
    scrollFactor = FePoint::embedded(_scrollFactorStorage, 1, 1);
    pixelPerfectPosition = defaultPixelPerfectPosition;
    velocity = FePoint::embedded(_velocityStorage, 0, 0);
    acceleration = FePoint::embedded(_accelerationStorage, 0, 0);
    drag = FePoint::embedded(_dragStorage, 0, 0);
    // The default speed limit for each axis, which computeVelocity receives with every step.
    maxVelocity = FePoint::embedded(_maxVelocityStorage, 10000, 10000);
}

// The handles are let go before the same storage is used again. A plain assignment would set up
// the new point while the old handle still held that storage.
void FeObject::initMotionVars() {
    velocity.reset();
    acceleration.reset();
    drag.reset();
    maxVelocity.reset();
    velocity = FePoint::embedded(_velocityStorage, 0, 0);
    acceleration = FePoint::embedded(_accelerationStorage, 0, 0);
    drag = FePoint::embedded(_dragStorage, 0, 0);
    maxVelocity = FePoint::embedded(_maxVelocityStorage, 10000, 10000);
}

// Leaves the handles null. update reads a null last as the sign of a destroyed object, and reset
// checks its points for the same reason.
void FeObject::destroy() {
    FeBasic::destroy();
    velocity.reset();
    acceleration.reset();
    drag.reset();
    maxVelocity.reset();
    scrollFactor.reset();
    last.reset();
    _point.reset();
    _rect.reset();
}

void FeObject::update(double elapsed) {
    if (last == nullptr) return; // destroyed: inert
    // Must come before the path and the motion move the object: x - last->x is the frame's
    // displacement, from which the collision code tells direction and depth.
    last->set_x(x);
    last->set_y(y);
    if (path != nullptr && path->active) path->update(elapsed);
    if (moves) updateMotion(elapsed);
    // Keeps the flags gathered since the previous update for justTouched, then starts an empty set
    // for the collision calls that follow.
    wasTouching = touching;
    touching = NONE;
}

// Half of the speed change is applied before the move and half after, so the step uses the mean of
// old and new speed. If the speed goes from 0 to 10 over 0.1 seconds, delta is 5, the object turns
// by 0.5 and ends at speed 10.
void FeObject::updateMotion(double elapsed) {
    double delta =
        (FeVelocity::computeVelocity(angularVelocity, angularAcceleration, angularDrag, maxAngular, elapsed) -
         angularVelocity) *
        0.5;
    angularVelocity += delta;
    set_angle(angle + angularVelocity * elapsed);
    angularVelocity += delta;
    moveAlongAxes(elapsed);
}

// The same half-step scheme as for the angle, one axis after the other. The result depends less on
// the frame rate than a move at the full new speed would.
void FeObject::moveAlongAxes(double elapsed) {
    double delta =
        (FeVelocity::computeVelocity(velocity->x, acceleration->x, drag->x, maxVelocity->x, elapsed) -
         velocity->x) *
        0.5;
    velocity->set_x(velocity->x + delta);
    set_x(x + velocity->x * elapsed);
    velocity->set_x(velocity->x + delta);

    delta = (FeVelocity::computeVelocity(velocity->y, acceleration->y, drag->y, maxVelocity->y, elapsed) -
             velocity->y) *
            0.5;
    velocity->set_y(velocity->y + delta);
    set_y(y + velocity->y * elapsed);
    velocity->set_y(velocity->y + delta);
}

// Sorts the argument into three cases: a group is walked member by member and comes back here
// through overlapsCallback, a tilemap does the test itself, and anything else is compared box
// against box.
bool FeObject::overlaps(const std::shared_ptr<FeBasic>& ObjectOrGroup, bool InScreenSpace,
                        const std::shared_ptr<FeCamera>& Camera) {
    if (auto group = FeTypedGroupBase::resolveGroup(ObjectOrGroup)) {
        return FeTypedGroupBase::overlaps(
            [this](const std::shared_ptr<FeBasic>& member, double X, double Y, bool inScreen,
                   const std::shared_ptr<FeCamera>& camera) {
                return overlapsCallback(member, X, Y, inScreen, camera);
            },
            group, 0, 0, InScreenSpace, Camera);
    }
    if (ObjectOrGroup != nullptr && ObjectOrGroup->featherType == 3) {
        auto* map = dynamic_cast<FeObject*>(ObjectOrGroup.get());
        // shared_from_this needs an object that is already held by a shared_ptr; one on the stack
        // would throw here.
        auto self = std::static_pointer_cast<FeObject>(shared_from_this());
        return map != nullptr && map->overlaps(self, InScreenSpace, Camera);
    }
    return boxOverlapsObject(x, y, ObjectOrGroup, InScreenSpace, Camera);
}

// The coordinates handed over by the group walk are ignored, because this test uses the object's
// real position; overlapsAtCallback is the one that passes them on.
bool FeObject::overlapsCallback(const std::shared_ptr<FeBasic>& ObjectOrGroup, double, double,
                                bool InScreenSpace, const std::shared_ptr<FeCamera>& Camera) {
    return overlaps(ObjectOrGroup, InScreenSpace, Camera);
}

// Asks what overlaps would say if the object stood at (X, Y), without moving it.
bool FeObject::overlapsAt(double X, double Y, const std::shared_ptr<FeBasic>& ObjectOrGroup,
                          bool InScreenSpace, const std::shared_ptr<FeCamera>& Camera) {
    if (auto group = FeTypedGroupBase::resolveGroup(ObjectOrGroup)) {
        return FeTypedGroupBase::overlaps(
            [this](const std::shared_ptr<FeBasic>& member, double mx, double my, bool inScreen,
                   const std::shared_ptr<FeCamera>& camera) {
                return overlapsAtCallback(member, mx, my, inScreen, camera);
            },
            group, X, Y, InScreenSpace, Camera);
    }
    // Example for one axis: an object at x 10 that is tested at 13 turns into a test of the map at
    // 3 less than its own x, which leaves the same distance between them.
    if (ObjectOrGroup != nullptr && ObjectOrGroup->featherType == 3) {
        auto* map = dynamic_cast<FeObject*>(ObjectOrGroup.get());
        if (map == nullptr) return false;
        auto self = std::static_pointer_cast<FeObject>(shared_from_this());
        // The map moves by the opposite of this object's displacement.
        return map->overlapsAt(map->x - (X - x), map->y - (Y - y), self, InScreenSpace, Camera);
    }
    return boxOverlapsObject(X, Y, ObjectOrGroup, InScreenSpace, Camera);
}

bool FeObject::overlapsAtCallback(const std::shared_ptr<FeBasic>& ObjectOrGroup, double X, double Y,
                                  bool InScreenSpace, const std::shared_ptr<FeCamera>& Camera) {
    return overlapsAt(X, Y, ObjectOrGroup, InScreenSpace, Camera);
}

bool FeObject::boxOverlapsObject(double X, double Y, const std::shared_ptr<FeBasic>& ObjectOrGroup,
                                 bool InScreenSpace, const std::shared_ptr<FeCamera>& Camera) {
    // A null argument, or one that is not an FeObject, ends up as null here and counts as no
    // overlap.
    auto* other = dynamic_cast<FeObject*>(ObjectOrGroup.get());
    if (other == nullptr) return false;
    if (!InScreenSpace) {
        return strictBoxOverlap(X, Y, get_width(), get_height(), other->x, other->y, other->get_width(),
                                other->get_height());
    }
    const auto& camera = cameraOrDefault(Camera);
    // A local point is needed because _point takes this object's own screen position further down.
    FePoint objectScreenPos;
    other->getScreenPosition(&objectScreenPos, camera);
    // This object's screen position as if it stood at (X, Y).
    const double savedX = x;
    const double savedY = y;
    // The fields are written directly, not through set_x and set_y, so that setter overrides do
    // not react to a position that lasts for one call. Both must be restored before the method
    // returns.
    x = X;
    y = Y;
    getScreenPosition(_point, camera);
    x = savedX;
    y = savedY;
    return strictBoxOverlap(_point->x, _point->y, get_width(), get_height(), objectScreenPos.x,
                            objectScreenPos.y, other->get_width(), other->get_height());
}

// Point must not be null, and if it is a weak one it goes back to its pool here, so the caller
// must not use it afterwards.
bool FeObject::overlapsPoint(FePoint* Point, bool InScreenSpace, const std::shared_ptr<FeCamera>& Camera) {
    bool result;
    if (!InScreenSpace) {
        // The left and top edges belong to the box and the right and bottom edges do not, so a
        // point on the seam between two adjacent objects hits just one of them.
        result = Point->x >= x && Point->x < x + get_width() && Point->y >= y && Point->y < y + get_height();
    } else {
        const auto& camera = cameraOrDefault(Camera);
        // A destroyed camera has given its scroll back; it counts as unscrolled, as in getScreenPosition.
        const FePoint* scroll = camera != nullptr ? camera->scroll.get() : nullptr;
        // Point is in world coordinates here as well. It loses the full scroll while the object
        // loses its scrollFactor share: with a scroll of 100, a point at 160 lands on 60, and an
        // object at 50 with factor 0 stays at 50.
        double xPos = Point->x - (scroll != nullptr ? scroll->x : 0);
        double yPos = Point->y - (scroll != nullptr ? scroll->y : 0);
        getScreenPosition(_point, camera);
        result = xPos >= _point->x && xPos < _point->x + get_width() && yPos >= _point->y &&
                 yPos < _point->y + get_height();
    }
    Point->putWeak();
    return result;
}

// Without world bounds the answer is false. An object partly inside counts as inside, one that
// just touches the border does not.
bool FeObject::inWorldBounds() {
    FeRect* w = FeG::worldBounds;
    if (w == nullptr) return false;
    return x + get_width() > w->x && x < w->x + w->width && y + get_height() > w->y && y < w->y + w->height;
}

// A null Point is replaced by one from the pool, which the caller then has to give back. A missing
// camera, or one without a scroll, counts as unscrolled.
FePoint* FeObject::getScreenPosition(FePoint* Point, const std::shared_ptr<FeCamera>& Camera) {
    if (Point == nullptr) Point = FePoint::get(0, 0);
    const auto& camera = cameraOrDefault(Camera);
    Point->set(x, y);
    // The rounding is done before the scroll is taken off, so the result can still hold a
    // fraction: 10.7 becomes 10, and a scroll of 0.5 makes it 9.5.
    if (pixelPerfectPosition) Point->set(floorToInt(Point->x), floorToInt(Point->y));
    if (camera != nullptr && camera->scroll != nullptr)
        Point->subtract(camera->scroll->x * scrollFactor->x, camera->scroll->y * scrollFactor->y);
    return Point;
}

FePoint* FeObject::getPosition(FePoint* Point) {
    if (Point == nullptr) Point = FePoint::get(0, 0);
    return Point->set(x, y);
}

// Uses the size getters, so an override of get_width or get_height shifts the middle too.
FePoint* FeObject::getMidpoint(FePoint* Point) {
    if (Point == nullptr) Point = FePoint::get(0, 0);
    return Point->set(x + get_width() * 0.5, y + get_height() * 0.5);
}

// A null Rect is replaced by one from the pool, which then is the caller's to return.
FeRect* FeObject::getHitbox(FeRect* Rect) {
    if (Rect == nullptr) Rect = FeRect::get(0, 0, 0, 0);
    Rect->x = x;
    Rect->y = y;
    Rect->width = get_width();
    Rect->height = get_height();
    return Rect;
}

// Puts the object back into play at a new place. The acceleration is left as it was, so an
// accelerating object speeds up again on its next update.
void FeObject::reset(double X, double Y) {
    touching = NONE;
    wasTouching = NONE;
    setPosition(X, Y);
    // Without this the jump would look like motion, and the next collision test would sweep a hull
    // across the whole distance. It copies x and y, not the arguments, in case a setter changed
    // them.
    if (last != nullptr) last->set(x, y);
    if (velocity != nullptr) velocity->set(0, 0);
    revive();
}

// Compares the box with the camera's width and height and takes no account of its zoom. With no
// camera at all the object is off screen.
bool FeObject::isOnScreen(const std::shared_ptr<FeCamera>& Camera) {
    const auto& camera = cameraOrDefault(Camera);
    if (camera == nullptr) return false;
    getScreenPosition(_point, camera);
    return _point->x + get_width() > 0 && _point->x < camera->width && _point->y + get_height() > 0 &&
           _point->y < camera->height;
}

// The object's own setting wins when there is one; otherwise the camera decides.
bool FeObject::isPixelPerfectRender(const std::shared_ptr<FeCamera>& Camera) {
    if (pixelPerfectRender.has_value()) return *pixelPerfectRender;
    const auto& camera = cameraOrDefault(Camera);
    return camera != nullptr && camera->pixelPerfectRender;
}

// Direction may combine several sides, and one of them is enough.
bool FeObject::isTouching(int32_t Direction) {
    return (touching & Direction) > NONE;
}

// With several sides in Direction, contact on one of them in the previous frame is enough for
// false: asked for LEFT | RIGHT, an object that leaves the left wall and hits the right one has
// not just touched.
bool FeObject::justTouched(int32_t Direction) {
    return (touching & Direction) > NONE && (wasTouching & Direction) <= NONE;
}

// Health that lands exactly on 0 kills as well, and a negative Damage adds health.
void FeObject::hurt(double Damage) {
    health = health - Damage;
    if (health <= 0) kill();
}

// Centres on the game's size and ignores the camera's scroll. In a game 640 wide an object 40 wide
// goes to x 300. The tests are written as exclusions so that the value for both axes passes each
// of them.
FeObject* FeObject::screenCenter(FeAxes Axes) {
    if (Axes != FeAxes::Y) set_x(FeG::width * 0.5 - get_width() * 0.5);
    if (Axes != FeAxes::X) set_y(FeG::height * 0.5 - get_height() * 0.5);
    return this;
}

void FeObject::setPosition(double X, double Y) {
    set_x(X);
    set_y(Y);
}

void FeObject::setSize(double Width, double Height) {
    set_width(Width);
    set_height(Height);
}

// The result is the object's own _rect: the next call overwrites it and destroy takes it away, so
// callers must copy what they want to keep.
FeRect* FeObject::getBoundingBox(const std::shared_ptr<FeCamera>& Camera) {
    getScreenPosition(_point, Camera);
    _rect->x = _point->x;
    _rect->y = _point->y;
    _rect->width = get_width();
    _rect->height = get_height();
    // Position and size are rounded down separately, so the far edge can move by more than a
    // pixel: x 1.6 with width 2.9 ends at 4.5 before and at 3 after.
    if (isPixelPerfectRender(Camera)) {
        _rect->x = floorToInt(_rect->x);
        _rect->y = floorToInt(_rect->y);
        _rect->width = floorToInt(_rect->width);
        _rect->height = floorToInt(_rect->height);
    }
    return _rect;
}

double FeObject::set_width(double Value) {
    return width = Value;
}
double FeObject::set_height(double Value) {
    return height = Value;
}
double FeObject::get_width() {
    return width;
}
double FeObject::get_height() {
    return height;
}
// One open side is enough to be solid, so a platform that can only be landed on counts too.
bool FeObject::get_solid() {
    return (allowCollisions & ANY) > NONE;
}
// Replaces the whole set of sides. Turning solid off and on again therefore loses a one-way setup.
bool FeObject::set_solid(bool Solid) {
    set_allowCollisions(Solid ? ANY : NONE);
    return Solid;
}
bool FeObject::set_moves(bool Value) {
    return moves = Value;
}
bool FeObject::set_immovable(bool Value) {
    return immovable = Value;
}
// An empty value removes the object's own choice, so isPixelPerfectRender asks the camera again.
// The false returned in that case does not mean the setting is off.
bool FeObject::set_pixelPerfectRender(std::optional<bool> Value) {
    pixelPerfectRender = Value;
    return Value.value_or(false);
}
int32_t FeObject::set_allowCollisions(int32_t Value) {
    return allowCollisions = Value;
}

std::shared_ptr<FePath> FeObject::set_path(const std::shared_ptr<FePath>& Value) {
    if (path == Value) return Value;
    // The old path lets go of this object before the new one is tied to it, so a path that was
    // replaced no longer names an object it does not move.
    if (path != nullptr) path->object.reset();
    // lock gives null where shared_from_this would throw, so a path set on an object that no
    // shared_ptr holds yet is stored without a link back.
    if (Value != nullptr) Value->object = std::static_pointer_cast<FeObject>(weak_from_this().lock());
    path = Value;
    return Value;
}

// An ordinary object has no tiles to offer the callback, so the answer is false, but a weak
// Position still has to go back to its pool.
bool FeObject::overlapsWithCallback(const std::shared_ptr<FeObject>&, const FeObjectPairCallback&, bool,
                                    FePoint* Position) {
    if (Position != nullptr) Position->putWeak();
    return false;
}

std::string FeObject::toString() {
    return FeStringUtil::getDebugString(
        {LabelValuePair::weak("x", x), LabelValuePair::weak("y", y), LabelValuePair::weak("w", get_width()),
         LabelValuePair::weak("h", get_height()), LabelValuePair::weak("visible", visible),
         LabelValuePair::weak("velocity", velocity.get())});
}

// Collision response.

bool FeObject::separate(const std::shared_ptr<FeObject>& Object1, const std::shared_ptr<FeObject>& Object2) {
    // The results are kept in variables so that y is handled even when x has already separated; a
    // direct || would skip it. x goes first because the y pass builds on the corrected x.
    bool separatedX = separateX(Object1, Object2);
    bool separatedY = separateY(Object1, Object2);
    return separatedX || separatedY;
}

// Returns the signed depth by which the objects ran into each other, or 0 for no collision. It is
// positive when Object1 came from the left and negative when it came from the right, so
// subtracting it from Object1->x clears the overlap in both cases. Both objects need their last
// point, so neither may be destroyed.
double FeObject::computeOverlapX(const std::shared_ptr<FeObject>& Object1,
                                 const std::shared_ptr<FeObject>& Object2, bool checkMaxOverlap) {
    double overlap = 0;
    const double obj1delta = Object1->x - Object1->last->x;
    const double obj2delta = Object2->x - Object2->last->x;
    // Objects that moved alike did not run into each other on this axis, however deep they sit.
    if (obj1delta == obj2delta) return 0;

    const double obj1deltaAbs = std::fabs(obj1delta);
    const double obj2deltaAbs = std::fabs(obj2delta);
    FeRect* hull1 = _firstSeparateFeRect;
    FeRect* hull2 = _secondSeparateFeRect;
    // The hull covers the whole way travelled this frame, so a fast object cannot jump over a thin
    // one. Moving from 0 to 10 with width 10 gives a hull that starts at 0 and is 20 wide.
    hull1->x = Object1->x - (obj1delta > 0 ? obj1delta : 0);
    // The previous y is used because this frame's y motion has not been resolved yet. An object
    // that gravity has just pressed into the floor would otherwise appear to hit the side of the
    // floor.
    hull1->y = Object1->last->y;
    hull1->width = Object1->get_width() + obj1deltaAbs;
    hull1->height = Object1->get_height();
    hull2->x = Object2->x - (obj2delta > 0 ? obj2delta : 0);
    hull2->y = Object2->last->y;
    hull2->width = Object2->get_width() + obj2deltaAbs;
    hull2->height = Object2->get_height();
    if (!hull1->overlaps(hull2)) return 0;

    // Deeper overlaps are taken as objects that were already inside each other and do not get
    // pushed. With movements of 3 and 0 and the default bias the limit is 7, so an overlap of 10
    // is ignored.
    const double maxOverlap = checkMaxOverlap ? obj1deltaAbs + obj2deltaAbs + SEPARATE_BIAS : 0;
    // The comparison is relative: Object1 approaches from the left when it moves further right
    // than Object2, even if both move left.
    if (obj1delta > obj2delta) {
        overlap = Object1->x + Object1->get_width() - Object2->x;
        // Both facing sides must be open. The flags are set after this check, so a rejected pair
        // does not count as touching.
        if ((checkMaxOverlap && overlap > maxOverlap) || (Object1->allowCollisions & RIGHT) == 0 ||
            (Object2->allowCollisions & LEFT) == 0)
            return 0;
        Object1->touching |= RIGHT;
        Object2->touching |= LEFT;
        return overlap;
    }
    if (obj1delta < obj2delta) {
        // Negative in this direction. With Object1 at 10 and Object2 at 0 with width 15 the result
        // is -5, and subtracting it puts Object1 at 15.
        overlap = Object1->x - Object2->get_width() - Object2->x;
        if ((checkMaxOverlap && -overlap > maxOverlap) || (Object1->allowCollisions & LEFT) == 0 ||
            (Object2->allowCollisions & RIGHT) == 0)
            return 0;
        Object1->touching |= LEFT;
        Object2->touching |= RIGHT;
        return overlap;
    }
    return 0;
}

// The y counterpart of computeOverlapX, with the same sign rule: positive when Object1 came from
// above. It is meant to run after the x pass.
double FeObject::computeOverlapY(const std::shared_ptr<FeObject>& Object1,
                                 const std::shared_ptr<FeObject>& Object2, bool checkMaxOverlap) {
    double overlap = 0;
    const double obj1delta = Object1->y - Object1->last->y;
    const double obj2delta = Object2->y - Object2->last->y;
    if (obj1delta == obj2delta) return 0;

    const double obj1deltaAbs = std::fabs(obj1delta);
    const double obj2deltaAbs = std::fabs(obj2delta);
    // Unlike the x hulls, these stand at the current x, which the x pass may just have corrected.
    FeRect* hull1 = _firstSeparateFeRect;
    FeRect* hull2 = _secondSeparateFeRect;
    hull1->x = Object1->x;
    // Stretched along y over the way travelled, as the x hulls are along x.
    hull1->y = Object1->y - (obj1delta > 0 ? obj1delta : 0);
    hull1->width = Object1->get_width();
    hull1->height = Object1->get_height() + obj1deltaAbs;
    hull2->x = Object2->x;
    hull2->y = Object2->y - (obj2delta > 0 ? obj2delta : 0);
    hull2->width = Object2->get_width();
    hull2->height = Object2->get_height() + obj2deltaAbs;
    if (!hull1->overlaps(hull2)) return 0;

    const double maxOverlap = checkMaxOverlap ? obj1deltaAbs + obj2deltaAbs + SEPARATE_BIAS : 0;
    if (obj1delta > obj2delta) {
        // An object at y 95 with height 10 that fell onto a floor at 100 gives 5, and subtracting
        // that leaves it standing at 90.
        overlap = Object1->y + Object1->get_height() - Object2->y;
        if ((checkMaxOverlap && overlap > maxOverlap) || (Object1->allowCollisions & DOWN) == 0 ||
            (Object2->allowCollisions & UP) == 0)
            return 0;
        Object1->touching |= DOWN;
        Object2->touching |= UP;
        return overlap;
    }
    if (obj1delta < obj2delta) {
        overlap = Object1->y - Object2->get_height() - Object2->y;
        if ((checkMaxOverlap && -overlap > maxOverlap) || (Object1->allowCollisions & UP) == 0 ||
            (Object2->allowCollisions & DOWN) == 0)
            return 0;
        Object1->touching |= UP;
        Object2->touching |= DOWN;
        return overlap;
    }
    return 0;
}

namespace {

// The velocity each object leaves with when two movable objects meet: momentum shared out by mass,
// then pulled back towards its own share by the object's elasticity.
void exchangeVelocities(double s1, double s2, FeObject& o1, FeObject& o2, double& v1, double& v2) {
    // Squaring loses the direction, so the factor at the end puts it back. For equal masses with
    // speeds 10 and -10, w1 is -10, w2 is 10 and the average is 0: elasticity 0 stops both,
    // elasticity 1 swaps their speeds. Each mass is a divisor in one of the two lines, so neither
    // may be 0.
    const double w1 = std::sqrt((s2 * s2 * o2.mass) / o1.mass) * (s2 > 0 ? 1 : -1);
    const double w2 = std::sqrt((s1 * s1 * o1.mass) / o2.mass) * (s1 > 0 ? 1 : -1);
    const double average = (w1 + w2) * 0.5;
    v1 = average + (w1 - average) * o1.elasticity;
    v2 = average + (w2 - average) * o2.elasticity;
}

} // namespace

// Resolves the x axis for one pair and tells whether anything was moved. An immovable partner
// keeps its place and its speed, and the other one takes the whole correction.
bool FeObject::separateX(const std::shared_ptr<FeObject>& Object1, const std::shared_ptr<FeObject>& Object2) {
    const bool immovable1 = Object1->immovable;
    const bool immovable2 = Object2->immovable;
    if (immovable1 && immovable2) return false;
    // A tilemap answers per tile; the order of the pair is kept.
    if (Object1->featherType == 3) return Object1->overlapsWithCallback(Object2, &FeObject::separateX);
    // The extra true tells the tilemap that the pair arrives swapped, and the method passes itself
    // on so that each tile is separated by these same rules.
    if (Object2->featherType == 3) return Object2->overlapsWithCallback(Object1, &FeObject::separateX, true);

    double overlap = computeOverlapX(Object1, Object2);
    if (overlap == 0) return false;
    // Both speeds are read before either is written, since each new speed depends on the two old
    // ones.
    const double obj1v = Object1->velocity->x;
    const double obj2v = Object2->velocity->x;

    if (!immovable1 && !immovable2) {
        // Each object takes half of the way. An overlap of 4 moves Object1 by -2 and Object2 by
        // +2.
        overlap *= 0.5;
        Object1->set_x(Object1->x - overlap);
        Object2->set_x(Object2->x + overlap);
        double v1 = 0;
        double v2 = 0;
        exchangeVelocities(obj1v, obj2v, *Object1, *Object2, v1, v2);
        Object1->velocity->set_x(v1);
        Object2->velocity->set_x(v2);
    } else if (!immovable1) {
        Object1->set_x(Object1->x - overlap);
        // The object bounces off relative to its partner: at speed 100 with elasticity 0.5 against
        // a still wall it leaves at -50, and with elasticity 0 it takes the partner's speed.
        Object1->velocity->set_x(obj2v - obj1v * Object1->elasticity);
    } else {
        // Here Object1 is the immovable one. The overlap is measured from Object1's side, so
        // Object2 moves by plus the overlap.
        Object2->set_x(Object2->x + overlap);
        Object2->velocity->set_x(obj1v - obj2v * Object2->elasticity);
    }
    return true;
}

// Follows separateX step by step and adds the x drag of moving platforms for the cases with one
// immovable object.
bool FeObject::separateY(const std::shared_ptr<FeObject>& Object1, const std::shared_ptr<FeObject>& Object2) {
    const bool immovable1 = Object1->immovable;
    const bool immovable2 = Object2->immovable;
    if (immovable1 && immovable2) return false;
    if (Object1->featherType == 3) return Object1->overlapsWithCallback(Object2, &FeObject::separateY);
    if (Object2->featherType == 3) return Object2->overlapsWithCallback(Object1, &FeObject::separateY, true);

    double overlap = computeOverlapY(Object1, Object2);
    if (overlap == 0) return false;
    // Taken before set_y changes the positions. Read afterwards, they would include the correction
    // and could give the wrong answer to which object came from above.
    const double obj1delta = Object1->y - Object1->last->y;
    const double obj2delta = Object2->y - Object2->last->y;
    const double obj1v = Object1->velocity->y;
    const double obj2v = Object2->velocity->y;

    if (!immovable1 && !immovable2) {
        overlap *= 0.5;
        Object1->set_y(Object1->y - overlap);
        Object2->set_y(Object2->y + overlap);
        double v1 = 0;
        double v2 = 0;
        exchangeVelocities(obj1v, obj2v, *Object1, *Object2, v1, v2);
        Object1->velocity->set_y(v1);
        Object2->velocity->set_y(v2);
    } else if (!immovable1) {
        Object1->set_y(Object1->y - overlap);
        // Landing with elasticity 0 gives the rider the platform's vertical speed, so it keeps up
        // with a lift.
        Object1->velocity->set_y(obj2v - obj1v * Object1->elasticity);
        // A rider landing on a moving platform is carried by the platform's x motion of this frame.
        if (Object1->collisonXDrag && Object2->active && Object2->moves && obj1delta > obj2delta)
            Object1->set_x(Object1->x + Object2->x - Object2->last->x);
    } else {
        Object2->set_y(Object2->y + overlap);
        Object2->velocity->set_y(obj1v - obj2v * Object2->elasticity);
        // The mirrored case: Object2 is the rider, and it came from above when it moved further
        // down than Object1.
        if (Object2->collisonXDrag && Object1->active && Object1->moves && obj1delta < obj2delta)
            Object2->set_x(Object2->x + Object1->x - Object1->last->x);
    }
    return true;
}

// Records contact without moving anything or changing a speed. Two immovable objects are tested as
// well, unlike in separate.
bool FeObject::updateTouchingFlags(const std::shared_ptr<FeObject>& Object1,
                                   const std::shared_ptr<FeObject>& Object2) {
    // Both axes are computed before they are combined, because each call sets flags that would be
    // lost if the second one were skipped.
    bool touchingX = updateTouchingFlagsX(Object1, Object2);
    bool touchingY = updateTouchingFlagsY(Object1, Object2);
    return touchingX || touchingY;
}

bool FeObject::updateTouchingFlagsX(const std::shared_ptr<FeObject>& Object1,
                                    const std::shared_ptr<FeObject>& Object2) {
    if (Object1->featherType == 3)
        return Object1->overlapsWithCallback(Object2, &FeObject::updateTouchingFlagsX);
    if (Object2->featherType == 3)
        return Object2->overlapsWithCallback(Object1, &FeObject::updateTouchingFlagsX, true);
    // The depth limit is off, so a deep overlap counts as contact too. Objects with the same
    // displacement on this axis, such as two at rest, still give 0 and set no flag.
    return computeOverlapX(Object1, Object2, false) != 0;
}

bool FeObject::updateTouchingFlagsY(const std::shared_ptr<FeObject>& Object1,
                                    const std::shared_ptr<FeObject>& Object2) {
    if (Object1->featherType == 3)
        return Object1->overlapsWithCallback(Object2, &FeObject::updateTouchingFlagsY);
    if (Object2->featherType == 3)
        return Object2->overlapsWithCallback(Object1, &FeObject::updateTouchingFlagsY, true);
    // No x correction has happened in this flow, so the y hulls stand at the position the objects
    // actually moved to.
    return computeOverlapY(Object1, Object2, false) != 0;
}

} // namespace feather
