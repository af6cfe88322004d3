#pragma once
#include <memory>
#include <vector>

#include "platform/display/Sprite.h"

namespace platform {
class Bitmap;
class TextField;
} // namespace platform

namespace feather {

// The volume tray: a translucent box with "VOLUME" and ten bars, the first lit up to the master volume.
// It drops in at the top of the screen on `show`, stays a second, slides up out of view and then stores
// the volume and the mute in the saved record.
class FeSoundTray : public platform::Sprite {
public:
    FeSoundTray();
    ~FeSoundTray() override = default;

    // Showing or sliding away; the game object updates the tray only while set.
    bool active = false;

    // Milliseconds since the last frame: counts down the display time, then slides up and hides.
    virtual void update(double MS);
    // Unless silent, plays the built-in beep.
    virtual void show(bool Silent = false);
    virtual void screenCenter();

    // The height of what the tray shows, after its scale.
    double get_height() const;

protected:
    double _timer = 0.0;
    std::vector<std::shared_ptr<platform::Bitmap>> _bars;
    int _width = 80;
    double _defaultScale = 2.0;
    std::shared_ptr<platform::Bitmap> _box;
    std::shared_ptr<platform::TextField> _text;
};

} // namespace feather
