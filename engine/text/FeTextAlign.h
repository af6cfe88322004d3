#pragma once
#include <optional>
#include <string>

namespace feather {

// The alignment words of a text. The platform takes the very same words, so the mapping both ways only
// folds anything unknown (another letter case, an empty or absent word) into "left".
class FeTextAlign {
public:
    static inline const std::string LEFT = "left";
    static inline const std::string CENTER = "center";
    static inline const std::string RIGHT = "right";
    static inline const std::string JUSTIFY = "justify";

    static std::string toPlatform(const std::optional<std::string>& align) {
        if (align && (*align == LEFT || *align == CENTER || *align == RIGHT || *align == JUSTIFY))
            return *align;
        return LEFT;
    }
    static std::string fromPlatform(const std::optional<std::string>& align) { return toPlatform(align); }
};

} // namespace feather
