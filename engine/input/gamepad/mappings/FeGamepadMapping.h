#pragma once
#include <memory>
#include <optional>

#include "engine/input/gamepad/FeGamepadAnalogStick.h"
#include "engine/input/gamepad/FeGamepadAttachment.h"
#include "engine/input/gamepad/Manufacturer.h"

namespace feather {

// Translates between the engine's input ids and one model's raw button ids and axis indices. The base
// knows no input: every raw id is -1. Sticks point at the model's shared stick constants.
class FeGamepadMapping {
public:
    bool supportsMotion = false;
    bool supportsPointer = false;
    const FeGamepadAnalogStick* leftStick = nullptr;
    const FeGamepadAnalogStick* rightStick = nullptr;
    FeGamepadAttachment attachment = FeGamepadAttachment::NONE;
    std::optional<Manufacturer> manufacturer;

    virtual ~FeGamepadMapping() = default;

    // Builds a mapping of class T as its constructor is meant to run: the attachment (when given) goes
    // through the subclass's set_attachment, then initValues runs once. Virtual calls cannot run inside
    // a C++ constructor, hence the factory.
    template <class T>
    static std::shared_ptr<T> make(std::optional<FeGamepadAttachment> attachment = std::nullopt) {
        auto mapping = std::make_shared<T>();
        if (attachment) mapping->set_attachment(*attachment);
        mapping->initValues();
        return mapping;
    }

    virtual void initValues() {}
    virtual const FeGamepadAnalogStick* getAnalogStick(int id) const;
    virtual int getID(int rawID) const { return -1; }
    virtual int getRawID(int id) const { return -1; }
    virtual bool isAxisForMotion(int axisIndex) const { return false; }
    virtual bool isAxisFlipped(int axisIndex) const { return false; }
    virtual int axisIndexToRawID(int axisIndex) const { return -1; }
    virtual int checkForFakeAxis(int id) const { return -1; }
    virtual FeGamepadAttachment set_attachment(FeGamepadAttachment value) { return attachment = value; }
};

} // namespace feather
