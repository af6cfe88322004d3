#pragma once
#include "platform/files/AssetType.h"

#include <string>
#include <vector>

namespace game {

// One asset that ships with the program itself; its bytes lie at <executable folder>/builtin/<id>.
struct BuiltinAsset {
    std::string id;
    std::string className;
    platform::AssetType type;
    std::string resourceName;
    // For a font: the name text fields know it by. The font files on disk carry names of their own,
    // so the library registers each under this one.
    std::string fontName;
};

// The fifteen built-in assets, in the order in which the asset library enters them.
class BuiltinAssets {
public:
    BuiltinAssets() = delete;
    static const std::vector<BuiltinAsset>& all();
    static const BuiltinAsset* find(const std::string& id);
    // The folder that holds the built-in assets' bytes, in the executable's folder, with a trailing
    // separator.
    static std::string folder();
    // Where the bytes of a built-in asset lie on disk, resolved from the executable's folder.
    static std::string filePath(const BuiltinAsset& asset);
    // The five fonts that the library registers with the platform at construction, in that order.
    static const std::vector<std::string>& registeredFontIds();
};

} // namespace game
