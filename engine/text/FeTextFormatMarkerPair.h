#pragma once
#include "engine/text/FeTextFormat.h"

#include <memory>
#include <string>

namespace feather {

// A markup rule: the text between two occurrences of `marker` gets `format`.
class FeTextFormatMarkerPair {
public:
    FeTextFormatMarkerPair(std::shared_ptr<FeTextFormat> format, std::string marker)
        : format(std::move(format)), marker(std::move(marker)) {}

    std::shared_ptr<FeTextFormat> format;
    std::string marker;
};

} // namespace feather
