/*
 * Holds a fixed table of the assets shipped with the program and answers lookups by id. The table
 * is built on the first call and never changes afterwards, so references and pointers into it stay
 * good while the program runs. An asset's id doubles as its path below the built-in folder, so
 * renaming an id means moving its file too. The asset library enters these rows before it reads
 * the manifest, and a manifest entry that repeats one of their ids is skipped.
 */
#include "shell/BuiltinAssets.h"

#include "platform/files/FileSystem.h"

namespace game {

using platform::AssetType;

namespace {

// Fonts ignore `kind` and take a prefix of their own, which is why their rows pass an empty one.
// For the others it goes into the resource name: "sound" with class
// "__ASSET__feather_sounds_beep_ogg" gives "__ASSET__:sound___ASSET__feather_sounds_beep_ogg".
BuiltinAsset fileAsset(const char* id, const char* cls, AssetType type, const char* kind,
                       const char* fontName = "") {
    const std::string c = cls;
    std::string resource;
    if (type == AssetType::FONT)
        resource = "NME_font_" + c;
    else
        resource = std::string("__ASSET__:") + kind + "_" + c;
    return BuiltinAsset{id, c, type, resource, fontName};
}

} // namespace

const std::vector<BuiltinAsset>& BuiltinAssets::all() {
    // Row order shows outside: the library lists its ids in the order they were entered, these
    // first.
    static const std::vector<BuiltinAsset> assets = {
        fileAsset("assets/fonts/Geomanist-Black.eot", "__ASSET__assets_fonts_geomanist_black_eot",
                  AssetType::BINARY, "file"),
        fileAsset("assets/fonts/Geomanist-Black.otf", "__ASSET__assets_fonts_geomanist_black_otf",
                  AssetType::FONT, "", "Geomanist Black"),
        fileAsset("assets/fonts/Geomanist-Black.woff", "__ASSET__assets_fonts_geomanist_black_woff",
                  AssetType::BINARY, "file"),
        fileAsset("assets/fonts/Geomanist-Medium.eot", "__ASSET__assets_fonts_geomanist_medium_eot",
                  AssetType::BINARY, "file"),
        fileAsset("assets/fonts/Geomanist-Medium.otf", "__ASSET__assets_fonts_geomanist_medium_otf",
                  AssetType::FONT, "", "Geomanist Medium"),
        fileAsset("assets/fonts/Geomanist-Medium.woff", "__ASSET__assets_fonts_geomanist_medium_woff",
                  AssetType::BINARY, "file"),
        fileAsset("assets/fonts/Geomanist-Ultra.eot", "__ASSET__assets_fonts_geomanist_ultra_eot",
                  AssetType::BINARY, "file"),
        fileAsset("assets/fonts/Geomanist-Ultra.otf", "__ASSET__assets_fonts_geomanist_ultra_otf",
                  AssetType::FONT, "", "Geomanist Ultra"),
        fileAsset("assets/fonts/Geomanist-Ultra.woff", "__ASSET__assets_fonts_geomanist_ultra_woff",
                  AssetType::BINARY, "file"),
        fileAsset("feather/sounds/beep.ogg", "__ASSET__feather_sounds_beep_ogg", AssetType::SOUND, "sound"),
        fileAsset("feather/sounds/feather.ogg", "__ASSET__feather_sounds_feather_ogg", AssetType::SOUND,
                  "sound"),
        fileAsset("feather/fonts/nokiafc22.ttf", "__ASSET__feather_fonts_nokiafc22_ttf", AssetType::FONT, "",
                  "Nokia Cellphone FC Small"),
        fileAsset("feather/fonts/monsterrat.ttf", "__ASSET__feather_fonts_monsterrat_ttf", AssetType::FONT,
                  "", "Monsterrat"),
        fileAsset("feather/images/ui/button.png", "__ASSET__feather_images_ui_button_png", AssetType::IMAGE,
                  "bitmap"),
        fileAsset("feather/images/logo/default.png", "__ASSET__feather_images_logo_default_png",
                  AssetType::IMAGE, "bitmap"),
    };
    return assets;
}

const BuiltinAsset* BuiltinAssets::find(const std::string& id) {
    for (const auto& asset : all())
        if (asset.id == id) return &asset;
    // Null is an ordinary answer: the library then looks the id up among the manifest's paths.
    return nullptr;
}

std::string BuiltinAssets::folder() {
    return platform::FileSystem::executableDirectory() + "builtin/";
}

// Uses the default folder; a library constructed with another built-in folder joins its own path
// instead.
std::string BuiltinAssets::filePath(const BuiltinAsset& asset) {
    return folder() + asset.id;
}

const std::vector<std::string>& BuiltinAssets::registeredFontIds() {
    // Each id here needs a font row in all(), since the library's constructor dereferences what
    // find returns for it.
    static const std::vector<std::string> ids = {
        "assets/fonts/Geomanist-Black.otf", "assets/fonts/Geomanist-Medium.otf",
        "assets/fonts/Geomanist-Ultra.otf", "feather/fonts/nokiafc22.ttf", "feather/fonts/monsterrat.ttf"};
    return ids;
}

} // namespace game
