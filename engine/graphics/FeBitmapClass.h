#pragma once
#include <functional>
#include <memory>
#include <string>

namespace platform {
class BitmapData;
}

namespace feather {

// A picture built into the program: its full name (the cache key of the pictures it makes) and the
// factory that makes a fresh bitmap of it.
struct FeBitmapClass {
    std::string name;
    std::function<std::shared_ptr<platform::BitmapData>()> make;

    explicit operator bool() const { return static_cast<bool>(make); }
};

} // namespace feather
