/*
 * Each query masks one bit of flags, independent of the others: flags of 0x011 make fullscreen and
 * vsync true, resizable and hardware false.
 */
#include "platform/window/WindowSettings.h"
#include "platform/window/WindowFlags.h"

namespace platform {

bool WindowSettings::fullscreen() const {
    return (flags & WindowFlags::FULLSCREEN) != 0;
}
bool WindowSettings::resizable() const {
    return (flags & WindowFlags::RESIZABLE) != 0;
}
bool WindowSettings::vsync() const {
    return (flags & WindowFlags::VSYNC) != 0;
}
bool WindowSettings::hardware() const {
    return (flags & WindowFlags::HARDWARE) != 0;
}

} // namespace platform
