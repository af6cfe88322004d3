/*
 * Ties a tween's x and y to a bound object: setObject takes hold of it, update moves it and onEnd
 * releases it.
 */
#include "engine/tweens/Motion.h"

#include "engine/core/base/FeError.h"
#include "engine/objects/FeObject.h"

namespace feather {

Motion::Motion(std::optional<FeTweenOptions> Options, const std::shared_ptr<FeTweenManager>& Manager)
    : FeTween(std::move(Options), Manager) {}

void Motion::destroy() {
    FeTween::destroy();
    _object = nullptr;
}

void Motion::update(double elapsed) {
    step(elapsed);
    postUpdate();
}

void Motion::onEnd() {
    if (_object != nullptr) _object->set_immovable(_wasObjectImmovable);
    FeTween::onEnd();
}

std::shared_ptr<Motion> Motion::setObject(const std::shared_ptr<FeObject>& Object) {
    if (Object == nullptr) throw Error("Motion.setObject: an object is required");
    _object = Object;
    bindTo(Object);
    // Read before the flag is set below; the other order would record true and onEnd would leave
    // the object immovable.
    _wasObjectImmovable = Object->immovable;
    Object->set_immovable(true);
    return std::static_pointer_cast<Motion>(shared_from_this());
}

void Motion::postUpdate() {
    // Without a bound object the motion still runs.
    if (_object != nullptr) _object->setPosition(x, y);
}

} // namespace feather
