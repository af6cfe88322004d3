#pragma once
#include "engine/debug/Tool.h"
#include "engine/math/FeOwned.h"
#include "engine/math/FePoint.h"

namespace feather {

// Drags the selection by the pointer's travel while the button is down: as the active tool, or with
// any tool while Shift is down.
class Mover : public Tool {
public:
    bool _dragging = false;
    // The window's pointer at the end of the last update in which the Mover ran.
    FeOwned<FePoint> _lastCursorPosition;

    Tool* init(Interaction* brain) override;
    void update() override;
    virtual void doDragging();
};

} // namespace feather
