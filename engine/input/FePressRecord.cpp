/*
 * Follows a press from its event to its release. The event leaves a provisional start, and the
 * step after the input's update either replaces it with the position seen then or, on release,
 * adds a swipe to FeG::swipes.
 */
#include "engine/input/FePressRecord.h"

#include "engine/core/base/FeG.h"
#include "engine/core/base/FeGameArea.h"
#include "engine/input/FeSwipe.h"

namespace feather {

namespace {
double ticksNow() {
    return FeG::gameArea ? FeG::gameArea->ticks : 0;
}
} // namespace

void FePressRecord::pressed(double screenX, double screenY) {
    _pending = true;
    _pendingX = screenX;
    _pendingY = screenY;
    _pendingTime = ticksNow();
}

void FePressRecord::stepped(const FeInput& input, int id, double screenX, double screenY,
                            FePoint* endPosition) {
    if (input.current == FeInputStatus::JUST_PRESSED) {
        _pending = false;
        if (justPressedPosition) justPressedPosition->set(screenX, screenY);
        justPressedTimeInTicks = ticksNow();
        // The end point belongs to this call: it goes back to the pool here and at the end, and
        // only a release hands it on, to the swipe.
        if (endPosition) endPosition->put();
        return;
    }
    if (input.current == FeInputStatus::JUST_RELEASED) {
        if (_pending) {
            // Pressed and released within one gap: this press's own start.
            _pending = false;
            if (justPressedPosition) justPressedPosition->set(_pendingX, _pendingY);
            justPressedTimeInTicks = _pendingTime;
        }
        FeG::swipes.push_back(
            std::make_shared<FeSwipe>(id, justPressedPosition.get(), endPosition, justPressedTimeInTicks));
        return;
    }
    if (endPosition) endPosition->put();
}

} // namespace feather
