#pragma once
#include "engine/debug/Watch.h"

namespace feather {

// A watch window that follows one object: a watch window under its own name.
class Tracker : public Watch {
public:
    explicit Tracker(const std::string& Title, const std::shared_ptr<platform::BitmapData>& Icon = nullptr,
                     double Width = 0, double Height = 0, bool Resizable = true,
                     const std::optional<platform::Rectangle>& Bounds = std::nullopt, bool Closable = false)
        : Watch(Title, Icon, Width, Height, Resizable, Bounds, Closable) {}
};

} // namespace feather
