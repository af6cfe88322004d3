#pragma once
#include <memory>
#include <stdexcept>
#include <string>

namespace feather {

// An operation used wrongly throws its message as text; only the program's top level catches it.
class Error : public std::runtime_error {
public:
    explicit Error(const std::string& message)
        : std::runtime_error(message), _text(std::make_shared<const std::string>(message)) {}

    // The whole message: what() ends at a NUL byte, and a reader's message may quote one it read.
    const std::string& text() const noexcept { return *_text; }

private:
    // Shared, so that copying the error cannot throw.
    std::shared_ptr<const std::string> _text;
};

} // namespace feather
