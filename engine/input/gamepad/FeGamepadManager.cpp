/*
 * Turns the platform's joystick events into state on pad objects and answers questions across all
 * pads. Except for device removal, the handlers go through createByID, so the first event of an
 * unknown device makes its pad, and each accepted event marks its pad as last active. Pads sit in
 * two lists, by device id and by player slot, which creation and removal must change together;
 * both can hold null holes. Hat moves also become direction button presses, on the same path as
 * real buttons. After destroy, createByID returns null and events have no effect.
 */
#include "engine/input/gamepad/FeGamepadManager.h"

#include <cmath>

#include "engine/input/gamepad/FeGamepadInputID.h"
#include "engine/math/FePoint.h"
#include "platform/input/JoystickEvent.h"

namespace feather {

namespace {
// Adapts a member function to the platform's listener type. Events that are not joystick events
// are ignored, and the lambda holds a plain pointer, so it must not run once the manager is gone.
template <class Handler> platform::EventListener joystick(FeGamepadManager* manager, Handler handler) {
    return [manager, handler](platform::Event& e) {
        if (auto* j = dynamic_cast<platform::JoystickEvent*>(&e)) (manager->*handler)(*j);
    };
}
} // namespace

FeGamepadManager::FeGamepadManager() {
    using E = platform::JoystickEvent;
    _stageListeners.listen(E::AXIS_MOVE, joystick(this, &FeGamepadManager::handleAxisMove));
    _stageListeners.listen(E::BALL_MOVE, joystick(this, &FeGamepadManager::handleBallMove));
    _stageListeners.listen(E::BUTTON_DOWN, joystick(this, &FeGamepadManager::handleButtonDownEvent));
    _stageListeners.listen(E::BUTTON_UP, joystick(this, &FeGamepadManager::handleButtonUpEvent));
    _stageListeners.listen(E::HAT_MOVE, joystick(this, &FeGamepadManager::handleHatMove));
    _stageListeners.listen(E::DEVICE_REMOVED, joystick(this, &FeGamepadManager::handleDeviceRemoved));
    _stageListeners.listen(E::DEVICE_ADDED, joystick(this, &FeGamepadManager::handleDeviceAdded));
}

FeGamepadManager::~FeGamepadManager() {
    // Pads keep a plain reference to their manager; they may outlive it in someone's hands.
    for (auto& pad : _gamepads)
        if (pad != nullptr) pad->manager = nullptr;
}

std::shared_ptr<FeGamepad> FeGamepadManager::padOf(int deviceID) const {
    if (deviceID < 0 || static_cast<std::size_t>(deviceID) >= _gamepads.size()) return nullptr;
    return _gamepads[static_cast<std::size_t>(deviceID)];
}

// Slots are independent of device ids: device 5 sits in slot 0 if it was the first to connect.
std::shared_ptr<FeGamepad> FeGamepadManager::getByID(int padNumber) const {
    if (padNumber < 0 || static_cast<std::size_t>(padNumber) >= _activeGamepads.size()) return nullptr;
    return _activeGamepads[static_cast<std::size_t>(padNumber)];
}

// Finds or makes the pad of a device. The model is used only when the pad is made; an existing pad
// keeps its own.
std::shared_ptr<FeGamepad> FeGamepadManager::createByID(int deviceID, std::optional<FeGamepadModel> model) {
    if (_destroyed || deviceID < 0 || deviceID > MAX_DEVICE_ID) return nullptr;
    auto pad = padOf(deviceID);
    if (pad == nullptr) {
        pad = std::make_shared<FeGamepad>(deviceID, this, model);
        const auto index = static_cast<std::size_t>(deviceID);
        // Device 3 on an empty list grows it to four entries, leaving 0 to 2 as null holes.
        if (index >= _gamepads.size()) _gamepads.resize(index + 1);
        _gamepads[index] = pad;
        bool placed = false;
        // The lowest free slot is reused before the list grows, so with slots 0 and 1 taken and 0
        // then freed, the next new pad becomes number 0.
        for (auto& slot : _activeGamepads) {
            if (slot == nullptr) {
                slot = pad;
                placed = true;
                break;
            }
        }
        if (!placed) _activeGamepads.push_back(pad);
    }
    lastActive = pad;
    // Set once and kept until that pad is removed, while lastActive changes with every call that
    // yields a pad.
    if (firstActive == nullptr) firstActive = pad;
    return pad;
}

void FeGamepadManager::removeByID(int deviceID) {
    auto pad = padOf(deviceID);
    if (pad == nullptr) return;
    pad->destroy();
    _gamepads[static_cast<std::size_t>(deviceID)] = nullptr;
    // The slot is emptied, not erased, because erasing would shift the pad numbers of the other
    // players.
    for (auto& slot : _activeGamepads)
        if (slot == pad) slot = nullptr;
    if (lastActive == pad) lastActive = nullptr;
    if (firstActive == pad) firstActive = nullptr;
}

// Appends in device id order without clearing the list first, so a reused list keeps its earlier
// entries.
std::vector<int>& FeGamepadManager::getActiveGamepadIDs(std::vector<int>& result) const {
    for (const auto& pad : _gamepads)
        if (pad != nullptr && pad->anyInput()) result.push_back(pad->id);
    return result;
}

std::vector<int> FeGamepadManager::getActiveGamepadIDs() const {
    std::vector<int> result;
    return getActiveGamepadIDs(result);
}

std::vector<std::shared_ptr<FeGamepad>>&
FeGamepadManager::getActiveGamepads(std::vector<std::shared_ptr<FeGamepad>>& result) const {
    for (const auto& pad : _gamepads)
        if (pad != nullptr && pad->anyInput()) result.push_back(pad);
    return result;
}

std::vector<std::shared_ptr<FeGamepad>> FeGamepadManager::getActiveGamepads() const {
    std::vector<std::shared_ptr<FeGamepad>> result;
    return getActiveGamepads(result);
}

int FeGamepadManager::getFirstActiveGamepadID() const {
    auto pad = getFirstActiveGamepad();
    return pad == nullptr ? -1 : pad->id;
}

// Looks for current input in device id order; this is unrelated to the firstActive field, which
// remembers a pad even while it is idle.
std::shared_ptr<FeGamepad> FeGamepadManager::getFirstActiveGamepad() const {
    for (const auto& pad : _gamepads)
        if (pad != nullptr && pad->anyInput()) return pad;
    return nullptr;
}

bool FeGamepadManager::anyButton(int status) const {
    for (const auto& pad : _gamepads)
        if (pad != nullptr && pad->anyButton(status)) return true;
    return false;
}

bool FeGamepadManager::anyInput() const {
    return getFirstActiveGamepad() != nullptr;
}

bool FeGamepadManager::anyPressed(int id) const {
    return anyHasState(id, FeInputStatus::PRESSED);
}

bool FeGamepadManager::anyJustPressed(int id) const {
    return anyHasState(id, FeInputStatus::JUST_PRESSED);
}

bool FeGamepadManager::anyJustReleased(int id) const {
    return anyHasState(id, FeInputStatus::JUST_RELEASED);
}

bool FeGamepadManager::anyHasState(int id, int status) const {
    // The id is translated separately for each pad, since the same input can have a different raw
    // id on another model.
    for (const auto& pad : _gamepads)
        if (pad != nullptr && pad->checkStatusRaw(pad->mapping->getRawID(id), status)) return true;
    return false;
}

// Gives the first non-zero reading in device id order, not the largest one.
double FeGamepadManager::anyMovedXAxis(const FeGamepadAnalogStick* stick) const {
    for (const auto& pad : _gamepads) {
        if (pad == nullptr) continue;
        const double v = pad->getAnalogXAxisValue(stick);
        if (v != 0) return v;
    }
    return 0;
}

double FeGamepadManager::anyMovedYAxis(const FeGamepadAnalogStick* stick) const {
    for (const auto& pad : _gamepads) {
        if (pad == nullptr) continue;
        const double v = pad->getYAxisRaw(stick);
        if (v != 0) return v;
    }
    return 0;
}

void FeGamepadManager::destroy() {
    for (auto& pad : _gamepads)
        if (pad != nullptr) pad->destroy();
    _gamepads.clear();
    firstActive = nullptr;
    lastActive = nullptr;
    // The slots would only hold destroyed pads.
    _activeGamepads.clear();
    // The listeners are not removed here, so this flag is what keeps a later event from making a
    // new pad.
    _destroyed = true;
}

void FeGamepadManager::reset() {
    for (std::size_t i = 0; i < _gamepads.size(); ++i)
        if (_gamepads[i] != nullptr) _gamepads[i]->reset();
}

void FeGamepadManager::update() {
    // Indexing with the size read on each turn keeps the loop valid even if the list grows during
    // a pad's update.
    for (std::size_t i = 0; i < _gamepads.size(); ++i)
        if (_gamepads[i] != nullptr) _gamepads[i]->update();
}

// Counts connected pads, idle ones included, unlike getActiveGamepads, which wants current input.
int FeGamepadManager::get_numActiveGamepads() const {
    int n = 0;
    for (const auto& pad : _gamepads)
        if (pad != nullptr) ++n;
    return n;
}

FeGamepadModel FeGamepadManager::getModelFromJoystick(double code) {
    // Rounds to the nearest whole number, so 1.9 counts as 2 and gives PS4. NaN and infinities are
    // caught by the next line, and codes without a case, such as 1, give UNKNOWN.
    const double rounded = std::floor(code + 0.5);
    if (!std::isfinite(rounded)) return FeGamepadModel::UNKNOWN;
    if (rounded == 0) return FeGamepadModel::XINPUT;
    if (rounded == 2) return FeGamepadModel::PS4;
    if (rounded == 3) return FeGamepadModel::OUYA;
    if (rounded == 4) return FeGamepadModel::MAYFLASH_WII_REMOTE;
    if (rounded == 5) return FeGamepadModel::WII_REMOTE;
    return FeGamepadModel::UNKNOWN;
}

void FeGamepadManager::handleButtonDownEvent(platform::JoystickEvent& event) {
    handleButtonDown(event.device, event.id);
}

void FeGamepadManager::handleButtonDown(int deviceID, int rawID) {
    auto pad = createByID(deviceID);
    if (pad == nullptr) return;
    // getButton gives null for -1, so an input that the pad's mapping lacks is dropped here.
    if (auto b = pad->getButton(rawID)) b->press();
}

void FeGamepadManager::handleButtonUpEvent(platform::JoystickEvent& event) {
    handleButtonUp(event.device, event.id);
}

void FeGamepadManager::handleButtonUp(int deviceID, int rawID) {
    auto pad = createByID(deviceID);
    if (pad == nullptr) return;
    if (auto b = pad->getButton(rawID)) b->release();
}

void FeGamepadManager::handleAxisMove(platform::JoystickEvent& event) {
    auto pad = createByID(event.device);
    if (pad == nullptr) return;
    auto& values = event.axis;
    if (values.size() > FeGamepad::MAX_AXES) values.resize(FeGamepad::MAX_AXES);
    const std::vector<double>& old = pad->axis;
    const std::size_t n = values.size();
    for (std::size_t i = 0; i < n; ++i) {
        const int index = static_cast<int>(i);
        if (pad->isAxisForAnalogStick(index)) {
            // The pad's stored axes must still hold the previous values here, which is why they
            // are replaced only after the loop. An axis with no earlier value counts as having
            // been at 0.
            pad->handleAxisMove(index, values[i], i < old.size() ? old[i] : 0);
        } else if (!pad->mapping->isAxisForMotion(index)) {
            // Triggers rest at -1: rescaled so that they read 0 at rest and 1 fully pulled.
            values[i] = (values[i] + 1) * 0.5;
        }
    }
    pad->axis = values;
    pad->axisActive = true;
}

// Cuts each coordinate by itself. With a dead zone of 0.15, the point (0.1, -1) becomes (0, -1),
// while a value of exactly 0.15 is kept.
void FeGamepadManager::copyToPointWithDeadzone(FeGamepad& pad, FePoint* point,
                                               const platform::JoystickEvent& event) {
    if (point == nullptr) return;
    const double dz = pad.get_deadZone();
    point->set_x(dz > std::abs(event.x) ? 0 : event.x);
    point->set_y(dz > std::abs(event.y) ? 0 : event.y);
}

void FeGamepadManager::handleBallMove(platform::JoystickEvent& event) {
    auto pad = createByID(event.device);
    if (pad == nullptr) return;
    copyToPointWithDeadzone(*pad, pad->ball, event);
}

void FeGamepadManager::handleHatMove(platform::JoystickEvent& event) {
    auto pad = createByID(event.device);
    if (pad == nullptr || !pad->hat) return;
    // The old position must be read before the copy overwrites it, because the button changes come
    // from comparing the two.
    const double oldX = pad->hat->x;
    const double oldY = pad->hat->y;
    copyToPointWithDeadzone(*pad, pad->hat, event);
    checkDpadAxisChange(event.device, oldX, pad->hat->x, FeGamepadInputID::DPAD_LEFT, FeGamepadInputID::DPAD_RIGHT);
    checkDpadAxisChange(event.device, oldY, pad->hat->y, FeGamepadInputID::DPAD_UP, FeGamepadInputID::DPAD_DOWN);
}

// Turns a change on one hat axis into button events. Going from -1 straight to 1 releases the
// negative button and then presses the positive one; going from 1 to 0 only releases.
void FeGamepadManager::checkDpadAxisChange(int deviceID, double oldValue, double newValue, int negativeID,
                                           int positiveID) {
    // Without this return, a repeated event at the same position would release and press the held
    // button again.
    if (newValue == oldValue) return;
    auto pad = createByID(deviceID);
    if (pad == nullptr) return;
    const int negativeRaw = pad->mapping->getRawID(negativeID);
    const int positiveRaw = pad->mapping->getRawID(positiveID);
    if (oldValue == -1)
        handleButtonUp(deviceID, negativeRaw);
    else if (oldValue == 1)
        handleButtonUp(deviceID, positiveRaw);
    // Only exact -1 and 1 press a button; a value in between, such as 0.5, leaves both directions
    // up.
    if (newValue == -1)
        handleButtonDown(deviceID, negativeRaw);
    else if (newValue == 1)
        handleButtonDown(deviceID, positiveRaw);
}

void FeGamepadManager::handleDeviceAdded(platform::JoystickEvent& event) {
    // For this event, x carries the model code rather than a position.
    createByID(event.device, getModelFromJoystick(event.x));
}

void FeGamepadManager::handleDeviceRemoved(platform::JoystickEvent& event) {
    removeByID(event.device);
}

} // namespace feather
