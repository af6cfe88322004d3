#pragma once
#include <string>

namespace feather {

// The horizontal axis, the vertical axis or both; a value is identified by its index.
enum class FeAxes { X = 0, Y = 1, XY = 2 };

// "FeAxes." followed by the tag, the text form the enumeration's values have.
inline std::string toString(FeAxes value) {
    switch (value) {
    case FeAxes::X:
        return "FeAxes.X";
    case FeAxes::Y:
        return "FeAxes.Y";
    case FeAxes::XY:
        return "FeAxes.XY";
    }
    return "FeAxes.?";
}

} // namespace feather
