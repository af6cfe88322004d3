#pragma once

#include "engine/math/FeHorizontalAlign.h"
#include "engine/math/FeOwned.h"
#include "engine/math/FePoint.h"
#include "engine/math/FeVerticalAlign.h"

namespace feather {

// Fits the game's picture to the window: the whole window here; RatioScaleMode keeps the aspect.
class BaseScaleMode {
public:
    BaseScaleMode();
    virtual ~BaseScaleMode();
    BaseScaleMode(const BaseScaleMode&) = delete;
    BaseScaleMode& operator=(const BaseScaleMode&) = delete;

    // Pooled points owned by the scale mode.
    FeOwned<FePoint> deviceSize;
    FeOwned<FePoint> gameSize;
    FeOwned<FePoint> scale;
    FeOwned<FePoint> offset;
    FeHorizontalAlign horizontalAlign = FeHorizontalAlign::CENTER;
    FeVerticalAlign verticalAlign = FeVerticalAlign::CENTER;

    virtual void onMeasure(int Width, int Height);
    virtual void updateGameSize(int Width, int Height);
    virtual void updateDeviceSize(int Width, int Height);
    virtual void updateScaleOffset();
    virtual void updateOffsetX();
    virtual void updateOffsetY();
    virtual void updateGamePosition();
    virtual FeHorizontalAlign set_horizontalAlign(FeHorizontalAlign Value);
    virtual FeVerticalAlign set_verticalAlign(FeVerticalAlign Value);
};

} // namespace feather
