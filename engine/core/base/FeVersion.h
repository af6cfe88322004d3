#pragma once
#include <cstdint>
#include <string>

namespace feather {

class FeVersion {
public:
    FeVersion(int32_t Major, int32_t Minor, int32_t Patch) : major(Major), minor(Minor), patch(Patch) {}

    int32_t major;
    int32_t minor;
    int32_t patch;
    static std::string sha;
    // Shown in the splash caption and the banner.
    static const char* const ENGINE_NAME;

    std::string toString() const;
};

} // namespace feather
