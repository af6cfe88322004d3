/*
 * Gives debugger text fields one common style. createTextField makes a new field and hands it to
 * initTextField, which also accepts an existing field and returns that same object.
 */
#include "engine/debug/DebuggerUtil.h"

#include "engine/graphics/FeAssets.h"
#include "platform/text/TextField.h"
#include "platform/text/TextFormat.h"

namespace feather {

std::shared_ptr<platform::TextField> DebuggerUtil::createTextField(double x, double y, uint32_t color,
                                                                   int32_t size) {
    return initTextField(std::make_shared<platform::TextField>(), x, y, color, size);
}

std::shared_ptr<platform::TextField>
DebuggerUtil::initTextField(const std::shared_ptr<platform::TextField>& textField, double x, double y,
                            uint32_t color, int32_t size) {
    textField->x = x;
    textField->y = y;
    textField->multiline = false;
    textField->set_wordWrap(false);
    textField->embedFonts = true;
    textField->selectable = false;
    // The colour is split: the text format takes the low 24 bits, the field's opacity the top 8.
    // 0x80FF0000 gives red at 128 / 255, about 0.5.
    textField->set_defaultTextFormat(platform::TextFormat(FeAssets::FONT_DEBUGGER, size, color & 0xFFFFFF));
    textField->alpha = static_cast<double>((color >> 24) & 0xFF) / 255.0;
    textField->set_autoSize(platform::TextFieldAutoSize::LEFT);
    return textField;
}

} // namespace feather
