#pragma once
#include "engine/text/FeTextFormatMarkerPair.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace feather {

// Turns a marked-up string into its plain text and the formatted stretches, counted in characters.
class FeTextMarkup {
public:
    struct Stretch {
        std::shared_ptr<FeTextFormat> format;
        std::int32_t start;
        std::int32_t end; // -1: runs to the end of the text
    };
    struct Result {
        std::string text;
        std::vector<Stretch> stretches;
    };

    static Result parse(const std::string& input,
                        const std::vector<std::shared_ptr<FeTextFormatMarkerPair>>& rules);
};

} // namespace feather
