#pragma once
#include <memory>
#include <optional>
#include <string>

namespace platform {
class BitmapData;
} // namespace platform

namespace feather {

// The engine's own embedded resources, found by resource name ("__ASSET__:bitmap_...",
// "__ASSET__:file_..."). The build writes each beside the executable as builtin/resources/<name>, the
// name without its "__ASSET__:" prefix.
class FeEmbeddedResource {
public:
    FeEmbeddedResource() = delete;
    static std::string path(const std::string& resourceName);
    // Nothing when no resource has that name.
    static std::optional<std::string> bytes(const std::string& resourceName);
    // Null when the resource is missing or not a picture.
    static std::shared_ptr<platform::BitmapData> bitmap(const std::string& resourceName);
};

} // namespace feather
