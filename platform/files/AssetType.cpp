/*
 * Maps asset kinds to names and back through one table.
 */
#include "platform/files/AssetType.h"

#include <array>

namespace platform {

namespace {
// Order must match the enum: IMAGE is 2, so index 2 holds "IMAGE"; reordering either alone breaks
// both lookups.
constexpr std::array<const char*, 8> NAMES = {"BINARY", "FONT",  "IMAGE",    "MOVIE_CLIP",
                                              "MUSIC",  "SOUND", "TEMPLATE", "TEXT"};
}

const char* assetTypeName(AssetType type) {
    return NAMES[static_cast<std::size_t>(type)];
}

std::optional<AssetType> assetTypeFromName(const std::string& name) {
    for (std::size_t i = 0; i < NAMES.size(); ++i)
        if (name == NAMES[i]) return static_cast<AssetType>(i);
    return std::nullopt;
}

} // namespace platform
