#pragma once
#include <memory>
#include <optional>
#include <string>

namespace platform {
class BitmapData;
} // namespace platform

namespace feather {

// The engine's own embedded resources, found by resource name ("__ASSET__:bitmap_..."). The build writes
// them beside the executable under builtin/resources/.
class FeEmbeddedResource {
public:
    FeEmbeddedResource() = delete;
    static std::string path(const std::string& resourceName, const std::string& extension);
    // Null when the resource is missing or not a picture.
    static std::shared_ptr<platform::BitmapData> bitmap(const std::string& resourceName);
};

} // namespace feather
