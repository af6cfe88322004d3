/*
 * Lists the border looks a text can have and turns a style into its qualified name; a value
 * outside the list comes out as NONE's name.
 */
#pragma once
#include <string>

namespace feather {

enum class FeTextBorderStyle { NONE = 0, SHADOW = 1, OUTLINE = 2, OUTLINE_FAST = 3 };

inline std::string toString(FeTextBorderStyle style) {
    switch (style) {
    case FeTextBorderStyle::SHADOW:
        return "FeTextBorderStyle.SHADOW";
    case FeTextBorderStyle::OUTLINE:
        return "FeTextBorderStyle.OUTLINE";
    case FeTextBorderStyle::OUTLINE_FAST:
        return "FeTextBorderStyle.OUTLINE_FAST";
    case FeTextBorderStyle::NONE:
        break;
    }
    return "FeTextBorderStyle.NONE";
}

} // namespace feather
