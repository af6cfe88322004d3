#pragma once
#include <cstdint>
#include <memory>

namespace platform {
class BitmapData;
class TextField;
} // namespace platform

namespace feather {

// Makes and styles the debugger overlay's text fields.
class DebuggerUtil {
public:
    DebuggerUtil() = delete;

    static std::shared_ptr<platform::TextField>
    createTextField(double x = 0, double y = 0, uint32_t color = 0xFFFFFFFF, int32_t size = 12);
    // Single line, not selectable, the debugger's embedded font at `size` in the colour's RGB, opacity
    // from the colour's alpha byte, growing from its left edge to fit its text.
    static std::shared_ptr<platform::TextField>
    initTextField(const std::shared_ptr<platform::TextField>& textField, double x = 0, double y = 0,
                  uint32_t color = 0xFFFFFFFF, int32_t size = 12);
    // A picture passes unchanged: every debugger picture is drawn at the size it is shown.
    static const std::shared_ptr<platform::BitmapData>&
    fixSize(const std::shared_ptr<platform::BitmapData>& bitmapData) {
        return bitmapData;
    }
};

} // namespace feather
