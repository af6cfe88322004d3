#pragma once
#include <string>

namespace platform {

class MessageBox {
public:
    // Shows a box with one OK button; without a display writes "title: text" to the error stream.
    // Returns true when a box was shown.
    static bool show(const std::string& title, const std::string& text);
};

} // namespace platform
