#pragma once
#include <stdexcept>
#include <string>

namespace platform {

// The platform's own error kind: callers that handle platform failures catch exactly this.
class PlatformError : public std::runtime_error {
public:
    explicit PlatformError(const std::string& message) : std::runtime_error(message) {}
};

} // namespace platform
