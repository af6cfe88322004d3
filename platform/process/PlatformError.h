#pragma once
#include <memory>
#include <stdexcept>
#include <string>

namespace platform {

// The platform's own error kind: callers that handle platform failures catch exactly this.
class PlatformError : public std::runtime_error {
public:
    explicit PlatformError(const std::string& message)
        : std::runtime_error(message), _text(std::make_shared<const std::string>(message)) {}

    // The whole message: what() ends at a NUL byte, and a message may quote one read from a file.
    const std::string& text() const noexcept { return *_text; }

private:
    // Shared, so that copying the error cannot throw.
    std::shared_ptr<const std::string> _text;
};

} // namespace platform
