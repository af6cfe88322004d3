/*
 * Shows one text over a background that is switched between two shared pictures, so selecting a
 * row draws nothing new. The constructor makes sure the pictures exist before it uses one, and
 * adds the label last so that the text lies on top.
 */
#include "engine/debug/CompletionListEntry.h"

#include "engine/debug/DebuggerUtil.h"
#include "platform/display/Bitmap.h"
#include "platform/drawing/BitmapData.h"
#include "platform/text/TextField.h"

namespace feather {

CompletionListEntry::CompletionListEntry() {
    selected = false;
    initBitmapDatas();
    background = std::make_shared<platform::Bitmap>(normalBitmapData);
    addChild(background);
    label = DebuggerUtil::createTextField();
    label->x = GUTTER;
    addChild(label);
}

void CompletionListEntry::initBitmapDatas() {
    if (!normalBitmapData)
        normalBitmapData = std::make_shared<platform::BitmapData>(WIDTH, HEIGHT, true, COLOR_NORMAL);
    if (!highlightBitmapData)
        highlightBitmapData = std::make_shared<platform::BitmapData>(WIDTH, HEIGHT, true, COLOR_HIGHLIGHT);
}

void CompletionListEntry::setItem(const std::string& item) {
    label->set_text(item);
    // Measured after the text is set, because the label sizes itself to its text until NONE turns
    // that off.
    if (label->get_width() > WIDTH) {
        label->set_width(WIDTH);
        label->set_autoSize(platform::TextFieldAutoSize::NONE);
    }
}

bool CompletionListEntry::set_selected(bool value) {
    if (value != selected) {
        background->bitmapData = value ? highlightBitmapData : normalBitmapData;
        selected = value;
    }
    return value;
}

} // namespace feather
