#pragma once
#include <string>

namespace feather {

// A basic object described by its operations alone. C++ interfaces carry no fields: ID, active,
// visible, alive and exists are read on the implementing class. It does not extend IFeDestroyable so
// that a FeBasic subclass can also offer this interface without a second destroy() base.
class IFeBasic {
public:
    virtual ~IFeBasic() = default;
    virtual bool set_active(bool Value) = 0;
    virtual bool set_visible(bool Value) = 0;
    virtual bool set_alive(bool Value) = 0;
    virtual bool set_exists(bool Value) = 0;
    virtual void draw() = 0;
    virtual void update(double elapsed) = 0;
    virtual void destroy() = 0;
    virtual void kill() = 0;
    virtual void revive() = 0;
    virtual std::string toString() = 0;
};

} // namespace feather
