#pragma once
#include "platform/Sprite.h"

namespace feather {

// The volume tray. The game turns it off, so it is never shown; hiding stores the volume settings in
// the saved record.
class FeSoundTray : public platform::Sprite {
public:
    FeSoundTray();
    ~FeSoundTray() override = default;

    bool active = false;

    // Milliseconds since the last frame: counts down the display time, then slides up and hides.
    virtual void update(double MS);
    virtual void screenCenter();
    // Unless silent, plays the built-in beep.
    virtual void show(bool Silent = false);

protected:
    double _timer = 0.0;
    double _defaultScale = 2.0;
};

} // namespace feather
