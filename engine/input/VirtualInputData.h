#pragma once
#include <string>

namespace feather {

// The names and rectangles of the virtual pad's picture, one "name = x y width height" line each, read
// from the embedded resource named by `resourceName`.
class VirtualInputData {
public:
    static inline std::string resourceName = "__ASSET__:file_feather_system_VirtualInputData";

    VirtualInputData();
    // The bytes of the resource that `resourceName` named when this was made; empty when it named none.
    const std::string& toString() const { return _bytes; }

private:
    std::string _bytes;
};

} // namespace feather
