#pragma once
#include "engine/math/FeRange.h"

#include <cstdint>
#include <memory>

namespace platform {
class TextFormat;
}

namespace feather {

// A text format applied to a range of character positions of a text display.
class FeTextFormatRange {
public:
    FeTextFormatRange(std::shared_ptr<platform::TextFormat> format, std::int32_t start, std::int32_t end)
        : format(std::move(format)), range(start, end) {}

    std::shared_ptr<platform::TextFormat> format;
    FeRange<std::int32_t> range;
};

} // namespace feather
