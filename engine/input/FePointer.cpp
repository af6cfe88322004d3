/*
 * Turns one raw game-pixel position into whole-pixel screen and world positions and tests it
 * against objects. A new position comes in through setGlobalScreenPositionUnsafe, which divides
 * out the scale mode's scale, stores the raw pair and calls updatePositions to derive the rest
 * from the default camera. The conversions share one scratch point, so a result left there has to
 * be read out before the next call overwrites it.
 */
#include "engine/input/FePointer.h"

#include "engine/core/base/BaseScaleMode.h"
#include "engine/core/base/FeBasic.h"
#include "engine/core/base/FeG.h"
#include "engine/core/base/FeTypedGroupBase.h"
#include "engine/math/FeMath.h"
#include "engine/math/FePoint.h"
#include "engine/math/FeStringUtil.h"
#include "engine/math/LabelValuePair.h"
#include "engine/objects/FeCamera.h"
#include "engine/objects/FeObject.h"

namespace feather {

FePoint* FePointer::_cachedPoint() {
    // A plain point for the life of the program: it never goes to a pool.
    static FePoint* point = new FePoint(0, 0);
    return point;
}

FePoint* FePointer::getScreenPosition(const std::shared_ptr<FeCamera>& cameraArg, FePoint* point) {
    const std::shared_ptr<FeCamera>& camera = cameraArg ? cameraArg : FeG::camera;
    if (point == nullptr) point = FePoint::get();
    // With no camera at all, the raw position serves as the screen position.
    if (camera == nullptr) return point->set(_globalScreenX, _globalScreenY);
    const double gx = _globalScreenX, gy = _globalScreenY;
    const double w = camera->width, h = camera->height;
    // The camera zooms about its centre. With width 640, camera x 0, initialZoom 1 and zoom 2, a
    // raw x of 320 stays (320 + 320) / 2 = 320, while the left edge 0 becomes 160.
    point->set_x(((camera->zoom - camera->initialZoom) * (w * 0.5) + (gx - camera->x)) / camera->zoom);
    point->set_y(((camera->zoom - camera->initialZoom) * (h * 0.5) + (gy - camera->y)) / camera->zoom);
    return point;
}

FePoint* FePointer::getWorldPosition(const std::shared_ptr<FeCamera>& cameraArg, FePoint* point) {
    const std::shared_ptr<FeCamera>& camera = cameraArg ? cameraArg : FeG::camera;
    if (point == nullptr) point = FePoint::get();
    FePoint* screen = getScreenPosition(camera, _cachedPoint());
    // Copied out before point is written, because updatePositions passes the scratch point itself
    // as the target.
    const double sx = screen->x, sy = screen->y;
    const double scrollX = camera && camera->scroll ? camera->scroll->x : 0;
    const double scrollY = camera && camera->scroll ? camera->scroll->y : 0;
    point->set_x(scrollX + sx);
    point->set_y(scrollY + sy);
    return point;
}

FePoint* FePointer::getPosition(FePoint* point) {
    if (point == nullptr) point = FePoint::get();
    return point->set(x, y);
}

bool FePointer::overlaps(const std::shared_ptr<FeBasic>& objectOrGroup, const std::shared_ptr<FeCamera>& camera) {
    if (objectOrGroup == nullptr) return false;
    bool result = false;
    // A group inside a group comes back here through the recursive call in the callback.
    if (auto group = FeTypedGroupBase::resolveGroup(objectOrGroup)) {
        group->walkBasic(FeTypedGroupBase::WalkFilter::Exists, FeBasicClass::of<FeBasic>(),
                         [&](const std::shared_ptr<FeBasic>& member) {
                             if (overlaps(member, camera)) result = true;
                         },
                         false);
        return result;
    }
    auto object = std::dynamic_pointer_cast<FeObject>(objectOrGroup);
    if (object == nullptr) return false;
    // The stored x and y are what is tested; the camera argument only goes on to overlapsPoint.
    getPosition(_cachedPoint());
    return object->overlapsPoint(_cachedPoint(), true, camera);
}

void FePointer::setGlobalFromGameArea(double gameX, double gameY) {
    // Without a scale mode the scale counts as 1. With a scale of 1.5, a game-area x of 300 is
    // stored as 200.
    const FePoint* scale = FeG::scaleMode ? FeG::scaleMode->scale.get() : nullptr;
    const double sx = scale ? scale->x : 1, sy = scale ? scale->y : 1;
    _globalScreenX = FeMath::toInt(gameX / sx);
    _globalScreenY = FeMath::toInt(gameY / sy);
}

void FePointer::setGlobalScreenPositionUnsafe(double newX, double newY) {
    setGlobalFromGameArea(newX, newY);
    updatePositions();
}

void FePointer::updatePositions() {
    // The screen pair must be read out first, since getWorldPosition reuses the same scratch
    // point.
    getScreenPosition(FeG::camera, _cachedPoint());
    screenX = FeMath::toInt(_cachedPoint()->x);
    screenY = FeMath::toInt(_cachedPoint()->y);
    getWorldPosition(FeG::camera, _cachedPoint());
    x = FeMath::toInt(_cachedPoint()->x);
    y = FeMath::toInt(_cachedPoint()->y);
}

std::string FePointer::toString() {
    return FeStringUtil::getDebugString({LabelValuePair::weak("x", x), LabelValuePair::weak("y", y)});
}

} // namespace feather
