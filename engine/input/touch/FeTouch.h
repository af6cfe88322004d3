#pragma once
#include "engine/core/base/IFeDestroyable.h"
#include "engine/input/FeInput.h"
#include "engine/input/FePointer.h"
#include "engine/input/FePressRecord.h"
#include "platform/display/Point.h"

namespace feather {

// One finger on the screen: a pointer that follows it and an input whose id is the touch point id.
class FeTouch : public FePointer, public IFeDestroyable, public IFeInput {
public:
    FeInput input;
    platform::Point flashPoint;
    FePressRecord record;

    explicit FeTouch(int x = 0, int y = 0, int pointID = 0);

    // Moves the touch to a stage position.
    void setXY(int x, int y);
    // Readies an ended touch object for another finger.
    void recycle(int x, int y, int pointID);
    // Once per step while active; records the press or reports the swipe of the release.
    void update();
    // Presses the input; a touch that becomes just pressed remembers where, for a release in the same gap.
    void press();
    void destroy() override;

    int get_touchPointID() const { return input.ID; }
    bool get_justReleased() const override { return input.get_justReleased(); }
    bool get_released() const override { return input.get_released(); }
    bool get_pressed() const override { return input.get_pressed(); }
    bool get_justPressed() const override { return input.get_justPressed(); }
    FePoint* justPressedPosition() const { return record.justPressedPosition.get(); }
    double justPressedTimeInTicks() const { return record.justPressedTimeInTicks; }
};

} // namespace feather
