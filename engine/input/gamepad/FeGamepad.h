#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/base/IFeDestroyable.h"
#include "engine/input/gamepad/FeGamepadAttachment.h"
#include "engine/input/gamepad/FeGamepadButton.h"
#include "engine/input/gamepad/FeGamepadDeadZoneMode.h"
#include "engine/input/gamepad/FeGamepadModel.h"
#include "engine/input/gamepad/lists/FeGamepadAnalogList.h"
#include "engine/input/gamepad/lists/FeGamepadButtonList.h"
#include "engine/input/gamepad/lists/FeGamepadMotionValueList.h"
#include "engine/input/gamepad/lists/FeGamepadPointerValueList.h"
#include "engine/input/gamepad/mappings/FeGamepadMapping.h"
#include "engine/math/FeOwned.h"
#include "engine/math/FePoint.h"

namespace feather {

class FeGamepadManager;

// One connected controller. Programs ask it by input id; its mapping turns those into the model's raw
// ids. The manager feeds its events and steps it once per frame step.
class FeGamepad : public IFeDestroyable {
public:
    // Raw ids from outside are bounded: a button id beyond this has no button, so no table grows without
    // limit; axis events keep at most MAX_AXES values.
    static constexpr int MAX_RAW_ID = 255;
    static constexpr std::size_t MAX_AXES = 64;

    int id;
    FeGamepadModel model = FeGamepadModel::XINPUT;
    FeGamepadModel detectedModel = FeGamepadModel::XINPUT;
    std::shared_ptr<FeGamepadMapping> mapping;
    bool connected = true;
    FeGamepadAttachment attachment = FeGamepadAttachment::NONE;
    FeGamepadDeadZoneMode deadZoneMode = FeGamepadDeadZoneMode::INDEPENDENT_AXES;
    FeGamepadButtonList pressed;
    FeGamepadButtonList justPressed;
    FeGamepadButtonList justReleased;
    FeGamepadAnalogList analog;
    FeGamepadMotionValueList motion;
    FeGamepadPointerValueList pointer;
    FeOwned<FePoint> hat;
    FeOwned<FePoint> ball;
    std::vector<double> axis;
    bool axisActive = false;
    // The owner, cleared on destroy.
    FeGamepadManager* manager;
    double _deadZone = 0.15;
    std::vector<std::shared_ptr<FeGamepadButton>> buttons;

    FeGamepad(int id, FeGamepadManager* manager, std::optional<FeGamepadModel> model = std::nullopt,
              std::optional<FeGamepadAttachment> attachment = std::nullopt);
    ~FeGamepad() override = default;
    FeGamepad(const FeGamepad&) = delete;
    FeGamepad& operator=(const FeGamepad&) = delete;

    FeGamepadModel set_model(FeGamepadModel value);
    std::shared_ptr<FeGamepadMapping> createMappingForModel(FeGamepadModel value) const;
    FeGamepadAttachment set_attachment(FeGamepadAttachment value);
    double get_deadZone() const;
    double set_deadZone(double value) { return _deadZone = value; }

    // Null for -1 and for ids the pad cannot hold; otherwise the button, made on first use.
    std::shared_ptr<FeGamepadButton> getButton(int rawID);
    double applyAxisFlip(double value, int axisIndex) const;
    void update();
    void reset();
    // Releases the tables and the points; the pad answers nothing afterwards.
    void destroy() override;

    bool checkStatus(int id, int status) const;
    bool checkStatusRaw(int rawID, int status) const;
    bool anyPressed(const std::vector<int>& ids) const;
    bool anyPressedRaw(const std::vector<int>& rawIDs) const;
    bool anyJustPressed(const std::vector<int>& ids) const;
    bool anyJustPressedRaw(const std::vector<int>& rawIDs) const;
    bool anyJustReleased(const std::vector<int>& ids) const;
    bool anyJustReleasedRaw(const std::vector<int>& rawIDs) const;
    int firstPressedID() const;
    int firstPressedRawID() const;
    int firstJustPressedID() const;
    int firstJustPressedRawID() const;
    int firstJustReleasedID() const;
    int firstJustReleasedRawID() const;
    double getAxis(int id);
    double getAxisRaw(int axisIndex) const;
    bool isAxisForAnalogStick(int axisIndex) const;
    const FeGamepadAnalogStick* getAnalogStickByAxis(int axisIndex) const;
    double getXAxis(int id) const;
    double getXAxisRaw(const FeGamepadAnalogStick* stick) const;
    double getYAxis(int id) const;
    double getYAxisRaw(const FeGamepadAnalogStick* stick) const;
    bool anyButton(int status = FeInputStatus::PRESSED) const;
    bool anyInput() const;
    double getAxisValue(int axisIndex) const;
    double getAnalogXAxisValue(const FeGamepadAnalogStick* stick) const;
    double getAnalogYAxisValue(const FeGamepadAnalogStick* stick) const;
    double getAnalogAxisValueCircular(const FeGamepadAnalogStick* stick, int axisIndex) const;
    double getAnalogAxisValueIndependant(int axisIndex) const;
    void handleAxisMove(int axisIndex, double newValue, double oldValue);
    void handleAxisMoveSub(const FeGamepadAnalogStick* stick, int axisIndex, double newValue, double oldValue,
                           double sign = 1);

    std::string toString() const;

private:
    const FeGamepadButton* existingButton(int rawID) const;
    bool anyWith(const std::vector<int>& ids, bool raw, bool (*test)(int current)) const;
    int firstRawWith(bool (*test)(int current)) const;
};

} // namespace feather
