#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <vector>

namespace platform {

// Every game controller is reported in one raw layout, the common twin-stick one (model code 0):
// buttons A 0, B 1, X 2, Y 3, shoulders 4 and 5, Back 6, Start 7, stick clicks 8 and 9, Guide 10, D-pad up,
// down, left, right 11 to 14; axes left x, left y, left trigger, right x, right y, right trigger.
class GameControllerLayout {
public:
    static constexpr int MODEL_CODE = 0;
    static constexpr int AXES = 6;

    // The raw button for an SDL game-controller button; -1 for buttons outside the layout.
    static int buttonFromSdl(int sdlButton);
    // The six axes from SDL's six controller axes (left x, left y, right x, right y, left trigger, right
    // trigger, each -32768..32767): sticks -1..1, triggers -1 at rest to 1 fully pulled.
    static std::vector<double> axesFromSdl(const std::array<int16_t, 6>& sdlAxes);
};

// Compact device ids for the opened controllers: the lowest free id for each new one, freed again when
// it is removed. SDL names a controller by its instance id once it is open.
class ControllerSlots {
public:
    // The device id given to the instance; its existing id when it is already known.
    int add(int32_t instanceID);
    // The device id the instance had, or -1 when unknown; the id becomes free.
    int remove(int32_t instanceID);
    // -1 when unknown.
    int deviceOf(int32_t instanceID) const;
    bool has(int32_t instanceID) const { return deviceOf(instanceID) >= 0; }

private:
    std::map<int32_t, int> _devices;
};

} // namespace platform
