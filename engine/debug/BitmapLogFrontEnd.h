#pragma once
#include <memory>
#include <optional>
#include <string>

namespace platform {
class BitmapData;
}

namespace feather {

// A log of pictures. No bitmap log exists in this build, so every call changes nothing.
class BitmapLogFrontEnd {
public:
    virtual ~BitmapLogFrontEnd() = default;

    virtual void add(const std::shared_ptr<platform::BitmapData>& data, const std::string& name = "") {}
    virtual void clear() {}
    virtual void clearAt(std::optional<int> index = std::nullopt) {}
    virtual void viewCache() {}
};

} // namespace feather
