#pragma once
#include <optional>
#include <string>

#include "engine/input/gamepad/FeAnalogToDigitalMode.h"

namespace feather {

// A stick: its two axis indices and the raw ids of the direction buttons it presses when an axis passes
// the threshold. The models' id classes build theirs once and every mapping of the model shares them.
class FeGamepadAnalogStick {
public:
    struct Settings {
        std::optional<int> up = {};
        std::optional<int> down = {};
        std::optional<int> left = {};
        std::optional<int> right = {};
        std::optional<double> threshold = {};
        std::optional<FeAnalogToDigitalMode> mode = {};
    };

    int x = 0;
    int y = 0;
    int rawUp = -1;
    int rawDown = -1;
    int rawLeft = -1;
    int rawRight = -1;
    double digitalThreshold = 0.5;
    FeAnalogToDigitalMode mode = FeAnalogToDigitalMode::BOTH;

    // A default argument could not use the settings' member initialisers inside this class.
    constexpr FeGamepadAnalogStick(int x, int y) : FeGamepadAnalogStick(x, y, Settings{}) {}
    constexpr FeGamepadAnalogStick(int x, int y, const Settings& settings)
        : x(x), y(y), rawUp(settings.up.value_or(-1)), rawDown(settings.down.value_or(-1)),
          rawLeft(settings.left.value_or(-1)), rawRight(settings.right.value_or(-1)),
          digitalThreshold(settings.threshold.value_or(0.5)),
          mode(settings.mode.value_or(FeAnalogToDigitalMode::BOTH)) {}

    std::string toString() const;
};

} // namespace feather
