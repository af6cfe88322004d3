#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/drawing/BitmapData.h"

namespace feather {

// The arguments a debugger picture is made with, each with its default. Only the transparency flag
// outlives construction: the built-in picture replaces the size and the fill.
struct DebuggerIconArgs {
    int width = 0;
    int height = 0;
    bool transparent = true;
    uint32_t fillColor = 0xFFFFFFFF;
};

// The base of the debugger's built-in pictures: a bitmap that fills itself from the built-in picture
// its class names, so a plain construction gives the picture with no file, asset id or loader.
class DebuggerIcon : public platform::BitmapData {
protected:
    // Throws when the named picture is not built in (only possible after a class's resource name was
    // replaced by one that names nothing).
    DebuggerIcon(const DebuggerIconArgs& args, const std::string& resourceName);
};

// A debugger picture class handed over as a value: its full dotted name, and new pictures of it made
// from an argument list in which missing arguments take their defaults.
struct DebuggerIconClass {
    std::string name;
    std::shared_ptr<platform::BitmapData> (*make)(const DebuggerIconArgs& args) = nullptr;

    std::shared_ptr<platform::BitmapData> create(const DebuggerIconArgs& args = {}) const {
        return make ? make(args) : nullptr;
    }
    explicit operator bool() const { return make != nullptr; }

    template <class Icon> static DebuggerIconClass of(const char* fullName) {
        return DebuggerIconClass{fullName,
                                 [](const DebuggerIconArgs& args) -> std::shared_ptr<platform::BitmapData> {
                                     return std::make_shared<Icon>(args);
                                 }};
    }
};

} // namespace feather
