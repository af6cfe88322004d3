/*
 * Default text reading, built on each library's getBytes.
 */
#include "platform/files/AssetLibrary.h"

namespace platform {

std::optional<std::string> AssetLibrary::getText(const std::string& id) {
    auto bytes = getBytes(id);
    if (!bytes) return std::nullopt;
    // An empty asset gives an empty string, not nullopt.
    return std::string(bytes->begin(), bytes->end());
}

} // namespace platform
