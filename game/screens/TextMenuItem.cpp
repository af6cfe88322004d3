/*
 * Shows a menu entry as a text label that changes size and colour with the highlight. Each change
 * sets the format first and then adds a short pop through menuPop.
 */
#include "game/screens/TextMenuItem.h"

#include "engine/core/base/FeG.h"
#include "engine/math/FePoint.h"
#include "engine/text/FeText.h"
#include "game/core/Reg.h"
#include "game/screens/MenuPop.h"

namespace game {

// The highlighted size drops its fraction: 44 * 1.35 = 59.4 becomes 59.
TextMenuItem::TextMenuItem(double X, double Y, const std::string& Name, std::function<void()> OnSelect,
                           std::int32_t TextSize)
    : MenuItem(X, Y, std::move(OnSelect)), name(Name), textSize(TextSize),
      textSizeScaled(static_cast<std::int32_t>(TextSize * 1.35)) {
    nameText = std::make_shared<feather::FeText>(X, Y, feather::FeG::width, Name);
    add(nameText);
}

void TextMenuItem::highlight() {
    if (nameText == nullptr) return;
    nameText->setFormat(std::string(FONT), textSizeScaled, Reg::blue, std::string("center"));
    menuPop(nameText, 1.05, 1);
}

void TextMenuItem::unhighlight() {
    if (nameText == nullptr) return;
    nameText->setFormat(std::string(FONT), textSize, Reg::yellow, std::string("center"));
    // A label already at scale 1 is left without a pop.
    if (nameText->scale.get() != nullptr && nameText->scale->x != 1) menuPop(nameText, 0.95, 1);
}

void TextMenuItem::destroy() {
    MenuItem::destroy();
    // Later highlight calls find null and return.
    nameText = nullptr;
}

} // namespace game
