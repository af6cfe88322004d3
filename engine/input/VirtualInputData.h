#pragma once
#include <string>

namespace feather {

// The names and rectangles of the virtual pad's picture, one "name = x y width height" line each.
class VirtualInputData {
public:
    static inline std::string resourceName = "__ASSET__:file_feather_system_VirtualInputData";
    // The text as the program carries it (lines end with CR LF).
    static const std::string& embeddedText();

    VirtualInputData();
    // The bytes of the resource named by resourceName when it was made.
    const std::string& toString() const { return _bytes; }

private:
    std::string _bytes;
};

} // namespace feather
