#pragma once
#include "engine/core/base/IFeBasic.h"

namespace feather {

// A sprite described by its operations; only the particle offers it, answering each operation with
// its own of the same name. The fields (x, y, alpha, angle, facing, moves, immovable and the points
// offset, origin, scale, velocity, maxVelocity, acceleration, drag, scrollFactor) live on that class.
class IFeSprite : public IFeBasic {
public:
    virtual double set_x(double Value) = 0;
    virtual double set_y(double Value) = 0;
    virtual double set_alpha(double Value) = 0;
    virtual double set_angle(double Value) = 0;
    virtual int set_facing(int Value) = 0;
    virtual bool set_moves(bool Value) = 0;
    virtual bool set_immovable(bool Value) = 0;
    virtual void reset(double X, double Y) = 0;
    virtual void setPosition(double X = 0, double Y = 0) = 0;
};

} // namespace feather
