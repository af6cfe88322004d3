#pragma once
#include <memory>

#include "engine/core/base/IFeDestroyable.h"
#include "engine/input/FeInput.h"
#include "engine/input/FePressRecord.h"

namespace feather {

// One mouse button: left -1, middle -2, right -3. It remembers where its last press was seen and reports
// a swipe when released.
class FeMouseButton : public FeInput, public IFeDestroyable {
public:
    static constexpr int LEFT = -1;
    static constexpr int MIDDLE = -2;
    static constexpr int RIGHT = -3;

    FePressRecord record;

    explicit FeMouseButton(int id) : FeInput(id) {}

    // The button of the current FeG::mouse, or null for ids other than -1, -2, -3.
    static std::shared_ptr<FeMouseButton> getByID(int id);

    void press() override;
    void update() override;
    void destroy() override;
    // Stage listeners; both follow the global mouse's `enabled`.
    void onDown();
    void onUp();

    FePoint* justPressedPosition() const { return record.justPressedPosition.get(); }
    double justPressedTimeInTicks() const { return record.justPressedTimeInTicks; }
};

} // namespace feather
