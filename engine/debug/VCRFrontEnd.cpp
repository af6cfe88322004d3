/*
 * Keeps the paused flag and the system pointer in step; a call that would change nothing returns
 * early, without touching the pointer.
 */
#include "engine/debug/VCRFrontEnd.h"

#include "engine/core/base/FeG.h"
#include "engine/input/mouse/FeMouse.h"
#include "platform/input/Mouse.h"

namespace feather {

namespace {
bool mouseUsesSystemCursor() {
    // Without a mouse object this is false.
    return FeG::mouse && FeG::mouse->useSystemCursor;
}
} // namespace

void VCRFrontEnd::pause() {
    if (paused) return;
    if (!mouseUsesSystemCursor()) platform::Mouse::show();
    paused = true;
}

void VCRFrontEnd::resume() {
    if (!paused) return;
    if (!mouseUsesSystemCursor()) platform::Mouse::hide();
    paused = false;
}

} // namespace feather
