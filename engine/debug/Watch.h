#pragma once
#include "engine/debug/Window.h"

namespace feather {

// The debugger's window of watched values: a window under its own name.
class Watch : public Window {
public:
    explicit Watch(const std::string& Title, const std::shared_ptr<platform::BitmapData>& Icon = nullptr,
                   double Width = 0, double Height = 0, bool Resizable = true,
                   const std::optional<platform::Rectangle>& Bounds = std::nullopt, bool Closable = false)
        : Window(Title, Icon, Width, Height, Resizable, Bounds, Closable) {}
};

} // namespace feather
