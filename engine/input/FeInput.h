#pragma once
#include "engine/input/FeInputStatus.h"
#include "engine/input/IFeInput.h"

namespace feather {

// One key, button or touch: `current` is what readers see during a step, `last` the value before the
// latest event. Events arrive between steps; `update` runs once at the start of each step.
class FeInput : public IFeInput {
public:
    int ID = 0;
    int current = FeInputStatus::RELEASED;
    int last = FeInputStatus::RELEASED;

    explicit FeInput(int id = 0) : ID(id) {}

    virtual void press();
    virtual void release();
    virtual void update();
    // Forgets the input at once: no just-released step is shown.
    virtual void reset();
    virtual bool hasState(int status) const;

    bool get_justReleased() const override { return current == FeInputStatus::JUST_RELEASED; }
    bool get_released() const override {
        return current == FeInputStatus::RELEASED || current == FeInputStatus::JUST_RELEASED;
    }
    bool get_pressed() const override {
        return current == FeInputStatus::PRESSED || current == FeInputStatus::JUST_PRESSED;
    }
    bool get_justPressed() const override { return current == FeInputStatus::JUST_PRESSED; }
};

} // namespace feather
