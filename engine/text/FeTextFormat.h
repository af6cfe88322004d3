#pragma once
#include "platform/text/TextFormat.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace feather {

// The look of a stretch of characters: colour, bold and italic, and the colour of the border around it.
// Font and size stay unset so that the text's own font and size hold inside the stretch.
class FeTextFormat {
public:
    explicit FeTextFormat(std::optional<std::uint32_t> FontColor = std::nullopt,
                          std::optional<bool> Bold = std::nullopt, std::optional<bool> Italic = std::nullopt,
                          std::optional<std::uint32_t> BorderColor = std::nullopt)
        : borderColor(BorderColor ? *BorderColor : 0u),
          format(
              std::make_shared<platform::TextFormat>(std::nullopt, std::nullopt, FontColor, Bold, Italic)) {}

    std::uint32_t borderColor = 0;
    std::shared_ptr<platform::TextFormat> format;
};

} // namespace feather
