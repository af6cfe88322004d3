/*
 * Keeps the state flags and the camera choice of a basic object. kill, revive and destroy change
 * flags through the virtual setters, so overrides take part in each change. The camera getters
 * fall back to the shared default list while the object has no list of its own.
 */
#include "engine/core/base/FeBasic.h"

#include "engine/math/FeStringUtil.h"
#include "engine/math/LabelValuePair.h"

namespace feather {

void FeBasic::destroy() {
    // Set before set_exists, so an override of that setter already finds isDestroyed() true.
    _destroyed = true;
    set_exists(false);
    _cameras = nullptr;
}

void FeBasic::kill() {
    set_alive(false);
    set_exists(false);
}

void FeBasic::revive() {
    set_alive(true);
    set_exists(true);
}

bool FeBasic::set_visible(bool Value) {
    return visible = Value;
}
bool FeBasic::set_active(bool Value) {
    return active = Value;
}
bool FeBasic::set_exists(bool Value) {
    return exists = Value;
}
bool FeBasic::set_alive(bool Value) {
    return alive = Value;
}

std::shared_ptr<FeCamera> FeBasic::get_camera() {
    // An empty own list also falls back to the defaults here, while get_cameras returns it as it
    // stands.
    if (_cameras == nullptr || _cameras->empty()) {
        const auto& defaults = _defaultCameras;
        if (defaults == nullptr || defaults->empty()) return nullptr;
        return defaults->front();
    }
    return _cameras->front();
}

std::shared_ptr<FeCamera> FeBasic::set_camera(const std::shared_ptr<FeCamera>& Value) {
    if (_cameras == nullptr) {
        _cameras = std::make_shared<FeCameraList>(1, Value);
    } else {
        if (_cameras->empty()) _cameras->resize(1);
        // Written in place, so other holders of a list given to set_cameras see the new camera
        // too.
        _cameras->front() = Value;
    }
    return Value;
}

std::shared_ptr<FeCameraList> FeBasic::get_cameras() {
    return _cameras != nullptr ? _cameras : _defaultCameras;
}

std::shared_ptr<FeCameraList> FeBasic::set_cameras(const std::shared_ptr<FeCameraList>& Value) {
    return _cameras = Value;
}

std::string FeBasic::toString() {
    return FeStringUtil::getDebugString(
        {LabelValuePair::weak("active", active), LabelValuePair::weak("visible", visible),
         LabelValuePair::weak("alive", alive), LabelValuePair::weak("exists", exists)});
}

} // namespace feather
