#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/display/Sprite.h"

namespace platform {
class Bitmap;
class BitmapData;
class TextField;
} // namespace platform

namespace feather {

// One row of the console's completion list: a grey strip, lighter while selected, with its text.
class CompletionListEntry : public platform::Sprite {
public:
    static constexpr int32_t WIDTH = 150;
    static constexpr int32_t HEIGHT = 20;
    static constexpr uint32_t COLOR_NORMAL = 0xFF5F5F5F;
    static constexpr uint32_t COLOR_HIGHLIGHT = 0xFF6D6D6D;
    static constexpr int32_t GUTTER = 4;
    // Made by the first row and shared by every row for the rest of the run.
    static inline std::shared_ptr<platform::BitmapData> normalBitmapData;
    static inline std::shared_ptr<platform::BitmapData> highlightBitmapData;

    CompletionListEntry();

    bool selected = false;
    std::shared_ptr<platform::Bitmap> background;
    std::shared_ptr<platform::TextField> label;

    virtual void initBitmapDatas();
    // A text wider than the row is cut at the row's width, and the label keeps that width from then on.
    virtual void setItem(const std::string& item);
    virtual bool set_selected(bool value);
};

} // namespace feather
