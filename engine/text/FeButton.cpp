/*
 * Gives a button a text label that is built only once there is text for it, in the constructor or
 * at the first set_text with a value. Later texts go into the same label, and resetHelpers fits
 * its field to the button's width.
 */
#include "engine/text/FeButton.h"

#include "engine/math/FePoint.h"

namespace feather {

FeButton::FeButton(double X, double Y, std::optional<std::string> Text, std::function<void()> OnClick)
    : FeTypedButton<FeText>(X, Y, std::move(OnClick)) {
    // Shifted before initLabel runs, because that places the label by the first offset.
    for (auto& offset : labelOffsets)
        offset->set(offset->x - 1, offset->y + 3);
    initLabel(Text);
}

void FeButton::resetHelpers() {
    FeTypedButton<FeText>::resetHelpers();
    if (!label) return;
    auto w = static_cast<int32_t>(get_width());
    label->frameWidth = w;
    label->set_fieldWidth(w);
    // Writing the size again re-applies the text format to the new field width.
    label->set_size(static_cast<int>(label->get_size()));
}

void FeButton::initLabel(const std::optional<std::string>& Text) {
    if (!Text) return;
    double lx = x + (labelOffsets.empty() ? 0 : labelOffsets[0]->x);
    double ly = y + (labelOffsets.empty() ? 0 : labelOffsets[0]->y);
    set_label(std::make_shared<FeText>(lx, ly, 80, *Text));
    label->setFormat(std::nullopt, 8, 0x333333, std::string("center"), FeTextBorderStyle::NONE);
    label->set_alpha(status >= 0 && status < static_cast<int>(labelAlphas.size()) ? labelAlphas[status] : 0);
    label->drawFrame(true);
}

std::optional<std::string> FeButton::get_text() {
    if (!label) return std::nullopt;
    return label->text;
}

std::optional<std::string> FeButton::set_text(const std::optional<std::string>& Value) {
    // No value leaves a button without a label as it is, but blanks an existing label instead of
    // removing it.
    if (!label)
        initLabel(Value);
    else
        label->set_text(Value.value_or(""));
    return Value;
}

} // namespace feather
