#pragma once
#include <optional>
#include <string>

namespace platform {

// The eight kinds of asset, in the platform's own order.
enum class AssetType { BINARY, FONT, IMAGE, MOVIE_CLIP, MUSIC, SOUND, TEMPLATE, TEXT };

// The upper-case name, as a manifest writes it.
const char* assetTypeName(AssetType type);
// Exact, case-sensitive; anything else is no type at all.
std::optional<AssetType> assetTypeFromName(const std::string& name);

} // namespace platform
