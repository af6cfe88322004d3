/*
 * Holds one gamepad's axis values and buttons and answers questions about them by input id or by
 * raw id. The mapping, chosen by model, translates between the two and says which axes are
 * flipped; raw ids are also the indexes of the button list. Axis values reach the buttons in two
 * ways: update() compares each with the dead zone and then steps the buttons, and handleAxisMove()
 * turns a stick crossing its threshold into a direction press. Queries read the resulting button
 * states and never create buttons, except getAxis for a fake axis.
 */
#include "engine/input/gamepad/FeGamepad.h"

#include <cmath>

#include "engine/input/gamepad/FeGamepadInputID.h"
#include "engine/input/gamepad/FeGamepadManager.h"
#include "engine/input/gamepad/mappings/LogitechMapping.h"
#include "engine/input/gamepad/mappings/MFiMapping.h"
#include "engine/input/gamepad/mappings/MayflashWiiRemoteMapping.h"
#include "engine/input/gamepad/mappings/OUYAMapping.h"
#include "engine/input/gamepad/mappings/PS4Mapping.h"
#include "engine/input/gamepad/mappings/PSVitaMapping.h"
#include "engine/input/gamepad/mappings/WiiRemoteMapping.h"
#include "engine/input/gamepad/mappings/XInputMapping.h"
#include "engine/math/FeStringUtil.h"
#include "engine/math/LabelValuePair.h"

namespace feather {

using namespace FeInputStatus;

namespace {
// The step in which a button goes down counts as down too.
bool isDown(int c) {
    return c == PRESSED || c == JUST_PRESSED;
}
bool isJustPressed(int c) {
    return c == JUST_PRESSED;
}
bool isJustReleased(int c) {
    return c == JUST_RELEASED;
}
} // namespace

FeGamepad::FeGamepad(int id, FeGamepadManager* manager, std::optional<FeGamepadModel> model,
                     std::optional<FeGamepadAttachment> attachment)
    : id(id), pressed(PRESSED, this), justPressed(JUST_PRESSED, this), justReleased(JUST_RELEASED, this),
      analog(this), motion(this), pointer(this), hat(FePoint::get(0, 0)), ball(FePoint::get(0, 0)),
      axis(6, 0.0), manager(manager) {
    // The mapping starts with its own default attachment, then both take the pad's.
    set_model(model.value_or(FeGamepadModel::XINPUT));
    // Keeps the model the pad started with; a later set_model changes only the model in use.
    detectedModel = this->model;
    set_attachment(attachment.value_or(FeGamepadAttachment::NONE));
}

FeGamepadModel FeGamepad::set_model(FeGamepadModel value) {
    model = value;
    // The old mapping is still in place while the new one is made, which is how
    // createMappingForModel knows that the attachment has been set.
    mapping = createMappingForModel(value);
    return value;
}

std::shared_ptr<FeGamepadMapping> FeGamepad::createMappingForModel(FeGamepadModel value) const {
    // Constructed with the pad's attachment as it stands; during construction it is still unset.
    std::optional<FeGamepadAttachment> current;
    if (mapping != nullptr) current = attachment;
    switch (value) {
    case FeGamepadModel::LOGITECH:
        return FeGamepadMapping::make<LogitechMapping>(current);
    case FeGamepadModel::OUYA:
        return FeGamepadMapping::make<OUYAMapping>(current);
    case FeGamepadModel::PS4:
        return FeGamepadMapping::make<PS4Mapping>(current);
    case FeGamepadModel::PSVITA:
        return FeGamepadMapping::make<PSVitaMapping>(current);
    case FeGamepadModel::MAYFLASH_WII_REMOTE:
        return FeGamepadMapping::make<MayflashWiiRemoteMapping>(current);
    case FeGamepadModel::WII_REMOTE:
        return FeGamepadMapping::make<WiiRemoteMapping>(current);
    case FeGamepadModel::MFI:
        return FeGamepadMapping::make<MFiMapping>(current);
    case FeGamepadModel::XINPUT:
    case FeGamepadModel::UNKNOWN:
    // An unknown model gets the XInput mapping, so there is one for every value and the queries
    // can use it without a check.
    default:
        return FeGamepadMapping::make<XInputMapping>(current);
    }
}

FeGamepadAttachment FeGamepad::set_attachment(FeGamepadAttachment value) {
    attachment = value;
    if (mapping != nullptr) mapping->set_attachment(value);
    return value;
}

double FeGamepad::get_deadZone() const {
    // A dead zone set on the manager overrides the pad's own.
    if (manager != nullptr && manager->globalDeadZone) return *manager->globalDeadZone;
    return _deadZone;
}

std::shared_ptr<FeGamepadButton> FeGamepad::getButton(int rawID) {
    // Callers have to allow for null: it is returned for an id out of range and, while the pad is
    // disconnected, even for a button that exists.
    if (rawID < 0 || rawID > MAX_RAW_ID || !connected) return nullptr;
    auto index = static_cast<std::size_t>(rawID);
    if (index < buttons.size() && buttons[index] != nullptr) return buttons[index];
    // The list grows just far enough and the gap stays null. Raw id 12 on an empty list makes 13
    // slots, of which only the last is filled, so every loop over the buttons skips nulls.
    if (index >= buttons.size()) buttons.resize(index + 1);
    buttons[index] = std::make_shared<FeGamepadButton>(rawID);
    return buttons[index];
}

const FeGamepadButton* FeGamepad::existingButton(int rawID) const {
    // Unlike getButton this neither creates a button nor looks at the connection, which lets the
    // const queries use it.
    if (rawID < 0 || static_cast<std::size_t>(rawID) >= buttons.size()) return nullptr;
    return buttons[static_cast<std::size_t>(rawID)].get();
}

double FeGamepad::applyAxisFlip(double value, int axisIndex) const {
    return mapping->isAxisFlipped(axisIndex) ? -value : value;
}

void FeGamepad::update() {
    const std::size_t n = axis.size();
    // Bounded by the count at the start and by the live size, so an axis added during the loop
    // waits for the next update and a removed one is not read.
    for (std::size_t i = 0; i < n && i < axis.size(); ++i) {
        const int index = static_cast<int>(i);
        if (auto b = getButton(mapping->axisIndexToRawID(index))) {
            double v = std::abs(axis[i]);
            // A flipped axis never presses its pseudo-button.
            if (mapping->isAxisFlipped(index)) v = -v;
            const double dz = get_deadZone();
            // A value exactly on the dead zone leaves the button as it is. With a dead zone of
            // 0.15, an axis at -0.5 presses and one at 0.1 releases; if flipped, 0.5 becomes -0.5
            // and releases.
            if (v > dz)
                b->press();
            else if (v < dz)
                b->release();
        }
        axisActive = false;
    }
    // Stepped after the axes, so that presses and releases made above are part of the same update.
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        if (buttons[i] != nullptr) buttons[i]->update();
    }
}

void FeGamepad::reset() {
    // Buttons and axis slots stay in place and only their values are cleared, so button pointers
    // held elsewhere remain those of this pad.
    for (auto& b : buttons)
        if (b != nullptr) b->reset();
    for (double& v : axis)
        v = 0;
    if (hat) hat->set(0, 0);
    if (ball) ball->set(0, 0);
}

void FeGamepad::destroy() {
    // With this false, getButton makes no new buttons. The emptied axis list reads as 0, and the
    // mapping is kept because the queries still dereference it.
    connected = false;
    buttons.clear();
    axis.clear();
    manager = nullptr;
    hat.reset();
    ball.reset();
}

bool FeGamepad::checkStatus(int inputID, int status) const {
    return checkStatusRaw(mapping->getRawID(inputID), status);
}

bool FeGamepad::checkStatusRaw(int rawID, int status) const {
    const auto* b = existingButton(rawID);
    // The state must match exactly: asking for PRESSED misses a button that is JUST_PRESSED, which
    // anyPressed would count. A button not yet created matches no state, not even a released one.
    return b != nullptr && b->current == status;
}

bool FeGamepad::anyWith(const std::vector<int>& ids, bool raw, bool (*test)(int current)) const {
    for (int inputID : ids) {
        // Only input ids are translated; raw ids index the list directly.
        const auto* b = existingButton(raw ? inputID : mapping->getRawID(inputID));
        if (b != nullptr && test(b->current)) return true;
    }
    return false;
}

bool FeGamepad::anyPressed(const std::vector<int>& ids) const {
    return anyWith(ids, false, isDown);
}
bool FeGamepad::anyPressedRaw(const std::vector<int>& rawIDs) const {
    return anyWith(rawIDs, true, isDown);
}
bool FeGamepad::anyJustPressed(const std::vector<int>& ids) const {
    return anyWith(ids, false, isJustPressed);
}
bool FeGamepad::anyJustPressedRaw(const std::vector<int>& rawIDs) const {
    return anyWith(rawIDs, true, isJustPressed);
}
bool FeGamepad::anyJustReleased(const std::vector<int>& ids) const {
    return anyWith(ids, false, isJustReleased);
}
bool FeGamepad::anyJustReleasedRaw(const std::vector<int>& rawIDs) const {
    return anyWith(rawIDs, true, isJustReleased);
}

int FeGamepad::firstRawWith(bool (*test)(int current)) const {
    // The list is in raw id order, so when several buttons qualify the lowest id wins.
    for (const auto& b : buttons)
        if (b != nullptr && test(b->current)) return b->ID;
    return -1;
}

int FeGamepad::firstPressedRawID() const {
    return firstRawWith(isDown);
}
int FeGamepad::firstJustPressedRawID() const {
    return firstRawWith(isJustPressed);
}
int FeGamepad::firstJustReleasedRawID() const {
    return firstRawWith(isJustReleased);
}
int FeGamepad::firstPressedID() const {
    int raw = firstPressedRawID();
    // The -1 for no button is passed on as it is and never given to the mapping.
    return raw == -1 ? -1 : mapping->getID(raw);
}
int FeGamepad::firstJustPressedID() const {
    int raw = firstJustPressedRawID();
    return raw == -1 ? -1 : mapping->getID(raw);
}
int FeGamepad::firstJustReleasedID() const {
    int raw = firstJustReleasedRawID();
    return raw == -1 ? -1 : mapping->getID(raw);
}

double FeGamepad::getAxis(int inputID) {
    // A fake axis is a button standing in for an axis, so it gives just 1 or 0 and no dead zone
    // applies.
    const int fake = mapping->checkForFakeAxis(inputID);
    if (fake != -1) {
        auto b = getButton(fake);
        return b != nullptr && b->get_pressed() ? 1 : 0;
    }
    double v = getAxisValue(mapping->getRawID(inputID));
    // Values inside the dead zone become 0 and the others are not rescaled: with a dead zone of
    // 0.15, 0.1 gives 0 and 0.2 stays 0.2.
    v = std::abs(v) > get_deadZone() ? v : 0;
    // Asked with the input id itself, not the axis index.
    return mapping->isAxisFlipped(inputID) ? -v : v;
}

double FeGamepad::getAxisRaw(int axisIndex) const {
    double v = getAxisValue(axisIndex);
    return std::abs(v) > get_deadZone() ? v : 0;
}

bool FeGamepad::isAxisForAnalogStick(int i) const {
    return getAnalogStickByAxis(i) != nullptr;
}

const FeGamepadAnalogStick* FeGamepad::getAnalogStickByAxis(int i) const {
    const auto* left = mapping->leftStick;
    const auto* right = mapping->rightStick;
    // The left stick is asked first and wins if both name the same axis. A mapping may lack either
    // stick.
    if (left != nullptr && (i == left->x || i == left->y)) return left;
    if (right != nullptr && (i == right->x || i == right->y)) return right;
    return nullptr;
}

double FeGamepad::getXAxis(int inputID) const {
    return getAnalogXAxisValue(mapping->getAnalogStick(inputID));
}
double FeGamepad::getXAxisRaw(const FeGamepadAnalogStick* stick) const {
    return getAnalogXAxisValue(stick);
}
double FeGamepad::getYAxis(int inputID) const {
    return getYAxisRaw(mapping->getAnalogStick(inputID));
}
double FeGamepad::getYAxisRaw(const FeGamepadAnalogStick* stick) const {
    return getAnalogYAxisValue(stick);
}

bool FeGamepad::anyButton(int status) const {
    for (const auto& b : buttons)
        if (b != nullptr && b->hasState(status)) return true;
    return false;
}

bool FeGamepad::anyInput() const {
    // The axes below are tested as stored, without the dead zone, so even a drift of 0.01 counts
    // as input.
    if (anyButton(PRESSED)) return true;
    // NaN compares unequal to 0, so it counts as input as intended.
    for (double v : axis)
        if (v != 0) return true;
    if (ball && (ball->x != 0 || ball->y != 0)) return true;
    if (hat && (hat->x != 0 || hat->y != 0)) return true;
    return false;
}

double FeGamepad::getAxisValue(int axisIndex) const {
    // An index outside the list reads as a centred axis, which covers a negative id and a
    // destroyed pad.
    if (axisIndex < 0 || static_cast<std::size_t>(axisIndex) >= axis.size()) return 0;
    const double v = axis[static_cast<std::size_t>(axisIndex)];
    // Flipping is applied here for stick axes only; any other axis comes back as stored.
    if (isAxisForAnalogStick(axisIndex) && mapping->isAxisFlipped(axisIndex)) return -v;
    return v;
}

double FeGamepad::getAnalogXAxisValue(const FeGamepadAnalogStick* stick) const {
    if (stick == nullptr) return 0;
    // The mode decides whether the dead zone is measured on the whole stick or on this axis alone.
    if (deadZoneMode == FeGamepadDeadZoneMode::CIRCULAR) return getAnalogAxisValueCircular(stick, stick->x);
    return getAnalogAxisValueIndependant(stick->x);
}

double FeGamepad::getAnalogYAxisValue(const FeGamepadAnalogStick* stick) const {
    if (stick == nullptr) return 0;
    if (deadZoneMode == FeGamepadDeadZoneMode::CIRCULAR) return getAnalogAxisValueCircular(stick, stick->y);
    return getAnalogAxisValueIndependant(stick->y);
}

double FeGamepad::getAnalogAxisValueCircular(const FeGamepadAnalogStick* stick, int axisIndex) const {
    if (stick == nullptr) return 0;
    const double x = getAxisValue(stick->x), y = getAxisValue(stick->y);
    // The stick's distance from its centre decides for both axes. At (0.4, 0.4) with a dead zone
    // of 0.5 the length is about 0.57, so 0.4 is returned, where the independent mode would give
    // 0.
    const double length = std::sqrt(x * x + y * y);
    return length > get_deadZone() ? getAxisValue(axisIndex) : 0;
}

double FeGamepad::getAnalogAxisValueIndependant(int axisIndex) const {
    return getAxisRaw(axisIndex);
}

void FeGamepad::handleAxisMove(int axisIndex, double newValue, double oldValue) {
    // Old and new value are flipped alike, so that the threshold crossing is judged in one
    // orientation.
    if (mapping->isAxisFlipped(axisIndex)) newValue = -newValue;
    if (mapping->isAxisFlipped(axisIndex)) oldValue = -oldValue;
    const auto* stick = getAnalogStickByAxis(axisIndex);
    if (stick == nullptr) return;
    if (stick->mode == FeAnalogToDigitalMode::ONLY_ANALOG) return;
    // One pass for each direction: 1 for right or down, -1 for left or up. A jump from one side to
    // the other releases one button and presses the opposite one in the same call.
    handleAxisMoveSub(stick, axisIndex, newValue, oldValue, 1);
    handleAxisMoveSub(stick, axisIndex, newValue, oldValue, -1);
}

void FeGamepad::handleAxisMoveSub(const FeGamepadAnalogStick* stick, int axisIndex, double newValue,
                                  double oldValue, double sign) {
    int rawID = -1;
    if (axisIndex == stick->x)
        rawID = sign < 0 ? stick->rawLeft : stick->rawRight;
    else if (axisIndex == stick->y)
        rawID = sign < 0 ? stick->rawUp : stick->rawDown;
    // Multiplying by the sign lets one positive threshold serve both directions.
    const double n = newValue * sign;
    const double o = oldValue * sign;
    const double t = stick->digitalThreshold;
    // Only a crossing acts, so a stick held past the threshold does not press again. With a
    // threshold of 0.5, a move from 0.8 to -0.8 releases right in the first pass and presses left
    // in the second.
    if (n > t && o <= t) {
        if (auto b = getButton(rawID)) b->press();
    } else if (n <= t && o > t) {
        if (auto b = getButton(rawID)) b->release();
    }
}

std::string FeGamepad::toString() const {
    // Indexed by the model's numeric value, so the order must stay that of the enum.
    static const char* models[] = {"LOGITECH",   "OUYA", "PS4",    "PSVITA", "XINPUT", "MAYFLASH_WII_REMOTE",
                                   "WII_REMOTE", "MFI",  "UNKNOWN"};
    return FeStringUtil::getDebugString({LabelValuePair::weak("id", id),
                                         LabelValuePair::weak("model", models[static_cast<int>(model)]),
                                         LabelValuePair::weak("deadZone", get_deadZone())});
}

} // namespace feather
