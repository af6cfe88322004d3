#pragma once
#include <string>

namespace feather {

// Vertical alignment; a value is identified by its index.
enum class FeVerticalAlign { TOP = 0, CENTER = 1, BOTTOM = 2 };

// "FeVerticalAlign." followed by the tag, the text form the enumeration's values have.
inline std::string toString(FeVerticalAlign value) {
    switch (value) {
    case FeVerticalAlign::TOP:
        return "FeVerticalAlign.TOP";
    case FeVerticalAlign::CENTER:
        return "FeVerticalAlign.CENTER";
    case FeVerticalAlign::BOTTOM:
        return "FeVerticalAlign.BOTTOM";
    }
    return "FeVerticalAlign.?";
}

} // namespace feather
