#include "engine/text/FeText.h"

#include "engine/graphics/FeAssets.h"
#include "platform/Assets.h"
#include "platform/Font.h"

namespace feather {

std::string FeText::set_font(const std::optional<std::string>& font) {
    if (!font) {
        _font = FeAssets::FONT_DEFAULT;
    } else if (platform::Assets::exists(*font, platform::AssetType::FONT)) {
        auto asset = platform::Assets::getFont(*font);
        _font = asset ? asset->fontName : *font;
    } else {
        _font = *font;
    }
    return _font;
}

} // namespace feather
