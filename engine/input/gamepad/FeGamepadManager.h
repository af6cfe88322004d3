#pragma once
#include <memory>
#include <optional>
#include <vector>

#include "engine/input/FeInputStatus.h"
#include "engine/input/FeStageListeners.h"
#include "engine/input/IFeInputManager.h"
#include "engine/input/gamepad/FeGamepad.h"

namespace platform {
class JoystickEvent;
} // namespace platform

namespace feather {

class FePoint;

// Owns the connected pads. A pad is found by device id (the platform's number, index of `_gamepads`) or
// by pad number (its slot in `_activeGamepads`, kept while it stays connected). Players look their pad up
// by slot every frame: a removed pad is destroyed at once.
class FeGamepadManager : public IFeInputManager {
public:
    // Device ids from outside are bounded; events of other ids are dropped.
    static constexpr int MAX_DEVICE_ID = 63;

    std::shared_ptr<FeGamepad> firstActive;
    std::shared_ptr<FeGamepad> lastActive;
    std::optional<double> globalDeadZone;
    std::vector<std::shared_ptr<FeGamepad>> _gamepads;
    std::vector<std::shared_ptr<FeGamepad>> _activeGamepads;

    FeGamepadManager();
    ~FeGamepadManager() override;
    FeGamepadManager(const FeGamepadManager&) = delete;
    FeGamepadManager& operator=(const FeGamepadManager&) = delete;

    // By pad number; null for holes and numbers outside the slots.
    std::shared_ptr<FeGamepad> getByID(int padNumber) const;
    void removeByID(int deviceID);
    // Null only for a device id outside 0..MAX_DEVICE_ID.
    std::shared_ptr<FeGamepad> createByID(int deviceID, std::optional<FeGamepadModel> model = std::nullopt);
    std::vector<int>& getActiveGamepadIDs(std::vector<int>& result) const;
    std::vector<int> getActiveGamepadIDs() const;
    std::vector<std::shared_ptr<FeGamepad>>& getActiveGamepads(std::vector<std::shared_ptr<FeGamepad>>& result) const;
    std::vector<std::shared_ptr<FeGamepad>> getActiveGamepads() const;
    int getFirstActiveGamepadID() const;
    std::shared_ptr<FeGamepad> getFirstActiveGamepad() const;
    bool anyButton(int status = FeInputStatus::PRESSED) const;
    bool anyInput() const;
    // Exact status comparisons: a button in its just-pressed step is not "pressed" here.
    bool anyPressed(int id) const;
    bool anyJustPressed(int id) const;
    bool anyJustReleased(int id) const;
    bool anyHasState(int id, int status) const;
    double anyMovedXAxis(const FeGamepadAnalogStick* stick) const;
    double anyMovedYAxis(const FeGamepadAnalogStick* stick) const;
    void destroy() override;
    void reset() override;
    void update() override;
    void onFocus() override {}
    void onFocusLost() override { reset(); }
    int get_numActiveGamepads() const;

    static FeGamepadModel getModelFromJoystick(double code);

    void handleButtonDownEvent(platform::JoystickEvent& event);
    void handleButtonDown(int deviceID, int rawID);
    void handleButtonUpEvent(platform::JoystickEvent& event);
    void handleButtonUp(int deviceID, int rawID);
    void handleAxisMove(platform::JoystickEvent& event);
    void copyToPointWithDeadzone(FeGamepad& pad, FePoint* point, const platform::JoystickEvent& event);
    void handleBallMove(platform::JoystickEvent& event);
    void handleHatMove(platform::JoystickEvent& event);
    void checkDpadAxisChange(int deviceID, double oldValue, double newValue, int negativeID, int positiveID);
    void handleDeviceAdded(platform::JoystickEvent& event);
    void handleDeviceRemoved(platform::JoystickEvent& event);

private:
    std::shared_ptr<FeGamepad> padOf(int deviceID) const;
    bool _destroyed = false;
    FeStageListeners _stageListeners;
};

} // namespace feather
