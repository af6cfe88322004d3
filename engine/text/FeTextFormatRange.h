#pragma once
#include "engine/math/FeRange.h"
#include "engine/text/FeTextFormat.h"

#include <cstdint>
#include <memory>

namespace feather {

// One format over the characters [start, end) of a text; -1 for both means the whole text. The format is
// the caller's object, shared: changing it changes the text at its next rebuild.
class FeTextFormatRange {
public:
    FeTextFormatRange(std::shared_ptr<FeTextFormat> format, std::int32_t start, std::int32_t end)
        : range(start, end), format(std::move(format)) {}

    FeRange<std::int32_t> range;
    std::shared_ptr<FeTextFormat> format;
};

} // namespace feather
