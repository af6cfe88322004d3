#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/base/FeStateClass.h"
#include "engine/core/loop/FeState.h"

namespace platform {
class Sprite;
class Graphics;
class TextField;
} // namespace platform

namespace feather {

class FeTimer;
class FeTween;

// The engine's own splash: draws its logo piece by piece with its sound, fades out and hands over to
// nextState. Its pictures live on the platform stage above the game, not in the cameras.
class FeSplash : public FeState {
public:
    explicit FeSplash(int MaxSize = 0);
    ~FeSplash() override = default;

    static FeStateClass nextState;

    std::shared_ptr<platform::Sprite> _sprite;
    platform::Graphics* _gfx = nullptr;
    std::shared_ptr<platform::TextField> _text;
    std::vector<double> _times;
    std::vector<uint32_t> _colors;
    std::vector<std::function<void()>> _functions;
    int _curPart = 0;
    uint32_t _cachedBgColor = 0;
    bool _cachedTimestep = false;
    bool _cachedAutoPause = false;

    void destroy() override;
    void create() override;
    void onResize(int Width, int Height) override;
    virtual void timerCallback(const std::shared_ptr<FeTimer>& Timer);
    virtual void drawGreen();
    virtual void drawYellow();
    virtual void drawRed();
    virtual void drawBlue();
    virtual void drawLightBlue();
    virtual void onComplete(const std::shared_ptr<FeTween>& Tween);
};

} // namespace feather
