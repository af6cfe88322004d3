#pragma once
#include <stdexcept>
#include <string>

namespace feather {

// An operation used wrongly throws its message as text; only the program's top level catches it.
class Error : public std::runtime_error {
public:
    explicit Error(const std::string& message) : std::runtime_error(message) {}
};

} // namespace feather
