#pragma once

namespace feather {

// The read-only view of one key or button.
class IFeInput {
public:
    virtual ~IFeInput() = default;
    virtual bool get_justReleased() const = 0;
    virtual bool get_released() const = 0;
    virtual bool get_pressed() const = 0;
    virtual bool get_justPressed() const = 0;
};

} // namespace feather
