#pragma once
#include <string>

namespace feather {

// Horizontal alignment; a value is identified by its index.
enum class FeHorizontalAlign { LEFT = 0, CENTER = 1, RIGHT = 2 };

// "FeHorizontalAlign." followed by the tag, the text form the enumeration's values have.
inline std::string toString(FeHorizontalAlign value) {
    switch (value) {
    case FeHorizontalAlign::LEFT:
        return "FeHorizontalAlign.LEFT";
    case FeHorizontalAlign::CENTER:
        return "FeHorizontalAlign.CENTER";
    case FeHorizontalAlign::RIGHT:
        return "FeHorizontalAlign.RIGHT";
    }
    return "FeHorizontalAlign.?";
}

} // namespace feather
